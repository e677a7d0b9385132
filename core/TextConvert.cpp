/*
 * Converts between 8-bit text and UTF-16 byte arrays, with UTF-16 units as the middle form. Text
 * coming in is cut at its first NUL, converted by the code page routines and closed with a NUL
 * unit by WideBytes; text going out is measured by WideView or WideLength first. Results are built
 * in new buffers, so an argument may be released once the call returns.
 */
#include "core/TextConvert.h"

#include "core/UnitWord.h"

namespace {

const ByteArray kEmptyWide{0, 0};

std::size_t BoundedLength(const char16_t* text, std::size_t maxUnits)
{
    // Four units at a time: whole documents are measured this way before they are parsed.
    std::size_t n = 0;
    // Only whole groups inside the bound are loaded. With maxUnits 10 the groups start at 0 and 4,
    // and the loop below takes units 8 and 9; it also finds the exact place of a zero in the group
    // that stopped this one.
    for (; n + 4 <= maxUnits; n += 4)
        if (unitword::ZeroUnits(unitword::Load(text + n)))
            break;
    while (n < maxUnits && text[n] != 0)
        ++n;
    return n;
}

// Has no bound: the text must end with a NUL unit.
std::size_t WideLength(const char16_t* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

}  // namespace

std::u16string_view WideView(const ByteArray& wide)
{
    std::size_t units = wide.size() / 2;
    if (units == 0)
        return {};
    // The bytes are little-endian units; on every build target that is the memory order.
    auto data = reinterpret_cast<const char16_t*>(wide.data());
    return {data, BoundedLength(data, units)};
}

ByteArray WideBytes(std::u16string_view units)
{
    // Copied once, not zeroed first: a written document can be a hundred megabytes.
    ByteArray bytes;
    // Room for the units and the closing NUL, so neither insert below moves the bytes: "AB" takes
    // 6, as 41 00 42 00 00 00.
    bytes.reserve((units.size() + 1) * 2);
    auto data = reinterpret_cast<const std::uint8_t*>(units.data());
    bytes.insert(bytes.end(), data, data + units.size() * 2);
    bytes.insert(bytes.end(), 2, 0);
    return bytes;
}

ByteArray TextToWide(std::string_view text, unsigned codePage)
{
    std::size_t end = text.find('\0');
    // A view may run past a NUL; cutting here gives it the same end as the pointer form.
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    std::u16string units;
    if (!codepage::ToUtf16(codePage, text.data(), text.size(), units))
        return kEmptyWide;
    return WideBytes(units);
}

ByteArray TextToWide(const char* text, unsigned codePage)
{
    if (!text)
        return kEmptyWide;
    return TextToWide(std::string_view(text), codePage);
}

ByteArray TextPointerToWide(const char* text, unsigned codePage)
{
    return TextToWide(text, codePage);
}

ByteArray TextToWideAcp(const char* text)
{
    if (!text)
        return {};
    std::u16string units;
    if (!codepage::ToUtf16(codepage::kSystem, text, std::strlen(text), units))
        return {};
    return WideBytes(units);
}

std::string WideToText(const ByteArray& wide, unsigned codePage)
{
    std::u16string_view units = WideView(wide);
    std::string text;
    if (!codepage::FromUtf16(codePage, units.data(), units.size(), text))
        return {};
    return text;
}

std::string WideToAnsi(const char16_t* wide, unsigned codePage)
{
    if (!wide)
        return {};
    std::string text;
    if (!codepage::FromUtf16(codePage, wide, WideLength(wide), text))
        return {};
    return text;
}

std::string Utf8ToText(const char* utf8)
{
    // A null or unreadable text becomes the empty wide form on the way and so ends as an empty
    // string.
    return WideToText(TextPointerToWide(utf8, codepage::kUtf8), codepage::kGbk);
}

ByteArray WideToBytes(const char16_t* wide)
{
    if (!wide)
        return {};
    return WideBytes({wide, WideLength(wide)});
}

ByteArray ConcatWide(const ByteArray& first, const ByteArray& second)
{
    // Only an array of no bytes returns `first` untouched. An empty text of 00 00 goes on to the
    // join, which drops what follows the first NUL in either array and closes the result with one.
    if (second.empty())
        return first;
    std::u16string joined(WideView(first));
    joined.append(WideView(second));
    return WideBytes(joined);
}
