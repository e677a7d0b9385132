/*
 * Carries out what the panel page's script asks of the program. DispatchPageMessage wraps the
 * script's arguments in a PageCall, finds the category and command in kPageCommands and returns
 * the script value its handler makes. Handlers work on the shared configuration and state and on
 * the item, icon and window routines. Loading and saving the data file are tied together by
 * Globals().doubtedDataFile, which a load sets and a later save obeys. DispatchDebugMessage stands
 * apart from the table and knows two window commands.
 */
#include "launcher/PanelBridge.h"

#include "app/ConfigValues.h"
#include "app/Foreground.h"
#include "app/Globals.h"
#include "app/Languages.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "core/FileSeam.h"
#include "desktop/Backups.h"
#include "desktop/CustomIcons.h"
#include "desktop/EdgeDocking.h"
#include "desktop/IconCache.h"
#include "desktop/ItemFiles.h"
#include "desktop/ItemHotKeys.h"
#include "desktop/ItemRuns.h"
#include "desktop/PathPlaceholders.h"
#include "desktop/RunModes.h"
#include "desktop/ShellExecute.h"
#include "desktop/StoreApps.h"
#include "launcher/AddressToken.h"
#include "launcher/PageConfig.h"
#include "launcher/PopupMenus.h"
#include "launcher/Settings.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"
#include "launcher/WindowRoutines.h"
#include "webview/Engine.h"
#include "webview/WebViewRuntime.h"

#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr char kCopyFailed[] = "\xB8\xB4\xD6\xC6\xCA\xA7\xB0\xDC\xA3\xA1";  // 复制失败！
constexpr char kLastUpdateCheck[] = "lastCheckUpdateTime";
// Indexes run from 0 to 5: category, command, then the four texts A() to D().
constexpr int kArgumentCount = 6;

// One call of the page: its six arguments read as program text when first asked for.
class PageCall {
public:
    explicit PageCall(ScriptState state) : state_(state) {}

    ScriptState Script() const { return state_; }
    // The text is converted once and kept, so repeated calls are cheap and a text put in by SetArg
    // is not overwritten. The index must lie within 0 to 5. The reference is good until SetArg
    // changes that argument or the PageCall ends.
    const std::string& Arg(int index)
    {
        std::optional<std::string>& argument = arguments_[index];
        if (!argument)
            argument = JsArgText(state_, JsGetArg(state_, index));
        return *argument;
    }
    // Replaces what Arg and A() to D() return from now on. ArgUtf16 asks the engine again and
    // still gives the page's own text.
    void SetArg(int index, std::string text) { arguments_[index] = std::move(text); }
    // The argument as the page's own UTF-16 text, for what must lose no character.
    std::u16string ArgUtf16(int index) const
    {
        // wchar_t is 16 bits wide on Windows, so the units can be taken over as char16_t
        // unchanged. A null text becomes an empty one.
        const wchar_t* text = engine::jsToStringW(state_, JsGetArg(state_, index));
        return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
    }
    const std::string& A() { return Arg(2); }
    const std::string& B() { return Arg(3); }
    const std::string& C() { return Arg(4); }
    const std::string& D() { return Arg(5); }

private:
    ScriptState state_;
    std::array<std::optional<std::string>, kArgumentCount> arguments_;
};

using CommandHandler = ScriptValue (*)(PageCall& call);

// Ties the public description of a command to the function that runs it, so both are listed in one
// place.
struct PageCommand {
    BridgeCommandInfo info;
    CommandHandler handler;
};

ScriptValue Nothing()
{
    return engine::jsUndefined();
}

ScriptValue Answer(bool value)
{
    return value ? JsReturnTrue() : JsReturnFalse();
}

ScriptValue Answer(PageCall& call, const std::string& text)
{
    return JsReturnText(call.Script(), text);
}

ScriptValue Answer(PageCall& call, const std::u16string& text)
{
    return engine::jsStringW(call.Script(), reinterpret_cast<const wchar_t*>(text.c_str()));
}

// The whole file as text; "" when it cannot be read.
std::string ReadTextFile(const std::string& path)
{
    ByteArray bytes;
    fileseam::ReadWholeFile(codepage::ToUtf16(path), bytes);
    return std::string(bytes.begin(), bytes.end());
}

ScriptValue LanguageSection(PageCall& call)
{
    return Answer(call, Globals().languageTables.main.ToText(""));
}

