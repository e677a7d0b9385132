// A browser that breaks after the handshake: one that sends what is not its protocol, one that
// goes away at once, one that dies while a page loads. The engine gives the results the real
// engine gives (no view, a failed load) well before its wait's bound, and nothing hangs.
#include "LoopbackListener.h"

#include "engine/chromium/ProtocolMessage.h"
#include "engine/chromium/WebSocket.h"
#include "webview/WebView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kEndsAtOnce = std::chrono::seconds(30);

// A one-connection WebSocket server on a loopback port: it accepts the engine's handshake as
// the browser does and hands every command to `answer`, which says what goes back (nothing
// when the connection is to end there).
class FakeBrowser {
public:
    using Answer = std::function<std::optional<std::string>(const rig::ProtocolMessage& command)>;

    explicit FakeBrowser(Answer answer) : answer_(std::move(answer))
    {
        listener_ = LoopbackListener(1, port_);
        server_ = std::thread([this] { Serve(); });
    }
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;
    ~FakeBrowser()
    {
        closesocket(listener_);
        server_.join();
    }

    std::wstring Endpoint() const { return L"ws://127.0.0.1:" + std::to_wstring(port_) + L"/devtools/browser/fake"; }

private:
    void Serve()
    {
        const SOCKET peer = accept(listener_, nullptr, nullptr);
        if (peer == INVALID_SOCKET)
            return;
        if (Handshake(peer)) {
            std::optional<std::string> command;
            while ((command = ReadFrame(peer))) {
                const std::optional<rig::ProtocolMessage> message = rig::ProtocolMessage::Parse(*command);
                const std::optional<std::string> reply = message ? answer_(*message) : std::nullopt;
                if (!reply || !WriteFrame(peer, *reply))
                    break;
            }
        }
        closesocket(peer);
    }

    static bool Handshake(SOCKET peer)
    {
        std::string request;
        char byte;
        while (request.find("\r\n\r\n") == std::string::npos && recv(peer, &byte, 1, 0) == 1)
            request += byte;
        const std::size_t at = request.find("Sec-WebSocket-Key: ");
        if (at == std::string::npos)
            return false;
        const std::size_t from = at + 19;
        const auto accept = rig::WebSocketAccept(request.substr(from, request.find("\r\n", from) - from));
        const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                   "Sec-WebSocket-Accept: " + accept.value_or("") + "\r\n\r\n";
        return send(peer, answer.data(), static_cast<int>(answer.size()), 0) == static_cast<int>(answer.size());
    }

