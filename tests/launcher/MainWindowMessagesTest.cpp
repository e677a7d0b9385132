/*
 * Sends window messages to a real panel window and checks the scripts, system calls, settings and
 * visibility that result. Nearly all tests call Panel() first, which makes the hidden window and
 * empties both logs, then change settings or globals and deliver messages through Send. Send
 * returns after the window procedure has run, while posted work waits for PumpMessages. The logs
 * grow through a test unless it clears them, so a later expectation also covers the lines of
 * earlier steps.
 */
#include "../app/TestText.h"
#include "../core/AllocationLimit.h"
#include "../core/SparseFile.h"
#include "LauncherFixture.h"
#include "app/SystemApiWin.h"
#include "app/WideText.h"
#include "desktop/DroppedFiles.h"
#include "desktop/ItemHotKeys.h"
#include "desktop/PanelMessages.h"
#include "launcher/InstanceMessage.h"
#include "launcher/MainWindowMessages.h"
#include "launcher/Settings.h"

#include <gmock/gmock.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The script call that ends a drop, once however many files came.
constexpr char kSave[] = "wkeRunJSW javascript:saveCfg();";

class MainWindowMessages : public LauncherFixture {
protected:
    // Written here because the window's start reads the settings; a test that needs others sets
    // them before Panel() too.
    MainWindowMessages()
    {
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
    }

    HWND Panel()
    {
        // Making the window logs engine and system calls of its own. They are cleared afterwards,
        // so exact lists such as ElementsAre hold just what the test's messages caused.
        const HWND window = CreatePanel();
        mbtestReset();
        system.log.clear();
        return window;
    }

    // A drop of these files as the shell hands it over; the window releases it.
    static HDROP MakeDrop(const std::vector<std::wstring>& paths)
    {
        // Each path ends with a NUL and the list with one more.
        std::size_t units = 1;
        // Paths of 3 and 5 characters give 1 + 4 + 6 = 11 units.
        for (const std::wstring& path : paths)
            units += path.size() + 1;
        // GHND zero-fills the block, so the NULs are in place already and the loop below has only
        // to step over them. It also makes the block movable, hence the lock before writing.
        const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        // The offset of the list from the start of the block; the paths follow the header
        // directly.
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        auto* at = reinterpret_cast<wchar_t*>(drop + 1);
        for (const std::wstring& path : paths)
            at = std::copy(path.begin(), path.end(), at) + 1;
        GlobalUnlock(memory);
        return static_cast<HDROP>(memory);
    }

    // The folder ends with a backslash, so the name is simply appended.
    std::wstring Path(const std::wstring& name) const { return ToWide(folder) + name; }
    void WriteFile(const std::wstring& name, const std::string& bytes) const
    {
        std::ofstream(std::filesystem::path(Path(name)), std::ios::binary) << bytes;
    }

    // The folder in script, as JsEscapeText writes its backslashes.
    std::string ScriptFolder() const
    {
        // Each backslash is doubled: C:\a becomes C:\\a, as the script's string literal needs it.
        std::string text;
        for (char c : Utf8(folder))
            text += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return text;
    }

    // Needs Panel() first, which sets the window. Both are on the same thread, so the effects are
    // there when the call returns.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessageW(State().mainWindow, message, wParam, lParam);
    }
};

TEST_F(MainWindowMessages, ThreeDroppedFilesGiveThreeAddsAndOneSave)
{
    Panel();
    WriteFile(L"Notes.txt", "x");
    WriteFile(L"Site.url", "[InternetShortcut]\r\nURL=https://example.org/\r\nIconFile=C:\\s.ico\r\nIconIndex=2\r\n");
    // A folder keeps its whole name, "Tools.d", where the file "Notes.txt" loses its ending.
    std::filesystem::create_directory(std::filesystem::path(Path(L"Tools.d")));
    EXPECT_EQ(Send(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({Path(L"Notes.txt"), Path(L"Site.url"), Path(L"Tools.d")}))), 0);
    const std::string f = ScriptFolder();
    // The adds follow the order of the drop. The shortcut's address gets "URL:" in front, and its
    // icon file and index are joined as "C:\s.ico,2".
    EXPECT_THAT(Engine("wkeRunJSW"),
                ElementsAre("wkeRunJSW javascript:Fn.h.addIconItem({n: 'Notes',u: '" + f + "Notes.txt',p: '',d: '',t: '',ico: ''},true);",
                            "wkeRunJSW javascript:Fn.h.addIconItem({n: 'Site',u: 'URL:https://example.org/',p: '',d: '',"
                            "t: '',ico: 'C:\\\\s.ico,2'},true);",
                            "wkeRunJSW javascript:Fn.h.addIconItem({n: 'Tools.d',u: '" + f + "Tools.d',p: '',d: '',t: '',ico: ''},true);",
                            kSave));
}

