#include "launcher/SettingsPageConfig.h"

#include "json/JsonDocument.h"
#include "launcher/SkinNames.h"

#include <cmath>
#include <variant>

namespace {

enum class Form { Text, Bool, Integer };

using Source = std::variant<RelaxedInt ConfigRecord::*, std::string ConfigRecord::*>;

struct SettingsMember {
    const char* name;
    Form form;
    Source source;
};

using C = ConfigRecord;

// Between "version" and "MemoryCache", and after it, in the page's order.
constexpr SettingsMember kBeforeMemoryCache[] = {
    {"language", Form::Text, &C::language},
    {"autoStart", Form::Bool, &C::autoStart},
    {"hidePanelStart", Form::Bool, &C::hidePanelStart},
    {"winTop", Form::Bool, &C::winTop},
    {"NotifyIcon", Form::Text, &C::NotifyIcon},
    {"hideNotifyIcon", Form::Bool, &C::hideNotifyIcon},
    {"newVersionCheck", Form::Bool, &C::newVersionCheck},
    {"enableActiveMemoryManagement", Form::Bool, &C::enableActiveMemoryManagement},
    {"fullScreenMode", Form::Bool, &C::fullScreenMode},
    {"autoBack", Form::Bool, &C::autoBack},
    {"priorityRelativePath", Form::Bool, &C::priorityRelativePath},
};

constexpr SettingsMember kAfterMemoryCache[] = {
    {"ThreadRun", Form::Bool, &C::ThreadRun},
    {"HotKeyEnable", Form::Bool, &C::HotKeyEnable},
    {"HotKey", Form::Text, &C::HotKey},
    {"mouseMiddleTogglePanel", Form::Bool, &C::mouseMiddleTogglePanel},
    {"hidePanelKillFocus", Form::Bool, &C::hidePanelKillFocus},
    {"hidePanelMouseOut", Form::Bool, &C::hidePanelMouseOut},
    {"rightDoublelclickHide", Form::Bool, &C::rightDoublelclickHide},
    {"hidePanelRun", Form::Bool, &C::hidePanelRun},
    {"edgeHide", Form::Bool, &C::edgeHide},
    {"edgeHideAnimate", Form::Bool, &C::edgeHideAnimate},
    {"edgeShowDelay", Form::Text, &C::edgeShowDelay},
    {"winFollowMouse", Form::Bool, &C::winFollowMouse},
    {"disableDoubleClick", Form::Bool, &C::disableDoubleClick},
    {"mouseMiddleRunAll", Form::Bool, &C::mouseMiddleRunAll},
    {"mouseWheelTab", Form::Bool, &C::mouseWheelTab},
    {"disableTabHover", Form::Bool, &C::disableTabHover},
    {"tabHoverDelay", Form::Text, &C::tabHoverDelay},
    {"dblclickNewCategory", Form::Bool, &C::dblclickNewCategory},
    {"dblclickReName", Form::Bool, &C::dblclickReName},
    {"dblclickShowTask", Form::Bool, &C::dblclickShowTask},
    {"mouseNotifyIconShow", Form::Bool, &C::mouseNotifyIconShow},
    {"mouseNotifyIconShowDelay", Form::Text, &C::mouseNotifyIconShowDelay},
    {"mouseMiddleDesktopShow", Form::Bool, &C::mouseMiddleDesktopShow},
    {"deskCornerShow", Form::Bool, &C::deskCornerShow},
    {"mouseHotKeyEnable", Form::Bool, &C::mouseHotKeyEnable},
    {"mouseHotKey", Form::Integer, &C::mouseHotKey},
    {"theme", Form::Text, &C::theme},
    {"zoomLevel", Form::Text, &C::zoomLevel},
    {"layoutType", Form::Text, &C::layoutType},
    {"listType", Form::Text, &C::listType},
    {"listTypeIcon", Form::Text, &C::listTypeIcon},
    {"layoutLeftWidth", Form::Text, &C::layoutLeftWidth},
    {"winOpacity", Form::Text, &C::winOpacity},
    {"winName", Form::Text, &C::winName},
    {"tipTool", Form::Bool, &C::tipTool},
    {"tipToolName", Form::Bool, &C::tipToolName},
    {"tipToolPath", Form::Bool, &C::tipToolPath},
    {"tipToolParam", Form::Bool, &C::tipToolParam},
    {"tipToolKey", Form::Bool, &C::tipToolKey},
    {"tipToolPriority", Form::Bool, &C::tipToolPriority},
    {"tipToolRemark", Form::Bool, &C::tipToolRemark},
    {"lockPanelPosition", Form::Bool, &C::lockPanelPosition},
    {"lockPanelSize", Form::Bool, &C::lockPanelSize},
    {"topGroupTip", Form::Bool, &C::topGroupTip},
    {"topBtnSearch", Form::Bool, &C::topBtnSearch},
    {"topBtnMenu", Form::Bool, &C::topBtnMenu},
    {"topBtnClose", Form::Bool, &C::topBtnClose},
    {"layouNameLine", Form::Integer, &C::layouNameLine},
    {"soList", Form::Text, &C::soList},
    {"searchPath", Form::Bool, &C::searchPath},
    {"searchRemark", Form::Bool, &C::searchRemark},
    {"searchCondFirstLetter", Form::Bool, &C::searchCondFirstLetter},
    {"searchCondPinyin", Form::Bool, &C::searchCondPinyin},
};

void SetMember(JsonDocument& page, const ConfigRecord& config, const SettingsMember& member)
{
    if (const auto* text = std::get_if<std::string ConfigRecord::*>(&member.source)) {
        page.SetText(member.name, config.**text);
        return;
    }
    const std::int32_t value = config.*std::get<RelaxedInt ConfigRecord::*>(member.source);
    switch (member.form) {
    case Form::Text:
        page.SetText(member.name, std::to_string(value));
        break;
    case Form::Bool:
        page.SetBool(member.name, value != 0);
        break;
    case Form::Integer:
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
    page.SetBool("MemoryCache", storedMemoryCache);
    for (const SettingsMember& member : kAfterMemoryCache)
        SetMember(page, config, member);
    return page.ToText("");
}

float SettingsZoomFactor(int dpi)
{
    return static_cast<float>(std::lround(dpi / 96.0 * 100) / 100.0);
}

std::string SkinListJson(const std::vector<std::string>& fileNames)
{
    JsonDocument list;
    list.Load("[]");
    for (const std::string& name : fileNames) {
        if (IsSkinFileName(name))
            list.SetText("[]", name);
    }
    return list.ToText("");
}
