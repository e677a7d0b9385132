/*
 * Decodes a shell link's bytes into a ShortcutInfo. Header fields sit at fixed offsets, while the
 * later parts have to be walked in order, since the end of one part gives the start of the next:
 * the IDList, then the LinkInfo, then the counted strings. The reads go through LinkBytes, which
 * turns a field outside the data into zero or empty text, so a cut-off file gives a partly filled
 * record instead of an error. The file entry point adds the extension, limits the size and hands
 * the bytes to the parser.
 */
#include "desktop/ShortcutReader.h"

#include "core/CodePage.h"
#include "core/FileSeam.h"

#include <optional>

namespace {

// Offsets of the header fields.
constexpr std::uint64_t kLinkFlags = 20;
constexpr std::uint64_t kIconIndex = 56;
constexpr std::uint64_t kShowCommand = 60;
constexpr std::uint64_t kHotKey = 64;
constexpr std::uint64_t kIdListSize = 76;
constexpr std::uint64_t kIdList = 78;
// Offsets inside the LinkInfo.
constexpr std::uint64_t kLinkInfoFlags = 8;
constexpr std::uint64_t kLocalBasePathOffset = 16;
constexpr std::uint64_t kCommonPathSuffixOffset = 24;
// Compared with the whole flags byte, so a LinkInfo that also carries network data (value 3) does
// not match.
constexpr std::uint8_t kVolumeAndLocalPathOnly = 1;

// The string flags, bits 2 to 6, rise in the order in which the strings lie in the file;
// ReadLinkInfo depends on that order.
enum LinkFlag : std::uint32_t {
    kHasLinkTargetIdList = 1u << 0,
    kHasLinkInfo = 1u << 1,
    kHasName = 1u << 2,
    kHasRelativePath = 1u << 3,
    kHasWorkingDir = 1u << 4,
    kHasArguments = 1u << 5,
    kHasIconLocation = 1u << 6,
};

constexpr char kShowNormal[] = "\xB3\xA3\xB9\xE6";          // 常规
constexpr char kShowMaximised[] = "\xD7\xEE\xB4\xF3\xBB\xAF";  // 最大化
constexpr char kShowMinimised[] = "\xD7\xEE\xD0\xA1\xBB\xAF";  // 最小化

// The file's bytes, read only through bounds-checked accessors: a field that does not lie
// wholly inside the bytes reads as zero, a text as empty.
class LinkBytes {
public:
    explicit LinkBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Subtracts instead of adding at + size, which could wrap. With 100 bytes, 4 bytes at 96 fit
    // (4 <= 4) and 4 bytes at 97 do not (4 > 3).
    bool Holds(std::uint64_t at, std::uint64_t size) const
    {
        return at <= bytes_.size() && size <= bytes_.size() - at;
    }
    std::uint32_t Unsigned(std::uint64_t at, int size) const
    {
        if (!Holds(at, static_cast<std::uint64_t>(size)))
            return 0;
        std::uint32_t value = 0;
        // Little-endian, so the loop starts at the highest byte: 34 12 gives 0x1234. A size above
        // 4 would push bytes out of the result.
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | bytes_[at + static_cast<std::uint64_t>(i)];
        return value;
    }
    // 8-bit text up to its first zero byte; empty unless the whole range is inside.
    std::string Text(std::uint64_t at, std::int64_t length) const
    {
        // The length may come from subtracting two offsets of the file, so it can be zero or
        // negative; this test has to precede the unsigned cast.
        if (length <= 0 || !Holds(at, static_cast<std::uint64_t>(length)))
            return {};
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at), static_cast<std::size_t>(length));
        return text.substr(0, text.find('\0'));
    }
    // A counted UTF-16 string at `at` in the system's ANSI code page; `at` moves past it.
    std::string CountedString(std::uint64_t& at) const
    {
        const std::uint64_t units = Unsigned(at, 2);
        const std::uint64_t start = at + 2;
        // `at` moves on even when the text does not fit, which keeps later reads in step. A count
        // of 3 at 100 puts the text at 102 and the next string at 108.
        at = start + units * 2;
        if (!Holds(start, units * 2))
            return {};
        std::u16string wide;
        for (std::uint64_t i = 0; i < units; ++i)
            wide.push_back(static_cast<char16_t>(Unsigned(start + i * 2, 2)));
        return codepage::FromUtf16(wide.substr(0, wide.find(u'\0')), codepage::kSystem);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

bool IsLinkHeader(std::span<const std::uint8_t> bytes)
{
    // Two bytes are compared, but four must be present; fields beyond a short header then read as
    // zero.
    return bytes.size() >= 4 && bytes[0] == 'L' && bytes[1] == 0;
}

std::string ShowCommandText(std::uint8_t show)
{
    switch (show) {
    case 1:
        return kShowNormal;
    case 3:
        return kShowMaximised;
    case 7:
        return kShowMinimised;
    default:
        return {};
    }
}

// The prefixes of the modifier bytes that a hotkey text can carry; null for the others.
const char* ModifierPrefix(std::uint8_t modifiers)
{
    switch (modifiers) {
    case 3:
        return "Ctrl+Shift+";
    case 5:
        return "Shift+Alt+";
    case 6:
        return "Ctrl+Alt+";
    default:
        return nullptr;
    }
}

// The local base path and the strings after the LinkInfo at `linkInfo`.
void ReadLinkInfo(const LinkBytes& bytes, std::uint32_t flags, std::uint64_t linkInfo, ShortcutInfo& info)
{
    // Returning here leaves the target and the strings empty, and the empty target tells the
    // caller to ask the shell.
    if (bytes.Unsigned(linkInfo + kLinkInfoFlags, 1) != kVolumeAndLocalPathOnly)
        return;
    const std::uint32_t baseOffset = bytes.Unsigned(linkInfo + kLocalBasePathOffset, 4);
    const std::uint32_t suffixOffset = bytes.Unsigned(linkInfo + kCommonPathSuffixOffset, 4);
    // Takes the suffix to follow the base path directly and drops the zero between them: offsets
    // 45 and 60 give 14 characters. The signed 64-bit arithmetic lets a suffix in front of the
    // base come out negative, which Text answers with an empty text.
    const std::int64_t baseLength = static_cast<std::int64_t>(suffixOffset) - baseOffset - 1;
    info.targetPath = bytes.Text(linkInfo + baseOffset, baseLength);

    // The LinkInfo starts with its own size, which leads to the first counted string.
    std::uint64_t at = linkInfo + bytes.Unsigned(linkInfo, 2);
    // Keep this table in file order: a string's place is known only from the end of the one before
    // it, so a flagged string must be read even if its text is not wanted.
    const struct {
        std::uint32_t flag;
        std::string ShortcutInfo::*field;
    } strings[] = {
        {kHasName, &ShortcutInfo::description},
        {kHasRelativePath, &ShortcutInfo::relativePath},
        {kHasWorkingDir, &ShortcutInfo::workingDirectory},
        {kHasArguments, &ShortcutInfo::arguments},
        {kHasIconLocation, &ShortcutInfo::iconLocation},
    };
    for (const auto& string : strings) {
        if (flags & string.flag)
            info.*string.field = bytes.CountedString(at);
    }
}

// Without a LinkInfo the first string is taken for a folder when it looks like one.
void ReadBareStrings(const LinkBytes& bytes, std::uint64_t at, ShortcutInfo& info)
{
    std::string first = bytes.CountedString(at);
    // "D:\Tools" counts as a folder, "Editor" as a description.
    if (first.find(":\\") != std::string::npos)
        info.workingDirectory = std::move(first);
    else
        info.description = std::move(first);
    info.iconLocation = bytes.CountedString(at);
}

}  // namespace