TEST_F(MainWindowMessages, AnInternetShortcutWithoutAnAddressOnlySaves)
{
    Panel();
    WriteFile(L"Empty.url", "[InternetShortcut]\r\nURL=\r\n");
    Send(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({Path(L"Empty.url")})));
    // The empty address gives no item, yet the save still ends the drop.
    EXPECT_THAT(Engine("wkeRunJSW"), ElementsAre(kSave));
}

TEST_F(MainWindowMessages, ANameWhoseCharacterEndsInTheBackslashByteReachesThePageWhole)
{
    Panel();
    // U+4E57 is 81 5C in code page 936.
    const std::wstring name = L"\u4e57'.txt";
    WriteFile(name, "x");
    Send(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({Path(name)})));
    // One add and one save. The size is asserted because the next lines index the list.
    ASSERT_EQ(Engine("wkeRunJSW").size(), 2u);
    EXPECT_THAT(Engine("wkeRunJSW")[0], ::testing::HasSubstr("{n: '\\u4e57\\'',u: '"));
    // The path part is checked as well as the name: both carry the character as an escape and the
    // apostrophe behind a backslash, so neither closes the script's string early.
    EXPECT_THAT(Engine("wkeRunJSW")[0], ::testing::HasSubstr("\\u4e57\\'.txt',p: ''"));
}

TEST_F(MainWindowMessages, AShellLinkGivesItsTargetWithoutItsOwnIconAndFolder)
{
    Panel();
    // The recording interface answers from this table by path. The icon equals the target and the
    // folder is the target's own, so both come out empty in the item.
    system.shellLinks[Path(L"Tool.lnk")] = ShortcutFields{u"C:\\Tools\\a.exe", u"-x", u"C:\\Tools", u"Remark",
                                                          u"C:\\Tools\\a.exe", 0};
    // "Broken.lnk" has no entry in the table, so its link cannot be read and the item points to
    // the link file itself.
    Send(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({Path(L"Tool.lnk"), Path(L"Broken.lnk")})));
    const std::string f = ScriptFolder();
    EXPECT_THAT(Engine("wkeRunJSW"),
                ElementsAre("wkeRunJSW javascript:Fn.h.addIconItem({n: 'Tool',u: 'C:\\\\Tools\\\\a.exe',p: '-x',d: '',"
                            "t: 'Remark',ico: ''},true);",
                            "wkeRunJSW javascript:Fn.h.addIconItem({n: 'Broken',u: '" + f + "Broken.lnk',p: '',d: '',t: '',ico: ''},true);",
                            kSave));
}

TEST_F(MainWindowMessages, TheSystemsShellLinkReaderGivesWhatTheLinkHolds)
{
    // The real system interface, not the recording one: it writes a link to disk and reads it
    // back, without a panel.
    SystemApiWin product;
    const std::string link = folder + "Tool.lnk";
    ASSERT_TRUE(product.CreateShellLink(link, "C:\\windows\\notepad.exe", "-x", "Remark"));
    const auto fields = product.ReadShellLink(ToWide(link));
    ASSERT_TRUE(fields);
    // The field holds 16-bit characters of another type than wchar_t, so it is copied unit by unit
    // before the conversion.
    EXPECT_EQ(Utf8(std::wstring(fields->target.begin(), fields->target.end())), "C:\\windows\\notepad.exe");
    EXPECT_EQ(fields->arguments, u"-x");
    EXPECT_EQ(fields->description, u"Remark");
    // A missing file gives an empty result.
    EXPECT_FALSE(product.ReadShellLink(ToWide(folder + "missing.lnk")));
}

