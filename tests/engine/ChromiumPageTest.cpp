// A view of the web view host on a framework window, backed by a page of the headless browser:
// its files come from the test's URL-begin handler, its bound function answers synchronously,
// its frames reach the host window, and its dialogs and input go both ways.
#include "LoopbackListener.h"

#include "engine/chromium/DevToolsConnection.h"

#include "webview/WebView.h"
#include "webview/WebViewRuntime.h"

#include "core/TextConvert.h"
#include "webview/Engine.h"

#include "window/AppObject.h"
#include "window/BaseWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Rig page</title>
<script src="file:orva:ui/page.js"></script></head>
<body style="margin:0;background:#2040c0">
<div style="width:40px;height:30px;background:#ff0000"></div>
<img src="file:/cache/icon/k||0||C:/用户 a.png/" style="display:none">
<input id="field" style="position:absolute;left:60px;top:5px;width:80px;height:20px">
<select id="choice" style="position:absolute;left:150px;top:5px;width:40px;height:20px">
<option value="a">a</option><option value="b">b</option><option value="c">c</option></select>
<div id="list" style="position:absolute;left:0;top:50px;width:50px;height:40px;overflow:auto">
<div style="height:400px"></div></div>
</body></html>)";
// A page that draws only its top left corner.
constexpr char kClearPage[] = R"(<!DOCTYPE html>
<html><body style="margin:0"><div style="width:40px;height:30px;background:#ff0000"></div></body></html>)";
constexpr char kScript[] = R"(
window.fromPage = function () { return nativeEcho('页面', 42); };
document.addEventListener('keydown', function (e) { window.lastKey = e.key + e.keyCode; });
document.addEventListener('mousedown', function (e) { window.pressedOn = e.target.id; nativeEcho('clicked'); });
document.addEventListener('change', function (e) { window.changed = e.target.id + '=' + e.target.value; });
document.addEventListener('mouseover', function (e) { window.over = e.target.id; });
document.addEventListener('mouseout', function (e) { if (!e.relatedTarget) window.over = 'none'; });
)";

// Program text (code page 936) of a UTF-8 literal.
std::string Text(const char* utf8)
{
    return codepage::FromUtf16(codepage::ToUtf16(utf8, codepage::kUtf8));
}

std::vector<std::string> requests;
std::vector<std::string> echoArguments;
// Files of a page that keeps asking, each taking the handler a while.
constexpr char kFloodAddress[] = "file:///cache/icon/flood/";
// "file:///orva:typed/" and a content type, then "/" and a name.
constexpr char kTypedAddress[] = "file:///orva:typed/";
int floodServed = 0;
int floodServedAtEcho = 0;
// While the handler serves this one, a click is posted to the view's window.
constexpr int kClickAtFlood = 20;
std::chrono::steady_clock::time_point clickedAt;
std::chrono::steady_clock::time_point echoedAt;
std::string alerted;
std::string title;
int loadResult = -1;
WebView* current = nullptr;

bool ServeFixture(EngineView*, void*, const char* url, EngineJob* job)
{
    requests.emplace_back(url);
    const std::string address = url;
    if (address.starts_with(kFloodAddress)) {
        if (++floodServed == kClickAtFlood) {
            clickedAt = std::chrono::steady_clock::now();
            PostMessageW(current->GetHostHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 15));
            PostMessageW(current->GetHostHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(80, 15));
        }
        Sleep(10);
        engine::wkeNetSetData(job, "x", 1);
        return true;
    }
    if (address.starts_with(kTypedAddress)) {
        // Script under the type the address names, which no sniffing may overrule.
        const std::string rest = address.substr(std::size(kTypedAddress) - 1);
        const std::string type = rest.substr(0, rest.rfind('/'));
        const std::string script = "window.typedRan = (window.typedRan || '') + '" + type + " ';";
        engine::wkeNetSetMIMEType(job, type.c_str());
        engine::wkeNetSetHTTPHeaderField(job, L"X-Content-Type-Options", L"nosniff", true);
        engine::wkeNetSetData(job, script.data(), static_cast<int>(script.size()));
        return true;
    }
    const char* body = address == "orva:page.html" ? kPage
        : address == "orva:clear.html"             ? kClearPage
        : address == "file:///orva:ui/page.js"             ? kScript
                                                           : nullptr;
    if (body)
        engine::wkeNetSetData(job, body, static_cast<int>(std::char_traits<char>::length(body)));
    return body != nullptr;
}

