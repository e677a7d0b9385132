// An ended icon job's fate as the tests' tables write it: "keep" when its picture is kept,
// then what the page hears once the kept picture is in place ("ask again", "no picture").
#pragma once

#include "desktop/IconJobs.h"

#include <string>

inline std::string IconNoticeName(IconNotice notice)
{
    switch (notice) {
    case IconNotice::AskAgain: return "ask again";
    case IconNotice::NoPicture: return "no picture";
    case IconNotice::None: break;
    }
    return "";
}

inline std::string IconFate(const IconJobEnd& end)
{
    const std::string notice = IconNoticeName(end.Notice(end.keep));
    return std::string(end.keep ? "keep" : "") + (end.keep && !notice.empty() ? ", " : "") + notice;
}
