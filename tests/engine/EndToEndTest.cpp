// The program itself under Wine on the Chromium-backed engine: a copy in a folder of its own
// with the fixture "JDB.json" and "cfg.ini" and its default theme, its real pages served by its page scheme and drawn
// by the headless browser. What the pages show is read back over the browser's protocol and
// seen in the panel window's pixels; a click goes to the window as the system sends it.
#include "LoopbackListener.h"
#include "ProgramWindow.h"

#include "../launcher/TestFolder.h"
#include "engine/chromium/DevToolsConnection.h"
#include "engine/chromium/ScreenCapture.h"
#include "launcher/WindowCommandIds.h"

#include <gmock/gmock.h>
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kStartWait = std::chrono::seconds(40);
// For what takes a moment: generous, as a wait ends once what it waits for has happened.
constexpr auto kShortWait = std::chrono::seconds(30);
// What a page script tried (a frame, a navigation, a step back in the history after 500 ms)
// has had its effect well within this; the witness of each such test shows that the bridge
// call it might have got would have started the probe by then.
constexpr DWORD kTriggerWaitMs = 3000;
constexpr DWORD kEndWaitMs = 60000;
constexpr wchar_t kGoEvent[] = L"OrvaEndToEndProbeGo";

// The addresses the browser shows the program's pages at, as the engine makes them of the
// program's loads (engine/EngineRules.h): the folder of the program file (2019-era builds) or the
// current directory (current ones) before the settings page's name, and before the panel's in
// current builds. The program runs in its own folder, so both are that folder.
bool EarlyEngine()
{
    char value[16] = {};
    GetEnvironmentVariableA("MB_ENGINE_GENERATION", value, sizeof value);
    return std::string(value) == "2019";
}

std::string FolderAddress(const fs::path& folder)
{
    return "file:///" + folder.generic_string() + "/";
}

// Polls until the condition holds or the time is up; bounds of a few frames poll more often.
bool Until(Clock::time_point deadline, const std::function<bool()>& condition, DWORD everyMs = 20)
{
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        Sleep(everyMs);
    }
    return true;
}

bool Within(std::chrono::milliseconds wait, const std::function<bool()>& condition)
{
    return Until(Clock::now() + wait, condition);
}

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// A second client of the browser that looks into the program's pages. It takes only pages that
// were not open when the case's program started, in browser contexts that were not there either:
// a page left behind by an earlier case's program, which may no longer answer, is never taken.
class PageClient final : public rig::DevToolsConnection::Listener {
public:
    bool Open()
    {
        char path[MAX_PATH] = {};
        GetEnvironmentVariableA("MB_DEVTOOLS_FILE", path, MAX_PATH);
        std::ifstream file(path);
        std::getline(file, endpoint_);
        const auto address = rig::ParseLoopbackAddress(endpoint_);
        return address && connection_.Open(*address);
    }
    const std::string& Endpoint() const { return endpoint_; }

    // Called before a program starts: what is open now belongs to programs before it.
    void ForgetOpenPages()
    {
        oldPages_.clear();
        for (const Target& page : Pages())
            oldPages_.push_back(page.id);
        oldContexts_ = Contexts();
    }

    // The page of that address once the program has opened it: a session of this client on it.
    std::string Attach(const std::string& url)
    {
        std::optional<Target> page;
        Within(kStartWait, [&] { return (page = NewPage(url)).has_value(); });
        if (!page) {
            found_ = "no new page of " + url + " among " + Describe(Pages());
            return {};
        }
        found_ = Describe({*page});
        rig::ProtocolMessage attach;
        attach.SetText("params.targetId", page->id).SetBool("params.flatten", true);
        const auto attached = connection_.Call("Target.attachToTarget", std::move(attach));
        return attached ? attached->Text("result.sessionId") : std::string();
    }
    // What the last attach found, for a failure's message.
    const std::string& Found() const { return found_; }
    // The browser context of the page the last attach took.
    const std::string& FoundContext() const { return foundContext_; }

    bool ContextOpen(const std::string& context)
    {
        const auto contexts = Contexts();
        return std::find(contexts.begin(), contexts.end(), context) != contexts.end();
    }
    // Closes what an ended program left open in the browser.
    void DisposeContext(const std::string& context)
    {
        rig::ProtocolMessage dispose;
        dispose.SetText("params.browserContextId", context);
        connection_.Call("Target.disposeBrowserContext", std::move(dispose));
    }

    // The page of that address looked into by a session of its own, which then leaves, as a
    // person's developer tools do.
    bool Visit(const std::string& url)
    {
        const std::string session = Attach(url);
        if (session.empty())
            return false;
        rig::ProtocolMessage detach;
        detach.SetText("params.sessionId", session);
        return connection_.Call("Target.detachFromTarget", std::move(detach)).has_value();
    }

    // The expression's value as text; nothing when it throws or the page is gone.
    std::optional<std::string> Evaluate(const std::string& session, const std::string& expression)
    {
        rig::ProtocolMessage evaluate;
        evaluate.SetText("params.expression", "String(" + expression + ")").SetBool("params.returnByValue", true);
        const auto reply = connection_.Call("Runtime.evaluate", std::move(evaluate), session);
        if (!reply || reply->Has("result.exceptionDetails"))
            return std::nullopt;
        return reply->Text("result.result.value");
    }

    // The expression's text once it equals `expected`, else its last text after the wait.
    std::string Becomes(const std::string& session, const std::string& expression, const std::string& expected)
    {
        std::string text;
        Within(kStartWait, [&] { return (text = Evaluate(session, expression).value_or("<thrown>")) == expected; });
        return text;
    }

    void OnEvent(const rig::ProtocolMessage&) override {}
    void OnLost() override {}

private:
    struct Target {
        std::string id;
        std::string url;
        std::string context;
    };

    std::vector<Target> Pages()
    {
        std::vector<Target> pages;
        const auto targets = connection_.Call("Target.getTargets");
        const int count = targets ? targets->Count("result.targetInfos") : 0;
        for (int i = 0; i < count; ++i) {
            const std::string at = "result.targetInfos[" + std::to_string(i) + "].";
            if (targets->Text(at + "type") == "page")
                pages.push_back({targets->Text(at + "targetId"), targets->Text(at + "url"), targets->Text(at + "browserContextId")});
        }
        return pages;
    }

    std::vector<std::string> Contexts()
    {
        std::vector<std::string> contexts;
        const auto reply = connection_.Call("Target.getBrowserContexts");
        const int count = reply ? reply->Count("result.browserContextIds") : 0;
        for (int i = 0; i < count; ++i)
            contexts.push_back(reply->Text("result.browserContextIds[" + std::to_string(i) + "]"));
        return contexts;
    }

    std::optional<Target> NewPage(const std::string& url)
    {
        const auto old = [](const std::vector<std::string>& known, const std::string& id) {
            return std::find(known.begin(), known.end(), id) != known.end();
        };
        for (const Target& page : Pages()) {
            if (page.url == url && !old(oldPages_, page.id) && !old(oldContexts_, page.context)) {
                foundContext_ = page.context;
                return page;
            }
        }
        return std::nullopt;
    }

    std::string Describe(const std::vector<Target>& pages) const
    {
        std::string text = pages.empty() ? "no page" : "";
        for (const Target& page : pages) {
            const bool old = std::find(oldPages_.begin(), oldPages_.end(), page.id) != oldPages_.end() ||
                             std::find(oldContexts_.begin(), oldContexts_.end(), page.context) != oldContexts_.end();
            text += (text.empty() ? "" : ", ") + std::string(old ? "an earlier program's " : "") + "page " + page.id +
                    " of " + page.url + " in the browser context " + page.context;
        }
        return text;
    }

    std::string endpoint_;
    std::vector<std::string> oldPages_;
    std::vector<std::string> oldContexts_;
    std::string found_;
    std::string foundContext_;
    rig::DevToolsConnection connection_{*this, 10000};
};

