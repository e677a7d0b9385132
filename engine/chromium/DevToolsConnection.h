// The connection to the browser's protocol endpoint. A reader thread only collects whole
// messages; parsing, replies and events all happen on the UI thread, either when the engine's
// own window is woken or while a call waits for its reply. A waiting call keeps serving every
// other message (bound calls and dialogs among them, which may nest further calls), so script
// that native code runs can call native code again. Every wait is bounded: it ends when no
// message has come for the time given, not counting the time spent in the handlers it ran.
#pragma once

#include "engine/chromium/ProtocolMessage.h"
#include "engine/chromium/WebSocket.h"

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

namespace rig {

class DevToolsConnection {
public:
    class Listener {
    public:
        virtual void OnEvent(const ProtocolMessage& event) = 0;
        // The browser went away or sent what is not its protocol.
        virtual void OnLost() = 0;

    protected:
        ~Listener() = default;
    };
    using ReplyHandler = std::function<void(const ProtocolMessage& reply)>;

    DevToolsConnection(Listener& listener, unsigned timeoutMs);
    DevToolsConnection(const DevToolsConnection&) = delete;
    DevToolsConnection& operator=(const DevToolsConnection&) = delete;
    ~DevToolsConnection();

    bool Open(const WebSocketAddress& address);
    bool Alive() const { return alive_; }

    // Sends the command (its "params" already set) without waiting; the handler, when given,
    // gets the reply later on the UI thread.
    void Send(std::string_view method, ProtocolMessage command = {}, std::string_view session = {},
        ReplyHandler onReply = {});
    // The reply, its values below "result"; nothing for an error reply, a lost connection or
    // silence.
    std::optional<ProtocolMessage> Call(
        std::string_view method, ProtocolMessage command = {}, std::string_view session = {});

private:
    struct Incoming {
        bool lost = false;
        std::string text;
    };

    static LRESULT CALLBACK WakeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::int64_t Write(std::string_view method, ProtocolMessage& command, std::string_view session);
    void ReadLoop();
    void Push(Incoming incoming);
    std::optional<Incoming> Pop(std::optional<std::chrono::steady_clock::time_point> deadline);
    void DrainInbox();
    void Handle(const Incoming& incoming);
    void HandleReply(std::int64_t id, ProtocolMessage reply);
    void MarkLost();

    Listener& listener_;
    const unsigned timeoutMs_;
    WebSocket socket_;
    HWND wakeWindow_ = nullptr;
    bool alive_ = false;
    std::int64_t lastId_ = 0;
    std::set<std::int64_t> waiting_;
    std::map<std::int64_t, ProtocolMessage> arrived_;
    std::map<std::int64_t, ReplyHandler> handlers_;

    std::mutex inboxLock_;
    std::condition_variable inboxSignal_;
    std::deque<Incoming> inbox_;
    bool wakePosted_ = false;
    std::thread reader_;
};

}  // namespace rig
