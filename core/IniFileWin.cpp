/*
 * Reads and writes INI files as whole texts: a read loads the file into an IniText and asks it for
 * values, lines or names, while a write checks its arguments and hands Store a function that makes
 * the new bytes from the old text. Store does the loading, the choice of encoding, the copy of a
 * doubtful file and the replacement under one lock. The "win.ini" methods go around all this: they
 * convert their arguments to UTF-16 for the system's profile functions and convert the answers
 * back.
 */
#include "core/IniFile.h"

#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "core/KeptFile.h"
#include "core/TextConvert.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>

namespace {

// The room, final NUL included, to which lists of lines and of section names are cut.
constexpr std::size_t kReadBytes = 0x7fff;
constexpr DWORD kWinIniSectionUnits = 0x8000;
constexpr DWORD kWinIniValueUnits = 256;
// Ends the doubling in ReadWhole: from 256 units it takes 18 doublings to get here.
constexpr DWORD kLongestValue = 1u << 26;
// No settings file is larger: a larger one is not read, and so never saved over.
constexpr std::uint64_t kLargestFile = 1u << 26;

// "win.ini" goes to the system's profile functions in the system's code page.
constexpr unsigned kSystemTexts = codepage::kSystem;

// An 8-bit text as the system's wide functions take it; null stays null.
class WideArg {
public:
    // The object owns the converted units, so the pointer it gives lasts as long as it does; a
    // temporary made in a call's arguments lives until that call has returned.
    WideArg(const char* text, unsigned codePage)
        : null_(!text), units_(text ? TextToWide(text, codePage) : ByteArray())
    {
    }
    operator const wchar_t*() const { return null_ ? nullptr : WidePointer(units_); }

private:
    bool null_;
    ByteArray units_;
};

std::wstring FilePath(const char* file)
{
    const std::u16string path = codepage::ToUtf16(file, codepage::kGbk);
    return std::wstring(path.begin(), path.end());
}

// The code page besides 936 that a file of 8-bit text may be in: the system's.
unsigned OtherCodePage()
{
    const unsigned system = GetACP();
    // 0 stands for no further code page.
    return system == codepage::kGbk || system == codepage::kUtf8 ? 0 : system;
}

// The file as it stands, an empty one when it is missing; nothing when it is there but cannot
// be read whole. Others may hold it open, as an editor does.
std::optional<IniText> Load(const char* file)
{
    const std::wstring path = FilePath(file);
    ByteArray bytes;
    if (fileseam::ReadWholeFile(std::u16string(path.begin(), path.end()), bytes, kLargestFile, fileseam::Sharing::Others))
        return IniText(std::string(bytes.begin(), bytes.end()), OtherCodePage());
    // A failed read counts as a missing file only when the system also says that the file or its
    // folder is not there. A file that is locked, refused or above the size limit gives nothing
    // instead, so that Store does not take it for an empty one and replace it.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
        (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
        return IniText({}, OtherCodePage());
    return std::nullopt;
}

IniText LoadForReading(const char* file)
{
    // Here an unreadable file becomes an empty one. Store calls Load itself because it has to tell
    // the two apart.
    std::optional<IniText> text = Load(file);
    return text ? std::move(*text) : IniText({}, OtherCodePage());
}

std::string LocalStamp()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char stamp[32];
    // The zero padding gives eight digits, a dash and six digits, so that stamps sort by time.
    std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                  now.wSecond);
    return stamp;
}