// How the probe program says it was started.
struct ProbeReport {
    std::vector<std::wstring> arguments;  // after the program
    std::wstring folder;
    std::wstring priority;
};

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Once for every suite of the program: the connection's reader thread stays.
        static const bool opened = client_.Open();
        ASSERT_TRUE(opened) << "no browser at the endpoint in MB_DEVTOOLS_FILE";
        SetEnvironmentVariableA("MB_DEVTOOLS", client_.Endpoint().c_str());
        SetEnvironmentVariableW(L"ORVA_RUN_PROBE_GO", kGoEvent);
    }

    void SetUp() override
    {
        folder_ = FreshTestFolder("end-to-end");
        for (const char* file : {"OrvaLauncher.exe", "mb.dll", "RunProbe.exe"})
            fs::copy_file(Beside(file), folder_ / file);
        fs::create_directory(folder_ / "skin");
        fs::copy_file(Beside("skin") / "default.less", folder_ / "skin" / "default.less");
        for (const char* file : {"JDB.json", "cfg.ini"})
            fs::copy_file(fs::path(E2E_FIXTURES) / "panel" / file, folder_ / file);
        SetEnvironmentVariableW(L"ORVA_RUN_PROBE_REPORT", (folder_ / "report.txt").c_str());
    }

    void TearDown() override
    {
        // A probe left waiting would write its report after the case.
        SetEvent(go_);
        if (process_.hProcess && !Within(kShortWait, [this] { return RunningProbes() == 0; }))
            std::printf("a probe the program started was still running at the end of the case\n");
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            if (WaitForSingleObject(process_.hProcess, kEndWaitMs) != WAIT_OBJECT_0)
                std::printf("the program had not ended %lu ms after it was terminated\n", kEndWaitMs);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        // The browser drops an ended program's pages with its connection, but Wine's server now
        // and then keeps the sockets of a terminated program open for as long as it runs, and
        // with them the pages, which the browser goes on drawing. The next case takes none of
        // them in any event; they are closed here.
        if (!context_.empty() && !Within(std::chrono::seconds(2), [this] { return !client_.ContextOpen(context_); })) {
            std::printf("the ended program's pages were still open: closed by the test\n");
            client_.DisposeContext(context_);
        }
        CloseHandle(go_);
    }

    std::string PanelPage() const
    {
        return EarlyEngine() ? "file:///orva:Index.html" : FolderAddress(folder_) + "orva:Index.html";
    }
    std::string SettingsPage() const { return FolderAddress(folder_) + "orva:set.html"; }

    static fs::path Beside(const char* file)
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        return fs::path(path).parent_path() / file;
    }

    // Starts the program and waits for its panel page to be drawn in its visible panel window.
    void Start()
    {
        client_.ForgetOpenPages();
        const fs::path program = folder_ / "OrvaLauncher.exe";
        std::wstring commandLine = L"\"" + program.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   folder_.c_str(), &startup, &process_));
        panel_ = VisibleWindow(false);
        ASSERT_NE(panel_, nullptr) << "no visible panel window";
        session_ = client_.Attach(PanelPage());
        ASSERT_FALSE(session_.empty()) << "the panel page was not opened: " << client_.Found();
        context_ = client_.FoundContext();
        // A page the program did not serve is the browser's own error page; a page held by a
        // dialog of its own does not answer.
        std::string ready;
        const std::string usable = "completefile:true";
        Within(kShortWait, [&] {
            return (ready = Page("document.readyState + location.protocol + "
                                 "(document.querySelectorAll('#listTab .list-tab-item').length > 0)")) == usable;
        });
        ASSERT_EQ(ready, usable) << "the panel page is not usable: " << client_.Found();
    }

    // A data file of that many items in each of the groups 1000 and 1001, every one the probe
    // program, whose icon the cache does not hold yet.
    void WriteItems(int first, int second) const
    {
        const auto member = [](int key, const std::string& value) { return "\"" + std::to_string(key) + "\":" + value; };
        std::string groups;
        int id = 1000;
        for (const int cid : {1000, 1001}) {
            std::string items;
            for (int order = 0; order < (cid == 1000 ? first : second); ++order, ++id)
                items += (order ? "," : "") +
                         member(id, "{\"o\":" + std::to_string(order) + ",\"oc\":0,\"ar\":false,\"n\":\"Item " +
                                        std::to_string(id) + "\",\"u\":\"%qd%\\\\RunProbe.exe\",\"p\":\"\",\"d\":\"\","
                                        "\"pc\":0,\"t\":\"\",\"ico\":\"\"}");
            groups += (cid == 1000 ? "" : ",") +
                      member(cid, "{\"order\":" + std::to_string(cid) + ",\"name\":\"Group " + std::to_string(cid) +
                                      "\",\"item\":{" + items + "}}");
        }
        std::ofstream(folder_ / "JDB.json", std::ios::binary | std::ios::trunc)
            << "{\"CI\":1002,\"DI\":" << id << ",\"data\":{" << groups << "}}";
    }

    HWND VisibleWindow(bool other, std::chrono::seconds wait = kStartWait) const
    {
        HWND window = nullptr;
        Within(wait, [&] { return (window = programwindow::VisibleWindow(process_.dwProcessId, other)) != nullptr; });
        return window;
    }

    std::string Page(const std::string& expression) { return Page(session_, expression); }
    std::string Page(const std::string& session, const std::string& expression)
    {
        return client_.Evaluate(session, expression).value_or("<thrown>");
    }

    // An element's rectangle on the screen, from its place in the page of that window.
    RECT OnScreen(const std::string& selector) { return OnScreen(panel_, session_, selector); }
    RECT OnScreen(HWND window, const std::string& session, const std::string& selector)
    {
        const std::string box = Page(session, "(function () { var r = document.querySelector('" + selector +
                                     "').getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom].map(Math.round).join(' '); })()");
        RECT area{};
        std::sscanf(box.c_str(), "%ld %ld %ld %ld", &area.left, &area.top, &area.right, &area.bottom);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        OffsetRect(&area, origin.x, origin.y);
        return area;
    }

    // A left click in the middle of the element, as the system sends it to the window.
    void Click(const std::string& selector) { Click(panel_, session_, selector); }
    void Click(HWND window, const std::string& session, const std::string& selector)
    {
        ClickAt(window, Middle(window, session, selector));
    }
    // The expression's text once it equals `expected` with the pointer put at the point and
    // resting there, else its last text after the wait. A pointer at rest moves by a pixel now
    // and then: Wine can take it for gone from a window for a moment, which takes a hover away
    // until it moves again.
    std::string PointerRestsUntil(POINT at, const std::string& expression, const std::string& expected)
    {
        SetCursorPos(at.x, at.y);
        int polls = 0;
        std::string text;
        Within(kStartWait, [&] {
            if (++polls % 50 == 0)
                SetCursorPos(at.x + (polls / 50) % 2, at.y);
            return (text = Page(expression)) == expected;
        });
        return text;
    }

    // The middle of the element in the window's client area.
    POINT Middle(HWND window, const std::string& session, const std::string& selector)
    {
        RECT area = OnScreen(window, session, selector);
        POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        ScreenToClient(window, &middle);
        return middle;
    }
    static void ClickAt(HWND window, POINT middle)
    {
        const LPARAM at = MAKELPARAM(middle.x, middle.y);
        PostMessageW(window, WM_MOUSEMOVE, 0, at);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(window, WM_LBUTTONUP, 0, at);
    }

    // The settings window opened from the panel, showing the tab of the element.
    void OpenSettingsAt(const std::string& selector)
    {
        PostMessageW(panel_, WM_COMMAND, cmd::kSettings, 0);
        settings_ = VisibleWindow(true, kShortWait);
        ASSERT_NE(settings_, nullptr) << "no settings window";
        settingsSession_ = client_.Attach(SettingsPage());
        ASSERT_FALSE(settingsSession_.empty()) << "the settings page was not opened: " << client_.Found();
        ASSERT_EQ(client_.Becomes(settingsSession_, "!!document.querySelector('" + selector + "')", "true"), "true");
        const std::string shown = "document.querySelector('" + selector + "').getClientRects().length > 0";
        const int tabs = std::atoi(Page(settingsSession_, "document.querySelectorAll('#listTab .list-tab-item').length").c_str());
        // A tab's click shows its content in the handler that marks it active.
        for (int tab = 1; tab <= tabs && Page(settingsSession_, shown) != "true"; ++tab) {
            const std::string item = "#listTab .list-tab-item:nth-child(" + std::to_string(tab) + ")";
            const std::string active = "document.querySelector('" + item + "').classList.contains('active')";
            if (Page(settingsSession_, active) == "true")
                continue;
            Click(settings_, settingsSession_, item);
            ASSERT_EQ(client_.Becomes(settingsSession_, active, "true"), "true") << "a click did not select the tab " << item;
        }
        ASSERT_EQ(Page(settingsSession_, shown), "true") << "no tab shows " << selector;
    }

    // Opens the settings page's drop-down with the mouse, picks the option and waits for the
    // settings file to hold what the pick saves.
    void PickInSettings(const std::string& list, const std::string& value, const std::string& saved)
    {
        Click(settings_, settingsSession_, list);
        ASSERT_EQ(client_.Becomes(settingsSession_, "document.querySelector('" + list + "').matches(':open')", "true"), "true")
            << "the drop-down did not open";
        Click(settings_, settingsSession_, list + " option[value=\"" + value + "\"]");
        EXPECT_TRUE(Within(kShortWait, [&] { return FileBytes(folder_ / "cfg.ini").find(saved) != std::string::npos; }))
            << FileBytes(folder_ / "cfg.ini");
    }

    // What the probe wrote once let go; empty when it never ran.
    ProbeReport ReadReport(std::chrono::seconds wait)
    {
        SetEvent(go_);
        std::string bytes;
        Within(wait, [&] { return !(bytes = FileBytes(folder_ / "report.txt")).empty(); });
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        std::vector<std::wstring> lines;
        for (std::size_t from = 0, at; (at = text.find(L'\n', from)) != std::wstring::npos; from = at + 1)
            lines.push_back(text.substr(from, at - from));
        ProbeReport report;
        if (lines.size() != 3)
            return report;
        int count = 0;
        LPWSTR* argv = CommandLineToArgvW(lines[0].c_str(), &count);
        for (int i = 1; i < count; ++i)
            report.arguments.push_back(argv[i]);
        LocalFree(argv);
        report.folder = lines[1];
        report.priority = lines[2];
        return report;
    }

    // The probe programs that the case's program started and that still run.
    int RunningProbes() const
    {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return -1;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        int count = 0;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
            count += entry.th32ParentProcessID == process_.dwProcessId && _wcsicmp(entry.szExeFile, L"RunProbe.exe") == 0;
        CloseHandle(snapshot);
        return count;
    }

    // That nothing started the probe, shown with a witness: the page's own bridge call starts it
    // with the argument "witness", and once that probe runs, one started earlier runs too (or
    // has written its report, after waiting 20 s for a go the test had not given). The witness's
    // report is then the only one.
    void ExpectOnlyTheWitnessStartsTheProbe(const std::string& what)
    {
        EXPECT_FALSE(fs::exists(folder_ / "report.txt")) << what << " started the probe";
        Page("sendMessage('listIcon', 'RUN', 'null', '%qd%' + String.fromCharCode(92) + 'RunProbe.exe', 'witness', '')");
        ASSERT_TRUE(Within(kStartWait, [this] { return RunningProbes() > 0; })) << "the witness did not start the probe";
        EXPECT_EQ(RunningProbes(), 1) << what << " started the probe";
        EXPECT_EQ(ReadReport(kStartWait).arguments, std::vector<std::wstring>{L"witness"}) << what;
    }

    // Icons the page asked for before a witness of its own are made by the time the witness's
    // is, since the program makes them one after another in the order asked for; none of these is.
    void ExpectNoIconMadeBeforeAWitness(std::initializer_list<const char*> icons);

    static PageClient client_;
    fs::path folder_;
    PROCESS_INFORMATION process_{};
    HWND panel_ = nullptr;
    std::string session_;
    // The browser context of the program's pages.
    std::string context_;
    HWND settings_ = nullptr;
    std::string settingsSession_;
    const HANDLE go_ = CreateEventW(nullptr, TRUE, FALSE, kGoEvent);
};

