// Every setting of "cfg.ini" (section "cfg"), one field per key and named after it. The
// fields are zero until the first settings load, which fills them all but MemoryCache; the
// start-up reads MemoryCache once.
#pragma once

#include "app/RelaxedInt.h"

#include <functional>
#include <span>
#include <string>
#include <variant>

struct ConfigRecord {
    RelaxedInt debug;
    RelaxedInt MemoryCache;
    RelaxedInt language;
    RelaxedInt autoStart;
    RelaxedInt newVersionCheck;
    std::string winName;
    std::string theme;
    RelaxedInt hidePanelStart;
    RelaxedInt hidePanelRun;
    RelaxedInt hidePanelKillFocus;
    RelaxedInt lockPanelPosition;
    RelaxedInt lockPanelSize;
    RelaxedInt enableActiveMemoryManagement;
    RelaxedInt autoBack;
    RelaxedInt NotifyIcon;
    RelaxedInt layoutType;
    RelaxedInt listType;
    RelaxedInt listTypeIcon;
    RelaxedInt tipTool;
    RelaxedInt tipToolName;
    RelaxedInt tipToolPath;
    RelaxedInt tipToolParam;
    RelaxedInt tipToolKey;
    RelaxedInt tipToolPriority;
    RelaxedInt tipToolRemark;
    RelaxedInt ThreadRun;
    RelaxedInt disableDoubleClick;
    RelaxedInt mouseMiddleRunAll;
    RelaxedInt disableTabHover;
    RelaxedInt mouseWheelTab;
    RelaxedInt winTop;
    RelaxedInt mouseMiddleTogglePanel;
    RelaxedInt hideNotifyIcon;
    RelaxedInt edgeHide;
    RelaxedInt edgeHideAnimate;
    RelaxedInt edgeShowDelay;
    RelaxedInt winFollowMouse;
    RelaxedInt enableTabHoverDelay;
    RelaxedInt tabHoverDelay;
    RelaxedInt zoomLevel;
    RelaxedInt rightDoublelclickHide;
    RelaxedInt layoutLeftWidth;
    RelaxedInt dblclickNewCategory;
    RelaxedInt dblclickReName;
    RelaxedInt hidePanelMouseOut;
    RelaxedInt dblclickShowTask;
    RelaxedInt mouseMiddleDesktopShow;
    RelaxedInt mouseNotifyIconShow;
    RelaxedInt mouseNotifyIconShowDelay;
    RelaxedInt fullScreenMode;
    RelaxedInt deskCornerShow;
    RelaxedInt layouNameLine;
    std::string soList;
    RelaxedInt searchPath;
    RelaxedInt searchRemark;
    RelaxedInt searchCondFirstLetter;
    RelaxedInt searchCondPinyin;
    RelaxedInt mouseHotKeyEnable;
    RelaxedInt mouseHotKey;
    RelaxedInt priorityRelativePath;
    RelaxedInt topGroupTip;
    RelaxedInt topBtnSearch;
    RelaxedInt topBtnMenu;
    RelaxedInt topBtnClose;
    RelaxedInt winOpacity;
    std::string HotKey;
    RelaxedInt HotKeyEnable;
};

enum class ConfigKind { Bool, Int, Text };

// One key of the record: its kind, its default text and its field. A null default stands for
// the program name (the panel's window title, "winName").
struct ConfigField {
    const char* key;
    ConfigKind kind;
    const char* defaultText;
    std::variant<RelaxedInt ConfigRecord::*, std::string ConfigRecord::*> field;
};

// Every key but "MemoryCache", in the record's order.
std::span<const ConfigField> ConfigFields();

// The value text stored under a key, or the given default when the key is missing.
using CfgReader = std::function<std::string(const char* key, const std::string& defaultText)>;

// Reads every field of `ConfigFields` through `read` and clamps the two delays.
void ReadConfigRecord(ConfigRecord& record, const CfgReader& read, const std::string& programName);
