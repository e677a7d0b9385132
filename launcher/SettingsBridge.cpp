/*
 * Answers the settings page's messages. DispatchSettingsMessage turns the six script arguments
 * into texts, finds the first row of kCommands whose category and command match, and returns what
 * that row's handler gives. The handlers share no state of their own: they act on the program's
 * globals, the settings file and the settings window. A save goes through the offered settings
 * before it reaches the file, then asks for a delayed reload, so the running program changes a
 * moment after the reply.
 */
#include "launcher/SettingsBridge.h"

#include "app/Globals.h"
#include "desktop/ShellExecute.h"
#include "launcher/PopupMenus.h"
#include "launcher/Settings.h"
#include "launcher/SettingsPageConfig.h"
#include "launcher/SettingsSaves.h"
#include "launcher/Skins.h"
#include "launcher/ViewCommands.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowRoutines.h"
#include "webview/Engine.h"
#include "webview/WebViewRuntime.h"

#include <array>
#include <string>

namespace {

// The same count is given when "sendMessage_set" is bound in SettingsWindow.cpp; the two must
// change together.
constexpr int kArgumentCount = 6;

struct SettingsCall {
    ScriptState state;
    std::array<std::string, kArgumentCount> args;

    const std::string& A() const { return args[2]; }
    const std::string& B() const { return args[3]; }
};

using Handler = ScriptValue (*)(const SettingsCall& call);

ScriptValue Nothing()
{
    return engine::jsUndefined();
}

ScriptValue Text(const SettingsCall& call, const std::string& text)
{
    return JsReturnText(call.state, text);
}

ScriptValue MoveWindowByDrag(const SettingsCall&)
{
    return DragOnPagePress(State().settingsWindow) ? JsReturnTrue() : JsReturnFalse();
}

ScriptValue CloseWindow(const SettingsCall&)
{
    DoSettingsCommand(cmd::kExit);
    return JsReturnTrue();
}

ScriptValue PageMenu(const SettingsCall&)
{
    ShowSettingsMenu(kSettingsPageMenu);
    return JsReturnTrue();
}

ScriptValue TextMenu(const SettingsCall&)
{
    ShowSettingsMenu(kEditMenu);
    return JsReturnTrue();
}

ScriptValue LanguageSection(const SettingsCall& call)
{
    return Text(call, Globals().languageTables.set.ToText(""));
}

// Only "themeList" is known; any other list name answers undefined, though the command's listed
// reply form is "json".
ScriptValue LoadList(const SettingsCall& call)
{
    return call.A() == "themeList" ? Text(call, ListSkins()) : Nothing();
}

// The record supplies the settings in force, but "MemoryCache" is read from the file, because
// LoadConfig leaves it out. A missing key counts as "0" and shows as off.
ScriptValue LoadJson(const SettingsCall& call)
{
    return Text(call, BuildSettingsJson(Config(), State().version, ReadCfg("MemoryCache", "0") == "1"));
}

// Only a key the page's rows offer, with a value its row can give, is stored: true when it was.
// A refused key or value writes nothing but still reloads, as every save does.
ScriptValue Save(const SettingsCall& call)
{
    const OfferedSetting* setting = FindOfferedSetting(call.A());
    // The null check comes first, so an unknown key never reaches IsOfferedValue. The skin folder
    // is listed only for a Theme setting, as no other kind looks at the names. With "winTop" and
    // "2", the key is found but the flag refuses the value, so WriteCfg is not called and the page
    // gets false.
    const bool offered =
        setting && IsOfferedValue(*setting, call.B(),
                                  setting->values == SettingValues::Theme ? SkinFiles() : std::vector<std::string>{});
    const bool stored = offered && WriteCfg(call.A(), call.B());
    ScheduleConfigReload();
    return stored ? JsReturnTrue() : JsReturnFalse();
}

ScriptValue Open(const SettingsCall& call)
{
    ShellExecuteItem(std::nullopt, call.A(), std::nullopt, std::nullopt, SW_SHOWDEFAULT);
    return Nothing();
}

// Exactly "1" switches capture on and any other text switches it off. SettingsViewWndProc reads
// the flag on every key message.
ScriptValue KeyCapture(const SettingsCall& call)
{
    Globals().settingsKeyCapture = call.A() == "1" ? 1 : 0;
    return Nothing();
}

struct SettingsCommand {
    SettingsCommandInfo info;
    Handler handler;
};

// Each pair must be unique, since the search stops at the first match. The dispatcher does not
// read the reply form; it only describes what the handler returns, so the two have to be kept in
// step by hand.
constexpr SettingsCommand kCommands[] = {
    {{"resize", "move", "bool"}, MoveWindowByDrag},
    {{"button", "1001", "bool"}, CloseWindow},
    {{"button", "1002", "bool"}, PageMenu},
    {{"menu", "text", "bool"}, TextMenu},
    {{"LANG", "get", "json"}, LanguageSection},
    {{"cfg", "load", "json"}, LoadList},
    {{"cfg", "loadJson", "json"}, LoadJson},
    {{"cfg", "save", "bool"}, Save},
    {{"cmd", "open", "undefined"}, Open},
    {{"cmd", "keyCapture", "undefined"}, KeyCapture},
};

}  // namespace

ScriptValue DispatchSettingsMessage(ScriptState state)
{
    SettingsCall call{state, {}};
    for (int i = 0; i < kArgumentCount; ++i)
        call.args[i] = JsArgText(state, JsGetArg(state, i));
    for (const SettingsCommand& command : kCommands) {
        if (call.args[0] == command.info.category && call.args[1] == command.info.command)
            return command.handler(call);
    }
    return call.args[0] == "resize" ? JsReturnFalse() : Nothing();
}

ScriptValue OnDebugSet(ScriptState)
{
    return Nothing();
}

std::vector<SettingsCommandInfo> SettingsBridgeCommands()
{
    std::vector<SettingsCommandInfo> commands;
    for (const SettingsCommand& command : kCommands)
        commands.push_back(command.info);
    return commands;
}