// Written beside the old file and then put in its place, so a failed save leaves it whole. A
// file read in doubt is copied aside first; no save replaces it uncopied.
ScriptValue SaveData(PageCall& call)
{
    const std::string& path = State().dataFilePath;
    // The mark counts only for the path in use now and only while a file is there; with no file
    // there is nothing to copy aside.
    if (Globals().doubtedDataFile == path && PathExists(path)) {
        // An empty result means that no copy was made. The save is refused and the mark stays, so
        // the next save tries the copy again.
        if (KeepDoubtedJdb().empty())
            return Answer(false);
        // Cleared once the copy exists, so later saves do not copy the file again.
        Globals().doubtedDataFile.clear();
    }
    // Taken as UTF-16 and not through A(), whose conversion to code page 936 would lose characters
    // before EncodeDataText sees them.
    const std::string text = EncodeDataText(call.ArgUtf16(2));
    return Answer(fileseam::WriteFileReplacing(codepage::ToUtf16(path), reinterpret_cast<const std::uint8_t*>(text.data()),
                                               text.size()));
}

// In the page's own UTF-16: a file in UTF-8 or UTF-16 may hold what code page 936 cannot. A
// file larger than any store is not read: the page keeps it aside as one it cannot read.
ScriptValue LoadData(PageCall& call)
{
    // 1 << 26 is 67,108,864 bytes, or 64 MiB.
    constexpr std::uint64_t kLargestDataFile = 1ull << 26;
    const std::string& path = State().dataFilePath;
    // A doubt from an earlier load must not outlast this one, so the mark is cleared before the
    // outcome is known and set again only by a doubtful result.
    Globals().doubtedDataFile.clear();
    ByteArray bytes;
    // The page has to tell two failures apart: a file that exists but cannot be read gets its own
    // reply, while a missing file gives an empty text.
    if (!fileseam::ReadWholeFile(codepage::ToUtf16(path), bytes, kLargestDataFile))
        return PathExists(path) ? Answer(call, UnreadableDataReply()) : Answer(call, std::string());
    // The reply is made from a view into bytes, so the buffer has to live until the call returns.
    const DataLoad load = DataLoadReply({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (load.doubtful)
        Globals().doubtedDataFile = path;
    return Answer(call, load.reply);
}

ScriptValue KeepDamagedData(PageCall& call)
{
    return Answer(call, KeepDamagedJdb());
}

ScriptValue NewVersionCheck(PageCall&)
{
    return Answer(Config().newVersionCheck != 0);
}

// Every query stores its own date, so the next check is due three days after this one.
ScriptValue AllowUpdates(PageCall&)
{
    const std::string today = FormatDateTime(std::nullopt, "yyyyMMdd", "", false);
    // Must be read before the write below, or last would equal today at every query. When nothing
    // is stored yet, the fallback makes both dates the same.
    const std::string last = ReadCfg(kLastUpdateCheck, today);
    WriteCfg(kLastUpdateCheck, today);
    return Answer(IsUpdateCheckAllowed(CfgTextToInt(today), CfgTextToInt(last)));
}

ScriptValue Version(PageCall& call)
{
    return Answer(call, State().version);
}

ScriptValue MemoryCacheKey(PageCall& call)
{
    // With the cache switched off the page still gets valid JSON, an object without keys.
    if (!Config().MemoryCache)
        return Answer(call, "{}");
    return Answer(call, ReadTextFile(State().programFolder + "cache\\MemoryCacheKey.json"));
}

ScriptValue PageConfiguration(PageCall& call)
{
    return Answer(call, BuildPageConfigJson(Config(), State().isAdmin != 0, AddressToken()));
}

ScriptValue StoreApps(PageCall& call)
{
    return Answer(call, LoadStoreApps());
}

ScriptValue MovePanel(PageCall&)
{
    // The lock is tested first, so no drag is begun on a locked panel and the page gets false.
    return Answer(!Config().lockPanelPosition && DragOnPagePress(State().mainWindow));
}

// The page's hide buttons share their numbers with the settings commands, which they are not.
ScriptValue HideButton(PageCall&)
{
    HidePanel();
    return Answer(true);
}

// Shared by the menu commands of the page. The answer is true whatever the window command did,
// since its outcome is not looked at.
ScriptValue MenuCommand(int id)
{
    DoWindowCommand(id);
    return Answer(true);
}

ScriptValue OpenSettingsMenu(PageCall&)
{
    return MenuCommand(cmd::kSettings);
}

ScriptValue OpenAboutMenu(PageCall&)
{
    return MenuCommand(cmd::kAbout);
}

ScriptValue ExitMenu(PageCall&)
{
    return MenuCommand(cmd::kExit);
}

ScriptValue EditMenu(PageCall&)
{
    ShowPopupMenu(kEditMenu);
    return Answer(true);
}

ScriptValue RunFromPage(PageCall& call)
{
    // "noHide" anywhere in the first text, in upper or lower case, keeps the panel as it is even
    // when the setting asks to hide it. The hiding comes before the run, so it happens even if the
    // run then fails.
    if (Config().hidePanelRun && FindTextNoCase(call.A(), "noHide") < 0)
        DoWindowCommand(cmd::kShowHide, 0);
    // B() is already expanded here, because DispatchPageMessage does that for the whole "listIcon"
    // category.
    return Answer(RunItem(call.A(), call.B(), call.C(), call.D()));
}

ScriptValue OpenLocation(PageCall& call)
{
    // The message box reports only that the thread did not start; the page learns nothing either
    // way.
    if (call.A() == "fileLocation" && !StartTextThread(OpenLocationThread, call.B()))
        MsgBox(LangText("tips.ExecFail"));
    return Nothing();
}

ScriptValue CopyPath(PageCall& call)
{
    if (call.A() != "CompletePath")
        return Nothing();
    return Answer(Sys().SetClipboardText(ToWide(StripUrlPrefix(call.B()))));
}

bool CreateShortcutOf(const std::string& target, const std::string& name, const std::string& parameters)
{
    // rfind with position 0 looks only at the start of the text and minds case: "URL:x" makes a
    // Url shortcut without parameters, while "url:x" and "xURL:" make a Lnk.
    if (target.rfind("URL:", 0) == 0)
        return CreateDesktopShortcut(ShortcutKind::Url, name, StripUrlPrefix(target));
    const std::string description = LangText("tips.lnkRemarks", {{"name", State().programName}});
    return CreateDesktopShortcut(ShortcutKind::Lnk, name, target, description, WithoutMissingValue(parameters));
}

ScriptValue CreateFromPage(PageCall& call)
{
    if (call.A() == "desktopShortcuts")
        return Answer(CreateShortcutOf(call.B(), call.C(), call.D()));
    // C() holds the icon source and is expanded here, since the dispatcher expands only B().
    // DeleteFromPage passes B() in the same expanded form, so creating and deleting name the cache
    // entry by the same text.
    if (call.A() == "iconCache")
        return Answer(CreateIconCache(call.B(), ExpandItemPath(call.C())));
    return Nothing();
}

ScriptValue DeleteFromPage(PageCall& call)
{
    if (call.A() == "iconCache")
        DeleteIconCache(call.B());
    return Nothing();
}

ScriptValue EditIcon(PageCall& call)
{
    std::string iconText;
    // The condition runs first and fills iconText, which is used only after a true result;
    // otherwise the page gets "".
    return Answer(call, EditItemIcon(call.A(), call.B(), iconText) ? iconText : std::string());
}

ScriptValue PickIcon(PageCall& call)
{
    return Answer(call, PickItemIcon(call.A()));
}

ScriptValue KeyCapture(PageCall& call)
{
    const bool on = call.A() == "1";
    // Only the exact text "1" turns capture on. Any other text turns it off and drops the stored
    // text as well, so no old value is left behind.
    Globals().hotKeyCapture = {on ? 1 : 0, on ? call.B() : std::string()};
    return Nothing();
}

ScriptValue RegisterHotKeys(PageCall& call)
{
    RegisterItemHotKeys(call.A());
    return Nothing();
}

ScriptValue PortablePath(PageCall& call)
{
    return Answer(call, EncodePortablePath(call.A()));
}

ScriptValue ExpandedPath(PageCall& call)
{
    return Answer(call, ExpandItemPath(call.A()));
}

ScriptValue OpenTarget(PageCall& call)
{
    ShellExecuteItem(std::nullopt, call.A(), std::nullopt, std::nullopt, SW_SHOWDEFAULT);
    return Nothing();
}

ScriptValue CopyText(PageCall& call)
{
    const std::string text = WithoutMissingValue(call.A());
    // An empty text leaves the clipboard as it is and shows no message. A failed copy is told to
    // the user here because the reply carries no result.
    if (!text.empty() && !Sys().SetClipboardText(ToWide(text)))
        MsgBox(kCopyFailed);
    return Nothing();
}

// The one list of commands, used for dispatching and for PanelBridgeCommands. The reply form only
// describes the answer: the dispatcher does not read it and the handler makes the value itself, so
// change both together. The names are views of string literals and stay valid as long as the
// program runs.
constexpr PageCommand kPageCommands[] = {
    {{"LANG", "get", BridgeReply::Json}, LanguageSection},
    {{"JDB", "save", BridgeReply::Bool}, SaveData},
    {{"JDB", "load", BridgeReply::Json}, LoadData},
    {{"JDB", "keepDamaged", BridgeReply::Text}, KeepDamagedData},
    {{"loadCfg", "newVersionCheck", BridgeReply::Bool}, NewVersionCheck},
    {{"loadCfg", "isAllowUpdates", BridgeReply::Bool}, AllowUpdates},
    {{"loadCfg", "getVersion", BridgeReply::Text}, Version},
    {{"loadCfg", "getMemoryCacheKey", BridgeReply::Json}, MemoryCacheKey},
    {{"loadCfg", "getJson", BridgeReply::Json}, PageConfiguration},
    {{"Appx", "get", BridgeReply::Json}, StoreApps},
    {{"resize", "move", BridgeReply::Bool}, MovePanel},
    {{"button", "1002", BridgeReply::Bool}, HideButton},
    {{"button", "1003", BridgeReply::Bool}, HideButton},
    {{"button-menu", "setting", BridgeReply::Bool}, OpenSettingsMenu},
    {{"button-menu", "about", BridgeReply::Bool}, OpenAboutMenu},
    {{"button-menu", "exit", BridgeReply::Bool}, ExitMenu},
    {{"menu", "text", BridgeReply::Bool}, EditMenu},
    {{"listIcon", "RUN", BridgeReply::Bool}, RunFromPage},
    {{"listIcon", "OPEN", BridgeReply::Undefined}, OpenLocation},
    {{"listIcon", "COPY", BridgeReply::Bool}, CopyPath},
    {{"listIcon", "CREATE", BridgeReply::Bool}, CreateFromPage},
    {{"listIcon", "DEL", BridgeReply::Undefined}, DeleteFromPage},
    {{"listIcon", "editIcon", BridgeReply::Text}, EditIcon},
    {{"listIcon", "editIconView", BridgeReply::Text}, PickIcon},
    {{"cmd", "keyCapture", BridgeReply::Undefined}, KeyCapture},
    {{"cmd", "RegHotKeyItem", BridgeReply::Undefined}, RegisterHotKeys},
    {{"cmd", "enEnvironmentPath", BridgeReply::Text}, PortablePath},
    {{"cmd", "deEnvironmentPath", BridgeReply::Text}, ExpandedPath},
    {{"cmd", "open", BridgeReply::Undefined}, OpenTarget},
    {{"cmd", "copy", BridgeReply::Undefined}, CopyText},
};

// What an unlisted command of the category answers.
ScriptValue OtherCommand(std::string_view category)
{
    return category == "JDB" || category == "resize" ? Answer(false) : Nothing();
}

}  // namespace

ScriptValue DispatchPageMessage(ScriptState state)
{
    PageCall call(state);
    const std::string category = call.Arg(0);
    const std::string command = call.Arg(1);
    // Every item command gets its target expanded first.
    if (category == "listIcon")
        call.SetArg(3, ExpandItemPath(call.B()));
    // Both names must match exactly, case included, and the first match wins: "RUN" is found,
    // "run" is not. The expansion above has then already been done, even for an item command that
    // the table does not list.
    for (const PageCommand& entry : kPageCommands) {
        if (entry.info.category == category && entry.info.command == command)
            return entry.handler(call);
    }
    return OtherCommand(category);
}

ScriptValue DispatchDebugMessage(ScriptState state)
{
    PageCall call(state);
    // A wrong category answers false, whereas the category "debug" answers undefined, whether or
    // not its command is known.
    if (call.Arg(0) != "debug")
        return Answer(false);
    if (call.Arg(1) == "6001")
        DoWindowCommand(cmd::kReload);
    else if (call.Arg(1) == "6002")
        DoWindowCommand(cmd::kDevTools);
    return Nothing();
}

// Copies only the descriptions, in table order; the handlers stay private to the bridge.
std::vector<BridgeCommandInfo> PanelBridgeCommands()
{
    std::vector<BridgeCommandInfo> commands;
    for (const PageCommand& entry : kPageCommands)
        commands.push_back(entry.info);
    return commands;
}
