// The code-page seam: the one place where platform-free modules reach the system's text
// conversions. Windows builds call MultiByteToWideChar and WideCharToMultiByte; the native
// build uses iconv with the same code-page numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace codepage {

constexpr unsigned kGbk = 936;      // the program's own 8-bit text
constexpr unsigned kUtf8 = 65001;
constexpr unsigned kSystem = 0;     // the system's ANSI code page (CP_ACP)

// Converts `size` bytes in `codePage` to UTF-16. False, with `out` empty, when the code page
// is not supported (UTF-16 itself, 1200 and 1201, is not an 8-bit code page) or the bytes
// cannot be converted. Bytes that have no character become U+FFFD (UTF-8) or '?' as the
// system does with no flags; an empty input converts to an empty text and answers true.
bool ToUtf16(unsigned codePage, const char* data, std::size_t size, std::u16string& out);

// Converts `size` UTF-16 units to `codePage`; characters the code page lacks become '?'.
bool FromUtf16(unsigned codePage, const char16_t* data, std::size_t size, std::string& out);

// The code page that kSystem stands for.
unsigned SystemCodePage();

// The native build has no system code page: it is 936 unless a test injects another.
// Windows builds ignore this.
void SetSystemCodePage(unsigned codePage);

inline std::u16string ToUtf16(std::string_view text, unsigned codePage = kGbk)
{
    std::u16string out;
    ToUtf16(codePage, text.data(), text.size(), out);
    return out;
}

inline std::string FromUtf16(std::u16string_view text, unsigned codePage = kGbk)
{
    std::string out;
    FromUtf16(codePage, text.data(), text.size(), out);
    return out;
}

}  // namespace codepage
