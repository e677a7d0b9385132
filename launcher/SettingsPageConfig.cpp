/*
 * Builds the texts and the zoom factor that the settings page is shown with. Two tables pair each
 * JSON name with a ConfigRecord member and the JSON type it takes; BuildSettingsJson walks them in
 * order and SetMember writes one member at a time. The order of the rows is therefore the order of
 * the object. The functions keep no state and take all they need as arguments, so the caller
 * decides which record, version and file names are used.
 */
#include "launcher/SettingsPageConfig.h"

#include "json/JsonDocument.h"
#include "launcher/SkinNames.h"

#include <cmath>
#include <variant>

namespace {

// The JSON type the page receives for an integer member: a string, true or false, or a plain
// number.
enum class MemberForm { Text, Bool, Integer };

using Source = std::variant<RelaxedInt ConfigRecord::*, std::string ConfigRecord::*>;

// One row of the tables. The name is also the key under which the page saves the setting, so its
// spelling, odd ones such as "layouNameLine" included, has to match the row in SettingsSaves.cpp.
// The source is a pointer to a member, not a value, which lets constant tables serve whichever
// record is passed in.
struct SettingsMember {
    const char* name;
    MemberForm form;
    Source source;
};

using C = ConfigRecord;

// Between "version" and "MemoryCache", and after it, in the page's order.
constexpr SettingsMember kBeforeMemoryCache[] = {
    {"language", MemberForm::Text, &C::language},
    {"autoStart", MemberForm::Bool, &C::autoStart},
    {"hidePanelStart", MemberForm::Bool, &C::hidePanelStart},
    {"winTop", MemberForm::Bool, &C::winTop},
    {"NotifyIcon", MemberForm::Text, &C::NotifyIcon},
    {"hideNotifyIcon", MemberForm::Bool, &C::hideNotifyIcon},
    {"newVersionCheck", MemberForm::Bool, &C::newVersionCheck},
    {"enableActiveMemoryManagement", MemberForm::Bool, &C::enableActiveMemoryManagement},
    {"fullScreenMode", MemberForm::Bool, &C::fullScreenMode},
    {"autoBack", MemberForm::Bool, &C::autoBack},
    {"priorityRelativePath", MemberForm::Bool, &C::priorityRelativePath},
};

// The list is split in two only because "MemoryCache" stands between the halves and does not come
// from the record. A new setting goes into the half that gives it its place in the object. Here
// "mouseHotKey" and "layouNameLine" are sent as numbers, although their saved choices are texts: a
// stored -1 arrives as -1, not as "-1".
constexpr SettingsMember kAfterMemoryCache[] = {
    {"ThreadRun", MemberForm::Bool, &C::ThreadRun},
    {"HotKeyEnable", MemberForm::Bool, &C::HotKeyEnable},
    {"HotKey", MemberForm::Text, &C::HotKey},
    {"mouseMiddleTogglePanel", MemberForm::Bool, &C::mouseMiddleTogglePanel},
    {"hidePanelKillFocus", MemberForm::Bool, &C::hidePanelKillFocus},
    {"hidePanelMouseOut", MemberForm::Bool, &C::hidePanelMouseOut},
    {"rightDoublelclickHide", MemberForm::Bool, &C::rightDoublelclickHide},
    {"hidePanelRun", MemberForm::Bool, &C::hidePanelRun},
    {"edgeHide", MemberForm::Bool, &C::edgeHide},
    {"edgeHideAnimate", MemberForm::Bool, &C::edgeHideAnimate},
    {"edgeShowDelay", MemberForm::Text, &C::edgeShowDelay},
    {"winFollowMouse", MemberForm::Bool, &C::winFollowMouse},
    {"disableDoubleClick", MemberForm::Bool, &C::disableDoubleClick},
    {"mouseMiddleRunAll", MemberForm::Bool, &C::mouseMiddleRunAll},
    {"mouseWheelTab", MemberForm::Bool, &C::mouseWheelTab},
    {"disableTabHover", MemberForm::Bool, &C::disableTabHover},
    {"tabHoverDelay", MemberForm::Text, &C::tabHoverDelay},
    {"dblclickNewCategory", MemberForm::Bool, &C::dblclickNewCategory},
    {"dblclickReName", MemberForm::Bool, &C::dblclickReName},
    {"dblclickShowTask", MemberForm::Bool, &C::dblclickShowTask},
    {"mouseNotifyIconShow", MemberForm::Bool, &C::mouseNotifyIconShow},
    {"mouseNotifyIconShowDelay", MemberForm::Text, &C::mouseNotifyIconShowDelay},
    {"mouseMiddleDesktopShow", MemberForm::Bool, &C::mouseMiddleDesktopShow},
    {"deskCornerShow", MemberForm::Bool, &C::deskCornerShow},
    {"mouseHotKeyEnable", MemberForm::Bool, &C::mouseHotKeyEnable},
    {"mouseHotKey", MemberForm::Integer, &C::mouseHotKey},
    {"theme", MemberForm::Text, &C::theme},
    {"zoomLevel", MemberForm::Text, &C::zoomLevel},
    {"layoutType", MemberForm::Text, &C::layoutType},
    {"listType", MemberForm::Text, &C::listType},
    {"listTypeIcon", MemberForm::Text, &C::listTypeIcon},
    {"layoutLeftWidth", MemberForm::Text, &C::layoutLeftWidth},
    {"winOpacity", MemberForm::Text, &C::winOpacity},
    {"winName", MemberForm::Text, &C::winName},
    {"tipTool", MemberForm::Bool, &C::tipTool},
    {"tipToolName", MemberForm::Bool, &C::tipToolName},
    {"tipToolPath", MemberForm::Bool, &C::tipToolPath},
    {"tipToolParam", MemberForm::Bool, &C::tipToolParam},
    {"tipToolKey", MemberForm::Bool, &C::tipToolKey},
    {"tipToolPriority", MemberForm::Bool, &C::tipToolPriority},
    {"tipToolRemark", MemberForm::Bool, &C::tipToolRemark},
    {"lockPanelPosition", MemberForm::Bool, &C::lockPanelPosition},
    {"lockPanelSize", MemberForm::Bool, &C::lockPanelSize},
    {"topGroupTip", MemberForm::Bool, &C::topGroupTip},
    {"topBtnSearch", MemberForm::Bool, &C::topBtnSearch},
    {"topBtnMenu", MemberForm::Bool, &C::topBtnMenu},
    {"topBtnClose", MemberForm::Bool, &C::topBtnClose},
    {"layouNameLine", MemberForm::Integer, &C::layouNameLine},
    {"soList", MemberForm::Text, &C::soList},
    {"searchPath", MemberForm::Bool, &C::searchPath},
    {"searchRemark", MemberForm::Bool, &C::searchRemark},
    {"searchCondFirstLetter", MemberForm::Bool, &C::searchCondFirstLetter},
    {"searchCondPinyin", MemberForm::Bool, &C::searchCondPinyin},
};

// Writes one member under its name. What the record holds is settled first, and the row's form
// matters only for integers: a value of 2 becomes "2" as Text, true as Bool and 2 as Integer.
void SetMember(JsonDocument& page, const ConfigRecord& config, const SettingsMember& member)
{
    // A string member is written as text whatever its form says. The first star of the expression
    // below applies the member pointer to the record, the second takes that pointer out of the
    // variant.
    if (const auto* text = std::get_if<std::string ConfigRecord::*>(&member.source)) {
        page.SetText(member.name, config.**text);
        return;
    }
    // The variant has just two alternatives, so after the string case this get cannot fail.
    const std::int32_t value = config.*std::get<RelaxedInt ConfigRecord::*>(member.source);
    switch (member.form) {
    case MemberForm::Text:
        page.SetText(member.name, std::to_string(value));
        break;
    case MemberForm::Bool:
        // Any value other than zero counts as on, negative ones too.
        page.SetBool(member.name, value != 0);
        break;
    case MemberForm::Integer:
        page.SetInt(member.name, value);
        break;
    }
}

}  // namespace

