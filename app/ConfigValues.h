// How "cfg.ini" stores values: booleans "1" and "0", integers as decimal text read the way the
// C library's atoi reads them, line breaks as "#br#"; and which keys may be written at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kCfgLineBreak = "#br#";

std::int32_t ClampInt(std::int32_t value, std::int32_t low, std::int32_t high);
// Leading blanks, a sign, then digits up to the first other character; 0 without digits.
// Values beyond the 32-bit range saturate.
std::int32_t CfgTextToInt(std::string_view text);
// Only exactly "1" is on.
bool CfgTextToBool(std::string_view text);
// The stored form of a value: every line break (CR LF, LF or a lone CR) becomes "#br#", so no
// value can start a new line, and a value that begins or ends with a blank or a quote mark goes
// inside one more pair of double quotes, which the system's reader strips with the blanks
// outside them. Nothing for a value that could not read back as written (less its CRs): one
// holding a NUL, or a "#br#" of its own, which would read back as a line break.
std::optional<std::string> EncodeCfgValue(std::string_view value);
// Every "#br#" (case-sensitive) becomes a line feed.
std::string DecodeCfgValue(std::string_view stored);
// Keys of [A-Za-z0-9_], but not "null" or "undefined", which a page sends for a missing value.
bool IsWritableCfgKey(std::string_view key);