bool KeepDoubtedCopy(const char* file)
{
    const auto copy = [](const std::string& from, const std::string& kept) {
        // TRUE makes the copy fail when the target exists, so a name taken after the look in
        // `exists` is still not overwritten.
        return CopyFileW(FilePath(from.c_str()).c_str(), FilePath(kept.c_str()).c_str(), TRUE) != FALSE;
    };
    const auto exists = [](const std::string& path) {
        return GetFileAttributesW(FilePath(path.c_str()).c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    // An empty name is taken as failure, and Store then leaves the file alone.
    return !KeepUnderFreeName(file, "doubted", LocalStamp(), copy, exists).empty();
}

using Edit = std::function<std::optional<std::string>(const IniText&)>;

// One write at a time: each reads the file, changes it and puts it back whole.
std::mutex& WriteLock()
{
    // One lock serves all files, and it is built at the first write.
    static std::mutex lock;
    return lock;
}

// The edit in the file's encoding where that reads back surely; else the file in UTF-16,
// kept first when its reading is in doubt. An edit that changes nothing writes nothing.
bool Store(const char* file, const Edit& edit)
{
    // Held from the read to the replacement, so that a second writer starts from the first one's
    // result and does not undo it.
    const std::lock_guard<std::mutex> held(WriteLock());
    const std::optional<IniText> text = Load(file);
    if (!text)
        return false;
    // The edit gives nothing when the file's encoding cannot hold the new text. It may run a
    // second time below, so it must do no more than compute its result from the text it is given.
    std::optional<std::string> edited = edit(*text);
    // Tested before the doubt about the encoding: deleting a key that is not there succeeds
    // without a copy or a conversion, and does not create a missing file.
    if (edited && *edited == text->Bytes())
        return true;
    // In a doubtful file the edit is dropped even when it could be encoded, since it rests on a
    // reading that may be wrong. Without the copy nothing is written, because the conversion to
    // UTF-16 would make a wrong reading permanent.
    if (text->Guess().doubtful) {
        if (!KeepDoubtedCopy(file))
            return false;
        edited.reset();
    } else if (edited && !text->ReadsBack(*edited)) {
        edited.reset();
    }
    // The edit runs again on the converted file, which is split into lines anew, as the byte
    // positions of the old one no longer fit.
    if (!edited)
        edited = edit(IniText(text->InUtf16(), 0));
    if (!edited)
        return false;
    return fileseam::WriteFileReplacing(codepage::ToUtf16(file, codepage::kGbk),
                                        reinterpret_cast<const std::uint8_t*>(edited->data()), edited->size());
}

std::string ValueOrDefault(const IniText& text, const char* section, const char* key, const char* defaultText)
{
    // A null section or key goes straight to the default. A value that is there but empty is
    // returned as it is.
    if (section && key) {
        if (std::optional<std::string> value = text.Value(section, key))
            return *value;
    }
    // As the system does, the default without trailing spaces (its first character stays).
    std::string fallback = defaultText ? defaultText : "";
    // "ab  " becomes "ab", and three spaces become one.
    while (fallback.size() > 1 && fallback.back() == ' ')
        fallback.pop_back();
    return fallback;
}

bool HasLineBreak(const char* text)
{
    // A null text has no line break, which lets the callers pass an omitted key or value through
    // the same check.
    return text && std::strpbrk(text, "\r\n");
}

// A read into a buffer of `units`; the units the call reports.
using Read = std::function<DWORD(wchar_t* buffer, DWORD units)>;

std::wstring ReadFixed(const Read& read, DWORD offered, DWORD allocated)
{
    std::wstring buffer(allocated, L'\0');
    DWORD count = read(buffer.data(), offered);
    // A count that fills the whole offer leaves no place for the NUL and is taken as no answer. A
    // list cut by the system still passes: it reports the offer less 2, so 0x7ffd of 0x7fff.
    buffer.resize(count < offered ? count : 0);
    return buffer;
}

// A value the system cut to the buffer is read again into a larger one.
std::wstring ReadWhole(const Read& read, DWORD units)
{
    for (;;) {
        std::wstring buffer(units, L'\0');
        DWORD count = read(buffer.data(), units);
        // The system reports a cut value as the buffer size less 1, or less 2 for a list. With 256
        // units a count up to 253 is therefore whole, while 254 or 255 leads to another read with
        // 512. At the largest size whatever came is kept.
        if (count + 2 < units || units >= kLongestValue) {
            buffer.resize(count < units ? count : 0);
            return buffer;
        }
        units *= 2;
    }
}

// NUL-separated parts of a list the system wrote, as program text; a last part without its
// NUL only when it is not empty.
std::vector<std::string> Parts(const std::wstring& list)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    const auto add = [&](std::size_t end) {
        parts.push_back(codepage::FromUtf16({reinterpret_cast<const char16_t*>(list.data()) + start, end - start}, kSystemTexts));
    };
    // A NUL ends a part, also an empty one: "a", NUL, NUL, "b" gives "a", "" and "b". With or
    // without a NUL after "b" the result is the same.
    for (std::size_t nul; (nul = list.find(L'\0', start)) != std::wstring::npos; start = nul + 1)
        add(nul);
    if (start < list.size())
        add(list.size());
    return parts;
}

ByteArray SectionBytes(const std::vector<std::string>& lines)
{
    // "a=1" and "b=2" become 8 bytes, a NUL after each line; no lines give an empty array.
    ByteArray bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back(0);
    }
    return bytes;
}

