/*
 * Speaks the client side of the WebSocket protocol over a blocking TCP socket. Connect opens the
 * socket and then runs the HTTP upgrade, whose answer is checked against a hash of the random key
 * just sent. After that Send and the pongs that Receive answers with both go through SendFrame,
 * where a mutex keeps frames whole, while Receive reads through ReadExactly and joins fragments
 * into one message. Connect must succeed before anything is sent or received.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "engine/chromium/WebSocket.h"

#include "engine/chromium/Base64.h"

#include <wincrypt.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace rig {

namespace {

constexpr char kAcceptGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::size_t kMaxHandshake = 16 * 1024;
// Frames of a page at full size and whole data files travel as one message.
constexpr std::uint64_t kMaxMessage = 256ull * 1024 * 1024;

// The values of the low four bits of a frame's first byte. Those from 8 up are control frames,
// which may arrive between the fragments of a message.
enum Opcode { kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10 };

// The static runs WSAStartup once, even with several threads arriving together, and later calls
// get the remembered result.
bool StartWinsock()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

std::optional<std::string> Sha1(std::string_view text)
{
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return std::nullopt;
    HCRYPTHASH hash = 0;
    std::string digest(20, '\0');
    DWORD size = 20;
    // The chain stops at the first failure, and hash stays 0 when it was not created, so the
    // cleanup below tests it before destroying it.
    const bool done = CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash) &&
        CryptHashData(
            hash, reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()), 0) &&
        CryptGetHashParam(hash, HP_HASHVAL, reinterpret_cast<BYTE*>(digest.data()), &size, 0);
    if (hash)
        CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    return done ? std::optional<std::string>(digest) : std::nullopt;
}

// A new key for each handshake: 16 random bytes, which Base64 turns into 24 characters.
std::string RandomKey()
{
    std::random_device source;
    std::uint8_t nonce[16];
    for (auto& byte : nonce)
        byte = static_cast<std::uint8_t>(source());
    return Base64Encode(nonce, sizeof nonce);
}

// The value of a header of the response, compared without case; empty when absent.
std::string HeaderValue(const std::string& response, std::string_view name)
{
    // The search starts at the first line break, so the status line is never taken for a header.
    std::size_t line = response.find("\r\n");
    while (line != std::string::npos && line + 2 < response.size()) {
        const std::size_t start = line + 2;
        line = response.find("\r\n", start);
        const std::string_view header(
            response.data() + start, (line == std::string::npos ? response.size() : line) - start);
        const std::size_t colon = header.find(':');
        // The colon must stand exactly where the name ends, so a longer header with the same
        // beginning does not match and the comparison stays inside the line.
        if (colon == name.size() && _strnicmp(header.data(), name.data(), name.size()) == 0) {
            std::string_view value = header.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.remove_prefix(1);
            return std::string(value);
        }
    }
    return {};
}

// Winsock reports a refused connect in the third set, not as writable. Watching both ends the wait
// at once instead of after the full time. A limit of 1500 ms becomes 1 second and 500000
// microseconds.
bool WaitWritable(SOCKET socket, unsigned timeoutMs)
{
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket, &writable);
    FD_SET(socket, &failed);
    timeval limit {static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000 * 1000)};
    return select(0, nullptr, &writable, &failed, &limit) == 1 && FD_ISSET(socket, &writable);
}

}  // namespace

// The protocol's proof that the server read this key: the key and the fixed GUID are joined,
// hashed with SHA-1, and the 20 bytes written as 28 Base64 characters.
std::optional<std::string> WebSocketAccept(std::string_view key)
{
    const std::optional<std::string> digest = Sha1(std::string(key) + kAcceptGuid);
    return digest ? std::optional<std::string>(Base64Encode(digest->data(), digest->size())) : std::nullopt;
}

// After the scheme, localhost:8080/a is split at the first slash and then at the last colon before
// it, giving the host, port 8080 and path /a. A missing slash gives the path "/"; a missing port
// is refused.
std::optional<WebSocketAddress> ParseLoopbackAddress(std::string_view url)
{
    constexpr std::string_view scheme = "ws://";
    if (url.substr(0, scheme.size()) != scheme)
        return std::nullopt;
    url.remove_prefix(scheme.size());
    const std::size_t slash = url.find('/');
    const std::string_view authority = url.substr(0, slash);
    const std::size_t colon = authority.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    WebSocketAddress address;
    address.host = std::string(authority.substr(0, colon));
    if (address.host != "127.0.0.1" && address.host != "localhost")
        return std::nullopt;
    const std::string port(authority.substr(colon + 1));
    char* end = nullptr;
    const unsigned long number = std::strtoul(port.c_str(), &end, 10);
    // The number must reach the end of the text, so 80x is refused, as are 0 and anything above
    // 65535.
    if (port.empty() || *end || number == 0 || number > 65535)
        return std::nullopt;
    address.port = static_cast<unsigned short>(number);
    address.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
    return address;
}

WebSocket::~WebSocket()
{
    // The thread that receives must have left Receive before the object is destroyed, because the
    // handle is closed here.
    if (socket_ != kNoSocket)
        closesocket(socket_);
}

bool WebSocket::Connect(const WebSocketAddress& address, unsigned timeoutMs)
{
    if (Open(address, timeoutMs) && Handshake(address, timeoutMs))
        return true;
    if (socket_ != kNoSocket)
        closesocket(socket_);
    socket_ = kNoSocket;
    return false;
}

bool WebSocket::Open(const WebSocketAddress& address, unsigned timeoutMs)
{
    if (!StartWinsock())
        return false;
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == kNoSocket)
        return false;
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(address.port);
    // The connection goes to the loopback address whichever host name was given; the name itself
    // is used in the Host header alone.
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A non-blocking connect returns at once with WSAEWOULDBLOCK, which lets WaitWritable bound
    // the wait. Blocking mode is restored afterwards because the send and receive loops treat a
    // call that would block as a broken connection.
    u_long nonBlocking = 1;
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    const bool started = ::connect(socket_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0 ||
        WSAGetLastError() == WSAEWOULDBLOCK;
    if (!started || !WaitWritable(socket_, timeoutMs))
        return false;
    nonBlocking = 0;
    ioctlsocket(socket_, FIONBIO, &nonBlocking);
    // Small messages leave at once instead of being held back to be joined with later ones.
    const BOOL noDelay = TRUE;
    return setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay) == 0;
}

bool WebSocket::Handshake(const WebSocketAddress& address, unsigned timeoutMs)
{
    // Winsock takes this limit in milliseconds, and it applies to each recv call of the handshake.
    const DWORD limit = timeoutMs;
    setsockopt(
        socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
    const std::string key = RandomKey();
    const std::string request = "GET " + address.path + " HTTP/1.1\r\nHost: " + address.host + ":" +
        std::to_string(address.port) +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: " +
        key + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (::send(socket_, request.data(), static_cast<int>(request.size()), 0) !=
        static_cast<int>(request.size()))
        return false;
    // Byte by byte, so that nothing after the response's end is taken from the stream.
    std::string response;
    // The blank line ends the response. The length test comes first because size() - 4 would wrap
    // around on a shorter text and compare would throw.
    while (response.size() < kMaxHandshake &&
        (response.size() < 4 || response.compare(response.size() - 4, 4, "\r\n\r\n") != 0)) {
        char byte;
        if (::recv(socket_, &byte, 1, 0) != 1)
            return false;
        response += byte;
    }
    const std::optional<std::string> expected = WebSocketAccept(key);
    const bool accepted = response.compare(0, 12, "HTTP/1.1 101") == 0 && expected &&
        HeaderValue(response, "Sec-WebSocket-Accept") == *expected;
    // Zero means no limit. With the handshake's limit still set, a connection that is merely quiet
    // would look broken to Receive.
    const DWORD forever = 0;
    setsockopt(
        socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&forever), sizeof forever);
    return accepted;
}

bool WebSocket::Send(std::string_view text)
{
    return SendFrame(kText, text);
}

// Sends the payload as one final frame, masked as the protocol requires of a client. The frame is
// built before the lock is taken, so a large copy does not hold up another sender.
bool WebSocket::SendFrame(int opcode, std::string_view payload)
{
    std::vector<std::uint8_t> frame;
    frame.reserve(payload.size() + 14);
    frame.push_back(static_cast<std::uint8_t>(0x80 | opcode));
    const std::uint64_t size = payload.size();
    // The top bit of this byte announces the mask; the rest is the length or a marker for a longer
    // field, highest byte first. A size of 300 is written as 126, 0x01, 0x2C, and 70000 as 127
    // followed by eight bytes. With the 4 mask bytes the header takes at most 14.
    if (size < 126) {
        frame.push_back(static_cast<std::uint8_t>(0x80 | size));
    } else if (size <= 0xFFFF) {
        frame.push_back(0x80 | 126);
        frame.push_back(static_cast<std::uint8_t>(size >> 8));
        frame.push_back(static_cast<std::uint8_t>(size));
    } else {
        frame.push_back(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    std::uint8_t mask[4];
    std::random_device source;
    for (auto& byte : mask)
        byte = static_cast<std::uint8_t>(source());
    frame.insert(frame.end(), mask, mask + 4);
    // Masked in place, eight bytes a step: a whole data file goes as one message.
    const std::size_t head = frame.size();
    frame.resize(head + payload.size());
    std::memcpy(frame.data() + head, payload.data(), payload.size());
    // Two copies of the mask fill a 64-bit word. Both sides are loaded with memcpy, so bytes pair
    // up in memory order whatever the machine's byte order. The wide loop stops at a multiple of
    // 8, so i % 4 in the tail continues at the right mask byte.
    const std::uint8_t twice[8] = {mask[0], mask[1], mask[2], mask[3], mask[0], mask[1], mask[2], mask[3]};
    std::uint64_t wide;
    std::memcpy(&wide, twice, 8);
    std::uint8_t* masked = frame.data() + head;
    std::size_t i = 0;
    for (; i + 8 <= payload.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, masked + i, 8);
        word ^= wide;
        std::memcpy(masked + i, &word, 8);
    }
    for (; i < payload.size(); ++i)
        masked[i] ^= mask[i % 4];
    // Held until the last byte is out: send may take part of the frame, and a pong from the
    // receiving thread must not land between two parts.
    const std::lock_guard<std::mutex> lock(sending_);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const int count = ::send(socket_, reinterpret_cast<const char*>(frame.data() + sent),
            static_cast<int>(frame.size() - sent), 0);
        if (count <= 0)
            return false;
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

// A recv may return fewer bytes than asked, so the loop goes on until the buffer is full. A size
// of 0 succeeds without touching the socket, as for an empty payload.
bool WebSocket::ReadExactly(void* buffer, std::size_t size)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const int count = ::recv(socket_, bytes, static_cast<int>(size > 65536 ? 65536 : size), 0);
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

// Each pass reads one frame. Data frames are appended to message until one carries the final bit,
// while pings and pongs in between leave the collected part alone.
std::optional<std::string> WebSocket::Receive()
{
    std::string message;
    for (;;) {
        std::uint8_t head[2];
        if (!ReadExactly(head, 2) || head[1] & 0x80)  // a server never masks
            return std::nullopt;
        // Lengths up to 125 stand in these seven bits; 126 and 127 say that a 2-byte or 8-byte
        // length follows.
        std::uint64_t size = head[1] & 0x7F;
        const int lengthBytes = size == 126 ? 2 : size == 127 ? 8 : 0;
        if (lengthBytes) {
            std::uint8_t length[8];
            if (!ReadExactly(length, static_cast<std::size_t>(lengthBytes)))
                return std::nullopt;
            size = 0;
            for (int i = 0; i < lengthBytes; ++i)
                size = size << 8 | length[i];
        }
        if (message.size() + size > kMaxMessage)
            return std::nullopt;
        std::string payload(static_cast<std::size_t>(size), '\0');
        if (!ReadExactly(payload.data(), payload.size()))
            return std::nullopt;
        const int opcode = head[0] & 0x0F;
        if (opcode == kClose)
            return std::nullopt;
        // The pong must carry the ping's payload back. A failed send is not acted on here.
        if (opcode == kPing) {
            SendFrame(kPong, payload);
            continue;
        }
        if (opcode == kPong)
            continue;
        if (opcode != kText && opcode != kContinuation && opcode != kBinary)
            return std::nullopt;
        message += payload;
        if (head[0] & 0x80)
            return message;
    }
}

void WebSocket::Shutdown()
{
    // Ending both directions makes a pending recv return, while the handle stays open so that the
    // receiving thread never works on a closed or reused one.
    if (socket_ != kNoSocket)
        shutdown(socket_, SD_BOTH);
}

}  // namespace rig
