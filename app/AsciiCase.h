// Letter case of the ASCII letters only, as the page scheme's address rules and the settings
// compare it: bytes of other characters (code page 936 lead and trail bytes) never match a
// letter, so a comparison cannot end inside a double-byte character.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
    return lower;
}

inline bool EqualsAnyCase(std::string_view text, std::string_view other)
{
    return text.size() == other.size() &&
           std::equal(text.begin(), text.end(), other.begin(), [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

inline bool StartsWithAnyCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsAnyCase(text.substr(0, prefix.size()), prefix);
}

inline bool EndsWithAnyCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsAnyCase(text.substr(text.size() - suffix.size()), suffix);
}

// Where `part` first occurs in `text`, letter case ignored; npos when it does not.
inline std::size_t FindAnyCase(std::string_view text, std::string_view part)
{
    const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                   [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    return found == text.end() && !part.empty() ? std::string_view::npos
                                                : static_cast<std::size_t>(found - text.begin());
}