TEST_F(MainWindowMessages, ADroppedGigabyteNamedLnkIsNotReadAsAShortcut)
{
    Panel();
    // A real link, padded out sparsely to 1 GiB: the disk holds only the link.
    ASSERT_TRUE(SystemApiWin().CreateShellLink(folder + "Big.lnk", "C:\\windows\\notepad.exe", "", ""));
    ASSERT_TRUE(SetSparseFileSize(std::filesystem::path(Path(L"Big.lnk")), std::uint64_t{1} << 30));
    // A link's header without LinkInfo: the reader finds no target, so the shell is asked.
    WriteFile(L"Bare.lnk", std::string("L\0\0\0", 4));
    // The shell's reader would take either file for a link.
    const ShortcutFields shells{u"C:\\Tools\\a.exe", u"", u"", u"", u"", 0};
    system.shellLinks[Path(L"Big.lnk")] = shells;
    system.shellLinks[Path(L"Bare.lnk")] = shells;
    Send(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({Path(L"Big.lnk"), Path(L"Bare.lnk")})));
    std::filesystem::remove(std::filesystem::path(Path(L"Big.lnk")));
    // "Big" becomes an ordinary file item with its own path although the table has a target for
    // it; "Bare" gets the target from the table.
    EXPECT_THAT(Engine("wkeRunJSW"),
                ElementsAre("wkeRunJSW javascript:Fn.h.addIconItem({n: 'Big',u: '" + ScriptFolder() +
                                "Big.lnk',p: '',d: '',t: '',ico: ''},true);",
                            "wkeRunJSW javascript:Fn.h.addIconItem({n: 'Bare',u: 'C:\\\\Tools\\\\a.exe',p: '',d: '',"
                            "t: '',ico: ''},true);",
                            kSave));
    // The items alone do not tell whether the shell was asked about the big file. The log does:
    // one read, for "Bare.lnk".
    std::vector<std::string> shellReads;
    for (const std::string& call : system.log) {
        if (call.rfind("ReadShellLink ", 0) == 0)
            shellReads.push_back(call);
    }
    EXPECT_THAT(shellReads, ElementsAre("ReadShellLink [" + Utf8(folder) + "Bare.lnk]"));
}

TEST_F(MainWindowMessages, PortablePathsKeepADroppedPathThatProgramTextCannotHoldWhole)
{
    // Set before the window is made, so the settings load picks it up.
    SetCfg("priorityRelativePath", "1");
    Panel();
    // U+D55C has no place in code page 936.
    WriteFile(L"\uD55C.txt", "x");
    WriteFile(L"Notes.txt", "x");
    Send(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({Path(L"\uD55C.txt"), Path(L"Notes.txt")})));
    // "Notes.txt" lies in the program folder and is shortened to %qd%\Notes.txt. The other path
    // would lose its character in code page 936, so it stays absolute.
    EXPECT_THAT(Engine("wkeRunJSW"),
                ElementsAre("wkeRunJSW javascript:Fn.h.addIconItem({n: '\\ud55c',u: '" + ScriptFolder() +
                                "\\ud55c.txt',p: '',d: '',t: '',ico: ''},true);",
                            "wkeRunJSW javascript:Fn.h.addIconItem({n: 'Notes',u: '%qd%\\\\Notes.txt',p: '',d: '',t: '',"
                            "ico: ''},true);",
                            kSave));
}

TEST_F(MainWindowMessages, ADroppedFileLeftWithoutMemoryIsLeftOutAndTheOthersCome)
{
    Panel();
    WriteFile(L"Site.url", "[InternetShortcut]\r\nURL=https://example.org/\r\n");
    WriteFile(L"Notes.txt", "x");
    {
        // Too little for the buffer an internet shortcut's address is read into.
        AllocationLimit limit(16 * 1024);
        // Called directly, with the limit in force for this block alone; the lists compared
        // afterwards are built without it.
        EXPECT_NO_THROW(AddDroppedFiles(MakeDrop({Path(L"Site.url"), Path(L"Notes.txt")})));
        // Shows that memory was in fact refused; otherwise the test could pass without reaching
        // the case.
        EXPECT_GT(limit.Refused(), 0u);
    }
    // The shortcut is dropped without a trace, and neither the next file nor the save is lost with
    // it.
    EXPECT_THAT(Engine("wkeRunJSW"),
                ElementsAre("wkeRunJSW javascript:Fn.h.addIconItem({n: 'Notes',u: '" + ScriptFolder() +
                                "Notes.txt',p: '',d: '',t: '',ico: ''},true);",
                            kSave));
}

