// How "cfg.ini" stores values: booleans "1" and "0", integers as decimal text read the way the
// C library's atoi reads them, line breaks as "#br#"; and which keys may be written at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kCfgLineBreak = "#br#";

std::int32_t ClampInt(std::int32_t value, std::int32_t low, std::int32_t high);
// Leading blanks, a sign, then digits up to the first other character; 0 without digits.
// Values beyond the 32-bit range saturate.
std::int32_t CfgTextToInt(std::string_view text);
// Only exactly "1" is on.
bool CfgTextToBool(std::string_view text);
// Every line break (CR LF, LF or a lone CR) becomes "#br#", so no value can start a new line.
std::string EncodeCfgValue(std::string_view value);
// Every "#br#" (case-sensitive) becomes a line feed.
std::string DecodeCfgValue(std::string_view stored);
// Keys of [A-Za-z0-9_], but not "null" or "undefined", which a page sends for a missing value.
bool IsWritableCfgKey(std::string_view key);
