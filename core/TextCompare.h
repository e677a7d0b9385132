// The comparison seam: the system's ordering of two UTF-16 texts, as lstrcmpW and lstrcmpiW
// give it, that is CompareStringW with the user's locale (word sort: letters of either case
// together, lower case first among equals). Windows builds call the system; the native build,
// which has no locale tables, approximates it (TextCompareNative.cpp says how).
#pragma once

#include <string_view>

namespace textcompare {

// Below 0 when `a` sorts before `b`, 0 when they sort alike, above 0 after (lstrcmpW).
int Compare(std::u16string_view a, std::u16string_view b);
// The same without regard to case (lstrcmpiW).
int CompareIgnoreCase(std::u16string_view a, std::u16string_view b);
// Whether the texts name the same file: equal unit by unit once letter case is set aside, as
// the file system compares names (CompareStringOrdinal); the native build sets aside the case
// of ASCII letters only.
bool SameFileName(std::u16string_view a, std::u16string_view b);

}  // namespace textcompare