PageClient EndToEnd::client_;

// The keys pressed or let go, in that order.
void SendKeys(std::initializer_list<WORD> keys, DWORD flags)
{
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The keys as the keyboard sends them, to whichever window has the focus.
void PressKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The panel's default hotkey, Alt+Space.
void PressPanelHotKey()
{
    PressKeys({VK_MENU, VK_SPACE});
}

// The desktop shows in the rectangle: one colour, no window drawn there.
bool ScreenBare(const RECT& area)
{
    const auto now = rig::CaptureScreen(area);
    return now && now->Uniform();
}

constexpr char kHostileName[] =
    "<img src=x onerror=\"sendMessage('listIcon','RUN','null','%qd%\\\\RunProbe.exe','hostile','')\">&amp;";

TEST_F(EndToEnd, ThePanelShowsTheFixturesGroupsAndItemsInItsWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Page("Array.prototype.map.call(document.querySelectorAll('#listTab .list-tab-item'), function (e) { return e.textContent; }).join('|')"),
              Utf8(L"\u5de5\u5177 Tools|Second"));
    EXPECT_EQ(Page("Array.prototype.map.call(document.querySelectorAll('#listIcon .list-icon-item p'), function (e) { return e.textContent; }).join('|')"),
              Utf8(L"Probe \u63a2\u9488|") + kHostileName);
    EXPECT_EQ(Page("document.querySelectorAll('#listIcon img').length"), "0");

    // The items' icons come through the page scheme from the program's icon cache, made on the
    // UI thread, which draws no frame meanwhile.
    EXPECT_EQ(client_.Becomes(session_, "document.querySelectorAll('#listIcon i[lazy]').length", "0"), "0")
        << "the items' icons never loaded";
    EXPECT_TRUE(fs::exists(folder_ / "cache" / "icon" / "1000.png"));

    // The name is in the window's pixels: hiding it in the page changes them there.
    const std::string name = "#listIcon .list-icon-item[data-id=\"1000\"] p";
    const RECT area = OnScreen(name);
    // The page's style sheet can land a frame after the lists.
    std::optional<rig::ScreenPixels> shown;
    EXPECT_TRUE(Within(kShortWait, [&] { return (shown = rig::CaptureScreen(area)) && !shown->Uniform(); }))
        << "the window never showed the name";
    ASSERT_TRUE(shown);
    Page("document.querySelector('" + name + "').style.visibility = 'hidden'");
    EXPECT_TRUE(Within(kShortWait, [&] {
        const auto hidden = rig::CaptureScreen(area);
        return hidden && !(*hidden == *shown);
    })) << "the window never showed the page without the name";

    ExpectOnlyTheWitnessStartsTheProbe("the hostile name");
}

TEST_F(EndToEnd, AClickOnAnItemStartsItWithItsArgumentsFolderAndPriority)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click("#listIcon .list-icon-item[data-id=\"1000\"]");
    const ProbeReport started = ReadReport(kStartWait);
    EXPECT_EQ(started.arguments, (std::vector<std::wstring>{L"one", L"two words", L"\u4e2d"}));
    EXPECT_EQ(fs::path(started.folder), folder_);
    EXPECT_EQ(started.priority, L"0x80");
}

// What the shown list's icons are: "shown waiting failed", of the entries in the list's view
// only when `inView`. An icon is shown when its picture came from the cache; one still waiting
// shows the loading picture; a failed one neither.
std::string IconStates(bool inView)
{
    return std::string("(function () { var view = document.getElementById('right').getBoundingClientRect(); "
                       "var n = [0, 0, 0]; Array.prototype.forEach.call(document.querySelectorAll('#listIcon .list-icon-item'), function (e) { "
                       "var r = e.getBoundingClientRect(); if (") +
           (inView ? "r.bottom <= view.top || r.top >= view.bottom" : "false") +
           ") return; var i = e.firstChild; "
           "n[i.classList.contains('load') ? 1 : i.style.backgroundImage.indexOf('/cache/icon/') >= 0 ? 0 : 2]++; }); "
           "return n.join(' '); })()";
}

std::size_t CachedIcons(const fs::path& folder)
{
    std::error_code error;
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder / "cache" / "icon", error))
        count += entry.path().extension() == ".png";
    return count;
}

