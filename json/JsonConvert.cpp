/*
 * Converts number texts and doubles without reporting errors, apart from the optional result of
 * JsonReadInt32Exact. Each reader takes the longest prefix it understands and ignores the rest, so
 * a text without digits gives 0. The two 32-bit readers share ReadDecimal, which keeps both the
 * wrapped and the capped value of the digits.
 */
#include "json/JsonConvert.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsCSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

}  // namespace

double JsonReadDouble(std::u16string_view text)
{
    // Code page 936 keeps ASCII as it is and gives no ASCII byte for any other character, so
    // the number prefix strtod can read lies within the text's leading ASCII run.
    char small[64];
    std::string large;
    std::size_t n = 0;
    while (n < text.size() && text[n] < 0x80)
        ++n;
    char* narrow = small;
    // The terminator needs a place too: 63 characters still fit the small buffer, 64 go to the
    // string.
    if (n >= sizeof small) {
        large.resize(n + 1);
        narrow = large.data();
    }
    for (std::size_t i = 0; i < n; ++i)
        narrow[i] = static_cast<char>(text[i]);
    narrow[n] = 0;
    // The common case, a plain JSON number, reads the same through from_chars and faster.
    if (n > 0 && (IsDigit(text[0]) || text[0] == u'-')) {
        double value = 0;
        auto result = std::from_chars(narrow, narrow + n, value);
        // A partial or out-of-range reading is left to strtod: for "0x10" from_chars stops at the
        // x with 0, while strtod gives 16.
        if (result.ec == std::errc() && result.ptr == narrow + n)
            return value;
    }
    return std::strtod(narrow, nullptr);
}

std::int64_t JsonReadInt64(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    bool overflow = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        std::uint64_t digit = text[i] - u'0';
        // Tests before multiplying, so `magnitude` never passes `limit`. At 922337203685477580 a
        // further 7 fits a positive number, while an 8 fits only a negative one.
        if (overflow || magnitude > (limit - digit) / 10) {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (overflow)
        magnitude = limit;
    // Negating while unsigned lets a magnitude of 2^63 become the smallest int64 without signed
    // overflow.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

namespace {

// An optional minus sign and decimal digits, as StrToIntW reads them.
struct Decimal {
    bool negative = false;
    std::uint32_t wrapped = 0;  // the digits' value modulo 2^32
    std::uint64_t exact = 0;    // the digits' value, at most 2^32
};

// White space and a plus sign are not skipped, so " 5" and "+5" read as 0. "4294967297" gives
// `wrapped` 1 and `exact` 2^32.
Decimal ReadDecimal(std::u16string_view text)
{
    Decimal decimal;
    std::size_t i = 0;
    decimal.negative = !text.empty() && text[0] == u'-';
    if (decimal.negative)
        ++i;
    constexpr std::uint64_t kPastAll = std::uint64_t{1} << 32;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        auto digit = static_cast<std::uint32_t>(text[i] - u'0');
        decimal.wrapped = decimal.wrapped * 10 + digit;
        decimal.exact = decimal.exact * 10 + digit;
        // The cap keeps `exact` from overflowing on long texts, and still lies above both limits
        // it is compared with.
        if (decimal.exact > kPastAll)
            decimal.exact = kPastAll;
    }
    return decimal;
}

}  // namespace

std::int32_t JsonReadInt32(std::u16string_view text)
{
    Decimal decimal = ReadDecimal(text);
    // "3000000000" comes out as -1294967296.
    return static_cast<std::int32_t>(decimal.negative ? 0 - decimal.wrapped : decimal.wrapped);
}

std::optional<std::int32_t> JsonReadInt32Exact(std::u16string_view text)
{
    Decimal decimal = ReadDecimal(text);
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
    std::uint64_t limit = decimal.negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    if (decimal.exact > limit)
        return std::nullopt;
    return static_cast<std::int32_t>(decimal.negative ? 0 - decimal.wrapped : decimal.wrapped);
}

std::int64_t JsonDoubleToInt64(double value)
{
    // NaN fails both comparisons below, and casting it would be undefined.
    if (std::isnan(value))
        return 0;
    // The bound is 2^63 itself, as the largest int64 has no exact double.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}
