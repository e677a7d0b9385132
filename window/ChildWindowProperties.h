// Names of the properties the child-window and picture-box layers read and write.
#pragma once

#include "window/FormProperties.h"

namespace prop {
inline constexpr std::string_view MDIClientMenu = "MDIClientMenu";
inline constexpr std::string_view MDIClientFirstMenuId = "MDIClientFirstMenuId";
inline constexpr std::string_view TimerId = "TimerId";
inline constexpr std::string_view PlayDelay = "PlayDelay";
inline constexpr std::string_view PlayFrameCount = "PlayFrameCount";
inline constexpr std::string_view PlayIndex = "PlayIndex";
inline constexpr std::string_view PlayGif = "PlayGif";
inline constexpr std::string_view hEvent = "hEvent";
inline constexpr std::string_view PlayTimes = "PlayTimes";
inline constexpr std::string_view PlayTimeCount = "PlayTimeCount";
}  // namespace prop