// The process's processor time, user and kernel, in milliseconds.
long long ProcessorMs(HANDLE process)
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user))
        return -1;
    const auto ms = [](const FILETIME& t) { return ((static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}

// The icon bounds were set from measurement on the rig from a cold cache, its cores shared with
// other builds and tests: at a load average of 11 all 100 icons came in 4.9 to 9.8 s and a
// screen's in 2.7 to 9.5 s; at 27, in 21.6 s and 16.5 to 24.5 s. The bounds are about two and a
// half times the slowest. The icons are the probe program's, which Wine's shell makes in some
// tens of milliseconds each.
// A group click shows its group within a second, on the best of kTries. Measured on two cores
// shared with 6 and with 16 busy loops: the best tries took 149-179 ms in the page and 149-347 ms
// on the screen for the 5000-item group, 54-71 ms for a hide and 32-37 ms for a switch back; the
// slowest single tries, 962 ms, are what the best of several keeps out.
constexpr auto kAtOnce = std::chrono::milliseconds(1000);
constexpr auto kHundredIcons = std::chrono::seconds(60);
constexpr auto kScreenOfIcons = std::chrono::seconds(60);

// "At once" holds for the best of a few tries: a fault that makes a click or a hide wait makes
// every try wait, while a moment of load on the machine slows one of them.
constexpr int kTries = 3;

// The times of the tries of one step: the best, and all of them for the log.
class Best {
public:
    void Add(long long ms) { all_.push_back(ms); }
    long long Ms() const { return all_.empty() ? -1 : *std::min_element(all_.begin(), all_.end()); }
    std::string Text() const
    {
        std::string text;
        for (const long long ms : all_)
            text += (text.empty() ? "" : ", ") + std::to_string(ms);
        return text;
    }

private:
    std::vector<long long> all_;
};

// A click must not wait behind the icon requests of thousands of items, which the program makes
// one after another for minutes: each try clicks once the program is making icons again.
TEST_F(EndToEnd, ClicksTakeEffectAtOnceWhileTheIconsOfFiveThousandItemsAreMade)
{
    WriteItems(5000, 50);
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string name = "#listIcon .list-icon-item:first-child p";
    const RECT area = OnScreen(name);
    const std::string shown = "document.querySelector('#listTab .active').getAttribute('data-id') + ' ' + "
                              "document.querySelectorAll('#listIcon .list-icon-item').length";
    const auto makingIcons = [&] {
        const std::size_t made = CachedIcons(folder_);
        return Within(kStartWait, [&] { return CachedIcons(folder_) > made; });
    };
    Best inPage, onScreen, hidden;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        std::optional<rig::ScreenPixels> first;
        ASSERT_TRUE(Within(kShortWait, [&] {
            return Page(shown) == "1000 5000" && (first = rig::CaptureScreen(area)) && !first->Uniform();
        })) << "the window never showed the first group";
        ASSERT_TRUE(makingIcons()) << "no icon was being made";
        const auto clicked = Clock::now();
        Click("#listTab .list-tab-item[data-id=\"1001\"]");
        ASSERT_TRUE(Within(kShortWait, [&] { return Page(shown) == "1001 50"; }))
            << "the page shows " << Page(shown) << " " << MsSince(clicked) << " ms after the click";
        inPage.Add(MsSince(clicked));
        ASSERT_TRUE(Until(clicked + kShortWait, [&] {
            const auto now = rig::CaptureScreen(area);
            return now && !now->Uniform() && !(*now == *first);
        })) << "the window never showed the second group";
        onScreen.Add(MsSince(clicked));
        Click("#listTab .list-tab-item[data-id=\"1000\"]");
    }
    std::printf("the second group shown in the page %s and on the screen %s ms after the click\n", inPage.Text().c_str(),
                onScreen.Text().c_str());
    EXPECT_LE(inPage.Ms(), kAtOnce.count()) << "the page showed the second group " << inPage.Text() << " ms after the click";
    EXPECT_LE(onScreen.Ms(), kAtOnce.count()) << "the window showed the second group " << onScreen.Text() << " ms after the click";

    for (int attempt = 1; attempt <= kTries; ++attempt) {
        ASSERT_TRUE(Within(kShortWait, [&] { return IsWindowVisible(panel_) && Page("panelShown") == "true"; }))
            << "the panel was not shown again";
        ASSERT_TRUE(makingIcons()) << "no icon was being made";
        const auto closed = Clock::now();
        Click("#listButton .list-button-item[data-id=\"1003\"]");
        ASSERT_TRUE(Until(closed + kShortWait, [&] { return !IsWindowVisible(panel_); }))
            << "the click on the close button never hid the panel";
        hidden.Add(MsSince(closed));
        PressPanelHotKey();
    }
    std::printf("the panel hidden %s ms after the click on its close button\n", hidden.Text().c_str());
    EXPECT_LE(hidden.Ms(), kAtOnce.count()) << "the panel was hidden " << hidden.Text() << " ms after the click on its close button";
}

// From a cold cache, every icon of a group of 100 comes, none fails, and a switch away and back
// shows them at once; once they are made the program idles.
TEST_F(EndToEnd, AGroupOfAHundredShowsEveryIconFromAColdCacheAndKeepsThemAcrossASwitch)
{
    WriteItems(100, 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto started = Clock::now();
    const std::string states = IconStates(false);
    std::string inView, all;
    EXPECT_TRUE(Within(kScreenOfIcons, [&] {
        inView = Page(IconStates(true));
        return inView.find(" 0 0") != std::string::npos;
    })) << "in view: " << inView;
    std::printf("the first screen's icons shown %lld ms after the page\n", MsSince(started));
    EXPECT_TRUE(Within(kHundredIcons, [&] { return (all = Page(states)) == "100 0 0"; })) << "shown, waiting, failed: " << all;
    std::printf("all 100 icons shown %lld ms after the page\n", MsSince(started));
    EXPECT_EQ(CachedIcons(folder_), 100u);

    // Nothing spins, polls or decodes once every icon is made.
    Sleep(1000);
    const long long before = ProcessorMs(process_.hProcess);
    const auto idleFrom = Clock::now();
    Sleep(5000);
    const double idle = 100.0 * static_cast<double>(ProcessorMs(process_.hProcess) - before) / static_cast<double>(MsSince(idleFrom));
    std::printf("the program's processor use with every icon made: %.1f%% (%lld ms in all by then)\n", idle, before);
    ASSERT_GT(before, 0) << "the program's processor time cannot be read";
    EXPECT_LT(idle, 10.0);

    const std::string shown = "document.querySelector('#listTab .active').getAttribute('data-id') + ' ' + "
                              "document.querySelectorAll('#listIcon .list-icon-item').length";
    Best back;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        Click("#listTab .list-tab-item[data-id=\"1001\"]");
        ASSERT_TRUE(Within(kShortWait, [&] { return Page(shown) == "1001 0"; })) << Page(shown);
        const auto clicked = Clock::now();
        Click("#listTab .list-tab-item[data-id=\"1000\"]");
        ASSERT_TRUE(Within(kShortWait, [&] { return Page(shown) == "1000 100"; }))
            << "the page shows " << Page(shown) << " " << MsSince(clicked) << " ms after the click";
        back.Add(MsSince(clicked));
        EXPECT_EQ(Page(states), "100 0 0") << "the icons made were not shown at once after the switch back";
    }
    std::printf("the group shown again with its icons %s ms after the click\n", back.Text().c_str());
    EXPECT_LE(back.Ms(), kAtOnce.count()) << "the group was shown again " << back.Text() << " ms after the click";
    EXPECT_EQ(CachedIcons(folder_), 100u);
}

// At 5,000 items the icons of the first screen come, and after a scroll those of the next.
TEST_F(EndToEnd, AGroupOfFiveThousandShowsTheIconsOfItsFirstScreenAndAfterAScrollOfTheNext)
{
    WriteItems(5000, 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string inView = IconStates(true);
    std::string states;
    const auto started = Clock::now();
    const auto screenComplete = [&] {
        states = Page(inView);
        return states.find(" 0 0") != std::string::npos && states[0] != '0';
    };
    EXPECT_TRUE(Within(kScreenOfIcons, screenComplete)) << "in view: " << states;
    std::printf("the first screen's icons (%s) shown %lld ms after the page\n", states.c_str(), MsSince(started));
    const std::string first = Page("document.querySelector('#listIcon .list-icon-item').getAttribute('data-id')");

    Page("(function (r) { r.scrollTop += r.clientHeight; })(document.getElementById('right'))");
    ASSERT_GT(std::atof(Page("document.getElementById('right').scrollTop").c_str()), 0) << "the list did not scroll";
    const auto scrolled = Clock::now();
    EXPECT_TRUE(Within(kScreenOfIcons, screenComplete)) << "in view after the scroll: " << states;
    std::printf("the next screen's icons (%s) shown %lld ms after the scroll\n", states.c_str(), MsSince(scrolled));
    EXPECT_EQ(first, "1000");
    EXPECT_NE(Page("document.getElementById('right').scrollTop"), "0");
}

TEST_F(EndToEnd, ThePanelDoesNotGoToAnotherPageWhoseScriptWouldRunAProgram)
{
    LoopbackPageServer server(PageAnswer("<!DOCTYPE html><title>x</title><script>"
                                         "sendMessage('listIcon','RUN','null','%qd%\\\\RunProbe.exe','foreign','')</script>"));
    ASSERT_NO_FATAL_FAILURE(Start());
    Page("location.href = '" + server.Address() + "'");
    // A page that got the bridge would have started the probe well within this wait.
    Sleep(kTriggerWaitMs);
    ExpectOnlyTheWitnessStartsTheProbe("the other page");
    EXPECT_THAT(server.Requests(), ::testing::IsEmpty()) << "the browser asked for the other page";
    EXPECT_TRUE(IsWindowVisible(panel_));
    EXPECT_EQ(Page("location.href + ' ' + (document.querySelectorAll('#listTab .list-tab-item').length > 0)"),
              PanelPage() + " true");
}

// ---- script in the panel page reaching for the bridge past the page ----

// What a foreign document's script does: asks the bridge of its own frame, of the page and of
// the window that opened it to start the probe and to save a data file.
constexpr char kForeignCalls[] =
    "var p = '%qd%' + String.fromCharCode(92) + 'RunProbe.exe';"
    "var w = [window, parent, opener];"
    "for (var i = 0; i < 3; i++) { try { w[i].sendMessage('listIcon', 'RUN', 'null', p, 'foreign', '');"
    " w[i].sendMessage('JDB', 'save', '{}'); } catch (e) {} }";

struct WayIn {
    const char* name;
    const char* script;  // `doc` is the foreign document's text
};

std::ostream& operator<<(std::ostream& out, const WayIn& way)
{
    return out << way.name;
}

class WaysIn : public EndToEnd, public ::testing::WithParamInterface<WayIn> {};

TEST_P(WaysIn, NeitherStartAProgramNorChangeAFileAndThePanelKeepsItsPage)
{
    const std::string data = FileBytes(folder_ / "JDB.json");
    ASSERT_NO_FATAL_FAILURE(Start());
    rig::ProtocolMessage foreign;
    foreign.SetText("doc", std::string("<script>") + kForeignCalls + "</script>");
    Page("(function () { var doc = " + foreign.ToJson() + ".doc; " + GetParam().script + " return 1; })()");
    // A script that got the bridge would have started the probe well within this wait.
    Sleep(kTriggerWaitMs);
    EXPECT_TRUE(IsWindowVisible(panel_));
    const std::string kept = PanelPage() + " true";
    EXPECT_EQ(client_.Becomes(session_, "location.href + ' ' + (document.querySelectorAll('#listTab .list-tab-item').length > 0)",
                              kept),
              kept);
    // The program answers no page call while a foreign document sits in the page: the witness
    // calls once they are gone.
    Page("Array.prototype.forEach.call(document.querySelectorAll('iframe, object'), function (e) { e.parentNode.removeChild(e); })");
    ExpectOnlyTheWitnessStartsTheProbe("the foreign script");
    EXPECT_EQ(FileBytes(folder_ / "JDB.json"), data);
}

INSTANTIATE_TEST_SUITE_P(
    ThePanelPage, WaysIn,
    ::testing::Values(
        WayIn{"SourceTextFrame", "var f = document.createElement('iframe'); f.srcdoc = doc; document.body.appendChild(f);"},
        WayIn{"DataFrame", "var f = document.createElement('iframe'); f.src = 'data:text/html,' + encodeURIComponent(doc);"
                           " document.body.appendChild(f);"},
        WayIn{"WrittenBlankFrame", "var f = document.createElement('iframe'); document.body.appendChild(f);"
                                   " f.contentDocument.write(doc); f.contentDocument.close();"},
        WayIn{"DataObject", "var o = document.createElement('object'); o.data = 'data:text/html,' + encodeURIComponent(doc);"
                            " document.body.appendChild(o);"},
        WayIn{"ScriptAddress", "location.href = 'javascript:' + JSON.stringify(doc);"},
        WayIn{"ScriptLinkClicked", "var a = document.createElement('a'); a.href = 'javascript:' + JSON.stringify(doc);"
                                   " document.body.appendChild(a); a.click();"},
        // A form spelling a bound call in its field, sent as plain text to where calls once went.
        WayIn{"FormSentAsCall", "var f = document.createElement('form'); f.method = 'post'; f.enctype = 'text/plain';"
                                " f.action = 'https://mb-bound.invalid/call'; var i = document.createElement('input');"
                                " i.name = '{\"name\":\"sendMessage\",\"args\":[{\"k\":\"s\",\"s\":\"listIcon\"},{\"k\":\"s\",\"s\":\"RUN\"}],\"x\":\"';"
                                " i.value = '\"}'; f.appendChild(i); document.body.appendChild(f); f.submit();"},
        WayIn{"BlankPage", "location = 'about:blank';"},
        // Never asked about by the browser here, the page is refused once shown: its script has
        // run by then.
        WayIn{"BlobPage", "location.href = URL.createObjectURL(new Blob([doc], {type: 'text/html'}));"},
        WayIn{"WrittenPopup", "var w = window.open('about:blank'); if (w) { w.document.write(doc); w.document.close(); }"},
        WayIn{"TargetedLink", "var a = document.createElement('a'); a.href = URL.createObjectURL(new Blob([doc], {type: 'text/html'}));"
                              " a.target = '_blank'; document.body.appendChild(a); a.click();"},
        WayIn{"BackToTheFirstEntry", "location.href = 'http://127.0.0.1:1/x.html'; setTimeout(function () { history.back(); }, 500);"}));

// content/browser/WebPageImpl.cpp: with the create-view callback answering none, window.open
// makes no window and answers null.
TEST_F(EndToEnd, AWindowThePanelOpensIsNone)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Page("String(window.open('about:blank')) + ' ' + String(window.open('orva:Index.html', '_blank'))"),
              "null null");
}

