/*
 * Hands text ordering and file-name equality to the system. The two orderings differ only in the
 * flag they give SystemCompare; file names go to the ordinal comparison instead, which no locale
 * influences.
 */
#include "core/TextCompare.h"

#include <windows.h>

#include <climits>

namespace textcompare {
namespace {

int Units(std::u16string_view text)
{
    // The system takes int lengths; a longer text is compared by its first INT_MAX units.
    return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
}

// CompareStringW answers 1, 2 or 3 for less, equal and greater, and 0 when it fails, which
// lstrcmpW reports as equal.
int SystemCompare(std::u16string_view a, std::u16string_view b, DWORD flags)
{
    // Explicit lengths let the views lack a closing NUL.
    int result = CompareStringW(LOCALE_USER_DEFAULT, flags, reinterpret_cast<const wchar_t*>(a.data()), Units(a),
                                reinterpret_cast<const wchar_t*>(b.data()), Units(b));
    return result ? result - 2 : 0;
}

}  // namespace

int Compare(std::u16string_view a, std::u16string_view b)
{
    return SystemCompare(a, b, 0);
}

int CompareIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    return SystemCompare(a, b, NORM_IGNORECASE);
}

bool SameFileName(std::u16string_view a, std::u16string_view b)
{
    // A failed call answers 0, which is not CSTR_EQUAL, so failure reads as different names.
    return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), Units(a),
                                reinterpret_cast<const wchar_t*>(b.data()), Units(b), TRUE) == CSTR_EQUAL;
}

}  // namespace textcompare