    static bool ReadExactly(SOCKET peer, void* buffer, std::size_t size)
    {
        auto* bytes = static_cast<char*>(buffer);
        for (std::size_t done = 0; done < size;) {
            const int got = recv(peer, bytes + done, static_cast<int>(size - done), 0);
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    // The payload of one masked text frame from the client.
    static std::optional<std::string> ReadFrame(SOCKET peer)
    {
        unsigned char head[2];
        if (!ReadExactly(peer, head, 2))
            return std::nullopt;
        std::uint64_t length = head[1] & 0x7F;
        const int extra = length == 126 ? 2 : length == 127 ? 8 : 0;
        if (extra) {
            unsigned char bytes[8];
            if (!ReadExactly(peer, bytes, static_cast<std::size_t>(extra)))
                return std::nullopt;
            length = 0;
            for (int i = 0; i < extra; ++i)
                length = length << 8 | bytes[i];
        }
        unsigned char mask[4];
        std::string payload(static_cast<std::size_t>(length), '\0');
        if (!ReadExactly(peer, mask, 4) || !ReadExactly(peer, payload.data(), payload.size()))
            return std::nullopt;
        for (std::size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<char>(payload[i] ^ mask[i % 4]);
        return payload;
    }

    static bool WriteFrame(SOCKET peer, const std::string& text)
    {
        std::string frame = "\x81";
        if (text.size() < 126) {
            frame += static_cast<char>(text.size());
        } else {
            frame += static_cast<char>(126);
            frame += static_cast<char>(text.size() >> 8);
            frame += static_cast<char>(text.size() & 0xFF);
        }
        frame += text;
        return send(peer, frame.data(), static_cast<int>(frame.size()), 0) == static_cast<int>(frame.size());
    }

    Answer answer_;
    SOCKET listener_ = INVALID_SOCKET;
    unsigned short port_ = 0;
    std::thread server_;
};

// The one reply that serves every command of a view's creation.
std::string Accepting(const rig::ProtocolMessage& command)
{
    rig::ProtocolMessage reply;
    reply.SetNumber("id", static_cast<double>(command.Integer("id")))
        .SetText("result.browserContextId", "context")
        .SetText("result.targetId", "target")
        .SetText("result.sessionId", "session")
        .SetText("result.frameTree.frame.id", "frame");
    if (command.Has("sessionId"))
        reply.SetText("sessionId", command.Text("sessionId"));
    return reply.ToJson();
}

int loadResult = -1;

void OnLoaded(EngineView*, void*, const EngineString*, int result, const EngineString*)
{
    loadResult = result;
}

class BrokenBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
        // A wait for an answer that never comes ends after a minute: "at once" is within half of it.
        SetEnvironmentVariableW(L"MB_DEVTOOLS_TIMEOUT_MS", L"60000");
    }
    void TearDown() override { DestroyWindow(host_); }

    // Pumps the thread's messages until the condition holds or the time is up.
    static bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() > deadline)
                return false;
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            Sleep(10);
        }
        return true;
    }

    HWND host_ = nullptr;
};

TEST_F(BrokenBrowser, AMessageThatIsNotTheProtocolMakesNoViewAtOnce)
{
    FakeBrowser browser([](const rig::ProtocolMessage&) { return std::optional<std::string>("{not json"); });
    SetEnvironmentVariableW(L"MB_DEVTOOLS", browser.Endpoint().c_str());
    WebView view;
    const auto start = Clock::now();
    EXPECT_FALSE(view.Create(host_, false));
    EXPECT_LT(Clock::now() - start, kEndsAtOnce);
}

TEST_F(BrokenBrowser, ABrowserGoneRightAfterTheHandshakeMakesNoViewAtOnce)
{
    FakeBrowser browser([](const rig::ProtocolMessage&) { return std::nullopt; });
    SetEnvironmentVariableW(L"MB_DEVTOOLS", browser.Endpoint().c_str());
    WebView view;
    const auto start = Clock::now();
    EXPECT_FALSE(view.Create(host_, false));
    EXPECT_LT(Clock::now() - start, kEndsAtOnce);
}

TEST_F(BrokenBrowser, ABrowserThatDiesDuringALoadFailsTheLoadAndLeavesTheViewUsable)
{
    FakeBrowser browser([](const rig::ProtocolMessage& command) {
        return command.Text("method") == "Page.navigate" ? std::nullopt : std::optional<std::string>(Accepting(command));
    });
    SetEnvironmentVariableW(L"MB_DEVTOOLS", browser.Endpoint().c_str());
    WebView view;
    ASSERT_TRUE(view.Create(host_, false));
    loadResult = -1;
    view.OnLoadingFinish(OnLoaded);
    view.LoadUrl("file:///orva:page.html");
    ASSERT_TRUE(PumpUntil([] { return loadResult != -1; }, kEndsAtOnce));
    EXPECT_EQ(loadResult, 1);
    EXPECT_TRUE(view.IsLoadingFailed());

    // Calls on the dead page answer at once instead of waiting for a reply.
    const auto start = Clock::now();
    EXPECT_EQ(view.RunScriptToText("1 + 1"), "undefined");
    view.LoadUrl("file:///orva:again.html");
    EXPECT_LT(Clock::now() - start, kEndsAtOnce);
}

}  // namespace