// The caller's lines up to the first empty one (or the end); nothing when one holds a line break.
std::optional<std::vector<std::string>> SectionLines(const ByteArray& lines)
{
    std::vector<std::string> texts;
    std::size_t start = 0;
    // The lines "a=1" and "b=2" followed by an empty one give two texts, and what comes after is
    // not looked at.
    while (start < lines.size() && lines[start] != 0) {
        std::size_t end = start;
        while (end < lines.size() && lines[end] != 0)
            ++end;
        std::string line(lines.begin() + static_cast<std::ptrdiff_t>(start), lines.begin() + static_cast<std::ptrdiff_t>(end));
        if (line.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        texts.push_back(std::move(line));
        // Steps over the NUL. After a last line without one this lies past the end, which the
        // loop's size test catches.
        start = end + 1;
    }
    return texts;
}

std::int32_t SplitKeysAndValues(const std::vector<std::string>& lines, std::vector<std::string>& keys,
                                std::vector<std::string>& values)
{
    for (const std::string& line : lines) {
        // "a=b=c" gives the key "a" and the value "b=c". Both arrays get an element for every
        // line, so that their indexes stay in step.
        const std::size_t equals = line.find('=');
        keys.push_back(equals == std::string::npos ? std::string() : line.substr(0, equals));
        values.push_back(equals == std::string::npos ? line : line.substr(equals + 1));
    }
    return static_cast<std::int32_t>(lines.size());
}

std::vector<std::string> FileSection(const char* file, const char* section)
{
    // Null means no section and reads no file. An empty name is a real one: it stands for the
    // lines before the first header.
    return section ? CutToReadBuffer(LoadForReading(file).SectionLines(section), kReadBytes) : std::vector<std::string>();
}

std::vector<std::string> FileSectionNames(const char* file)
{
    return CutToReadBuffer(LoadForReading(file).SectionNames(), kReadBytes);
}

std::vector<std::string> WinIniSection(const char* section)
{
    WideArg wideSection(section, kSystemTexts);
    return Parts(ReadFixed([&](wchar_t* buffer, DWORD units) {
        return GetProfileSectionW(wideSection, buffer, units);
    }, kWinIniSectionUnits - 1, kWinIniSectionUnits));
}

}  // namespace

std::string IniSnapshot::ReadValue(const char* section, const char* key, const char* defaultText) const
{
    return ValueOrDefault(text_, section, key, defaultText);
}

IniSnapshot IniFile::Snapshot(const char* file) const
{
    return IniSnapshot(LoadForReading(file));
}

bool IniFile::WriteSection(const char* file, const char* section, const ByteArray& lines) const
{
    // The lines are checked before the file is touched. An empty array passes: it empties a
    // section that exists and keeps its header.
    const std::optional<std::vector<std::string>> texts = SectionLines(lines);
    if (!texts || !section || HasLineBreak(section))
        return false;
    return Store(file, [&](const IniText& text) { return text.WithSection(section, *texts); });
}

ByteArray IniFile::ReadSection(const char* file, const char* section) const
{
    return SectionBytes(FileSection(file, section));
}

std::int32_t IniFile::GetSectionNames(const char* file, std::vector<std::string>& names) const
{
    // Replaces what the caller had in `names`, where GetKeysAndValues adds to its arrays.
    names = FileSectionNames(file);
    return static_cast<std::int32_t>(names.size());
}

std::int32_t IniFile::CountSections(const char* file) const
{
    return static_cast<std::int32_t>(FileSectionNames(file).size());
}

bool IniFile::DeleteSection(const char* file, const char* section) const
{
    // The omitted key makes this the removal of the whole section.
    return WriteValue(file, section);
}

std::string IniFile::ReadValue(const char* file, const char* section, const char* key,
                               const char* defaultText) const
{
    return ValueOrDefault(LoadForReading(file), section, key, defaultText);
}

bool IniFile::WriteValue(const char* file, const char* section, const char* key, const char* value) const
{
    if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    // The key is looked at before the value: without a key the section goes and a given value is
    // ignored, and with a key but no value that entry goes. DeleteSection and DeleteKey work by
    // leaving these arguments out.
    return Store(file, [&](const IniText& text) -> std::optional<std::string> {
        if (!key)
            return text.WithoutSection(section);
        if (!value)
            return text.WithoutEntry(section, key);
        return text.WithValue(section, key, value);
    });
}

