// Without the system's sort tables the native build keeps the part of the word sort that ASCII
// texts show: characters other than digits and letters sort first (by code), then digits,
// then letters without regard to case (a A b B ...), then every unit outside ASCII (by code,
// where the system would follow the locale, for Chinese by pronunciation). Texts equal so far
// sort by length, and texts that differ only in case put the one whose first differing letter
// is lower case first. The system also gives hyphens and apostrophes almost no weight; this
// approximation does not.
#include "core/TextCompare.h"

#include <algorithm>

namespace textcompare {
namespace {

bool IsUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

bool IsLetter(char16_t c)
{
    return IsUpper(c) || (c >= u'a' && c <= u'z');
}

// The order of a unit without regard to case: its class first, then its folded code.
unsigned Weight(char16_t c)
{
    unsigned group = c >= 0x80 ? 3 : IsLetter(c) ? 2 : (c >= u'0' && c <= u'9') ? 1 : 0;
    unsigned folded = IsUpper(c) ? c + (u'a' - u'A') : c;
    return group << 16 | folded;
}

int Sign(long long difference)
{
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

int CompareWeights(std::u16string_view a, std::u16string_view b)
{
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Weight(a[i]) != Weight(b[i]))
            return Sign(static_cast<long long>(Weight(a[i])) - Weight(b[i]));
    return Sign(static_cast<long long>(a.size()) - static_cast<long long>(b.size()));
}

}  // namespace

int Compare(std::u16string_view a, std::u16string_view b)
{
    if (int primary = CompareWeights(a, b))
        return primary;
    // Equal but for case: the lower-case letter comes first.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return IsUpper(a[i]) ? 1 : -1;
    return 0;
}

int CompareIgnoreCase(std::u16string_view a, std::u16string_view b)
{
    return CompareWeights(a, b);
}

bool SameFileName(std::u16string_view a, std::u16string_view b)
{
    auto fold = [](char16_t c) { return IsUpper(c) ? static_cast<char16_t>(c + (u'a' - u'A')) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

}  // namespace textcompare