ScriptValue NativeEcho(ScriptState state)
{
    echoedAt = std::chrono::steady_clock::now();
    floodServedAtEcho = floodServed;
    echoArguments.clear();
    for (int i = 0; i < 3; ++i)
        echoArguments.push_back(JsArgText(state, JsGetArg(state, i)));
    // Script run while the page waits for this call runs before the call returns to the page.
    current->RunScript("window.afterEcho = 'ran';");
    return JsReturnText(state, "echo:" + echoArguments[0] + ":" + echoArguments[1]);
}

// Units of every kind a reply escapes or encodes: quotes, backslashes, controls, one to four
// bytes of UTF-8, a pair and lone halves of one.
const std::wstring kLongPiece {L'{', L'"', L'\\', 0x01, 0x1F, L'\n', 0x7F, 0x80, 0x7FF, 0x800, 0x8BB0, 0xFFFF,
    0xD83D, 0xDE00, 0xD800, L'x', 0xDC00, L' '};

std::wstring LongAnswer()
{
    std::wstring text;
    while (text.size() < 3'000'000)
        text += kLongPiece;
    return text;
}

ScriptValue NativeLong(ScriptState state)
{
    static const std::wstring answer = LongAnswer();
    return engine::jsStringW(state, answer.c_str());
}

// The length and a hash of the units, as the page works them out.
std::string LengthAndHash(const std::wstring& text)
{
    std::int32_t hash = 0;
    for (wchar_t unit : text)
        hash = static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 31u + unit);
    return std::to_string(text.size()) + " " + std::to_string(hash);
}

void OnTitle(EngineView*, void*, const EngineString* text)
{
    title = WideToAnsi(engine::wkeGetStringW(text));
}

void OnLoaded(EngineView*, void*, const EngineString*, int result, const EngineString*)
{
    loadResult = result;
}

void OnAlert(EngineView*, void*, const EngineString* message)
{
    alerted = WideToAnsi(engine::wkeGetStringW(message));
}

std::vector<std::string> navigations;
std::vector<std::string> allowedPages;

bool OnNavigation(EngineView*, void*, int, EngineString* url)
{
    navigations.push_back(WideToAnsi(engine::wkeGetStringW(url)));
    return std::find(allowedPages.begin(), allowedPages.end(), navigations.back()) != allowedPages.end();
}

bool OnConfirm(EngineView*, void*, const EngineString*)
{
    return true;
}

bool OnPrompt(
    EngineView*, void*, const EngineString*, const EngineString* defaultText, EngineString* result)
{
    const std::wstring answer = std::wstring(engine::wkeGetStringW(defaultText)) + L"+typed";
    engine::wkeSetStringW(result, answer.c_str(), answer.size());
    return true;
}

std::string Endpoint()
{
    char path[MAX_PATH] = {};
    GetEnvironmentVariableA("MB_DEVTOOLS_FILE", path, MAX_PATH);
    std::ifstream file(path);
    std::string endpoint;
    std::getline(file, endpoint);
    return endpoint;
}

// Pumps the thread's messages until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, int seconds = 20)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    return true;
}

// Handles the thread's messages for that long: for what must not happen meanwhile.
void PumpFor(std::chrono::milliseconds time)
{
    PumpUntil([end = std::chrono::steady_clock::now() + time] { return std::chrono::steady_clock::now() > end; });
}

// The areas the engine reported as painted, each then painted by the host as usual.
std::vector<RECT> painted;

void ENGINE_CALL RecordPaint(EngineView* engineView, void* host, HDC dc, int x, int y, int width, int height)
{
    painted.push_back({x, y, x + width, y + height});
    OnWebViewPaintUpdated(engineView, host, dc, x, y, width, height);
}

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = units;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::wstring& text)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// The key pressed with the modifier held, as the thread's key state has it, with the control
// character that a letter with Ctrl makes.
void PressWith(HWND window, int modifier, unsigned key)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[modifier] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(window, WM_KEYDOWN, key, 0);
    if (modifier == VK_CONTROL && key >= 'A' && key <= 'Z')
        SendMessageW(window, WM_CHAR, key - 'A' + 1, 0);
    keys[modifier] = 0;
    SetKeyboardState(keys);
    SendMessageW(window, WM_KEYUP, key, 0xC0000000);
}