bool IniFile::DeleteKey(const char* file, const char* section, const char* key) const
{
    return WriteValue(file, section, key);
}

std::int32_t IniFile::GetKeysAndValues(const char* file, const char* section, std::vector<std::string>& keys,
                                       std::vector<std::string>& values) const
{
    return SplitKeysAndValues(FileSection(file, section), keys, values);
}

std::int32_t IniFile::CountKeys(const char* file, const char* section) const
{
    return static_cast<std::int32_t>(FileSection(file, section).size());
}

std::int32_t IniFile::ReadInt(const char* file, const char* section, const char* key,
                              std::int32_t defaultValue) const
{
    const IniText text = LoadForReading(file);
    const std::optional<std::string> value = section && key ? text.Value(section, key) : std::nullopt;
    // The default serves for a missing key, and ProfileInt also uses it for an empty value.
    return value ? ProfileInt(*value, defaultValue) : defaultValue;
}

bool IniFile::WriteStruct(const char* file, const char* key, const char* section, const ByteArray& bytes) const
{
    // A null key is refused here, since WriteValue would take it as an order to delete the
    // section.
    return key && WriteValue(file, section, key, ProfileStructText(bytes).c_str());
}

ByteArray IniFile::ReadStruct(const char* file, const char* key, const char* section, std::int32_t size) const
{
    if (size <= 0)
        return {};
    const IniText text = LoadForReading(file);
    const std::optional<std::string> value = section && key ? text.Value(section, key) : std::nullopt;
    // The stored bytes must be exactly as many as asked for and match their checksum. Otherwise
    // the caller gets `size` zeros, the same as for a missing key.
    const std::optional<ByteArray> bytes = value ? ProfileStructBytes(*value, static_cast<std::size_t>(size)) : std::nullopt;
    return bytes ? *bytes : ByteArray(static_cast<std::size_t>(size), 0);
}

bool IniFile::WriteWinIniSection(const char* section, const ByteArray& lines) const
{
    const std::optional<std::vector<std::string>> texts = SectionLines(lines);
    if (!texts || HasLineBreak(section))
        return false;
    // The system wants the lines one after another, each with its NUL, and one more NUL at the end
    // of the list.
    std::u16string units;
    for (const std::string& line : *texts)
        units += codepage::ToUtf16(line, kSystemTexts) + u'\0';
    units += u'\0';
    return WriteProfileSectionW(WideArg(section, kSystemTexts), reinterpret_cast<const wchar_t*>(units.c_str())) != FALSE;
}

ByteArray IniFile::ReadWinIniSection(const char* section) const
{
    return SectionBytes(WinIniSection(section));
}

std::int32_t IniFile::GetWinIniKeysAndValues(const char* section, std::vector<std::string>& keys,
                                             std::vector<std::string>& values) const
{
    return SplitKeysAndValues(WinIniSection(section), keys, values);
}

std::int32_t IniFile::CountWinIniKeys(const char* section) const
{
    return static_cast<std::int32_t>(WinIniSection(section).size());
}

std::string IniFile::ReadWinIniValue(const char* section, const char* key, const char* defaultText) const
{
    // Converted once, outside the function, because ReadWhole may call it several times.
    WideArg wideSection(section, kSystemTexts), wideKey(key, kSystemTexts), wideDefault(defaultText, kSystemTexts);
    std::wstring value = ReadWhole([&](wchar_t* buffer, DWORD units) {
        return GetProfileStringW(wideSection, wideKey, wideDefault, buffer, units);
    }, kWinIniValueUnits);
    return codepage::FromUtf16({reinterpret_cast<const char16_t*>(value.data()), value.size()}, kSystemTexts);
}

bool IniFile::WriteWinIniValue(const char* section, const char* key, const char* value) const
{
    // Null texts pass and keep their meaning for the system: a null value deletes the key, a null
    // key the section.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    return WriteProfileStringW(WideArg(section, kSystemTexts), WideArg(key, kSystemTexts), WideArg(value, kSystemTexts)) !=
           FALSE;
}

std::int32_t IniFile::ReadWinIniInt(const char* section, const char* key, std::int32_t defaultValue) const
{
    // The system answers with an unsigned number; the cast brings a negative one back, so
    // 0xFFFFFFFF is -1.
    return static_cast<std::int32_t>(
        GetProfileIntW(WideArg(section, kSystemTexts), WideArg(key, kSystemTexts), defaultValue));
}
