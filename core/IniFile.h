// INI files through the system's profile functions, by file, section and key, and the system's
// "win.ini". Texts are the program's 8-bit text (code page 936). In a file of 8-bit text they
// pass through as the system's 8-bit profile functions pass them, so the file holds the bytes
// written and a read gives back the bytes in the file, on a system of code page 936 as on one of
// a single-byte code page. A file an editor saved with a UTF-8 or UTF-16 mark the system reads as
// Unicode: its texts are converted from and to code page 936 on every system. File
// names are converted from code page 936, as every path is. A null text is an omitted one (a
// null value deletes a key, a null key a section). Section contents are byte arrays of NUL-ended
// lines.
#pragma once

#include "core/ByteArray.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The code page the texts of a file beginning with these bytes are converted with: 936 after a
// UTF-8 or UTF-16 mark, else the given one of 8-bit files.
unsigned IniTextCodePage(std::string_view fileHead, unsigned eightBitTexts);

class IniFile {
public:
    // Writes refuse texts holding CR or LF: they would create keys or sections.
    bool WriteSection(const char* file, const char* section, const ByteArray& lines) const;
    // The section's lines with their NULs, without the final one.
    ByteArray ReadSection(const char* file, const char* section) const;
    // `names` is emptied first; the count.
    std::int32_t GetSectionNames(const char* file, std::vector<std::string>& names) const;
    std::int32_t CountSections(const char* file) const;
    bool DeleteSection(const char* file, const char* section) const;
    // The whole value; the default when the key is missing, empty without one.
    std::string ReadValue(const char* file, const char* section, const char* key,
                          const char* defaultText = nullptr) const;
    bool WriteValue(const char* file, const char* section, const char* key = nullptr,
                    const char* value = nullptr) const;
    bool DeleteKey(const char* file, const char* section, const char* key) const;
    // Appends each line's key and value (cut at the first "="; a line without one has an
    // empty key) to the two arrays; the number of lines.
    std::int32_t GetKeysAndValues(const char* file, const char* section, std::vector<std::string>& keys,
                                  std::vector<std::string>& values) const;
    std::int32_t CountKeys(const char* file, const char* section) const;
    std::int32_t ReadInt(const char* file, const char* section, const char* key, std::int32_t defaultValue = 0) const;
    // The struct pair takes the key before the section.
    bool WriteStruct(const char* file, const char* key, const char* section, const ByteArray& bytes) const;
    // `size` bytes, zeros where nothing was read; empty for a size of 0 or less.
    ByteArray ReadStruct(const char* file, const char* key, const char* section, std::int32_t size) const;

    bool WriteWinIniSection(const char* section, const ByteArray& lines) const;
    ByteArray ReadWinIniSection(const char* section) const;
    std::int32_t GetWinIniKeysAndValues(const char* section, std::vector<std::string>& keys,
                                        std::vector<std::string>& values) const;
    std::int32_t CountWinIniKeys(const char* section) const;
    std::string ReadWinIniValue(const char* section, const char* key, const char* defaultText = nullptr) const;
    bool WriteWinIniValue(const char* section, const char* key, const char* value) const;
    std::int32_t ReadWinIniInt(const char* section, const char* key, std::int32_t defaultValue = 0) const;
};
