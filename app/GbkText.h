// Searching program text (code page 936) without cutting its two-byte characters: a trail
// byte can be a letter, "\" or "|", so a byte-wise search would find them inside characters.
// Letters compare without case only where they are single-byte characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Byte positions where the text's characters start.
std::vector<std::size_t> GbkCharStarts(std::string_view text);
// Whether the character at `at` (a character start) begins the needle, letters without case.
bool GbkStartsWithNoCase(std::string_view text, std::size_t at, std::string_view needle);
// The first character start at or after `from` where the needle begins, letters without case;
// npos when there is none or the needle is empty.
std::size_t GbkFindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);
// The last occurrence of a single-byte character; npos when there is none.
std::size_t GbkFindLast(std::string_view text, char ascii);
// The text cut at every occurrence of a single-byte character; always at least one part.
std::vector<std::string> GbkSplit(std::string_view text, char separator);
// Every occurrence of the needle, letters without case, replaced.
std::string GbkReplaceAllNoCase(std::string_view text, std::string_view needle, std::string_view replacement);
// The single-byte letters in small letters.
std::string GbkLower(std::string_view text);
bool GbkEqualsNoCase(std::string_view first, std::string_view second);
