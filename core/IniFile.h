// INI files by file, section and key, and the system's "win.ini". Texts are the program's 8-bit
// text (code page 936). A named file is read whole at each operation and read as IniText reads
// it, in the encoding guessed over the whole file (on a system of another code page than 936,
// that code page is one it may be in); its writes change their own lines only, in the file's
// encoding, and put the new file in its place whole. Where that encoding cannot hold a write, or
// the file would no longer read surely in it, the file is written anew in UTF-16 with its mark
// (which every reader of INI files takes), a file whose reading is in doubt first copied beside
// itself (KeptFilePath "doubted"). A file that is there but cannot be read whole reads as empty
// and takes no write. "win.ini" goes through the system's profile functions. File names are
// converted from code page 936, as every path is. A null text is an omitted one (a null value
// deletes a key, a null key a section). Section contents are byte arrays of NUL-ended lines.
#pragma once

#include "core/ByteArray.h"
#include "core/IniText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One read of a file for many reads of its values, each as IniFile::ReadValue gave it then.
class IniSnapshot {
public:
    std::string ReadValue(const char* section, const char* key, const char* defaultText = nullptr) const;

private:
    friend class IniFile;
    explicit IniSnapshot(IniText text) : text_(std::move(text)) {}
    IniText text_;
};

class IniFile {
public:
    IniSnapshot Snapshot(const char* file) const;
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