std::string ShortcutHotKeyText(std::uint8_t key, std::uint8_t modifiers)
{
    const char* prefix = ModifierPrefix(modifiers);
    if (key >= 0x70 && key <= 0x7F) {
        // 0x70 is 112, so it gives F1, and 0x7F gives F16.
        const std::string name = "F" + std::to_string(key - 111);
        // A function key may stand alone; a modifier byte without a prefix is left out of the
        // text.
        return prefix ? prefix + name : name;
    }
    const bool digitOrLetter = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
    // Digits and letters need one of the known modifier pairs. Their key codes equal their ASCII
    // characters, so the byte is used as the character below.
    if (!digitOrLetter || !prefix)
        return {};
    return prefix + std::string(1, static_cast<char>(key));
}

ShortcutInfo ParseShortcut(std::span<const std::uint8_t> data)
{
    ShortcutInfo info;
    if (!IsLinkHeader(data))
        return info;
    const LinkBytes bytes(data);
    const std::uint32_t flags = bytes.Unsigned(kLinkFlags, 4);
    // The signed cast keeps negative icon indexes.
    info.iconIndex = static_cast<std::int32_t>(bytes.Unsigned(kIconIndex, 4));
    info.showCommand = ShowCommandText(static_cast<std::uint8_t>(bytes.Unsigned(kShowCommand, 1)));
    info.hotKey = ShortcutHotKeyText(static_cast<std::uint8_t>(bytes.Unsigned(kHotKey, 1)),
                                     static_cast<std::uint8_t>(bytes.Unsigned(kHotKey + 1, 1)));

    const bool hasIdList = flags & kHasLinkTargetIdList;
    // The list's two-byte size sits at 76 and its items start at 78, so a size of 80 puts the next
    // part at 158.
    const std::uint64_t afterIdList = kIdList + bytes.Unsigned(kIdListSize, 2);
    if (flags & kHasLinkInfo) {
        // Where the LinkInfo starts is known only behind an IDList.
        if (hasIdList)
            ReadLinkInfo(bytes, flags, afterIdList, info);
        return info;
    }
    // Without an IDList its size field is absent too, so the strings start at 76 itself.
    ReadBareStrings(bytes, hasIdList ? afterIdList : kIdListSize, info);
    return info;
}

std::string ShortcutFilePath(std::string_view path)
{
    std::string file(path);
    if (file.empty())
        return file;
    // A path shorter than three characters is taken whole, because size() - 3 would wrap and make
    // substr throw. Just this copy is lowered; the returned path keeps its case.
    std::string last = file.size() >= 3 ? file.substr(file.size() - 3) : file;
    for (char& c : last)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (last != "lnk")
        file += ".lnk";
    return file;
}

bool IsLargerThanAnyShortcut(std::u16string_view path)
{
    const std::optional<std::uint64_t> size = fileseam::FileSize(path);
    return size && *size > kLargestShortcutFile;
}

void ShortcutFileReader(std::string_view path, ShortcutInfo& info)
{
    // Cleared first, so a record used before keeps nothing from the earlier file when this one
    // cannot be read.
    info = {};
    ByteArray bytes;
    if (path.empty() ||
        !fileseam::ReadWholeFile(codepage::ToUtf16(ShortcutFilePath(path)), bytes, kLargestShortcutFile))
        return;
    info = ParseShortcut(bytes);
}
