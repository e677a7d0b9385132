// Without a browser the engine makes no view, and says so within its bounded wait: no
// endpoint, an endpoint where nothing listens, one that takes the connection but never
// answers, and one whose answer is not the acceptance of the engine's handshake.
#include "LoopbackListener.h"

#include "webview/WebView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr auto kRefusedAtOnce = std::chrono::milliseconds(30000);

class AbsentBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_ = CreateWindowExW(
            0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
        // A refusal must come well before the wait's bound, a minute: "at once" is within half of it.
        SetEnvironmentVariableW(L"MB_DEVTOOLS_TIMEOUT_MS", L"60000");
    }
    void TearDown() override { DestroyWindow(host_); }

    // Whether a view was made, and how long the engine took to decide.
    bool CreateWithin(std::chrono::milliseconds limit)
    {
        WebView view;
        const auto start = std::chrono::steady_clock::now();
        const bool made = view.Create(host_, false);
        EXPECT_LT(std::chrono::steady_clock::now() - start, limit);
        return made;
    }

    HWND host_ = nullptr;
};

// A loopback socket that listens but never accepts: the connection is taken, nothing answers.
SOCKET SilentListener(unsigned short& port)
{
    return LoopbackListener(4, port);
}

std::wstring Endpoint(unsigned short port)
{
    return L"ws://127.0.0.1:" + std::to_wstring(port) + L"/devtools/browser/x";
}

TEST_F(AbsentBrowser, NoViewIsMadeAndNothingWaitsLong)
{
    SetEnvironmentVariableW(L"MB_DEVTOOLS", nullptr);
    EXPECT_FALSE(CreateWithin(kRefusedAtOnce));

    unsigned short port = 0;
    const SOCKET listener = SilentListener(port);
    closesocket(listener);  // the port is free again: nothing listens there
    SetEnvironmentVariableW(L"MB_DEVTOOLS", Endpoint(port).c_str());
    EXPECT_FALSE(CreateWithin(kRefusedAtOnce));
}

TEST_F(AbsentBrowser, ABrowserThatNeverAnswersGivesAFailedCreateAfterTheWait)
{
    unsigned short port = 0;
    const SOCKET listener = SilentListener(port);
    SetEnvironmentVariableW(L"MB_DEVTOOLS", Endpoint(port).c_str());
    SetEnvironmentVariableW(L"MB_DEVTOOLS_TIMEOUT_MS", L"1000");
    EXPECT_FALSE(CreateWithin(std::chrono::milliseconds(6000)));
    closesocket(listener);
}

TEST_F(AbsentBrowser, AHandshakeAnsweredWithAnotherKeyIsRefusedAtOnce)
{
    unsigned short port = 0;
    const SOCKET listener = SilentListener(port);
    std::thread server([listener] {
        const SOCKET peer = accept(listener, nullptr, nullptr);
        std::string request;
        char byte;
        while (request.find("\r\n\r\n") == std::string::npos && recv(peer, &byte, 1, 0) == 1)
            request += byte;
        const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                   "Connection: Upgrade\r\nSec-WebSocket-Accept: "
                                   "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n";
        send(peer, answer.data(), static_cast<int>(answer.size()), 0);
        recv(peer, &byte, 1, 0);  // until the engine lets go
        closesocket(peer);
    });
    SetEnvironmentVariableW(L"MB_DEVTOOLS", Endpoint(port).c_str());
    EXPECT_FALSE(CreateWithin(kRefusedAtOnce));
    server.join();
    closesocket(listener);
}

TEST_F(AbsentBrowser, AnEndpointBeyondLoopbackIsNotTried)
{
    SetEnvironmentVariableW(L"MB_DEVTOOLS", L"ws://192.0.2.1:9222/devtools/browser/x");
    EXPECT_FALSE(CreateWithin(kRefusedAtOnce));
}

}  // namespace