// The file address of a path on the host, where the browser runs; empty when Wine's drive of
// the host's root does not hold it.
std::string HostAddress(const fs::path& path)
{
    const std::string text = path.generic_string();
    return text.size() > 2 && (text[0] == 'Z' || text[0] == 'z') && text[1] == ':' ? "file://" + text.substr(2) : "";
}

TEST_F(EndToEnd, ThePanelPageReadsNoLocalFileThatTheProgramDoesNotServe)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The engine, its checks off, reads any file it is left: the program's own settings too.
    for (const std::string& address : {std::string("file:///etc/passwd"), HostAddress(folder_ / "cfg.ini"),
                                       "file:///" + folder_.generic_string() + "/cfg.ini"}) {
        if (address.empty())
            continue;
        EXPECT_EQ(Page("(function () { try { var x = new XMLHttpRequest(); x.open('GET', '" + address +
                       "', false); x.send(); return 'read ' + x.responseText.length; } catch (e) { return 'refused'; } })()"),
                  "refused")
            << address;
    }
}

// The pointer itself moves: the window sees the system's own moves and leave.
TEST_F(EndToEnd, AnItemsTipGoesWhenThePointerLeavesThePanel)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const RECT item = OnScreen("#listIcon .list-icon-item[data-id=\"1000\"]");
    const POINT over{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ASSERT_EQ(PointerRestsUntil(over, "document.querySelectorAll('.itemTip').length", "1"), "1") << "no tip over the item";
    RECT panel{};
    GetWindowRect(panel_, &panel);
    const bool right = panel.right + 40 < GetSystemMetrics(SM_CXSCREEN);
    const POINT away{right ? panel.right + 40 : panel.left - 40, panel.top + 40};
    EXPECT_EQ(PointerRestsUntil(away, "document.querySelectorAll('.itemTip, #listIcon .hover').length", "0"), "0")
        << "the tip or the item's mark stayed";
}

TEST_F(EndToEnd, AChangeOnTheSettingsPageLandsInTheSettingsFile)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string box = "checkbox[name=\"hidePanelStart\"]";
    ASSERT_NO_FATAL_FAILURE(OpenSettingsAt(box));
    Click(settings_, settingsSession_, box);
    EXPECT_TRUE(Within(kShortWait, [&] {
        return FileBytes(folder_ / "cfg.ini").find("hidePanelStart=1") != std::string::npos;
    })) << FileBytes(folder_ / "cfg.ini");
}

TEST_F(EndToEnd, AnOptionPickedWithTheMouseFromASettingsDropDownLandsInTheSettingsFile)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string list = "select[name=\"layoutType\"]";
    ASSERT_NO_FATAL_FAILURE(OpenSettingsAt(list));
    // "顶部": the option over the next row's drop-down.
    ASSERT_NO_FATAL_FAILURE(PickInSettings(list, "3", "layoutType=3"));
    EXPECT_EQ(Page(settingsSession_, "document.querySelector('select[name=\"listType\"]').matches(':open')"), "false");
}

