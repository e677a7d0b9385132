/*
 * Takes an item's icon source text apart and answers the questions that decide how its picture is
 * made. A caller splits the source first, expands the parts, then asks about the icon file's
 * extension. Nothing is stored between calls, and neither disk nor shell is touched. In code page
 * 936 the second byte of a character can equal "\" or "|", so narrow texts go through the Gbk
 * helpers where that matters.
 */
#include "desktop/IconSpec.h"

#include "app/ConfigValues.h"
#include "app/GbkText.h"
#include "core/CodePage.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr double kChildThresholdMiB = 50.0;

// A byte-wise replace is enough: "/" is 0x2F, below the lowest second byte (0x40) of a double-byte
// character.
std::string WithBackslashes(std::string text)
{
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// From the last "." on, unless a "\" (the last at `lastBackslash`) or a blank follows it. Neither
// "." nor a blank is ever the second byte of a character in program text, so only the "\"
// needs finding by characters.
template <class Char>
std::basic_string<Char> ExtensionOf(std::basic_string_view<Char> path, std::size_t lastBackslash)
{
    const std::size_t dot = path.rfind(Char('.'));
    // "C:\a.b\tool" has its last "." at 4 but its last "\" at 6, so the dot belongs to a folder
    // and the result is empty.
    if (dot == path.npos || (lastBackslash != path.npos && lastBackslash > dot) || path.find(Char(' '), dot) != path.npos)
        return {};
    return std::basic_string<Char>(path.substr(dot));
}

}  // namespace

IconSpecParts SplitIconSpec(std::string_view spec)
{
    IconSpecParts parts;
    const std::vector<std::string> bars = GbkSplit(spec, '|');
    // Two or more bars leave both texts empty and the index 0.
    if (bars.size() > 2)
        return parts;
    const std::vector<std::string> first = GbkSplit(bars[0], ',');
    // Without a bar, "a.exe,3" gives the path "a.exe" and index 3, while "a,b,3" splits into three
    // and sets nothing.
    if (bars.size() == 1 && first.size() <= 2) {
        parts.path = first[0];
        if (first.size() == 2)
            parts.index = CfgTextToInt(first[1]);
    }
    if (bars.size() == 2) {
        // With a bar, commas in the target are kept: "C:\a,b.exe|x.dll,2" gives "C:\a,b.exe",
        // "x.dll" and 2. Too many commas after the bar drop the icon file but not the path.
        parts.path = bars[0];
        const std::vector<std::string> second = GbkSplit(bars[1], ',');
        if (second.size() <= 2)
            parts.iconFile = second[0];
        if (second.size() == 2)
            parts.index = CfgTextToInt(second[1]);
    }
    parts.path = WithBackslashes(parts.path);
    parts.iconFile = WithBackslashes(parts.iconFile);
    return parts;
}

std::string PathExtension(std::string_view path)
{
    return ExtensionOf(path, GbkFindLast(path, '\\'));
}

std::u16string PathExtension(std::u16string_view path)
{
    return ExtensionOf(path, path.rfind(u'\\'));
}

bool IsPictureExtension(std::string_view extension)
{
    constexpr std::array<std::string_view, 4> kPictures{".png", ".jpg", ".jpeg", ".bmp"};
    return std::any_of(kPictures.begin(), kPictures.end(),
                       [&](std::string_view picture) { return GbkEqualsNoCase(extension, picture); });
}

bool UsesIconFileShellIcon(std::string_view spec, std::string_view extension)
{
    constexpr std::string_view kProgramFirstIcon = ".exe,0";
    // The size test must come first, or the subtraction would wrap for a short source. "a.exe,10"
    // does not match, since its last six characters are "exe,10".
    const bool programFirstIcon =
        spec.size() >= kProgramFirstIcon.size() &&
        GbkEqualsNoCase(spec.substr(spec.size() - kProgramFirstIcon.size()), kProgramFirstIcon);
    return programFirstIcon || GbkEqualsNoCase(extension, ".ico");
}

bool IsBareWebIconSpec(std::string_view spec)
{
    return GbkEqualsNoCase(spec, "URL:|");
}

bool NeedsIconChild(std::uint64_t sizeOnDisk)
{
    // Exactly 52428800 bytes gives 0 and is not enough; one byte more gives about 0.00000095,
    // which passes the tolerance.
    return static_cast<double>(sizeOnDisk) / 1048576.0 - kChildThresholdMiB > 0.0000001;
}

bool IsItemId(std::string_view id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::u16string QuoteArgument(std::string_view text)
{
    std::u16string quoted = u"\"";
    std::size_t backslashes = 0;
    for (const char16_t unit : codepage::ToUtf16(text)) {
        if (unit == u'\\') {
            ++backslashes;
            continue;
        }
        // A run of backslashes is held back until the next character shows its meaning: one
        // backslash before a quote becomes three, while before a letter it stays one.
        quoted.append(unit == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        quoted += unit;
    }
    // Trailing backslashes are doubled because the closing quote follows; otherwise the last one
    // would escape it.
    quoted.append(backslashes * 2, u'\\');
    return quoted + u'"';
}
