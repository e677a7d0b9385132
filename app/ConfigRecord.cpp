/*
 * Ties settings keys to their kind, default text and record field in one constant table.
 * ReadConfigRecord walks the table, asks the caller's reader for the text of each key and stores
 * it as a number or as text, so where the texts come from stays the caller's matter. ConfigFields
 * hands out the same table, which keeps keys, order and defaults in one place. A new setting needs
 * a member in the record and a row here; a member without a row, such as MemoryCache, is left
 * untouched by the read.
 */
#include "app/ConfigRecord.h"

#include "app/ConfigValues.h"

#include <array>

namespace {

using C = ConfigRecord;
constexpr ConfigKind B = ConfigKind::Bool;
constexpr ConfigKind I = ConfigKind::Int;
constexpr ConfigKind T = ConfigKind::Text;

// The type of the member pointer picks the variant's alternative, and that decides whether a text
// is converted at all. The kind then only chooses between the two number conversions, so a T row
// has to name a std::string member: the compiler also accepts T beside a RelaxedInt, and the text
// would be read as an integer. Defaults are written in stored form, "1" for on, because they take
// the same conversion as stored text.
const std::array kFields{
    ConfigField{"debug", B, "0", &C::debug},
    ConfigField{"language", I, "0", &C::language},
    ConfigField{"autoStart", B, "1", &C::autoStart},
    ConfigField{"newVersionCheck", B, "1", &C::newVersionCheck},
    ConfigField{"winName", T, nullptr, &C::winName},
    ConfigField{"theme", T, "", &C::theme},
    ConfigField{"hidePanelStart", B, "0", &C::hidePanelStart},
    ConfigField{"hidePanelRun", B, "0", &C::hidePanelRun},
    ConfigField{"hidePanelKillFocus", B, "0", &C::hidePanelKillFocus},
    ConfigField{"lockPanelPosition", B, "0", &C::lockPanelPosition},
    ConfigField{"lockPanelSize", B, "0", &C::lockPanelSize},
    ConfigField{"enableActiveMemoryManagement", B, "1", &C::enableActiveMemoryManagement},
    ConfigField{"autoBack", B, "0", &C::autoBack},
    ConfigField{"NotifyIcon", I, "0", &C::NotifyIcon},
    ConfigField{"layoutType", I, "1", &C::layoutType},
    ConfigField{"listType", I, "0", &C::listType},
    ConfigField{"listTypeIcon", I, "0", &C::listTypeIcon},
    ConfigField{"tipTool", B, "1", &C::tipTool},
    ConfigField{"tipToolName", B, "1", &C::tipToolName},
    ConfigField{"tipToolPath", B, "1", &C::tipToolPath},
    ConfigField{"tipToolParam", B, "1", &C::tipToolParam},
    ConfigField{"tipToolKey", B, "1", &C::tipToolKey},
    ConfigField{"tipToolPriority", B, "1", &C::tipToolPriority},
    ConfigField{"tipToolRemark", B, "1", &C::tipToolRemark},
    ConfigField{"ThreadRun", B, "1", &C::ThreadRun},
    ConfigField{"disableDoubleClick", B, "0", &C::disableDoubleClick},
    ConfigField{"mouseMiddleRunAll", B, "0", &C::mouseMiddleRunAll},
    ConfigField{"disableTabHover", B, "0", &C::disableTabHover},
    ConfigField{"mouseWheelTab", B, "0", &C::mouseWheelTab},
    ConfigField{"winTop", B, "1", &C::winTop},
    ConfigField{"mouseMiddleTogglePanel", B, "0", &C::mouseMiddleTogglePanel},
    ConfigField{"hideNotifyIcon", B, "0", &C::hideNotifyIcon},
    ConfigField{"edgeHide", B, "0", &C::edgeHide},
    ConfigField{"edgeHideAnimate", B, "1", &C::edgeHideAnimate},
    ConfigField{"edgeShowDelay", I, "100", &C::edgeShowDelay},
    ConfigField{"winFollowMouse", B, "0", &C::winFollowMouse},
    ConfigField{"enableTabHoverDelay", B, "0", &C::enableTabHoverDelay},
    ConfigField{"tabHoverDelay", I, "50", &C::tabHoverDelay},
    ConfigField{"zoomLevel", I, "100", &C::zoomLevel},
    ConfigField{"rightDoublelclickHide", B, "0", &C::rightDoublelclickHide},
    ConfigField{"layoutLeftWidth", I, "100", &C::layoutLeftWidth},
    ConfigField{"dblclickNewCategory", B, "1", &C::dblclickNewCategory},
    ConfigField{"dblclickReName", B, "1", &C::dblclickReName},
    ConfigField{"hidePanelMouseOut", B, "0", &C::hidePanelMouseOut},
    ConfigField{"dblclickShowTask", B, "0", &C::dblclickShowTask},
    ConfigField{"mouseMiddleDesktopShow", B, "0", &C::mouseMiddleDesktopShow},
    ConfigField{"mouseNotifyIconShow", B, "0", &C::mouseNotifyIconShow},
    ConfigField{"mouseNotifyIconShowDelay", I, "50", &C::mouseNotifyIconShowDelay},
    ConfigField{"fullScreenMode", B, "1", &C::fullScreenMode},
    ConfigField{"deskCornerShow", B, "0", &C::deskCornerShow},
    ConfigField{"layouNameLine", I, "0", &C::layouNameLine},
    ConfigField{"soList", T, "", &C::soList},
    ConfigField{"searchPath", B, "0", &C::searchPath},
    ConfigField{"searchRemark", B, "0", &C::searchRemark},
    ConfigField{"searchCondFirstLetter", B, "1", &C::searchCondFirstLetter},
    ConfigField{"searchCondPinyin", B, "1", &C::searchCondPinyin},
    ConfigField{"mouseHotKeyEnable", B, "0", &C::mouseHotKeyEnable},
    ConfigField{"mouseHotKey", I, "520", &C::mouseHotKey},
    ConfigField{"priorityRelativePath", B, "0", &C::priorityRelativePath},
    ConfigField{"topGroupTip", B, "1", &C::topGroupTip},
    ConfigField{"topBtnSearch", B, "1", &C::topBtnSearch},
    ConfigField{"topBtnMenu", B, "1", &C::topBtnMenu},
    ConfigField{"topBtnClose", B, "1", &C::topBtnClose},
    ConfigField{"winOpacity", I, "100", &C::winOpacity},
    ConfigField{"HotKey", T, "Alt+Space", &C::HotKey},
    ConfigField{"HotKeyEnable", B, "1", &C::HotKeyEnable},
};

// Bool turns only "1" into 1, so "true", "01" and "2" give 0; the integer reading makes 1 of "01"
// and 0 of "true".
std::int32_t Convert(ConfigKind kind, const std::string& text)
{
    return kind == ConfigKind::Bool ? CfgTextToBool(text) : CfgTextToInt(text);
}

}  // namespace

// The span stays valid after the call because the table has static storage.
std::span<const ConfigField> ConfigFields()
{
    return kFields;
}

void ReadConfigRecord(ConfigRecord& record, const CfgReader& read, const std::string& programName)
{
    for (const ConfigField& field : kFields) {
        // The null default is replaced here, before the call, because a std::string must not be
        // built from a null pointer.
        const std::string text = read(field.key, field.defaultText ? field.defaultText : programName);
        // get_if returns a pointer to the stored member pointer, hence two stars: one fetches the
        // member pointer, the other applies it to the record. For a text row it returns null, so
        // std::get in the else branch finds its alternative and cannot throw.
        if (auto number = std::get_if<RelaxedInt ConfigRecord::*>(&field.field))
            record.**number = Convert(field.kind, text);
        else
            record.*std::get<std::string ConfigRecord::*>(field.field) = text;
    }
    // The loop has just stored both delays as parsed, so the limits must come after it: "900" for
    // edgeShowDelay ends as 500 and "-5" as 0.
    record.mouseNotifyIconShowDelay = ClampInt(record.mouseNotifyIconShowDelay, 0, 255);
    record.edgeShowDelay = ClampInt(record.edgeShowDelay, 0, 500);
}
