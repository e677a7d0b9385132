/*
 * Converts between setting values and the single-line text kept in the ini file. Numbers are
 * parsed without any error result, so damaged text still yields a usable value. EncodeCfgValue
 * checks its own result by running DecodeCfgValue on it, so the two must change together. Decoding
 * leaves quote marks alone, as the system's reader has already stripped the outer pair by then.
 */
#include "app/ConfigValues.h"

#include <limits>

std::int32_t ClampInt(std::int32_t value, std::int32_t low, std::int32_t high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

std::int32_t CfgTextToInt(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    std::int64_t value = 0;
    // 2147483648, one past the largest positive result, so that -2147483648 can be reached.
    // Capping at each digit keeps the 64-bit sum from overflowing however long the text is.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<std::int32_t>(-value);
    // Without a minus sign the cap itself does not fit, so "2147483648" gives 2147483647.
    return static_cast<std::int32_t>(value == kLimit ? kLimit - 1 : value);
}

bool CfgTextToBool(std::string_view text)
{
    return text == "1";
}

namespace {

// Every line break (CR LF, LF or a lone CR) replaced by `by`.
std::string ReplaceLineBreaks(std::string_view value, std::string_view by)
{
    std::string text;
    text.reserve(value.size());
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] == '\r') {
            if (at + 1 < value.size() && value[at + 1] == '\n')
                ++at;
            text += by;
        } else if (value[at] == '\n') {
            text += by;
        } else {
            text += value[at];
        }
    }
    return text;
}

// An end the system's reader may take off a value: a blank (Wine counts the control characters
// from tab to CR and ^Z as blanks too) or a quote mark, of which it strips one matching pair.
bool ReaderAlters(char end)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // blanks.
    return static_cast<unsigned char>(end) <= ' ' || end == '"' || end == '\'';
}

}  // namespace

std::optional<std::string> EncodeCfgValue(std::string_view value)
{
    if (value.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string stored = ReplaceLineBreaks(value, kCfgLineBreak);
    // Catches more than a literal "#br#": "#br" followed by a line feed is stored as "#br#br#",
    // which decodes to a line feed and "br#".
    if (DecodeCfgValue(stored) != ReplaceLineBreaks(value, "\n"))
        return std::nullopt;
    if (!stored.empty() && (ReaderAlters(stored.front()) || ReaderAlters(stored.back())))
        return '"' + stored + '"';
    return stored;
}

std::string DecodeCfgValue(std::string_view stored)
{
    std::string value;
    value.reserve(stored.size());
    std::size_t at = 0;
    for (std::size_t found; (found = stored.find(kCfgLineBreak, at)) != std::string_view::npos;
         at = found + kCfgLineBreak.size()) {
        value.append(stored.substr(at, found - at));
        value += '\n';
    }
    value.append(stored.substr(at));
    return value;
}

bool IsWritableCfgKey(std::string_view key)
{
    if (key.empty() || key == "null" || key == "undefined")
        return false;
    // Letters, digits and "_" leave no room for "=", "[" or a line break, which have a meaning in
    // an ini file.
    for (char c : key) {
        const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!word)
            return false;
    }
    return true;
}