class ChromiumPage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string endpoint = Endpoint();
        ASSERT_FALSE(endpoint.empty()) << "no browser endpoint in MB_DEVTOOLS_FILE";
        SetEnvironmentVariableA("MB_DEVTOOLS", endpoint.c_str());
        // What waits for an answer that never comes ends after a minute of silence: far beyond
        // the bounds of the answers that do come.
        SetEnvironmentVariableA("MB_DEVTOOLS_TIMEOUT_MS", "60000");
        BindJsFunction("nativeEcho", NativeEcho, 2);
        BindJsFunction("nativeLong", NativeLong, 0);
    }

    void SetUp() override
    {
        app.Init(std::nullopt, 0);
        host = CreateWindowExW(
            0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(object.Attach(host));
        ASSERT_TRUE(view.Create(host, false));
        current = &view;
        requests.clear();
        title.clear();
        loadResult = -1;
        view.OnLoadUrlBegin(ServeFixture);
        view.OnTitleChanged(OnTitle);
        view.OnLoadingFinish(OnLoaded);
        // An address without "file:": no generation of the engine puts a folder before it.
        view.LoadUrl("orva:page.html");
        ASSERT_TRUE(PumpUntil([] { return loadResult != -1; })) << "the page did not load";
        ASSERT_EQ(loadResult, 0);
    }

    void TearDown() override
    {
        if (IsWindow(host))
            DestroyWindow(host);
    }

    // The script's text once it equals `expected`, or its last text after a few seconds.
    std::string TextBecomes(const std::string& script, const std::string& expected)
    {
        std::string text;
        PumpUntil([&] { return (text = view.RunScriptToText(script)) == expected; }, 5);
        return text;
    }

    // The field holding the text with the selection from `from` to `to`, and the focus.
    void EditField(const std::string& text, int from, int to)
    {
        view.RunScript("javascript:var f = document.getElementById('field'); f.value = '" + text + "'; f.focus(); f.setSelectionRange(" +
            std::to_string(from) + ", " + std::to_string(to) + ");");
        ASSERT_EQ(TextBecomes("document.activeElement.id + ':' + document.activeElement.selectionEnd", "field:" + std::to_string(to)),
            "field:" + std::to_string(to));
    }

    std::wstring ClipboardBecomes(const std::wstring& expected)
    {
        std::wstring text;
        PumpUntil([&] { return (text = ClipboardText()) == expected; }, 5);
        return text;
    }

    COLORREF PixelAt(int x, int y) const
    {
        HDC dc = GetDC(host);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(host, dc);
        return colour;
    }

    // The host shown with the page drawn, and the engine's paints recorded from then on.
    void ShowAndRecordPaints()
    {
        ShowWindow(host, SW_SHOWNOACTIVATE);
        ASSERT_TRUE(PumpUntil([&] { return PixelAt(10, 10) == RGB(0xff, 0, 0); }, 10));
        engine::wkeOnPaintUpdated(view.GetHandle(), RecordPaint, host);
        painted.clear();
    }

    // A left click at that client point, as the system sends it to the window.
    void ClickAt(int x, int y)
    {
        SendMessageW(host, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        SendMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageW(host, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    // The middle of the element in client pixels: its place in the page times the zoom.
    POINT ClientMiddle(const std::string& selector, float zoom)
    {
        const std::string box = view.RunScriptToText("(function () { var r = document.querySelector('" + selector +
            "').getBoundingClientRect(); return Math.round(r.left + r.width / 2) + ' ' + Math.round(r.top + r.height / 2); })()");
        POINT page {};
        std::sscanf(box.c_str(), "%ld %ld", &page.x, &page.y);
        return {std::lround(page.x * zoom), std::lround(page.y * zoom)};
    }

    // The host at 300 x 200 client pixels, and the page at that zoom.
    void ZoomTo(float zoom)
    {
        SetWindowPos(host, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        view.SetZoomFactor(zoom);
        const std::string size = std::to_string(std::lround(300 / zoom)) + "x" + std::to_string(std::lround(200 / zoom));
        ASSERT_EQ(TextBecomes("innerWidth + 'x' + innerHeight", size), size);
    }

    AppObject app;
    HWND host = nullptr;
    BaseWindow object;
    WebView view;
};

TEST_F(ChromiumPage, EveryFileOfThePageComesFromTheUrlBeginHandler)
{
    // Addresses reach the handler as the page wrote them, not as the browser escapes them.
    ASSERT_TRUE(PumpUntil([] { return requests.size() >= 3; }, 5));
    EXPECT_EQ(requests[0], "orva:page.html");
    EXPECT_THAT(requests,
        ::testing::IsSupersetOf(
            {"file:///orva:ui/page.js", "file:///cache/icon/k||0||C:/用户 a.png/"}));
    EXPECT_EQ(view.RunScriptToText("typeof fromPage"), "function");
    EXPECT_TRUE(PumpUntil([] { return title == "Rig page"; }, 5)) << title;
    EXPECT_TRUE(view.IsDocumentReady());

    loadResult = -1;
    view.LoadUrl("orva:missing.html");
    ASSERT_TRUE(PumpUntil([] { return loadResult != -1; }));
    EXPECT_EQ(loadResult, 1);
    EXPECT_TRUE(view.IsLoadingFailed());
}

// The type and header fields the handler gives reach the page with the answer: script typed as
// script runs, and script under any other type, its sniffing refused, does not.
TEST_F(ChromiumPage, AnAnswerCarriesTheTypeAndFieldsTheHandlerGaveIt)
{
    view.RunScript("window.ends = []; ['text/javascript', 'image/png', 'text/plain', 'application/octet-stream']"
                   ".forEach(function (t) { var s = document.createElement('script');"
                   " s.onload = function () { ends.push(t + ' ran'); }; s.onerror = function () { ends.push(t + ' refused'); };"
                   " s.src = 'file:///orva:typed/' + t + '/x'; document.head.appendChild(s); });");
    ASSERT_TRUE(PumpUntil([&] { return view.RunScriptToText("ends.length") == "4"; }, 10));
    EXPECT_EQ(view.RunScriptToText("ends.sort().join()"),
              "application/octet-stream refused,image/png refused,text/javascript ran,text/plain refused");
    EXPECT_EQ(view.RunScriptToText("window.typedRan"), "text/javascript ");
    EXPECT_EQ(view.RunScriptToText("(function () { var x = new XMLHttpRequest(); x.open('GET', 'file:///orva:typed/image/png/y', false);"
                                   " x.send(); return x.getResponseHeader('Content-Type') + ' ' +"
                                   " x.getResponseHeader('X-Content-Type-Options'); })()"),
              "image/png nosniff");
}

TEST_F(ChromiumPage, InputReachesThePageWhileThePageKeepsAskingForFiles)
{
    // Four chains, each asking for its next file once one has come, keep requests waiting all
    // the time; a click posted while one is served must not wait for their end.
    constexpr int kFlood = 4 * 150;
    floodServed = 0;
    echoArguments.clear();
    view.RunScript("for (var c = 0; c < 4; c++) (function next(c, n) { if (n < 150) { var i = new Image();"
                   " i.onload = i.onerror = function () { next(c, n + 1); };"
                   " i.src = 'file:/cache/icon/flood/' + c + '/' + n; } })(c, 0);");
    ASSERT_TRUE(PumpUntil([] { return !echoArguments.empty() && echoArguments[0] == "clicked"; }, 30));
    std::printf("the click answered %lld ms after it was posted, %d files of the flood later\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(echoedAt - clickedAt).count()),
        floodServedAtEcho - kClickAtFlood);
    // Counted in the flood's files served meanwhile, which a loaded machine slows as it slows
    // the click: 5 or 6 on two cores with sixteen busy loops beside the test. A click that waited
    // behind the requests would come with the flood's end, some 580 files later.
    EXPECT_LT(floodServedAtEcho - kClickAtFlood, 100);
    EXPECT_TRUE(PumpUntil([] { return floodServed == kFlood; }, 30)) << floodServed;
}

TEST_F(ChromiumPage, ABoundFunctionAnswersScriptThatNativeCodeRuns)
{
    // The script that the bound function runs meanwhile does not wait for the blocked page,
    // which would answer only once the engine gave up waiting, after a minute.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(view.RunScriptToText("fromPage()"), Text("echo:页面:42"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(echoArguments, (std::vector<std::string> {Text("页面"), "42", "undefined"}));
    EXPECT_EQ(view.RunScriptToText("String(window.afterEcho)"), "ran");
    EXPECT_EQ(view.RunScriptToText("typeof nativeEcho(null)"), "string");
    EXPECT_EQ(echoArguments[0], "null");
}

TEST_F(ChromiumPage, ALongAnswerOfABoundFunctionReachesThePageWholeAndSoon)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(view.RunScriptToText("(function () { var s = nativeLong(), h = 0;"
                                   " for (var i = 0; i < s.length; i++) h = (h * 31 + s.charCodeAt(i)) | 0;"
                                   " return s.length + ' ' + h; })()"),
        LengthAndHash(LongAnswer()));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("the long answer reached the page in %lld ms\n", static_cast<long long>(took.count()));
    // Six megabytes of UTF-16. Set from measurement: 1.1 s on two cores shared with 6 busy loops,
    // 1.5 s with 16; the bound is over six times that.
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(ChromiumPage, DialogsReachTheirHandlersAndTheirAnswersThePage)
{
    view.OnAlertBox(OnAlert);
    view.OnConfirmBox(OnConfirm);
    view.OnPromptBox(OnPrompt);
    EXPECT_EQ(
        view.RunScriptToText(Text("alert('注意'); confirm('sure?') + ':' + prompt('name?', 'x')")),
        "true:x+typed");
    EXPECT_EQ(alerted, Text("注意"));
}

TEST_F(ChromiumPage, TheNavigationCallbackDecidesEveryPageTheViewGoesTo)
{
    navigations.clear();
    allowedPages = {"orva:page.html"};
    view.OnNavigation(OnNavigation);
    view.RunScript("window.kept = 'yes'; location.href = 'file:///orva:refused.html';");
    ASSERT_TRUE(PumpUntil([] { return !navigations.empty(); }, 10)) << "the navigation was not reported";
    EXPECT_EQ(navigations, std::vector<std::string> {"file:///orva:refused.html"});
    // The refused page is never asked for, and the page stays as it was: a file the page asks
    // for afterwards comes, and the refused page would have been asked for before it.
    view.RunScript("new Image().src = 'file:///orva:after-refusal.png';");
    ASSERT_TRUE(PumpUntil([] { return std::count(requests.begin(), requests.end(), "file:///orva:after-refusal.png") > 0; }))
        << "the page's later file was not asked for";
    EXPECT_THAT(requests, ::testing::Not(::testing::Contains("file:///orva:refused.html")));
    EXPECT_EQ(view.RunScriptToText("window.kept + ' ' + location.href"), "yes file:///orva:page.html");
    EXPECT_EQ(view.GetUrl(), "orva:page.html");

    // Where a redirect leads is decided as a navigation of its own.
    LoopbackPageServer server(
        "HTTP/1.1 302 Found\r\nLocation: /refused.html\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    allowedPages.push_back(server.Address());
    navigations.clear();
    view.RunScript("location.href = '" + server.Address() + "';");
    ASSERT_TRUE(PumpUntil([] { return navigations.size() >= 2; }, 10)) << "the redirect was not reported";
    EXPECT_EQ(navigations, (std::vector<std::string> {server.Address(), server.Address("/refused.html")}));
    // A picture the page asks the server for afterwards comes after where the redirect led.
    view.RunScript("new Image().src = '" + server.Address("/after.png") + "';");
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= 2; })) << "the page's later picture was not asked for";
    EXPECT_THAT(server.Requests(), ::testing::ElementsAre("GET /x.html HTTP/1.1", "GET /after.png HTTP/1.1"));
    EXPECT_EQ(view.RunScriptToText("window.kept + ' ' + location.href"), "yes file:///orva:page.html");

    // The view's own loads are navigations too.
    loadResult = -1;
    view.LoadUrl("orva:page.html");
    ASSERT_TRUE(PumpUntil([] { return loadResult != -1; }));
    EXPECT_EQ(loadResult, 0);
    EXPECT_EQ(navigations.back(), "orva:page.html");
    EXPECT_EQ(view.RunScriptToText("String(window.kept)"), "undefined");
}

TEST_F(ChromiumPage, FramesReachTheHostWindowAndASnapshotHoldsThePage)
{
    ShowWindow(host, SW_SHOWNOACTIVATE);
    const auto pixelAt = [this](int x, int y) {
        HDC dc = GetDC(host);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(host, dc);
        return colour;
    };
    EXPECT_TRUE(PumpUntil([&] { return pixelAt(10, 10) == RGB(0xff, 0, 0); }, 10));
    EXPECT_EQ(pixelAt(150, 80), RGB(0x20, 0x40, 0xc0));

    const ByteArray bmp = view.SnapshotBmp();
    ASSERT_EQ(bmp.size(), 54u + 200 * 100 * 4);
    const std::size_t red = 54 + (10 * 200 + 10) * 4;
    EXPECT_EQ(std::vector<int>(bmp.begin() + red, bmp.begin() + red + 4),
        (std::vector<int> {0, 0, 0xff, 0xff}));
}

TEST_F(ChromiumPage, SizeMouseWheelKeysAndCharactersReachThePage)
{
    SetWindowPos(host, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(TextBecomes("innerWidth + 'x' + innerHeight", "300x150"), "300x150");

    SendMessageW(host, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 15));
    SendMessageW(host, WM_LBUTTONUP, 0, MAKELPARAM(80, 15));
    // The page's own handler calls native code while the thread runs its message loop.
    echoArguments.clear();
    EXPECT_TRUE(
        PumpUntil([] { return !echoArguments.empty() && echoArguments[0] == "clicked"; }, 5));
    for (wchar_t c : std::wstring(L"a字"))
        SendMessageW(host, WM_CHAR, c, 0);
    EXPECT_EQ(TextBecomes("document.getElementById('field').value", Text("a字")), Text("a字"));

    SendMessageW(host, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(TextBecomes("String(window.lastKey)", "Enter13"), "Enter13");

    POINT overList {20, 70};
    ClientToScreen(host, &overList);
    SendMessageW(host, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
        MAKELPARAM(overList.x, overList.y));
    EXPECT_EQ(TextBecomes("String(document.getElementById('list').scrollTop > 0)", "true"), "true");
}

// Client pixels are the page's pixels times the zoom: a click lands where it is drawn.
TEST_F(ChromiumPage, AtAZoomAClickLandsOnTheElementDrawnUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(ZoomTo(1.5f));
    const POINT field = ClientMiddle("#field", 1.5f);
    ClickAt(field.x, field.y);
    EXPECT_EQ(TextBecomes("String(window.pressedOn)", "field"), "field");
}

// The open list of a drop-down takes the click on its option; the page beneath does not.
TEST_F(ChromiumPage, AMouseClickPicksAnOptionFromAnOpenDropDown)
{
    ASSERT_NO_FATAL_FAILURE(ZoomTo(1.25f));
    const POINT choice = ClientMiddle("#choice", 1.25f);
    ClickAt(choice.x, choice.y);
    ASSERT_EQ(TextBecomes("String(document.getElementById('choice').matches(':open'))", "true"), "true");
    const POINT option = ClientMiddle("#choice option[value=c]", 1.25f);
    ClickAt(option.x, option.y);
    EXPECT_EQ(TextBecomes("String(window.changed)", "choice=c"), "choice=c");
    EXPECT_EQ(view.RunScriptToText("String(document.getElementById('choice').matches(':open'))"), "false");
}

}  // namespace

namespace {

// The browser refuses a paste that script asks for, and its own clipboard is not the system's.
TEST_F(ChromiumPage, PasteFromTheMenuOrItsKeysTypesTheSystemClipboardsTextAtTheCaret)
{
    ASSERT_NO_FATAL_FAILURE(SetClipboardText(L"\u7c98\u8d34 x"));
    ASSERT_NO_FATAL_FAILURE(EditField("ab", 1, 1));
    view.EditorPaste();
    EXPECT_EQ(TextBecomes("document.getElementById('field').value", Text("a粘贴 xb")), Text("a粘贴 xb"));
    PressWith(host, VK_CONTROL, 'V');
    EXPECT_EQ(TextBecomes("document.getElementById('field').value", Text("a粘贴 x粘贴 xb")), Text("a粘贴 x粘贴 xb"));
    PressWith(host, VK_SHIFT, VK_INSERT);
    EXPECT_EQ(TextBecomes("document.getElementById('field').value", Text("a粘贴 x粘贴 x粘贴 xb")), Text("a粘贴 x粘贴 x粘贴 xb"));
}

TEST_F(ChromiumPage, CopyAndCutPutTheSelectionOnTheSystemClipboard)
{
    ASSERT_NO_FATAL_FAILURE(SetClipboardText(L"before"));
    ASSERT_NO_FATAL_FAILURE(EditField("one two", 4, 7));
    view.EditorCopy();
    EXPECT_EQ(ClipboardBecomes(L"two"), L"two");
    ASSERT_NO_FATAL_FAILURE(EditField("one two", 0, 3));
    PressWith(host, VK_CONTROL, 'X');
    EXPECT_EQ(ClipboardBecomes(L"one"), L"one");
    EXPECT_EQ(TextBecomes("document.getElementById('field').value", " two"), " two");
    // Nothing selected: the clipboard keeps its text.
    ASSERT_NO_FATAL_FAILURE(EditField(" two", 2, 2));
    view.EditorCopy();
    // The page answers in order: once a later script has been answered, so has the copy.
    EXPECT_EQ(view.RunScriptToText("'answered'"), "answered");
    EXPECT_EQ(ClipboardText(), L"one");
}

// How long a change of the page took to reach the host window.
std::chrono::milliseconds PaintedAfter(std::chrono::steady_clock::time_point changed)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - changed);
}

// What must stay unpainted is watched for four times as long as a change took to be painted,
// and two seconds at least.
std::chrono::milliseconds QuietWatch(std::chrono::milliseconds changeTook)
{
    return std::max(std::chrono::milliseconds(2000), 4 * changeTook);
}

// A page that changes is painted where it changed; one that does not change costs nothing.
TEST_F(ChromiumPage, AnUnchangedPageIsNotPaintedAgainAndAChangeOnlyWhereItChanged)
{
    ASSERT_NO_FATAL_FAILURE(ShowAndRecordPaints());
    const auto changed = std::chrono::steady_clock::now();
    view.RunScript("javascript:document.querySelector('div').style.background = '#00ff00';");
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(10, 10) == RGB(0, 0xff, 0); }, 10));
    const auto took = PaintedAfter(changed);
    ASSERT_FALSE(painted.empty());
    for (const RECT& area : painted) {
        EXPECT_GE(area.left, 0);
        EXPECT_GE(area.top, 0);
        EXPECT_LE(area.right, 40);
        EXPECT_LE(area.bottom, 30);
    }
    EXPECT_EQ(PixelAt(150, 80), RGB(0x20, 0x40, 0xc0));

    painted.clear();
    PumpFor(QuietWatch(took));
    EXPECT_TRUE(painted.empty()) << painted.size() << " paints of an unchanged page";
}