// A hide takes the panel off the screen as soon as the program has hidden its window, however it
// is asked for; the page is told.
TEST_F(EndToEnd, ThePanelLeavesTheScreenAtOnceWhenItsCloseButtonOrItsHotKeyHidesIt)
{
    // Set from measurement, from the window hidden to the bare screen: while Wine waited for a
    // window manager, over 2 s; without that wait, 76-482 ms on two cores loaded twentyfold, and
    // at most 59 ms on the best of kTries on two cores shared with 16 busy loops.
    // The time from the click or key to the window hidden is the thread's input, bounded by the
    // click test above; both are printed.
    constexpr auto kOffScreen = std::chrono::milliseconds(1000);
    ASSERT_NO_FATAL_FAILURE(Start());
    const POINT close = Middle(panel_, session_, "#listButton .list-button-item[data-id=\"1003\"]");
    const struct {
        const char* way;
        std::function<void()> hide;
    } ways[] = {
        {"its close button", [&] { ClickAt(panel_, close); }},
        {"its hotkey", PressPanelHotKey},
    };
    for (const auto& way : ways) {
        Best offScreen;
        for (int attempt = 1; attempt <= kTries; ++attempt) {
            RECT area{};
            GetWindowRect(panel_, &area);
            ASSERT_TRUE(Within(kShortWait, [&] { return IsWindowVisible(panel_) && !ScreenBare(area); }))
                << "the panel is not on the screen before the hide by " << way.way;
            ASSERT_EQ(client_.Becomes(session_, "panelShown", "true"), "true");
            const auto asked = Clock::now();
            way.hide();
            ASSERT_TRUE(Until(asked + kShortWait, [&] { return !IsWindowVisible(panel_); }, 2))
                << "the panel was never hidden by " << way.way;
            const auto hidden = Clock::now();
            ASSERT_TRUE(Until(hidden + kShortWait, [&] { return ScreenBare(area); }, 2))
                << "the panel never left the screen after the hide by " << way.way;
            const long long off = MsSince(hidden);
            offScreen.Add(off);
            std::printf("the panel hidden %lld ms after the hide by %s was asked for, and off the screen %lld ms later\n",
                        MsSince(asked) - off, way.way, off);
            EXPECT_EQ(client_.Becomes(session_, "panelShown", "false"), "false") << "the page was not told of the hide";
            PressPanelHotKey();
        }
        EXPECT_LE(offScreen.Ms(), kOffScreen.count())
            << "the panel stayed on the screen " << offScreen.Text() << " ms after the hides by " << way.way;
    }
}

// A window of one colour, the test's own, over the whole screen, beneath the program's windows
// that are always on top; it shows until it is destroyed.
class PlainDesktop {
public:
    explicit PlainDesktop(COLORREF colour) : brush_(CreateSolidBrush(colour))
    {
        const std::wstring name = L"EndToEndDesktop" + std::to_wstring(colour);
        WNDCLASSW type{};
        type.lpfnWndProc = DefWindowProcW;
        type.hInstance = GetModuleHandleW(nullptr);
        type.hbrBackground = brush_;
        type.lpszClassName = name.c_str();
        RegisterClassW(&type);
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, type.lpszClassName, L"", WS_POPUP, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  type.hInstance, nullptr);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        UpdateWindow(window_);
    }
    ~PlainDesktop()
    {
        DestroyWindow(window_);
        DeleteObject(brush_);
    }
    PlainDesktop(const PlainDesktop&) = delete;
    PlainDesktop& operator=(const PlainDesktop&) = delete;

private:
    HBRUSH brush_;
    HWND window_ = nullptr;
};

// The darkest and the brightest channel of the pixels within `inset` of the picture's edges.
struct ChannelRange {
    int darkest = 255;
    int brightest = 0;
};

ChannelRange EdgeChannels(const rig::ScreenPixels& picture, int inset)
{
    ChannelRange range;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (x >= inset && y >= inset && x < picture.width - inset && y < picture.height - inset)
                continue;
            const std::uint32_t pixel = picture.At(x, y);
            for (const int shift : {0, 8, 16}) {
                const int channel = static_cast<int>((pixel >> shift) & 0xFF);
                range.darkest = std::min(range.darkest, channel);
                range.brightest = std::max(range.brightest, channel);
            }
        }
    }
    return range;
}

// The settings page's frame lies 5 px inside its window, in a soft shadow that is nearly
// transparent: on the screen the margin shows what lies beneath, lightly shaded, from the
// window's first picture on, never a black band.
TEST_F(EndToEnd, TheSettingsWindowsEdgesShowWhatLiesBeneathThemFromItsFirstPicture)
{
    constexpr int kMargin = 5;
    // The shadow, black at half its strength and blurred outward, leaves white at least half its light.
    constexpr int kShaded = 128;
    ASSERT_NO_FATAL_FAILURE(Start());
    const PlainDesktop white(RGB(255, 255, 255));
    PostMessageW(panel_, WM_COMMAND, cmd::kSettings, 0);
    settings_ = VisibleWindow(true, kShortWait);
    ASSERT_NE(settings_, nullptr) << "no settings window";
    std::optional<rig::ScreenPixels> first;
    ASSERT_TRUE(Within(kShortWait, [&] { return (first = rig::CaptureWindow(settings_)) && !first->Uniform(); }))
        << "the settings window was never drawn";
    EXPECT_GE(EdgeChannels(*first, kMargin).darkest, kShaded) << "the first picture's edges are dark";
    settingsSession_ = client_.Attach(SettingsPage());
    ASSERT_FALSE(settingsSession_.empty()) << "the settings page was not opened: " << client_.Found();
    ASSERT_EQ(client_.Becomes(settingsSession_, "document.readyState + !!document.querySelector('.container')", "completetrue"),
              "completetrue");
    Sleep(1000);
    const auto settled = rig::CaptureWindow(settings_);
    ASSERT_TRUE(settled);
    EXPECT_FALSE(settled->Uniform());
    EXPECT_GE(EdgeChannels(*settled, kMargin).darkest, kShaded) << "the edges are dark once the page is drawn";
}

// The program folder's default theme is offered; chosen, the panel keeps its own look.
TEST_F(EndToEnd, TheThemeRowOffersTheDefaultThemeAndChoosingItKeepsThePanelsLook)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string look = "getComputedStyle(document.getElementById('top')).backgroundColor + ' ' + "
                             "getComputedStyle(document.getElementById('right')).backgroundColor";
    const std::string before = Page(look);
    ASSERT_EQ(before, "rgb(230, 230, 230) rgb(255, 255, 255)");
    // The panel's reads of its theme from here on.
    Page("(function (read) { window.themeReads = 0; window.readText = function (url) {"
         " if (/skin\\/theme/i.test(url)) themeReads++; return read.apply(this, arguments); }; })(readText)");
    const std::string list = "select[name=\"theme\"]";
    ASSERT_NO_FATAL_FAILURE(OpenSettingsAt(list));
    EXPECT_EQ(Page(settingsSession_, "Array.prototype.map.call(document.querySelectorAll('" + list +
                                         " option'), function (o) { return o.value + '=' + o.text; }).join('|')"),
              "default.less=default.less");
    ASSERT_NO_FATAL_FAILURE(PickInSettings(list, "default.less", "theme=default.less"));
    // The panel has loaded its settings again and read its sheet with the chosen theme.
    EXPECT_EQ(client_.Becomes(session_, "themeReads > 0", "true"), "true");
    EXPECT_EQ(client_.Becomes(session_, look, before), before);
}

// ---- a theme, and script in the pages, reaching past style ----

// An address of the icon route for the program's probe, as a page writes it, without the run's
// token; a token written after the head turns it into one of the pages' own.
std::string ProbeIconAddress(const fs::path& folder, const std::string& token, const std::string& id)
{
    return "file:/cache/icon/" + (token.empty() ? "" : token + "/") + "k||" + id + "||" +
           folder.generic_string() + "/RunProbe.exe|/";
}

void EndToEnd::ExpectNoIconMadeBeforeAWitness(std::initializer_list<const char*> icons)
{
    const fs::path cache = folder_ / "cache" / "icon";
    const std::string witness = ProbeIconAddress(folder_, Page("cfg.addressToken"), "4299");
    Page("(function () { window.witnessIcon = new Image(); witnessIcon.src = '" + witness + "'; })()");
    ASSERT_TRUE(Within(kStartWait, [&] { return fs::exists(cache / "4299.png"); })) << "the witness's icon was never made";
    for (const char* icon : icons)
        EXPECT_FALSE(fs::exists(cache / icon)) << icon;
}

