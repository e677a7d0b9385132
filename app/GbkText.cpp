/*
 * Searches, splits and lowers code page 936 text by stepping from one character start to the next.
 * CharLength sets the step, and the other functions rely on it to skip trail bytes.
 * GbkStartsWithNoCase does the comparing for find, replace and equality, so a change to its
 * matching rule reaches all three.
 */
#include "app/GbkText.h"

namespace {

bool IsLeadByte(char byte)
{
    // Without the cast a signed char would be negative here and never fall in the range.
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x81 && value <= 0xFE;
}

// The byte count of the character at `at`; a lead byte at the very end stands alone.
std::size_t CharLength(std::string_view text, std::size_t at)
{
    return IsLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
}

char LowerAscii(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

}  // namespace

std::vector<std::size_t> GbkCharStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at += CharLength(text, at))
        starts.push_back(at);
    return starts;
}

bool GbkStartsWithNoCase(std::string_view text, std::size_t at, std::string_view needle)
{
    std::size_t n = 0;
    while (n < needle.size()) {
        if (at + n >= text.size())
            return false;
        const std::size_t length = CharLength(needle, n);
        // Keeps a needle that ends in a lone lead byte from matching the first half of a two-byte
        // character.
        if (CharLength(text, at + n) != length)
            return false;
        // Two-byte characters must match exactly, as their trail byte may look like a letter whose
        // case must not be folded.
        if (length == 2 ? text.compare(at + n, 2, needle.substr(n, 2)) != 0
                        : LowerAscii(text[at + n]) != LowerAscii(needle[n]))
            return false;
        n += length;
    }
    return true;
}

std::size_t GbkFindNoCase(std::string_view text, std::string_view needle, std::size_t from)
{
    if (needle.empty())
        return std::string_view::npos;
    // Walks from 0 even when `from` is larger, because character starts can only be told by
    // counting from the beginning.
    for (std::size_t at = 0; at < text.size(); at += CharLength(text, at)) {
        if (at >= from && GbkStartsWithNoCase(text, at, needle))
            return at;
    }
    return std::string_view::npos;
}

std::size_t GbkFindLast(std::string_view text, char ascii)
{
    std::size_t found = std::string_view::npos;
    for (std::size_t at = 0; at < text.size(); at += CharLength(text, at)) {
        if (text[at] == ascii)
            found = at;
    }
    return found;
}

std::vector<std::string> GbkSplit(std::string_view text, char separator)
{
    // The first part exists before any separator is seen, so empty text gives one empty part and
    // "a|" gives "a" and an empty one.
    std::vector<std::string> parts(1);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharLength(text, at);
        if (length == 1 && text[at] == separator)
            parts.emplace_back();
        else
            parts.back().append(text.substr(at, length));
        at += length;
    }
    return parts;
}

std::string GbkReplaceAllNoCase(std::string_view text, std::string_view needle, std::string_view replacement)
{
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!needle.empty() && GbkStartsWithNoCase(text, at, needle)) {
            result.append(replacement);
            // The match covered whole characters, so this lands on a character start again. The
            // replacement is not searched, so it may contain the needle.
            at += needle.size();
            continue;
        }
        const std::size_t length = CharLength(text, at);
        result.append(text.substr(at, length));
        at += length;
    }
    return result;
}

std::string GbkLower(std::string_view text)
{
    std::string result(text);
    for (std::size_t at = 0; at < result.size(); at += CharLength(result, at))
        result[at] = LowerAscii(result[at]);
    return result;
}

// With equal sizes, a match at the start is a match of the whole text.
bool GbkEqualsNoCase(std::string_view first, std::string_view second)
{
    return first.size() == second.size() && GbkStartsWithNoCase(first, 0, second);
}
