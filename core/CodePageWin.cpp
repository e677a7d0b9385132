/*
 * Converts text between a Windows code page and UTF-16, asking the Win32 functions first for the
 * length and then for the text, and leaves the output empty on failure.
 */
#include "core/CodePage.h"

#include <windows.h>

#include <climits>

namespace codepage {

bool ToUtf16(unsigned codePage, const char* data, std::size_t size, std::u16string& out)
{
    out.clear();
    // The Win32 conversions fail on a length of 0, so empty input succeeds or fails by the code
    // page alone; 0 stands for the system's ANSI page.
    if (size == 0)
        return codePage != 1200 && codePage != 1201 && IsValidCodePage(codePage ? codePage : GetACP());
    if (!data || size > INT_MAX)
        return false;
    // With flags 0, malformed bytes do not fail the call. The explicit length keeps embedded NULs
    // and adds no terminator.
    int units = MultiByteToWideChar(codePage, 0, data, static_cast<int>(size), nullptr, 0);
    if (units <= 0)
        return false;
    out.resize(static_cast<std::size_t>(units));
    if (MultiByteToWideChar(codePage, 0, data, static_cast<int>(size),
                            reinterpret_cast<wchar_t*>(out.data()), units) != units) {
        out.clear();
        return false;
    }
    return true;
}

bool FromUtf16(unsigned codePage, const char16_t* data, std::size_t size, std::string& out)
{
    out.clear();
    if (size == 0)
        return codePage != 1200 && codePage != 1201 && IsValidCodePage(codePage ? codePage : GetACP());
    if (!data || size > INT_MAX)
        return false;
    auto wide = reinterpret_cast<const wchar_t*>(data);
    int bytes = WideCharToMultiByte(codePage, 0, wide, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return false;
    out.resize(static_cast<std::size_t>(bytes));
    if (WideCharToMultiByte(codePage, 0, wide, static_cast<int>(size), out.data(), bytes, nullptr, nullptr) != bytes) {
        out.clear();
        return false;
    }
    return true;
}

unsigned SystemCodePage()
{
    return GetACP();
}

// Ignores its argument, so SystemCodePage keeps answering what GetACP reports.
void SetSystemCodePage(unsigned) {}

}  // namespace codepage
