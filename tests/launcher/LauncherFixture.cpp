/*
 * Gives each launcher test a fresh folder and a program state that points into it, then takes down
 * the windows the test left. The constructor resets the engine stub before filling the state, and
 * the helpers read and write settings and files or filter the engine's log. Window tests rely on
 * PumpMessages, since no message loop runs here.
 */
#include "LauncherFixture.h"

#include "TestFolder.h"
#include "app/WideText.h"
#include "launcher/Crc32.h"
#include "launcher/MainWindow.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string TestFolder()
{
    const std::filesystem::path path = FreshTestFolder("launcher");
    std::string text = FromWide(std::filesystem::absolute(path).wstring());
    for (char& c : text)
        c = c == '/' ? '\\' : c;
    // The closing backslash lets callers append a file name directly, as in folder + "cfg.ini".
    return text + "\\";
}

}  // namespace

LauncherFixture::LauncherFixture() : folder(TestFolder())
{
    mbtestReset();
    AppState& state = State();
    state.version = kProgramVersion;
    state.programName = kProgramName;
    state.programFolder = folder;
    state.webDataFolder = folder + "web\\";
    state.backupFolder = folder + "bak\\";
    state.dataFilePath = folder + "JDB.json";
    state.uiLanguage = "zh-CN";
    state.dpi = 96;
    state.folderCrc = Crc32(folder);
    state.folderCrcHex = Crc32Hex(folder);
    system.startupFolder = folder + "Startup\\";
    Globals().itemHotKeyMap.Load();
    Globals().pendingRuns.Load();
    Globals().app.Init();
}

LauncherFixture::~LauncherFixture()
{
    // Either handle may be null or already destroyed by the test, hence the IsWindow check.
    for (HWND window : {State().settingsWindow, State().mainWindow}) {
        if (IsWindow(window))
            DestroyWindow(window);
    }
    PumpMessages();
}

void LauncherFixture::SetCfg(const char* key, const char* value) const
{
    // The full path matters: Windows looks for a bare file name in its own folder.
    WritePrivateProfileStringW(L"cfg", ToWide(key).c_str(), ToWide(value).c_str(), ToWide(folder + "cfg.ini").c_str());
}

std::string LauncherFixture::StoredCfg(const char* key) const
{
    wchar_t value[4096] = {};
    // The default tells an absent key from one stored with an empty value.
    GetPrivateProfileStringW(L"cfg", ToWide(key).c_str(), L"<missing>", value, 4096, ToWide(folder + "cfg.ini").c_str());
    return FromWide(value);
}

std::string LauncherFixture::FileText(const std::string& path)
{
    // Binary mode keeps CR LF pairs as stored. A file that cannot be opened reads as empty.
    std::ifstream file(std::filesystem::path(ToWide(path)), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void LauncherFixture::WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of this statement, so the bytes can be read back at
    // once.
    std::ofstream(std::filesystem::path(ToWide(path)), std::ios::binary) << bytes;
}

bool LauncherFixture::FileExists(const std::string& path)
{
    // Folders count as existing too.
    return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

HWND LauncherFixture::CreatePanel()
{
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failure is recorded and
    // the handle is still returned.
    EXPECT_TRUE(CreateMainForm());
    PumpMessages();
    return State().mainWindow;
}

std::vector<std::string> LauncherFixture::Engine(const std::string& prefix) const
{
    std::vector<std::string> lines;
    for (int i = 0; i < mbtestLogCount(); ++i) {
        const std::string line = mbtestLogLine(i);
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    }
    return lines;
}

void PumpMessages()
{
    MSG message;
    // Ends when the queue is empty; WM_QUIT is removed like other messages and does not stop the
    // loop.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
