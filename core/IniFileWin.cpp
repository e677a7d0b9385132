#include "core/IniFile.h"

#include "core/TextConvert.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <optional>

namespace {

constexpr DWORD kReadUnits = 0x7fff;
constexpr DWORD kWinIniSectionUnits = 0x8000;
constexpr DWORD kWinIniValueUnits = 256;
constexpr DWORD kLongestValue = 1u << 26;

// In a file of 8-bit text, sections, keys and values go to the system as its 8-bit profile
// functions pass them, read in the system's code page, and come back the same way, so the file
// holds the program's bytes (code page 936 whatever the system's). A file with a UTF-8 or UTF-16
// mark the system reads as Unicode: there the texts are the program's 936 converted. File names
// are program text like every other path: the 8-bit functions would read a Chinese folder in
// the system's code page and miss it.
constexpr unsigned kSystemTexts = codepage::kSystem;
constexpr unsigned kFileNames = codepage::kGbk;
constexpr std::size_t kLongestMark = 3;

// An 8-bit text as the system's wide functions take it; null stays null.
class WideArg {
public:
    WideArg(const char* text, unsigned codePage)
        : null_(!text), units_(text ? TextToWide(text, codePage) : ByteArray())
    {
    }
    operator const wchar_t*() const { return null_ ? nullptr : WidePointer(units_); }

private:
    bool null_;
    ByteArray units_;
};

struct FileArg : WideArg {
    FileArg(const char* file) : WideArg(file, kFileNames) {}
};

// The first bytes of the file; none when it cannot be read.
std::string FileHead(const char* file)
{
    const HANDLE handle = CreateFileW(FileArg(file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    char head[kLongestMark] = {};
    DWORD read = 0;
    if (!ReadFile(handle, head, sizeof head, &read, nullptr))
        read = 0;
    CloseHandle(handle);
    return std::string(head, read);
}

unsigned TextsOf(const char* file)
{
    return IniTextCodePage(FileHead(file), kSystemTexts);
}

std::string Narrow(const wchar_t* units, std::size_t count, unsigned texts)
{
    return codepage::FromUtf16({reinterpret_cast<const char16_t*>(units), count}, texts);
}

bool HasLineBreak(const char* text)
{
    return text && std::strpbrk(text, "\r\n");
}

// A read into a buffer of `units`; the units the call reports.
using Read = std::function<DWORD(wchar_t* buffer, DWORD units)>;

std::wstring ReadFixed(const Read& read, DWORD offered, DWORD allocated)
{
    std::wstring buffer(allocated, L'\0');
    DWORD count = read(buffer.data(), offered);
    buffer.resize(count < offered ? count : 0);
    return buffer;
}

// A value the system cut to the buffer is read again into a larger one.
std::wstring ReadWhole(const Read& read, DWORD units)
{
    for (;;) {
        std::wstring buffer(units, L'\0');
        DWORD count = read(buffer.data(), units);
        if (count + 2 < units || units >= kLongestValue) {
            buffer.resize(count < units ? count : 0);
            return buffer;
        }
        units *= 2;
    }
}

// NUL-separated parts of a list the system wrote; a last part without its NUL only when it
// is not empty.
std::vector<std::wstring> Parts(const std::wstring& list)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (std::size_t nul; (nul = list.find(L'\0', start)) != std::wstring::npos; start = nul + 1)
        parts.push_back(list.substr(start, nul - start));
    if (start < list.size())
        parts.push_back(list.substr(start));
    return parts;
}

ByteArray SectionBytes(const std::wstring& list, unsigned texts)
{
    ByteArray bytes;
    for (const std::wstring& line : Parts(list)) {
        std::string text = Narrow(line.data(), line.size(), texts);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    return bytes;
}

// The caller's lines up to the first empty one (or the end), ready for a section write.
std::optional<std::wstring> SectionUnits(const ByteArray& lines, unsigned texts)
{
    std::wstring units;
    std::size_t start = 0;
    while (start < lines.size() && lines[start] != 0) {
        std::size_t end = start;
        while (end < lines.size() && lines[end] != 0)
            ++end;
        std::string line(lines.begin() + static_cast<std::ptrdiff_t>(start),
                         lines.begin() + static_cast<std::ptrdiff_t>(end));
        if (line.find_first_of("\r\n") != std::string::npos)
            return std::nullopt;
        std::u16string wide = codepage::ToUtf16(line, texts);
        units.append(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
        units.push_back(L'\0');
        start = end + 1;
    }
    units.push_back(L'\0');
    return units;
}

std::int32_t SplitKeysAndValues(const std::wstring& list, std::vector<std::string>& keys,
                                std::vector<std::string>& values, unsigned texts)
{
    std::vector<std::wstring> lines = Parts(list);
    for (const std::wstring& line : lines) {
        std::size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) {
            keys.emplace_back();
            values.push_back(Narrow(line.data(), line.size(), texts));
        } else {
            keys.push_back(Narrow(line.data(), equals, texts));
            values.push_back(Narrow(line.data() + equals + 1, line.size() - equals - 1, texts));
        }
    }
    return static_cast<std::int32_t>(lines.size());
}

std::wstring PrivateSection(const char* file, const char* section, unsigned texts)
{
    WideArg wideSection(section, texts);
    FileArg wideFile(file);
    return ReadFixed([&](wchar_t* buffer, DWORD units) {
        return GetPrivateProfileSectionW(wideSection, buffer, units, wideFile);
    }, kReadUnits, kReadUnits);
}

std::wstring SectionNames(const char* file)
{
    FileArg wideFile(file);
    return ReadFixed([&](wchar_t* buffer, DWORD units) {
        return GetPrivateProfileSectionNamesW(buffer, units, wideFile);
    }, kReadUnits, kReadUnits);
}

std::wstring WinIniSection(const char* section)
{
    WideArg wideSection(section, kSystemTexts);
    return ReadFixed([&](wchar_t* buffer, DWORD units) {
        return GetProfileSectionW(wideSection, buffer, units);
    }, kWinIniSectionUnits - 1, kWinIniSectionUnits);
}

}  // namespace

unsigned IniTextCodePage(std::string_view fileHead, unsigned eightBitTexts)
{
    for (std::string_view mark : {std::string_view("\xEF\xBB\xBF"), std::string_view("\xFF\xFE"), std::string_view("\xFE\xFF")}) {
        if (fileHead.substr(0, mark.size()) == mark)
            return codepage::kGbk;
    }
    return eightBitTexts;
}

bool IniFile::WriteSection(const char* file, const char* section, const ByteArray& lines) const
{
    const unsigned texts = TextsOf(file);
    std::optional<std::wstring> units = SectionUnits(lines, texts);
    if (!units || HasLineBreak(section))
        return false;
    return WritePrivateProfileSectionW(WideArg(section, texts), units->c_str(), FileArg(file)) != FALSE;
}

ByteArray IniFile::ReadSection(const char* file, const char* section) const
{
    const unsigned texts = TextsOf(file);
    return SectionBytes(PrivateSection(file, section, texts), texts);
}

std::int32_t IniFile::GetSectionNames(const char* file, std::vector<std::string>& names) const
{
    names.clear();
    const unsigned texts = TextsOf(file);
    for (const std::wstring& name : Parts(SectionNames(file)))
        names.push_back(Narrow(name.data(), name.size(), texts));
    return static_cast<std::int32_t>(names.size());
}

std::int32_t IniFile::CountSections(const char* file) const
{
    return static_cast<std::int32_t>(Parts(SectionNames(file)).size());
}

bool IniFile::DeleteSection(const char* file, const char* section) const
{
    return WritePrivateProfileStringW(WideArg(section, TextsOf(file)), nullptr, nullptr, FileArg(file)) != FALSE;
}

std::string IniFile::ReadValue(const char* file, const char* section, const char* key,
                               const char* defaultText) const
{
    const unsigned texts = TextsOf(file);
    WideArg wideSection(section, texts), wideKey(key, texts), wideDefault(defaultText, texts);
    FileArg wideFile(file);
    std::wstring value = ReadWhole([&](wchar_t* buffer, DWORD units) {
        return GetPrivateProfileStringW(wideSection, wideKey, wideDefault, buffer, units, wideFile);
    }, kReadUnits);
    return Narrow(value.data(), value.size(), texts);
}

bool IniFile::WriteValue(const char* file, const char* section, const char* key, const char* value) const
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    const unsigned texts = TextsOf(file);
    return WritePrivateProfileStringW(WideArg(section, texts), WideArg(key, texts), WideArg(value, texts),
                                      FileArg(file)) != FALSE;
}

bool IniFile::DeleteKey(const char* file, const char* section, const char* key) const
{
    const unsigned texts = TextsOf(file);
    return WritePrivateProfileStringW(WideArg(section, texts), WideArg(key, texts), nullptr, FileArg(file)) != FALSE;
}

std::int32_t IniFile::GetKeysAndValues(const char* file, const char* section, std::vector<std::string>& keys,
                                       std::vector<std::string>& values) const
{
    const unsigned texts = TextsOf(file);
    return SplitKeysAndValues(PrivateSection(file, section, texts), keys, values, texts);
}

std::int32_t IniFile::CountKeys(const char* file, const char* section) const
{
    return static_cast<std::int32_t>(Parts(PrivateSection(file, section, TextsOf(file))).size());
}

std::int32_t IniFile::ReadInt(const char* file, const char* section, const char* key,
                              std::int32_t defaultValue) const
{
    const unsigned texts = TextsOf(file);
    return static_cast<std::int32_t>(
        GetPrivateProfileIntW(WideArg(section, texts), WideArg(key, texts), defaultValue, FileArg(file)));
}

bool IniFile::WriteStruct(const char* file, const char* key, const char* section, const ByteArray& bytes) const
{
    const unsigned texts = TextsOf(file);
    return WritePrivateProfileStructW(WideArg(section, texts), WideArg(key, texts), const_cast<std::uint8_t*>(BytesData(bytes)),
                                      static_cast<UINT>(bytes.size()), FileArg(file)) != FALSE;
}

ByteArray IniFile::ReadStruct(const char* file, const char* key, const char* section, std::int32_t size) const
{
    if (size <= 0)
        return {};
    ByteArray bytes(static_cast<std::size_t>(size), 0);
    const unsigned texts = TextsOf(file);
    if (!GetPrivateProfileStructW(WideArg(section, texts), WideArg(key, texts), bytes.data(), static_cast<UINT>(size),
                                  FileArg(file)))
        std::fill(bytes.begin(), bytes.end(), 0);
    return bytes;
}

bool IniFile::WriteWinIniSection(const char* section, const ByteArray& lines) const
{
    std::optional<std::wstring> units = SectionUnits(lines, kSystemTexts);
    if (!units || HasLineBreak(section))
        return false;
    return WriteProfileSectionW(WideArg(section, kSystemTexts), units->c_str()) != FALSE;
}

ByteArray IniFile::ReadWinIniSection(const char* section) const
{
    return SectionBytes(WinIniSection(section), kSystemTexts);
}

std::int32_t IniFile::GetWinIniKeysAndValues(const char* section, std::vector<std::string>& keys,
                                             std::vector<std::string>& values) const
{
    return SplitKeysAndValues(WinIniSection(section), keys, values, kSystemTexts);
}

std::int32_t IniFile::CountWinIniKeys(const char* section) const
{
    return static_cast<std::int32_t>(Parts(WinIniSection(section)).size());
}

std::string IniFile::ReadWinIniValue(const char* section, const char* key, const char* defaultText) const
{
    WideArg wideSection(section, kSystemTexts), wideKey(key, kSystemTexts), wideDefault(defaultText, kSystemTexts);
    std::wstring value = ReadWhole([&](wchar_t* buffer, DWORD units) {
        return GetProfileStringW(wideSection, wideKey, wideDefault, buffer, units);
    }, kWinIniValueUnits);
    return Narrow(value.data(), value.size(), kSystemTexts);
}

bool IniFile::WriteWinIniValue(const char* section, const char* key, const char* value) const
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return false;
    return WriteProfileStringW(WideArg(section, kSystemTexts), WideArg(key, kSystemTexts), WideArg(value, kSystemTexts)) !=
           FALSE;
}

std::int32_t IniFile::ReadWinIniInt(const char* section, const char* key, std::int32_t defaultValue) const
{
    return static_cast<std::int32_t>(
        GetProfileIntW(WideArg(section, kSystemTexts), WideArg(key, kSystemTexts), defaultValue));
}