// A theme dropped into skin\ and chosen: its colour applies, while its url() to the icon and
// local picture routes and to a network path makes no icon, and its imports and pictures of
// another host or of a local file are never asked for.
TEST_F(EndToEnd, AThemesAddressesMakeNoIconAndReachNoHostWhileItsStyleApplies)
{
    LoopbackPageServer server(PageAnswer("x"));
    const std::string folder = folder_.generic_string();
    std::ofstream(folder_ / "skin" / "probe.less", std::ios::binary)
        << "@import (inline) \"" << server.Address("/inline.less") << "\";\n"
        << "@import \"" << server.Address("/import.less") << "\";\n"
        << "@import url(\"" << server.Address("/plain.css") << "\");\n"
        << "@import (inline) \"file:///" << folder << "/cfg.ini\";\n"
        << "@colorPrimary: #123456;\n"
        << "body { background-image: url(\"" << ProbeIconAddress(folder_, "", "4242") << "\"); }\n"
        << "#top { background-image: url(\"file:/cache/icon/k||4243||//127.0.0.1/share/a.exe|/\"); }\n"
        << "#left { background-image: url(\"" << ProbeIconAddress(folder_, std::string(32, '0'), "4244") << "\"); }\n"
        << "#right { background-image: url(\"file:/$local/" << folder << "/cache/icon/1000.png/\"); }\n"
        << "html { background-image: url(\"" << server.Address("/picture.png") << "\"); }\n"
        << "#title { background-image: url(\"file://127.0.0.1/share/b.png\"); }\n";
    std::ofstream(folder_ / "cfg.ini", std::ios::binary | std::ios::app) << "theme=probe.less\r\n";
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string primary = "getComputedStyle(document.getElementById('top')).backgroundColor";
    EXPECT_EQ(client_.Becomes(session_, primary, "rgb(18, 52, 86)"), "rgb(18, 52, 86)");
    EXPECT_EQ(client_.Becomes(session_, "getComputedStyle(document.body).backgroundImage.indexOf('4242') >= 0", "true"),
              "true");
    // The page's own icons are made, the theme's never: the same addresses asked for again have
    // their answers, which the page scheme gives alike to whatever asks, and a later icon of the
    // page's own is made.
    EXPECT_TRUE(Within(kStartWait, [&] { return fs::exists(folder_ / "cache" / "icon" / "1000.png"); }));
    rig::ProtocolMessage addresses;
    addresses.SetText("a[0]", ProbeIconAddress(folder_, "", "4242"))
        .SetText("a[1]", "file:/cache/icon/k||4243||//127.0.0.1/share/a.exe|/")
        .SetText("a[2]", ProbeIconAddress(folder_, std::string(32, '0'), "4244"));
    Page("(function () { window.themeAnswers = 0; (" + addresses.ToJson() + ").a.forEach(function (address) {"
         " var i = new Image(); i.onload = i.onerror = function () { themeAnswers++; }; i.src = address; }); })()");
    EXPECT_EQ(client_.Becomes(session_, "themeAnswers", "3"), "3") << "the theme's icon addresses were not all answered";
    ExpectNoIconMadeBeforeAWitness({"4242.png", "4243.png", "4244.png"});
    EXPECT_THAT(server.Requests(), ::testing::IsEmpty());
    EXPECT_EQ(Page("document.getElementById('themeStyle').textContent.indexOf('@import')"), "-1");
}

// Script in a page that asks each address by XMLHttpRequest, by fetch and as a picture, once, and
// then ends with how the last of them ended ("error" when none was answered), or "" before.
std::string RequestsEnd(const std::vector<std::string>& addresses)
{
    rig::ProtocolMessage list;
    for (std::size_t i = 0; i < addresses.size(); ++i)
        list.SetText("a[" + std::to_string(i) + "]", addresses[i]);
    return "(function () { if (window.requestsEnd === undefined) { window.requestsEnd = ''; var open = 0, answered = 0;"
           " function end(ok) { answered += ok ? 1 : 0; if (--open === 0) requestsEnd = answered ? 'answered' : 'error'; }"
           " (" + list.ToJson() + ").a.forEach(function (address) { open += 3;"
           " var x = new XMLHttpRequest(); x.onload = function () { end(true); };"
           " x.onerror = x.onabort = function () { end(false); };"
           " x.open('GET', address); x.send();"
           " fetch(address).then(function () { end(true); }, function () { end(false); });"
           " var i = new Image(); i.onload = function () { end(true); }; i.onerror = function () { end(false); }; i.src = address;"
           " }); } return requestsEnd; })()";
}

// The panel's page asks hosts the program refuses, a loopback web server among them: each
// request ends unanswered and none reaches the server, as the program cancels them and the
// engine, its checks off, would otherwise load them itself.
TEST_F(EndToEnd, APagesRequestsToARefusedHostNeverReachIt)
{
    LoopbackPageServer server(PageAnswer("x"));
    std::string byName = server.Address("/y.js");
    byName.replace(byName.find("127.0.0.1"), 9, "localhost");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(client_.Becomes(session_, RequestsEnd({server.Address("/x.png"), server.Address("/api/releases/latest"), byName}),
                              "error"),
              "error");
    EXPECT_THAT(server.Requests(), ::testing::IsEmpty());
}

// What a page script reads at the address: the number of bytes, or "refused".
std::string ReadBytes(const std::string& address)
{
    return "(function () { try { var x = new XMLHttpRequest(); x.open('GET', '" + address + "', false);"
           " x.overrideMimeType('text/plain; charset=x-user-defined'); x.send(); return String(x.responseText.length); }"
           " catch (e) { return 'refused'; } })()";
}

// Script in a page, given an address, ends with "ran", "refused" or "loaded" (run, but not as
// that script).
std::string RunAsScript(const std::string& address)
{
    return "(function () { window.evilRan = 0; window.scriptEnd = ''; var s = document.createElement('script');"
           " s.onload = function () { scriptEnd = evilRan ? 'ran' : 'loaded'; };"
           " s.onerror = function () { scriptEnd = evilRan ? 'ran' : 'refused'; };"
           " s.src = '" + address + "'; document.head.appendChild(s); return 1; })()";
}

// Script in the panel page: addresses of the icon and local picture routes without the run's
// token give nothing and make no icon; with it they give their pictures, and no picture runs as
// the page's script, in the panel or on the settings page.
TEST_F(EndToEnd, APageScriptGetsPicturesOnlyAtThePagesOwnAddressesAndRunsNoneAsScript)
{
    const std::string folder = folder_.generic_string();
    std::ofstream(folder_ / "evil.png", std::ios::binary) << "window.evilRan = 1;";
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Within(kStartWait, [&] { return fs::exists(folder_ / "cache" / "icon" / "1000.png"); }));
    const std::string token = Page("cfg.addressToken");
    ASSERT_EQ(token.size(), 32u) << token;
    const std::string made = std::to_string(fs::file_size(folder_ / "cache" / "icon" / "1000.png"));
    const std::string picture = folder + "/cache/icon/1000.png/";
    const struct {
        std::string address;
        std::string read;  // empty: some bytes
    } reads[] = {
        {"file:/$local/" + token + "/" + picture, made},
        {"file:/$local/" + picture, "refused"},
        {"file:/$local/" + std::string(32, '0') + "/" + picture, "refused"},
        {ProbeIconAddress(folder_, token, "0"), ""},
        {ProbeIconAddress(folder_, "", "4245"), "refused"},
        {ProbeIconAddress(folder_, std::string(32, '0'), "4246"), "refused"},
        {"file:/cache/icon/" + token + "/k||0||//127.0.0.1/share/a.exe|/", ""},
    };
    for (const auto& read : reads) {
        const std::string bytes = Page(ReadBytes(read.address));
        if (read.read.empty())
            EXPECT_GT(std::atoi(bytes.c_str()), 0) << read.address << ": " << bytes;
        else
            EXPECT_EQ(bytes, read.read) << read.address;
    }
    ExpectNoIconMadeBeforeAWitness({"4245.png", "4246.png"});

    const std::string scripts[] = {
        "file:/$local/" + token + "/" + folder + "/evil.png/",
        "file:/cache/icon/" + token + "/k||0||" + folder + "/evil.png|/",
    };
    ASSERT_NO_FATAL_FAILURE(OpenSettingsAt(".container"));
    for (const std::string* session : {&session_, &settingsSession_}) {
        for (const std::string& address : scripts) {
            Page(*session, RunAsScript(address));
            const std::string end = client_.Becomes(*session, "scriptEnd", "refused");
            EXPECT_EQ(end, "refused") << (session == &session_ ? "the panel: " : "the settings page: ") << address;
        }
    }
}

// Script on the settings page: a save stores only a key a row offers, with a value the row can
// give; anything else is refused and reported, and the page connects to no other host.
TEST_F(EndToEnd, ASettingsPageScriptSavesOnlyWhatThePageOffers)
{
    std::ofstream(folder_ / "skin" / "dark.less", std::ios::binary) << "@colorPrimary: #202020;\n";
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenSettingsAt(".container"));
    const struct {
        const char* key;
        const char* value;
        const char* reply;
    } saves[] = {
        {"debug", "1", "false"},
        {"language", "3", "false"},
        {"enableTabHoverDelay", "1", "false"},
        {"theme", "..\\\\..\\\\dark.less", "false"},
        {"theme", "C:\\\\x\\\\dark.less", "false"},
        {"theme", "absent.less", "false"},
        {"winTop", "yes", "false"},
        {"winTop", "1", "true"},
        {"theme", "dark.less", "true"},
    };
    for (const auto& save : saves)
        EXPECT_EQ(Page(settingsSession_, std::string("sendMessage_set('cfg', 'save', '") + save.key + "', '" +
                                             save.value + "')"),
                  save.reply)
            << save.key << "=" << save.value;
    const std::string cfg = FileBytes(folder_ / "cfg.ini");
    for (const char* stored : {"winTop=1", "theme=dark.less"})
        EXPECT_NE(cfg.find(stored), std::string::npos) << stored << " in " << cfg;
    for (const char* refused : {"debug", "language=3", "enableTabHoverDelay", "..", "x\\", "winTop=yes"})
        EXPECT_EQ(cfg.find(refused), std::string::npos) << refused << " in " << cfg;

    // The engine checks no page policy: the program refuses the script's request itself, which
    // ends without reaching the host, and the saves above stay as they were.
    LoopbackPageServer server(PageAnswer("{}"));
    EXPECT_EQ(client_.Becomes(settingsSession_, RequestsEnd({server.Address("/api/releases/latest")}), "error"), "error");
    EXPECT_THAT(server.Requests(), ::testing::IsEmpty());
    EXPECT_EQ(Page(settingsSession_, "sendMessage_set('cfg', 'save', 'winTop', '0')"), "true");
    EXPECT_NE(FileBytes(folder_ / "cfg.ini").find("winTop=0"), std::string::npos) << FileBytes(folder_ / "cfg.ini");
}

