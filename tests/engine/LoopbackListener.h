// A socket of the tests' own that listens on a free loopback port, standing in for a browser,
// and a web server of the tests' own on such a port, which the browser may reach.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline SOCKET LoopbackListener(int backlog, unsigned short& port)
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), size);
    listen(listener, backlog);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return listener;
}

// A whole HTTP answer with that page.
inline std::string PageAnswer(const std::string& html)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(html.size()) +
           "\r\nConnection: close\r\n\r\n" + html;
}

// Answers every request on its port with the same HTTP answer and keeps each request's line.
class LoopbackPageServer {
public:
    explicit LoopbackPageServer(std::string answer) : answer_(std::move(answer))
    {
        listener_ = LoopbackListener(4, port_);
        server_ = std::thread([this] { Serve(); });
    }
    LoopbackPageServer(const LoopbackPageServer&) = delete;
    LoopbackPageServer& operator=(const LoopbackPageServer&) = delete;
    ~LoopbackPageServer()
    {
        stop_ = true;
        server_.join();
        closesocket(listener_);
    }

    std::string Address(const std::string& path = "/x.html") const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // "GET /x.html HTTP/1.1" and so on, in order.
    std::vector<std::string> Requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    // Looks for a connection every 100 ms until stopped: a socket closed under a waiting
    // accept does not always wake it.
    void Serve()
    {
        while (!stop_) {
            fd_set waiting;
            FD_ZERO(&waiting);
            FD_SET(listener_, &waiting);
            timeval tick{0, 100000};
            if (select(0, &waiting, nullptr, nullptr, &tick) != 1)
                continue;
            const SOCKET peer = accept(listener_, nullptr, nullptr);
            if (peer == INVALID_SOCKET)
                return;
            const DWORD readWaitMs = 5000;
            setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&readWaitMs), sizeof readWaitMs);
            std::string request;
            char byte;
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
                   recv(peer, &byte, 1, 0) == 1)
                request += byte;
            // The browser may open a connection ahead of any request.
            if (request.find("\r\n\r\n") != std::string::npos) {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request.substr(0, request.find("\r\n")));
            }
            send(peer, answer_.data(), static_cast<int>(answer_.size()), 0);
            shutdown(peer, SD_SEND);
            closesocket(peer);
        }
    }

    std::string answer_;
    unsigned short port_ = 0;
    SOCKET listener_ = INVALID_SOCKET;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread server_;
};
