/*
 * Keeps the program in step with the "cfg" section of cfg.ini in the program folder. LoadConfig
 * fills the shared record and then applies it to the language, the autostart shortcut, windows,
 * timers and the page. A reload is put off with a one-shot timer that starts on the settings
 * window and can be moved to the main window while it is still pending.
 */
#include "launcher/Settings.h"

#include "app/ConfigValues.h"
#include "app/Foreground.h"
#include "app/Globals.h"
#include "app/Languages.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/Backups.h"
#include "desktop/EdgeDocking.h"
#include "desktop/KeepOnMonitor.h"
#include "desktop/MemoryTrim.h"
#include "desktop/MouseHook.h"
#include "desktop/MouseHookRules.h"
#include "desktop/PanelHotKey.h"
#include "desktop/PanelPolling.h"
#include "desktop/TrayIcon.h"
#include "launcher/WindowRoutines.h"

#include <shlwapi.h>

#include <memory>

namespace {

constexpr char kSection[] = "cfg";
constexpr char kAutoStartArguments[] = "-AutoStart";
constexpr char kAutoStartFailed[] = "\xBF\xAA\xBB\xFA\xC6\xF4\xB6\xAF\xA3\xAC\xC9\xE8\xD6\xC3\xCA\xA7\xB0\xDC";  // 开机启动，设置失败
constexpr char kConfigReloadTimerText[] = "{EBC47FE4-620E-49A6-B923-4CB9A375A97E}";
constexpr UINT kConfigReloadDelayMs = 1;

std::string CfgFile()
{
    return State().programFolder + "cfg.ini";
}

bool FileExists(const std::string& path)
{
    return PathFileExistsW(ToWide(path).c_str()) != FALSE;
}

// The address of the constant serves as the id: it is not zero and no other object shares it. The
// text itself is not used.
UINT_PTR ConfigReloadTimerId()
{
    return reinterpret_cast<UINT_PTR>(kConfigReloadTimerText);
}

}  // namespace

std::string ReadCfg(std::string_view key, std::string_view defaultText)
{
    const std::string keyText(key);
    const std::string fallback(defaultText);
    return DecodeCfgValue(Globals().configIni.ReadValue(CfgFile().c_str(), kSection, keyText.c_str(), fallback.c_str()));
}

CfgReader CfgSnapshotReader()
{
    // All values come from one reading of the file, so a write in between cannot mix old and new
    // settings. The returned function shares ownership and keeps the snapshot alive.
    const auto snapshot = std::make_shared<const IniSnapshot>(Globals().configIni.Snapshot(CfgFile().c_str()));
    return [snapshot](const char* key, const std::string& fallback) {
        return DecodeCfgValue(snapshot->ReadValue(kSection, key, fallback.c_str()));
    };
}

bool WriteCfg(std::string_view key, std::string_view value)
{
    // A refused key, or a value that cannot be encoded, returns false before the file is touched.
    if (!IsWritableCfgKey(key))
        return false;
    const std::optional<std::string> stored = EncodeCfgValue(value);
    if (!stored)
        return false;
    const std::string keyText(key);
    return Globals().configIni.WriteValue(CfgFile().c_str(), kSection, keyText.c_str(), stored->c_str());
}

std::string AutoStartShortcutPath()
{
    // The folder's checksum keeps copies in different folders apart: name "P" and checksum "1A2B"
    // give "P_1A2B.lnk".
    return Sys().StartupFolder() + State().programName + "_" + State().folderCrcHex + ".lnk";
}

void UpdateAutoStartShortcut()
{
    const std::string link = AutoStartShortcutPath();
    if (!Config().autoStart) {
        Sys().RemoveFile(link);
        return;
    }
    if (FileExists(link))
        return;
    const std::string target = State().programFolder + Globals().app.GetProgramFileNameA();
    if (!Sys().CreateShellLink(link, target, kAutoStartArguments, State().programName))
        MsgBox(kAutoStartFailed);
}

void LoadConfig()
{
    ConfigRecord& config = Config();
    ReadConfigRecord(config, CfgSnapshotReader(), State().programName);
    LoadLanguage();
    UpdateAutoStartShortcut();
    SetTopmost(State().mainWindow, config.winTop);
    // Made topmost whatever winTop says.
    if (Globals().settingsForm.IsAlive())
        Sys().SetWindowTopmost(Globals().settingsForm.GetHwnd(), true);
    RegisterPanelHotKey();
    UpdateTrayIcon(NIM_MODIFY);
    if (State().webViewReady) {
        ApplyZoomLevel();
        ApplyPanelSizeLock();
        UpdateTrimTimer();
    }
    if (MouseHookNeeded(CurrentMouseHookSettings()))
        StartMouseHookThread();
    SetCornerShowTimer();
    // Showing at a corner rules out hiding at an edge. With both set, edgeHide drops to 0 in the
    // record only, and the else branch below runs. This has to stand before the test of edgeHide.
    if (config.deskCornerShow)
        config.edgeHide = 0;
    if (config.edgeHide) {
        CreateEdgeHideWindow();
        SetEdgeShowTimer();
        if (IsPanelAtScreenEdge())
            HidePanelAnimated();
    } else {
        KeepOnMonitor(State().mainWindow, true);
    }
    SetAutoBackupTimer();
    // The page is told last, when the record is final.
    if (State().webViewReady)
        ReloadPageConfig();
}

void ScheduleConfigReload()
{
    // Setting the same id again restarts the timer, so several quick calls lead to one reload.
    SetTimer(State().settingsWindow, ConfigReloadTimerId(), kConfigReloadDelayMs, OnConfigReloadTimer);
}

void KeepPendingConfigReload(HWND settingsWindow)
{
    // KillTimer succeeds only for a timer that still exists, so without a pending reload none is
    // started. Call this before the settings window is destroyed, because its timers go with it.
    if (KillTimer(settingsWindow, ConfigReloadTimerId()) && IsWindow(State().mainWindow))
        SetTimer(State().mainWindow, ConfigReloadTimerId(), kConfigReloadDelayMs, OnConfigReloadTimer);
}

void CALLBACK OnConfigReloadTimer(HWND window, UINT, UINT_PTR, DWORD)
{
    // Stopped first, since a message box during LoadConfig would let the repeating timer fire
    // again.
    KillTimer(window, ConfigReloadTimerId());
    if (IsWindow(State().mainWindow))
        LoadConfig();
}
