/*
 * Takes the process from its entry point to the main window. ProgramEntry builds the global
 * objects first, because the later steps reach their state through Globals(), State() and
 * Config(). StartUp then fills the paths, serves the icon-making command line, gives way to an
 * instance already running, and loads the stored state before the window is created.
 */
#include "launcher/StartUp.h"

#include "app/Folders.h"
#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "desktop/ItemIcons.h"
#include "launcher/Crc32.h"
#include "launcher/InstanceMessage.h"
#include "launcher/MainWindow.h"
#include "launcher/MemoryCache.h"
#include "launcher/Settings.h"
#include "launcher/SingleInstance.h"
#include "launcher/StartUpRules.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlobj.h>

namespace {

constexpr UINT kExitCacheIconFailed = 1;

std::string TempFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return length ? FromWide({folder, length}) : std::string();
}

}  // namespace

void ProgramEntry()
{
    Globals();
    ProgramMain();
    Sys().EndProcess(0);
}

void ProgramMain()
{
    StartUp();
}

void FillAppState()
{
    AppState& state = State();
    // programFolder comes before the backup folder, the data file and both CRC values, which are
    // derived from it. The CRC covers the closing backslash too.
    state.version = kProgramVersion;
    state.programName = kProgramName;
    state.isAdmin = IsUserAnAdmin() ? 1 : 0;
    state.programFolder = Globals().app.GetProgramFolderA() + "\\";
    state.backupFolder = state.programFolder + "bak\\";
    state.webDataFolder = TempFolder() + "\\miniblink\\";
    state.dataFilePath = state.programFolder + "JDB.json";
    state.uiLanguage = DetectSystemLanguage();
    state.folderCrcHex = Crc32Hex(state.programFolder);
    state.folderCrc = Crc32(state.programFolder);
}

std::string DetectSystemLanguage()
{
    return std::string(LanguageForLangId(GetUserDefaultLangID()));
}

void StartUp()
{
    FillAppState();
    RunCommandLineMode();
    // Awareness is set before the DPI is read: Windows reports 96 to a process that is not DPI
    // aware, whatever the real scale.
    Globals().systemHelper.SetDpiAware();
    State().dpi = Globals().systemHelper.GetSystemDpi();
    // The key is the CRC of the program folder, so launchers in two different folders do not take
    // each other for a running instance.
    if (InstanceExists(State().folderCrcHex)) {
        SendInstanceMessage(kShowCommand);
        Sys().EndProcess(0);
        return;
    }
    StartGdiplus(1);
    EnsureDirectory(State().webDataFolder);
    Config().MemoryCache = ReadCfg("MemoryCache", "0") == "1" ? 1 : 0;
    Globals().itemHotKeyMap.Load();
    Globals().pendingRuns.Load();
    if (Config().MemoryCache)
        LoadMemoryCache();
    Globals().app.Init();
    CreateMainWindow();
}

void RunCommandLineMode()
{
    std::vector<std::string> arguments;
    Globals().app.GetCommandLineA(arguments);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    // A full command line has four parts with the program name, which was dropped above, so three
    // reach the parser.
    const std::optional<CacheIconCommand> command = ParseCacheIconCommand(arguments);
    if (!command)
        return;
    // This mode runs ahead of StartUp's own GDI+ start, so it starts GDI+ for itself.
    StartGdiplus(1);
    const ByteArray png = GetIconPng(command->iconSource);
    const bool written =
        !png.empty() && fileseam::WriteFileReplacing(codepage::ToUtf16(command->pngPath), png.data(), png.size());
    Sys().EndProcess(written ? 0 : kExitCacheIconFailed);
}

std::uintptr_t StartGdiplus(int version)
{
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = static_cast<UINT32>(version);
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        token = 0;
    // A token of 0 records that GDI+ did not start.
    Globals().gdiplusToken = token;
    return token;
}