std::string BuildSettingsJson(const ConfigRecord& config, std::string_view version, bool storedMemoryCache)
{
    JsonDocument page;
    page.Load();
    page.SetText("version", version);
    for (const SettingsMember& member : kBeforeMemoryCache)
        SetMember(page, config, member);
    // Comes from the argument rather than the record, so the page shows what was last saved even
    // while the running program still works with the earlier value.
    page.SetBool("MemoryCache", storedMemoryCache);
    for (const SettingsMember& member : kAfterMemoryCache)
        SetMember(page, config, member);
    return page.ToText("");
}

// Dividing by 96.0 keeps the fraction that an integer division would drop. 120 DPI gives 125
// percent and a factor of 1.25; 100 DPI gives 104.17, rounded to 104, and a factor of 1.04.
float SettingsZoomFactor(int dpi)
{
    return static_cast<float>(std::lround(dpi / 96.0 * 100) / 100.0);
}

std::string SkinListJson(const std::vector<std::string>& fileNames)
{
    JsonDocument list;
    // Starting from an empty array, not an object, is what makes an empty or fully filtered list
    // come out as "[]".
    list.Load("[]");
    for (const std::string& name : fileNames) {
        // Other files in the folder are skipped here, so callers may pass the names unfiltered.
        if (IsSkinFileName(name))
            list.SetText("[]", name);
    }
    return list.ToText("");
}
