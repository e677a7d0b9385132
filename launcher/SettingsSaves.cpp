/*
 * Decides which keys and values the settings page may store. One constant table gives each key its
 * kind of value; FindOfferedSetting looks a key up and IsOfferedValue tests a value against the
 * entry found. The bridge calls them in that order and writes only when both agree, so a setting
 * missing from the table cannot be saved from the page.
 */
#include "launcher/SettingsSaves.h"

#include <algorithm>

namespace {

constexpr SettingValues kFlag = SettingValues::Flag;
constexpr SettingValues kChoice = SettingValues::Choice;
constexpr SettingValues kNumber = SettingValues::Number;
constexpr SettingValues kText = SettingValues::Text;

// The choice lists are compared as text, so an entry has to be spelled exactly as the page sends
// it. They are static, which keeps the spans in the table valid for the whole run.
constexpr std::string_view kLanguages[] = {"0", "1", "2"};
constexpr std::string_view kNotifyIcons[] = {"0", "1", "2"};
constexpr std::string_view kMouseKeys[] = {"514", "520", "517", "523", "524"};
constexpr std::string_view kLayoutTypes[] = {"0", "1", "2", "3", "4"};
constexpr std::string_view kListTypes[] = {"0", "1", "2"};
constexpr std::string_view kIconSizes[] = {"0", "1", "2"};
constexpr std::string_view kNameLines[] = {"-1", "0", "1", "2"};

// The third column is read only for kChoice; a choice row with an empty list would refuse every
// value. A new setting on the page needs a row here as well as one in SettingsPageConfig.cpp, the
// first to be saved and the second to be shown.
constexpr OfferedSetting kOffered[] = {
    {"language", kChoice, kLanguages},
    {"autoStart", kFlag, {}},
    {"hidePanelStart", kFlag, {}},
    {"winTop", kFlag, {}},
    {"fullScreenMode", kFlag, {}},
    {"hideNotifyIcon", kFlag, {}},
    {"NotifyIcon", kChoice, kNotifyIcons},
    {"priorityRelativePath", kFlag, {}},
    {"autoBack", kFlag, {}},
    {"newVersionCheck", kFlag, {}},
    {"enableActiveMemoryManagement", kFlag, {}},
    {"MemoryCache", kFlag, {}},
    {"ThreadRun", kFlag, {}},
    {"disableDoubleClick", kFlag, {}},
    {"mouseMiddleRunAll", kFlag, {}},
    {"dblclickNewCategory", kFlag, {}},
    {"dblclickReName", kFlag, {}},
    {"mouseWheelTab", kFlag, {}},
    {"disableTabHover", kFlag, {}},
    {"tabHoverDelay", kNumber, {}},
    {"HotKeyEnable", kFlag, {}},
    {"HotKey", kText, {}},
    {"mouseHotKeyEnable", kFlag, {}},
    {"mouseHotKey", kChoice, kMouseKeys},
    {"mouseMiddleTogglePanel", kFlag, {}},
    {"mouseMiddleDesktopShow", kFlag, {}},
    {"dblclickShowTask", kFlag, {}},
    {"mouseNotifyIconShow", kFlag, {}},
    {"mouseNotifyIconShowDelay", kNumber, {}},
    {"deskCornerShow", kFlag, {}},
    {"edgeHide", kFlag, {}},
    {"edgeHideAnimate", kFlag, {}},
    {"edgeShowDelay", kNumber, {}},
    {"winFollowMouse", kFlag, {}},
    {"hidePanelKillFocus", kFlag, {}},
    {"hidePanelMouseOut", kFlag, {}},
    {"rightDoublelclickHide", kFlag, {}},
    {"hidePanelRun", kFlag, {}},
    {"theme", SettingValues::Theme, {}},
    {"zoomLevel", kNumber, {}},
    {"winOpacity", kNumber, {}},
    {"layoutLeftWidth", kNumber, {}},
    {"layoutType", kChoice, kLayoutTypes},
    {"listType", kChoice, kListTypes},
    {"listTypeIcon", kChoice, kIconSizes},
    {"layouNameLine", kChoice, kNameLines},
    {"winName", kText, {}},
    {"lockPanelPosition", kFlag, {}},
    {"lockPanelSize", kFlag, {}},
    {"tipTool", kFlag, {}},
    {"tipToolName", kFlag, {}},
    {"tipToolPath", kFlag, {}},
    {"tipToolParam", kFlag, {}},
    {"tipToolKey", kFlag, {}},
    {"tipToolPriority", kFlag, {}},
    {"tipToolRemark", kFlag, {}},
    {"topGroupTip", kFlag, {}},
    {"topBtnSearch", kFlag, {}},
    {"topBtnMenu", kFlag, {}},
    {"topBtnClose", kFlag, {}},
    {"searchPath", kFlag, {}},
    {"searchRemark", kFlag, {}},
    {"searchCondFirstLetter", kFlag, {}},
    {"searchCondPinyin", kFlag, {}},
    {"soList", kText, {}},
};

// Checks the form, not the range. The sign is removed before the length is tested, so
// "-1234567890" passes with its ten digits. A lone "-" leaves nothing and fails, as do "+5",
// "1.5", " 5" and "--5".
bool IsNumberText(std::string_view value)
{
    if (value.starts_with('-'))
        value.remove_prefix(1);
    return !value.empty() && value.size() <= 10 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::span<const OfferedSetting> OfferedSettings()
{
    return kOffered;
}

// The comparison is exact and case-sensitive: "winTop" is found, "wintop" gives null. The result
// points into the static table, so it stays valid and is not to be freed.
const OfferedSetting* FindOfferedSetting(std::string_view key)
{
    const auto found = std::find_if(std::begin(kOffered), std::end(kOffered),
                                    [&](const OfferedSetting& setting) { return setting.key == key; });
    return found == std::end(kOffered) ? nullptr : found;
}

bool IsOfferedValue(const OfferedSetting& setting, std::string_view value, const std::vector<std::string>& themes)
{
    switch (setting.values) {
    case SettingValues::Flag:
        // Only these two spellings pass; "true", "01" and an empty text are refused.
        return value == "1" || value == "0";
    case SettingValues::Choice:
        return std::find(setting.choices.begin(), setting.choices.end(), value) != setting.choices.end();
    case SettingValues::Number:
        return IsNumberText(value);
    case SettingValues::Text:
        // Nothing is refused here, but WriteCfg still turns down a text that could not be read
        // back as written.
        return true;
    case SettingValues::Theme:
        // The name must match a listed one exactly, case included. An empty list refuses every
        // theme, so the caller has to supply the folder's names for this kind.
        return std::find(themes.begin(), themes.end(), value) != themes.end();
    }
    // Reached only by a value outside the enumeration, which is refused.
    return false;
}