TEST_F(ChromiumPage, AHiddenViewIsNotPaintedAndShowsThePageAsItIsOnceShownAgain)
{
    ASSERT_NO_FATAL_FAILURE(ShowAndRecordPaints());
    const auto changed = std::chrono::steady_clock::now();
    view.RunScript("javascript:document.querySelector('div').style.background = '#00ff00';");
    ASSERT_TRUE(PumpUntil([&] { return PixelAt(10, 10) == RGB(0, 0xff, 0); }, 10));
    const auto took = PaintedAfter(changed);

    ShowWindow(host, SW_HIDE);
    // What the engine had on its way before the hide is handled while a later script is answered.
    EXPECT_EQ(view.RunScriptToText("'answered'"), "answered");
    painted.clear();
    view.RunScript("javascript:document.querySelector('div').style.background = '#ffff00';");
    PumpFor(QuietWatch(took));
    EXPECT_TRUE(painted.empty()) << painted.size() << " paints while hidden";

    ShowWindow(host, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return PixelAt(10, 10) == RGB(0xff, 0xff, 0); }, 10));
}

// The page hears of the pointer leaving the window: hover marks and tips go with it.
TEST_F(ChromiumPage, ThePointerLeavingTheWindowLeavesThePage)
{
    SendMessageW(host, WM_MOUSEMOVE, 0, MAKELPARAM(80, 15));
    ASSERT_EQ(TextBecomes("String(window.over)", "field"), "field");
    SendMessageW(host, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(TextBecomes("String(window.over)", "none"), "none");
    EXPECT_EQ(view.RunScriptToText("String(document.querySelectorAll(':hover').length)"), "0");
}

// The alpha of the view's own pixel, as the host copies it.
int ViewAlphaAt(EngineView* view, int x, int y)
{
    DIBSECTION section{};
    const HGDIOBJ bitmap = GetCurrentObject(engine::wkeGetViewDC(view), OBJ_BITMAP);
    if (!GetObjectW(bitmap, sizeof section, &section) || !section.dsBm.bmBits || x >= section.dsBm.bmWidth ||
        y >= std::abs(section.dsBm.bmHeight))
        return -1;
    const auto* row = static_cast<const std::uint8_t*>(section.dsBm.bmBits) + y * section.dsBm.bmWidthBytes;
    return row[x * 4 + 3];
}

// Another client of the browser, looking into a page by its address and leaving again.
class VisitingClient final : public rig::DevToolsConnection::Listener {
public:
    bool Visit(const std::string& url)
    {
        const auto address = rig::ParseLoopbackAddress(Endpoint());
        if (!address || !connection_.Open(*address))
            return false;
        const auto targets = connection_.Call("Target.getTargets");
        const int count = targets ? targets->Count("result.targetInfos") : 0;
        for (int i = 0; i < count; ++i) {
            const std::string at = "result.targetInfos[" + std::to_string(i) + "].";
            if (targets->Text(at + "url") != url)
                continue;
            rig::ProtocolMessage attach;
            attach.SetText("params.targetId", targets->Text(at + "targetId")).SetBool("params.flatten", true);
            const auto attached = connection_.Call("Target.attachToTarget", std::move(attach));
            if (!attached)
                return false;
            rig::ProtocolMessage detach;
            detach.SetText("params.sessionId", attached->Text("result.sessionId"));
            return connection_.Call("Target.detachFromTarget", std::move(detach)).has_value();
        }
        return false;
    }
    void OnEvent(const rig::ProtocolMessage&) override {}
    void OnLost() override {}

private:
    rig::DevToolsConnection connection_{*this, 10000};
};

// The browser keeps one default background per page for all its clients: a client that looks
// into the page and leaves takes the transparent one with it, and the view sets it again.
TEST_F(ChromiumPage, ATransparentViewStaysTransparentAfterAnotherClientOfItsPageLeaves)
{
    const HWND layered = CreateWindowExW(
        WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    BaseWindow layeredObject;
    ASSERT_TRUE(layeredObject.Attach(layered));
    WebView clear;
    ASSERT_TRUE(clear.Create(layered, true));
    clear.OnLoadUrlBegin(ServeFixture);
    clear.OnLoadingFinish(OnLoaded);
    loadResult = -1;
    clear.LoadUrl("orva:clear.html");
    ASSERT_TRUE(PumpUntil([] { return loadResult != -1; })) << "the page did not load";
    ShowWindow(layered, SW_SHOWNOACTIVATE);
    const auto seeThrough = [&] { return ViewAlphaAt(clear.GetHandle(), 10, 10) == 0xFF && ViewAlphaAt(clear.GetHandle(), 150, 80) == 0; };
    ASSERT_TRUE(PumpUntil(seeThrough, 10)) << "alpha " << ViewAlphaAt(clear.GetHandle(), 150, 80);

    VisitingClient visitor;
    ASSERT_TRUE(visitor.Visit("file:///orva:clear.html"));
    // A hover: a picture after the visit.
    SendMessageW(layered, WM_MOUSEMOVE, 0, MAKELPARAM(20, 15));
    PumpUntil([] { return false; }, 2);
    EXPECT_TRUE(PumpUntil(seeThrough, 5)) << "alpha " << ViewAlphaAt(clear.GetHandle(), 150, 80) << " where the page draws nothing";
    DestroyWindow(layered);
}

}  // namespace