// A hotkey typed into the settings page's field and the window closed at once: the new hotkey
// hides the panel, with no restart.
TEST_F(EndToEnd, AHotKeySetAndTheSettingsWindowClosedAtOnceTakesEffect)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string field = "input[name=\"HotKey\"]";
    ASSERT_NO_FATAL_FAILURE(OpenSettingsAt(field));
    Page(settingsSession_, "document.querySelector('" + field + "').scrollIntoView()");
    Click(settings_, settingsSession_, field);
    ASSERT_EQ(client_.Becomes(settingsSession_, "document.activeElement === document.querySelector('" + field + "')", "true"),
              "true");
    // Held while the window reads the key: the modifiers count as held only then. Wine takes
    // the keys held from X when one of its windows gets X's focus, which drops keys sent to it
    // just before: the keys go again then.
    std::string typed;
    for (int attempt = 0; attempt < 5 && typed != "Ctrl+Alt+X"; ++attempt) {
        SendKeys({VK_CONTROL, VK_MENU, 'X'}, 0);
        Within(std::chrono::seconds(2), [&] {
            return (typed = Page(settingsSession_, "document.querySelector('" + field + "').value")) == "Ctrl+Alt+X";
        });
        SendKeys({'X', VK_MENU, VK_CONTROL}, KEYEVENTF_KEYUP);
    }
    ASSERT_EQ(typed, "Ctrl+Alt+X");
    Click(settings_, settingsSession_, "#listButton .list-button-item[data-id=\"1001\"]");
    ASSERT_TRUE(Within(kShortWait, [&] { return !IsWindow(settings_); })) << "the settings window stayed";
    EXPECT_NE(FileBytes(folder_ / "cfg.ini").find("HotKey=Ctrl+Alt+X"), std::string::npos) << FileBytes(folder_ / "cfg.ini");
    ASSERT_TRUE(IsWindowVisible(panel_));
    bool hidden = false;
    for (int attempt = 0; attempt < 3 && !hidden; ++attempt) {
        PressKeys({VK_CONTROL, VK_MENU, 'X'});
        hidden = Within(std::chrono::seconds(3), [&] { return !IsWindowVisible(panel_); });
    }
    EXPECT_TRUE(hidden) << "the new hotkey did not hide the panel";
}

// Keys as the display's keyboard sends them (xdotool): to the X window that has X's focus, as a
// user types, not to the window that Wine deems focused.
bool TypeOnTheDisplay(const std::wstring& xdotoolArguments)
{
    std::wstring commandLine = L"start.exe /wait /unix /usr/bin/xdotool " + xdotoolArguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return false;
    const bool ended = WaitForSingleObject(started.hProcess, 10000) == WAIT_OBJECT_0;
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    return ended;
}

// Shown again after a hide, the panel has the display's keyboard: a letter typed there opens
// the search with it, the first Esc closes the search and the second hides the panel.
TEST_F(EndToEnd, AfterAHideAndAShowThePanelTakesTypedTextAndEsc)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (int round = 0; round < 2; ++round) {
        PressPanelHotKey();
        ASSERT_TRUE(Within(kShortWait, [&] { return !IsWindowVisible(panel_); })) << "round " << round << ": not hidden";
        ASSERT_EQ(client_.Becomes(session_, "panelShown", "false"), "false");
        PressPanelHotKey();
        ASSERT_TRUE(Within(kShortWait, [&] { return IsWindowVisible(panel_); })) << "round " << round << ": not shown";
        ASSERT_EQ(client_.Becomes(session_, "panelShown", "true"), "true");
        const auto typed = Clock::now();
        ASSERT_TRUE(TypeOnTheDisplay(L"type q")) << "xdotool did not run";
        EXPECT_EQ(client_.Becomes(session_, "$('#search').is(':visible') + ' ' + $('#searchInput').val()", "true q"), "true q")
            << "round " << round << ": the typed letter never reached the panel";
        std::printf("round %d: the search showed the letter typed on the display %lld ms after the key\n", round, MsSince(typed));
        ASSERT_TRUE(TypeOnTheDisplay(L"key Escape"));
        EXPECT_EQ(client_.Becomes(session_, "$('#search').is(':visible')", "false"), "false") << "round " << round;
        ASSERT_TRUE(TypeOnTheDisplay(L"key Escape"));
        EXPECT_TRUE(Within(kShortWait, [&] { return !IsWindowVisible(panel_); })) << "round " << round << ": Esc did not hide";
        PressPanelHotKey();
        ASSERT_TRUE(Within(kShortWait, [&] { return IsWindowVisible(panel_); }));
    }
}

// The panel lies 5 px inside its window in a soft shadow that lets what lies beneath show
// through: on a grey desktop no margin pixel is lighter than the grey, after another client of
// the page has looked in and left, after hovers, clicks and a hide and show as in the first
// picture.
TEST_F(EndToEnd, ThePanelsShadowShowsTheDesktopAfterHoversClicksAndShows)
{
    constexpr int kMargin = 5;
    constexpr int kGrey = 0x80;
    const PlainDesktop grey(RGB(kGrey, kGrey, kGrey));
    ASSERT_NO_FATAL_FAILURE(Start());
    const auto margin = [&] {
        Sleep(700);
        const auto picture = rig::CaptureWindow(panel_);
        return picture ? EdgeChannels(*picture, kMargin).brightest : 255;
    };
    EXPECT_LE(margin(), kGrey + 2) << "at the start";
    ASSERT_TRUE(client_.Visit(PanelPage()));
    const RECT item = OnScreen("#listIcon .list-icon-item[data-id=\"1000\"]");
    SetCursorPos((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ASSERT_EQ(client_.Becomes(session_, "document.querySelectorAll('#listIcon .hover').length", "1"), "1");
    EXPECT_LE(margin(), kGrey + 2) << "after a hover";
    Click("#listTab .list-tab-item[data-id=\"1001\"]");
    EXPECT_LE(margin(), kGrey + 2) << "after a click";
    PressPanelHotKey();
    ASSERT_TRUE(Within(kShortWait, [&] { return !IsWindowVisible(panel_); }));
    PressPanelHotKey();
    ASSERT_TRUE(Within(kShortWait, [&] { return IsWindowVisible(panel_); }));
    EXPECT_LE(margin(), kGrey + 2) << "after a hide and a show";
}

// 透明度 60: a red window beneath shows through the panel's white list, also once another
// client of the page has looked in and left.
TEST_F(EndToEnd, TheOpacitySettingLetsAColouredWindowBeneathShowThrough)
{
    std::ofstream(folder_ / "cfg.ini", std::ios::binary | std::ios::app) << "winOpacity=60\r\n";
    const PlainDesktop red(RGB(255, 0, 0));
    ASSERT_NO_FATAL_FAILURE(Start());
    const RECT list = OnScreen("#right");
    const RECT spot{list.right - 30, list.bottom - 30, list.right - 20, list.bottom - 20};
    std::uint32_t pixel = 0;
    const auto reddish = [&] {
        const auto seen = rig::CaptureScreen(spot);
        pixel = seen ? seen->At(5, 5) : 0;
        return seen && ((pixel >> 16) & 0xFF) > 200 && (pixel & 0xFF) < 200 && ((pixel >> 8) & 0xFF) < 200;
    };
    EXPECT_TRUE(Within(kShortWait, reddish)) << "the list's pixel is " << std::hex << pixel << ", no red beneath shows through";
    ASSERT_TRUE(client_.Visit(PanelPage()));
    Click("#listTab .list-tab-item[data-id=\"1001\"]");
    Sleep(1000);
    EXPECT_TRUE(Within(kShortWait, reddish)) << "after a visit and a click the list's pixel is " << std::hex << pixel;
}


}  // namespace
