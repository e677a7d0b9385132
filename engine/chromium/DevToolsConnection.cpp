/*
 * Carries commands, replies and events between the UI thread and the browser's socket. The reader
 * thread pushes each message into the inbox, which the lock guards together with the wake flag;
 * the UI thread takes them out, either in DrainInbox after a wake or in the loop of a waiting
 * Call. Handle then sorts them: events go to the listener, replies to a waiting Call or to the
 * handler stored for their id. Open must succeed before commands are sent, and a loss is final for
 * the object.
 */
#include "engine/chromium/DevToolsConnection.h"

namespace rig {

namespace {

constexpr UINT kWakeMessage = WM_APP + 1;
constexpr UINT_PTR kWakeTimer = 1;
constexpr wchar_t kWakeClass[] = L"ChromiumEngineWake";

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    // Looks the module up by an address inside it, so the window class belongs to the module
    // holding this code even when that is a DLL. The reference count stays as it was, so nothing
    // has to be released.
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

}  // namespace

DevToolsConnection::DevToolsConnection(Listener& listener, unsigned timeoutMs)
    : listener_(listener), timeoutMs_(timeoutMs)
{
}

DevToolsConnection::~DevToolsConnection()
{
    // The order matters: the shutdown is what lets the reader leave Receive, and the window goes
    // only after the join because the reader posts to it.
    socket_.Shutdown();
    if (reader_.joinable())
        reader_.join();
    if (wakeWindow_)
        DestroyWindow(wakeWindow_);
}

bool DevToolsConnection::Open(const WebSocketAddress& address)
{
    static const ATOM windowClass = [] {
        WNDCLASSW description {};
        description.lpfnWndProc = WakeProc;
        description.hInstance = ThisModule();
        description.lpszClassName = kWakeClass;
        return RegisterClassW(&description);
    }();
    wakeWindow_ = CreateWindowExW(0, MAKEINTATOM(windowClass), L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
        nullptr, ThisModule(), nullptr);
    if (!wakeWindow_ || !socket_.Connect(address, timeoutMs_))
        return false;
    // Set before the reader starts, so that its first wake already finds the connection; WakeProc
    // ignores a wake without one.
    SetWindowLongPtrW(wakeWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    alive_ = true;
    reader_ = std::thread([this] { ReadLoop(); });
    return true;
}

LRESULT CALLBACK DevToolsConnection::WakeProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window timer repeats until killed, and one wake is wanted.
    if (message == WM_TIMER && wParam == kWakeTimer)
        KillTimer(window, kWakeTimer);
    else if (message != kWakeMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    if (auto* connection =
            reinterpret_cast<DevToolsConnection*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        connection->DrainInbox();
    return 0;
}

std::int64_t DevToolsConnection::Write(
    std::string_view method, ProtocolMessage& command, std::string_view session)
{
    if (!alive_)
        return 0;
    // Ids start at 1, which leaves 0 free to mean that nothing was sent.
    const std::int64_t id = ++lastId_;
    command.SetNumber("id", static_cast<double>(id)).SetText("method", method);
    if (!session.empty())
        command.SetText("sessionId", session);
    if (!socket_.Send(command.ToJson())) {
        MarkLost();
        return 0;
    }
    return id;
}

void DevToolsConnection::Send(std::string_view method, ProtocolMessage command,
    std::string_view session, ReplyHandler onReply)
{
    const std::int64_t id = Write(method, command, session);
    // Storing the handler after the write is early enough: replies are dispatched on this same
    // thread, later. If the connection is lost first, the handler is dropped without being called.
    if (id && onReply)
        handlers_[id] = std::move(onReply);
}

std::optional<ProtocolMessage> DevToolsConnection::Call(
    std::string_view method, ProtocolMessage command, std::string_view session)
{
    using Clock = std::chrono::steady_clock;
    const std::int64_t id = Write(method, command, session);
    if (!id)
        return std::nullopt;
    // Marks the id so that HandleReply keeps the reply in arrived_. A nested Call may be the one
    // that receives it; the outer loop finds it there once the inner one returns.
    waiting_.insert(id);
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (alive_ && !arrived_.count(id)) {
        const std::optional<Incoming> incoming = Pop(deadline);
        if (!incoming)
            break;
        const auto start = Clock::now();
        Handle(*incoming);
        // Time spent in handlers is given back, time spent waiting is not. With a bound of 1000
        // ms, a message after 400 ms that takes 5000 ms to handle leaves 600 ms of waiting.
        deadline += Clock::now() - start;
    }
    // A reply that comes after the wait was given up finds neither a waiting id nor a handler, and
    // is dropped.
    waiting_.erase(id);
    const auto found = arrived_.find(id);
    if (found == arrived_.end())
        return std::nullopt;
    std::optional<ProtocolMessage> reply = std::move(found->second);
    arrived_.erase(found);
    if (reply->Has("error"))
        return std::nullopt;
    return reply;
}

void DevToolsConnection::ReadLoop()
{
    while (std::optional<std::string> text = socket_.Receive())
        Push(Incoming {false, std::move(*text)});
    // Queued last, so the messages received before the end are handled before the loss is.
    Push(Incoming {true, {}});
}

void DevToolsConnection::Push(Incoming incoming)
{
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(inboxLock_);
        inbox_.push_back(std::move(incoming));
        // At most one wake is outstanding: later messages rely on it until DrainInbox clears the
        // flag. The signal serves a waiting Call, the posted message an idle UI thread.
        wake = !wakePosted_;
        wakePosted_ = true;
    }
    inboxSignal_.notify_one();
    if (wake)
        PostMessageW(wakeWindow_, kWakeMessage, 0, 0);
}

std::optional<DevToolsConnection::Incoming> DevToolsConnection::Pop(
    std::optional<std::chrono::steady_clock::time_point> deadline)
{
    std::unique_lock<std::mutex> lock(inboxLock_);
    // With a deadline this waits for a message; without one it only takes what is already there.
    if (deadline && !inboxSignal_.wait_until(lock, *deadline, [this] { return !inbox_.empty(); }))
        return std::nullopt;
    if (inbox_.empty())
        return std::nullopt;
    Incoming incoming = std::move(inbox_.front());
    inbox_.pop_front();
    return incoming;
}

void DevToolsConnection::DrainInbox()
{
    std::size_t batch = 0;
    {
        const std::lock_guard<std::mutex> lock(inboxLock_);
        batch = inbox_.size();
    }
    // Only what had come by the wake: a page that keeps asking (for pictures, say) must not
    // hold back the window messages and the user's input that came meanwhile.
    for (; alive_ && batch > 0; --batch) {
        const std::optional<Incoming> incoming = Pop(std::nullopt);
        // A Call nested in a handler may have taken messages of this batch, so the inbox can run
        // empty early.
        if (!incoming)
            break;
        Handle(*incoming);
    }
    const std::lock_guard<std::mutex> lock(inboxLock_);
    wakePosted_ = alive_ && !inbox_.empty();
    if (!wakePosted_)
        return;
    // Posted messages come before input, a timer's after it.
    if (HIWORD(GetQueueStatus(QS_INPUT)) != 0)
        SetTimer(wakeWindow_, kWakeTimer, USER_TIMER_MINIMUM, nullptr);
    else
        PostMessageW(wakeWindow_, kWakeMessage, 0, 0);
}

void DevToolsConnection::Handle(const Incoming& incoming)
{
    if (incoming.lost) {
        MarkLost();
        return;
    }
    std::optional<ProtocolMessage> message = ProtocolMessage::Parse(incoming.text);
    if (!message) {
        MarkLost();
        return;
    }
    if (!message->Has("id")) {
        listener_.OnEvent(*message);
        return;
    }
    const std::int64_t id = message->Integer("id");
    HandleReply(id, std::move(*message));
}

void DevToolsConnection::HandleReply(std::int64_t id, ProtocolMessage reply)
{
    if (waiting_.count(id)) {
        arrived_.emplace(id, std::move(reply));
        return;
    }
    const auto found = handlers_.find(id);
    if (found == handlers_.end())
        return;
    // Taken out of the map before it runs, because the handler may send commands or lose the
    // connection, and both change the map.
    const ReplyHandler handler = std::move(found->second);
    handlers_.erase(found);
    handler(reply);
}

void DevToolsConnection::MarkLost()
{
    if (!alive_)
        return;
    // Cleared before the listener is told, so a second report of the loss, such as the reader's
    // own after a failed send, does nothing.
    alive_ = false;
    socket_.Shutdown();
    handlers_.clear();
    listener_.OnLost();
}

}  // namespace rig