TEST_F(MainWindowMessages, ItemHotKeysRunTheirItemWithoutHidingAndAnUnknownIdRunsNothing)
{
    Panel();
    Globals().itemHotKeyMap.Load();
    RegisterItemHotKeys(R"([{"key":"Ctrl+Alt+N","cid":"3","id":"14"}])");
    // The first item gets the id 101. 0x3 is MOD_ALT with MOD_CONTROL, and 0x4E is the key N.
    EXPECT_THAT(system.Lines("RegisterHotKey"), ElementsAre("RegisterHotKey main 101 0x3 0x4E"));
    EXPECT_EQ(Send(WM_HOTKEY, 101), 1);
    // No item has the id 100. The message still counts as handled, but the script list below stays
    // at one entry.
    EXPECT_EQ(Send(WM_HOTKEY, 100), 1);
    EXPECT_THAT(Engine("wkeRunJSW"), ElementsAre("wkeRunJSW javascript:Fn.menu.right.run({ cid: 3, id: 14, noHide: true });"));

    // While a hotkey is being captured, an item's hotkey runs nothing: the count stays at 1.
    Globals().hotKeyCapture = {1, "hotKey"};
    Send(WM_HOTKEY, 101);
    EXPECT_EQ(Engine("wkeRunJSW").size(), 1u);
}

