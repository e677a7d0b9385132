// A WebSocket client for one loopback connection (text messages, no extensions). Connecting
// and the opening handshake are bounded; Receive blocks until a whole message, the close or
// an error arrives. Send may be called from one thread while another receives.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace rig {

// ws://host:port/path with a loopback host (127.0.0.1 or localhost); nothing else is taken.
struct WebSocketAddress {
    std::string host;
    unsigned short port = 0;
    std::string path;
};
std::optional<WebSocketAddress> ParseLoopbackAddress(std::string_view url);
// The server's Sec-WebSocket-Accept for a handshake's key; nothing when hashing fails.
std::optional<std::string> WebSocketAccept(std::string_view key);

class WebSocket {
public:
    WebSocket() = default;
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;
    ~WebSocket();

    // False, with the socket closed, when nothing answers within the time or the answer is not
    // a WebSocket server's acceptance of this very handshake.
    bool Connect(const WebSocketAddress& address, unsigned timeoutMs);
    bool Send(std::string_view text);
    // The next text message; nothing once the connection is closed or broken.
    std::optional<std::string> Receive();
    // Wakes a blocked Receive; the socket is freed by the destructor.
    void Shutdown();

private:
    // The TCP connection, made within the time.
    bool Open(const WebSocketAddress& address, unsigned timeoutMs);
    bool Handshake(const WebSocketAddress& address, unsigned timeoutMs);
    bool SendFrame(int opcode, std::string_view payload);
    bool ReadExactly(void* buffer, std::size_t size);

    std::uintptr_t socket_ = kNoSocket;  // a SOCKET
    static constexpr std::uintptr_t kNoSocket = ~std::uintptr_t {0};
    std::mutex sending_;
};

}  // namespace rig
