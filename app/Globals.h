// The launcher's process-wide objects, built once before the start routine and never
// destroyed: the mouse-hook and worker threads may still use them while the process ends.
#pragma once

#include "app/AppState.h"
#include "app/ConfigRecord.h"
#include "app/HotKeyCapture.h"
#include "app/LanguageTables.h"
#include "app/PanelGeometry.h"
#include "app/PanelPollTick.h"
#include "app/PathMacros.h"
#include "app/RelaxedInt.h"
#include "core/ByteBuilder.h"
#include "core/IniFile.h"
#include "core/SysHelper.h"
#include "core/TimerQueue.h"
#include "core/TypedHashTable.h"
#include "graphics/IconObject.h"
#include "json/JsonDocument.h"
#include "webview/WebView.h"
#include "window/AppObject.h"
#include "window/Form.h"
#include "window/PictureBox.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

// In the order they are built.
struct LauncherGlobals {
    AppState appState;
    SysHelper systemHelper;
    ConfigRecord configRecord;
    JsonDocument itemHotKeyMap;
    JsonDocument pendingRuns;
    TypedHashTable iconMemoryCache;
    AppObject app;
    PathMacros pathMacros;
    IniFile configIni;
    Form mainForm;
    SavedPanelRect savedPanelRect;
    WebView mainWebView;
    TRACKMOUSEEVENT mainMouseTrack{};
    Form settingsForm;
    LanguageTables languageTables;
    PictureBox edgeSnapshotPicture;
    Form edgeHideWindow;
    PictureBox edgeSlidePicture;
    WebView settingsWebView;
    ByteBuilder pageResponseBuffer;
    TimerQueue panelPollTimers;
    PanelPollTick cornerShowTick{panelPollTimers, kCornerShowPoll};
    PanelPollTick edgeShowTick{panelPollTimers, kEdgeShowPoll};
    IconObject trayIcon;

    // What the panel's and the settings view hold besides their page (launcher/PageGuard.h).
    struct PageDocuments {
        int frameContexts = 0;   // of frames inside the page
        bool committed = false;  // a main-frame document committed and has no context yet
        bool foreign = false;    // the main frame holds a document that did not commit
    };
    PageDocuments panelDocuments;
    PageDocuments settingsDocuments;

    // Plain state of the main window and the panel behaviour.
    ULONG_PTR gdiplusToken = 0;
    HANDLE instanceEvent = nullptr;
    WNDPROC mainOldWndProc = nullptr;
    UINT taskbarCreatedMessageId = 0;
    int mainWindowReady = 0;
    RelaxedInt undisturbedMode;
    RelaxedInt edgeAnimating;
    // While the panel gives up its focus to take it again, the loss does not hide it.
    int retakingFocus = 0;
    // The window that had the foreground when the panel hotkey came, until the show it started
    // has ended.
    HWND hotKeyForeground = nullptr;
    HotKeyCapture hotKeyCapture;
    int edgeHideWindowCreated = 0;
    int trayIconAdded = 0;
    // The mouse-hook thread: whether it was started, and its hook and the time of the last
    // left release it saw, which only that thread reads and writes.
    int mouseHookStarted = 0;
    HHOOK mouseHookHandle = nullptr;
    std::uint64_t taskbarClickTick = 0;
    std::int32_t runCounter = 0;
    // The data file last loaded with a reading in doubt, until a copy of it is kept.
    std::string doubtedDataFile;

    // The settings window's previous procedure and its key capture.
    WNDPROC settingsOldWndProc = nullptr;
    RelaxedInt settingsKeyCapture;
};

// Builds the objects on the first call (the program's entry makes that call first).
LauncherGlobals& Globals();
inline AppState& State()
{
    return Globals().appState;
}
inline ConfigRecord& Config()
{
    return Globals().configRecord;
}

// A fresh set of objects for the scope (tests); the previous set comes back afterwards.
class ScopedGlobals {
public:
    ScopedGlobals();
    ~ScopedGlobals();
    ScopedGlobals(const ScopedGlobals&) = delete;
    ScopedGlobals& operator=(const ScopedGlobals&) = delete;

private:
    std::unique_ptr<LauncherGlobals> own_;
    LauncherGlobals* previous_;
};