TEST_F(MainWindowMessages, ThePanelHotKeyTogglesUnlessAFullScreenProgramIsInFront)
{
    const HWND window = Panel();
    // The id 1 is the panel's own hotkey; the hidden panel becomes visible.
    EXPECT_EQ(Send(WM_HOTKEY, 1), 1);
    EXPECT_TRUE(IsWindowVisible(window));
    // The toggle would hide the panel now, but this flag holds it back.
    Globals().undisturbedMode = 1;
    Send(WM_HOTKEY, 1);
    EXPECT_TRUE(IsWindowVisible(window));
    // The flag is still set, but with fullScreenMode at 0 it no longer counts, and the panel
    // hides.
    Config().fullScreenMode = 0;
    Send(WM_HOTKEY, 1);
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(MainWindowMessages, HitTestsFailOnlyDuringASlideWithEdgeDocking)
{
    Panel();
    Config().edgeHide = 1;
    Globals().edgeAnimating = 1;
    EXPECT_EQ(Send(WM_NCHITTEST, 0, MAKELPARAM(10, 10)), HTNOWHERE);
    // The slide flag stays at 1, so this shows that both conditions are needed.
    Config().edgeHide = 0;
    EXPECT_NE(Send(WM_NCHITTEST, 0, MAKELPARAM(10, 10)), HTNOWHERE);
}

TEST_F(MainWindowMessages, MovesAndResizesAreSavedUnlessLocked)
{
    const HWND window = Panel();
    // A marker value: the locked move to 30 must leave it as it is.
    SetCfg("top", "1");
    Config().lockPanelPosition = 1;
    SetWindowPos(window, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(StoredCfg("top"), "1");
    // The position lock does not cover a resize. Saving one writes the whole rectangle, so the 40
    // and 30 of the unsaved move reach the file here.
    SetWindowPos(window, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(StoredCfg("top"), "30");
    EXPECT_EQ(StoredCfg("left"), "40");
    // The view's new size, not the one before the resize.
    EXPECT_EQ(StoredCfg("width"), "600");
    EXPECT_EQ(StoredCfg("height"), "500");
    // The rectangle kept in memory follows the file.
    EXPECT_EQ(Globals().savedPanelRect.left, 40);
}

TEST_F(MainWindowMessages, ACopyDataMessageOfAnotherFoldersCopyIsPassedOn)
{
    const HWND window = Panel();
    const std::string text = BuildInstanceText(kShowCommand);
    // The tag is made from the folder's checksum, so adding 1 gives the tag of a different folder.
    // The length leaves out the terminating NUL.
    COPYDATASTRUCT data{InstanceMessageTag(State().folderCrc + 1), static_cast<DWORD>(text.size()),
                        const_cast<char*>(text.data())};
    EXPECT_EQ(Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
    EXPECT_FALSE(IsWindowVisible(window));
    // Just the tag changes; the same text is now accepted, answered with 1 and shows the panel.
    data.dwData = InstanceMessageTag(State().folderCrc);
    EXPECT_EQ(Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(MainWindowMessages, KeyCaptureWritesTheHotKeyTextAndKeepsKeysFromThePage)
{
    Panel();
    Globals().hotKeyCapture = {1, "hotKey"};
    // The modifiers come from the keys reported as held down, not from the message, which carries
    // F5 alone.
    system.keysDown = {VK_CONTROL, VK_SHIFT};
    EXPECT_EQ(Send(WM_KEYDOWN, VK_F5), 1);
    system.keysDown = {VK_LWIN};
    EXPECT_EQ(Send(WM_SYSKEYDOWN, 'A'), 1);
    system.keysDown = {};
    // Escape clears the field instead of being written as a key.
    EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), 1);
    // The character message is answered with 1 and writes no script: the list below has three
    // entries for four messages.
    EXPECT_EQ(Send(WM_CHAR, 'a'), 1);
    EXPECT_THAT(Engine("wkeRunJSW"), ElementsAre("wkeRunJSW javascript:$('#hotKey').val('Ctrl+Shift+F5');",
                                                 "wkeRunJSW javascript:$('#hotKey').val('Win+A');",
                                                 "wkeRunJSW javascript:$('#hotKey').val('');"));
    // A field name with quotes in it would end the script's string early. No script is run for it,
    // so the count stays at 3, yet the key is still kept from the page.
    Globals().hotKeyCapture = {1, "x').remove();('"};
    EXPECT_EQ(Send(WM_KEYDOWN, 'B'), 1);
    EXPECT_EQ(Engine("wkeRunJSW").size(), 3u);
}

TEST_F(MainWindowMessages, CommittedImeTextIsPostedAsUtf16Characters)
{
    const HWND window = Panel();
    // Empties the queue, so the character messages read below are the ones posted next.
    PumpMessages();
    PostCharacters(window, L"\u4e2dA");
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, window, WM_CHAR, WM_CHAR, PM_REMOVE));
    // One message per UTF-16 unit, in the order of the text.
    EXPECT_EQ(message.wParam, 0x4E2Du);
    ASSERT_TRUE(PeekMessageW(&message, window, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>('A'));
    // No composition is under way in this window, so there is no text to post.
    EXPECT_FALSE(PostImeText(window));
}

TEST_F(MainWindowMessages, TheShellsRestartAddsTheTrayIconAndTheHotKeyAgain)
{
    Panel();
    // The shell announces a new taskbar with a registered message, whose number is known only at
    // run time.
    Send(Globals().taskbarCreatedMessageId);
    EXPECT_THAT(system.Lines("NotifyIcon"), ElementsAre(::testing::StartsWith("NotifyIcon add main 0 0x400 ")));
    // 0x1 is MOD_ALT and 0x20 the space bar.
    EXPECT_THAT(system.Lines("RegisterHotKey"), ElementsAre("RegisterHotKey main 1 0x1 0x20"));
}

TEST_F(MainWindowMessages, TrayClicksToggleAndOpenTheMenu)
{
    const HWND window = Panel();
    // The tray icon's callback carries the mouse message in lParam.
    Send(kTrayCallbackMessage, 0, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(window));
    Send(kTrayCallbackMessage, 0, WM_RBUTTONUP);
    EXPECT_THAT(system.Lines("TrackPopupMenu"), ElementsAre("TrackPopupMenu main 4"));
    // The double click does not toggle: the panel shown by the first click stays.
    Send(kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(MainWindowMessages, LeavingOrLosingThePanelHidesItWhenTheSettingsSaySo)
{
    const HWND window = Panel();
    ShowWindow(window, SW_SHOW);
    // With both settings off, neither message hides the panel.
    Send(WM_MOUSELEAVE);
    Send(WM_KILLFOCUS);
    EXPECT_TRUE(IsWindowVisible(window));
    Config().hidePanelMouseOut = 1;
    Send(WM_MOUSELEAVE);
    EXPECT_FALSE(IsWindowVisible(window));
    ShowWindow(window, SW_SHOW);
    Config().hidePanelKillFocus = 1;
    // A slide in progress keeps the panel in view when the focus goes; the same message hides it
    // once the flag is back at 0.
    Globals().edgeAnimating = 1;
    Send(WM_KILLFOCUS);
    EXPECT_TRUE(IsWindowVisible(window));
    Globals().edgeAnimating = 0;
    Send(WM_KILLFOCUS);
    EXPECT_FALSE(IsWindowVisible(window));
}

// Once the show has ended the panel puts its picture on its window and takes its focus again;
// that loss of focus does not hide it.
TEST_F(MainWindowMessages, AShownPanelTakesItsFocusAgainOnceTheShowHasEndedWithoutHidingOnTheLoss)
{
    const HWND window = Panel();
    Config().hidePanelKillFocus = 1;
    // Plays the system's part: retaking the focus sends the loss of it from inside that call, with
    // hiding on that loss switched on.
    system.onRetakeKeyboardFocus = [&](HWND) { Send(WM_KILLFOCUS); };
    ShowWindow(window, SW_SHOW);
    // The focus is not retaken during ShowWindow but by a message handled later, in PumpMessages.
    EXPECT_THAT(system.Lines("RetakeKeyboardFocus"), IsEmpty());
    mbtestReset();
    PumpMessages();
    EXPECT_THAT(system.Lines("RetakeKeyboardFocus"), ElementsAre("RetakeKeyboardFocus main"));
    // The view's picture goes on the window first.
    EXPECT_THAT(Engine("wkeGetViewDC"), ElementsAre("wkeGetViewDC"));
    EXPECT_TRUE(IsWindowVisible(window));
    // The exemption covers the panel's own retake; a later loss hides it as usual.
    Send(WM_KILLFOCUS);
    EXPECT_FALSE(IsWindowVisible(window));
    // Hiding queues no further retake, so the log still has the one line.
    PumpMessages();
    EXPECT_THAT(system.Lines("RetakeKeyboardFocus"), ElementsAre("RetakeKeyboardFocus main"));
}

// The window that had the foreground when the panel hotkey came may have gone into its window
// menu's mode on the hotkey's Alt: that mode ends once the show has ended and the panel has
// taken its focus, which it takes again when a mode did end; a show without the hotkey ends
// none.
TEST_F(MainWindowMessages, AShowByThePanelHotKeyEndsTheMenuModeOfTheWindowThatHadTheForeground)
{
    const HWND window = Panel();
    ShowWindow(window, SW_SHOW);
    PumpMessages();
    EXPECT_THAT(system.Lines("EndMenuMode"), IsEmpty());
    // Keeps both kinds of call in one list, as their order relative to each other is what counts.
    const auto order = [&] {
        std::vector<std::string> lines;
        for (const std::string& line : system.log) {
            if (line.starts_with("RetakeKeyboardFocus") || line.starts_with("EndMenuMode"))
                lines.push_back(line);
        }
        return lines;
    };
    // Both outcomes of ending the menu mode, since the second retake depends on it.
    for (const bool ends : {false, true}) {
        ShowWindow(window, SW_HIDE);
        // Any window but the panel will do; the log names it "other".
        system.foreground = GetDesktopWindow();
        system.menuModeEnds = ends;
        system.log.clear();
        Send(WM_HOTKEY, 1);
        ASSERT_TRUE(IsWindowVisible(window));
        EXPECT_THAT(system.Lines("EndMenuMode"), IsEmpty());
        PumpMessages();
        if (ends)
            EXPECT_THAT(order(), ElementsAre("RetakeKeyboardFocus main", "EndMenuMode other", "RetakeKeyboardFocus main"));
        else
            EXPECT_THAT(order(), ElementsAre("RetakeKeyboardFocus main", "EndMenuMode other"));
        EXPECT_TRUE(IsWindowVisible(window));
    }
    // The earlier foreground window is still set, but this show does not come from the hotkey, so
    // no menu mode is ended.
    ShowWindow(window, SW_HIDE);
    system.log.clear();
    ShowWindow(window, SW_SHOW);
    PumpMessages();
    EXPECT_THAT(system.Lines("EndMenuMode"), IsEmpty());
}

TEST_F(MainWindowMessages, ADpiChangeIsKeptAndTheDestroyedWindowTakesItsTrayIconAlong)
{
    const HWND window = Panel();
    // 144 is 150 percent of 96. The message's lParam, where the system passes a suggested
    // rectangle, is 0 here, so the handler must not read through it.
    Send(WM_DPICHANGED, MAKEWPARAM(144, 144));
    EXPECT_EQ(State().dpi, 144);
    DestroyWindow(window);
    // The icon is removed while the window is being destroyed, by the same window and icon id it
    // was added with.
    EXPECT_THAT(system.Lines("NotifyIcon"), ElementsAre("NotifyIcon delete main 0 0x400 no-icon [Orvi]"));
}

}  // namespace
