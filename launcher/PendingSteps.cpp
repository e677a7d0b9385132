#include "launcher/PendingSteps.h"

#include "launcher/SystemApi.h"

#include <oleauto.h>

void ShortcutFileReader(std::string_view, ShortcutInfo&) {}

void SetAutoBackupTimer() {}

void OpenSettings() {}

void PlaceSettingsWindow(int, bool, bool) {}

bool CreateDesktopShortcut(ShortcutKind, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&)
{
    return false;
}

bool EditItemIcon(const std::string&, const std::string&, std::string&)
{
    return false;
}

std::string PickItemIcon(const std::string&)
{
    return {};
}

void StartTextThread(TextThreadRoutine, const std::string&) {}

void OpenLocationThread(const std::string&) {}

std::string LoadStoreApps()
{
    return "{}";
}

std::string FormatDateTime(std::optional<double> time, std::string_view datePicture, std::string_view timePicture,
                           bool force24)
{
    constexpr int kPartSize = 50;
    SYSTEMTIME moment = Sys().LocalTime();
    if (time && !VariantTimeToSystemTime(*time, &moment))
        return {};
    char date[kPartSize] = {};
    char clock[kPartSize] = {};
    const std::string datePattern(datePicture);
    const std::string timePattern(timePicture);
    if (datePattern.size() >= 3)
        GetDateFormatA(LOCALE_USER_DEFAULT, 0, &moment, datePattern.c_str(), date, kPartSize);
    if (timePattern.size() >= 3)
        GetTimeFormatA(LOCALE_USER_DEFAULT, force24 ? TIME_FORCE24HOURFORMAT : 0, &moment, timePattern.c_str(), clock,
                       kPartSize);
    return std::string(date) + clock;
}

bool LoadUrlBeginCallback(EngineView*, void*, const char*, EngineJob*)
{
    return false;
}
