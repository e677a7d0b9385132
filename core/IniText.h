// An INI file's text as the system's profile functions read it, and their edits, on the file's
// own bytes: the encoding is guessed once over the whole file (GuessTextEncoding), every line
// keeps its bytes, and an edit changes its own lines only, in the file's encoding. Names and
// values are the program's 8-bit text (code page 936); a character that code page lacks reads
// as "?".
//
// Lines end at CR, LF or CR LF. A line whose text, trimmed, begins with "[" and holds a "]"
// opens the section named by what lies between them, trimmed. Any other line that is not blank
// is an entry of the section above it ("" before the first): its key is the text before its
// first "=" (all of it without one) and its value the text after, both trimmed. Trimming takes
// ASCII white space and ^Z; names compare trimmed and without regard to ASCII case, and only
// the first section of a name and the first entry of a key count.
#pragma once

#include "core/ByteArray.h"
#include "core/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniText {
public:
    // `otherCodePage` as GuessTextEncoding takes it: the system's where that is not 936.
    IniText(std::string bytes, unsigned otherCodePage);

    const std::string& Bytes() const { return bytes_; }
    const TextEncodingGuess& Guess() const { return guess_; }

    // The entry's value with one pair of like quotes around it dropped, up to a NUL; nothing
    // for a missing entry or one without "=".
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The section's entries but comments (";" first): key "=" value, or the key of one
    // without "=".
    std::vector<std::string> SectionLines(std::string_view section) const;
    // Every section's name but empty ones, in file order.
    std::vector<std::string> SectionNames() const;

    // The file's bytes after an edit; the same bytes when it changes nothing. Nothing when the
    // file's encoding cannot hold the new text (a file of only ASCII is in 936).
    //
    // Sets the entry's value (leading white space dropped): its line keeps all up to its "=";
    // a new entry follows the section's last line that is not blank, a new section ends the
    // file.
    std::optional<std::string> WithValue(std::string_view section, std::string_view key, std::string_view value) const;
    std::string WithoutEntry(std::string_view section, std::string_view key) const;
    // The section's header and every line up to the next section.
    std::string WithoutSection(std::string_view section) const;
    // The section's lines after its header replaced by the given ones that hold "=" (keys
    // kept as given, values without leading white space); a new section ends the file.
    std::optional<std::string> WithSection(std::string_view section, const std::vector<std::string>& lines) const;

    // Whether the bytes of an edit read back in this file's encoding, and surely.
    bool ReadsBack(const std::string& edited) const;
    // The whole text in UTF-16 with its mark, each line as this file reads it, for an edit its
    // own encoding cannot take.
    std::string InUtf16() const;

private:
    struct Line {
        std::size_t from;  // the line's bytes
        std::size_t to;    // the end of its text, where its line break begins
        std::size_t next;  // after its line break
        std::u16string text;
    };
    struct Section {
        std::size_t header;  // lines.size() for the part before any header
        std::size_t first;   // the first line after the header
        std::size_t end;     // the next header, or lines.size()
    };

    TextEncoding EditEncoding() const;
    std::optional<Section> FindSection(std::u16string_view name) const;
    std::optional<std::size_t> FindEntry(const Section& section, std::u16string_view key) const;
    std::optional<std::string> Encoded(std::u16string_view text) const;
    // The bytes with lines [from, to) replaced by `lines`, each ended by CR LF.
    std::optional<std::string> Replaced(std::size_t from, std::size_t to, const std::vector<std::u16string>& lines) const;
    // Where a line put before line `at` begins; a line break first when the line before has none.
    std::string BreakBefore(std::size_t at) const;

    std::string bytes_;
    unsigned otherCodePage_;
    TextEncodingGuess guess_;
    std::vector<Line> lines_;
};

// What the profile functions make of a value read as a number: white space, a sign, then
// digits of the base its prefix names ("0x" 16, "0o" 8, "0b" 2, else 10) up to the first
// other character, the number kept to 32 bits; the default for an empty value.
std::int32_t ProfileInt(std::string_view value, std::int32_t defaultValue);
// A struct as the profile functions write it: two capital hexadecimal digits per byte, then
// the low byte of their sum.
std::string ProfileStructText(const ByteArray& bytes);
// The bytes of such a text of exactly `size` bytes with a right sum; nothing else.
std::optional<ByteArray> ProfileStructBytes(std::string_view text, std::size_t size);
// A list as the profile functions fill a read buffer of `room` bytes: the parts that fit with
// their NULs and the final NUL, the first one that does not cut to the room left.
std::vector<std::string> CutToReadBuffer(std::vector<std::string> parts, std::size_t room);
