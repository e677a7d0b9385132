/*
 * Splits the bytes of an INI file into lines, each with its byte positions and its decoded text,
 * and answers from these. A lookup finds the section first and then the entry within its range of
 * lines. Edits leave the object as it is and return new bytes: they find their place by line,
 * encode just the new text and set it between the untouched bytes before and after. The free
 * functions at the end convert values to and from numbers and byte arrays, and cut lists to the
 * room of a read buffer.
 */
#include "core/IniText.h"

#include "core/CodePage.h"
#include "core/HexDigit.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

bool IsBlank(char16_t unit)
{
    // The range runs from tab to carriage return. U+001A, the Ctrl+Z that can end old text files,
    // is blank too, so that it does not become part of a value or an entry of its own.
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r') || unit == u'\x1A';
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string_view WithoutLeadingBlanks(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

char16_t FoldedAscii(char16_t unit)
{
    // Only A to Z are folded; names that differ in the case of an accented or Greek letter stay
    // different.
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool SameName(std::u16string_view one, std::u16string_view other)
{
    one = Trimmed(one);
    other = Trimmed(other);
    return one.size() == other.size() &&
           std::equal(one.begin(), one.end(), other.begin(), [](char16_t a, char16_t b) { return FoldedAscii(a) == FoldedAscii(b); });
}

// The section a header line names; nothing for another line.
std::optional<std::u16string_view> HeaderName(std::u16string_view line)
{
    line = Trimmed(line);
    const std::size_t close = line.find(u']');
    // The first "]" ends the name and the rest of the line is ignored: "[ a ] x" names "a". "[a"
    // without a bracket to close it is no header and is read as an entry, while "[]" is a header
    // with an empty name.
    if (line.empty() || line.front() != u'[' || close == std::u16string_view::npos)
        return std::nullopt;
    return Trimmed(line.substr(1, close - 1));
}

struct Entry {
    // Both views point into the line given to EntryOf and must not outlive it.
    std::u16string_view key;
    // Absent for a line without "=", but present and empty for "key=".
    std::optional<std::u16string_view> value;
};

Entry EntryOf(std::u16string_view line)
{
    // The first "=" divides the line: "a = b=c" has the key "a" and the value "b=c".
    const std::size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos)
        return {Trimmed(line), std::nullopt};
    return {Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))};
}

bool IsBlankLine(std::u16string_view line)
{
    return Trimmed(line).empty();
}

std::u16string Program(std::string_view text)
{
    return codepage::ToUtf16(text, codepage::kGbk);
}

std::string ProgramText(std::u16string_view text)
{
    // Cut at the first NUL, where a reader of NUL-ended text would stop anyway.
    return codepage::FromUtf16(text.substr(0, text.find(u'\0')), codepage::kGbk);
}

bool HasNonAscii(std::string_view bytes)
{
    // The cast is needed because char may be signed, and a byte from 0x80 up would then compare as
    // negative.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool IsWide(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LittleEndian || encoding == TextEncoding::Utf16BigEndian;
}


constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

IniText::IniText(std::string bytes, unsigned otherCodePage)
    : bytes_(std::move(bytes)), otherCodePage_(otherCodePage), guess_(GuessTextEncoding(bytes_, otherCodePage))
{
    const std::size_t width = IsWide(guess_.encoding) ? 2 : 1;
    const bool bigEndian = guess_.encoding == TextEncoding::Utf16BigEndian;
    const auto unitAt = [&](std::size_t at) -> char16_t {
        // In 8-bit text the bytes can be searched without decoding, since no later byte of a UTF-8
        // or code page 936 character equals CR or LF.
        if (width == 1)
            return static_cast<unsigned char>(bytes_[at]);
        const auto first = static_cast<unsigned char>(bytes_[at]), second = static_cast<unsigned char>(bytes_[at + 1]);
        return static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    // The lines are decoded by the guess made over the whole file, not one for each line. The mark
    // has been skipped already, so its size is 0 here.
    const TextEncodingGuess unmarked{guess_.encoding, 0, guess_.doubtful};
    std::size_t from = std::min(guess_.markSize, bytes_.size());
    while (from < bytes_.size()) {
        std::size_t to = from;
        // For "a=1", CR, LF, "b" the first line has from 0, to 3 and next 5, the second from 5, to
        // 6 and next 6. A line's text ends at `to` and its break at `next`; the two are equal just
        // for a last line without a break, which BreakBefore relies on.
        while (to + width <= bytes_.size() && unitAt(to) != u'\r' && unitAt(to) != u'\n')
            to += width;
        std::size_t next = to + width;
        if (next > bytes_.size())
            to = next = bytes_.size();  // the last line, without a break (and a UTF-16 file's odd byte)
        else if (unitAt(to) == u'\r' && next + width <= bytes_.size() && unitAt(next) == u'\n')
            next += width;
        lines_.push_back({from, to, next, ReadGuessedText(std::string_view(bytes_).substr(from, to - from), unmarked, otherCodePage)});
        from = next;
    }
}

std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const
{
    const std::optional<Section> found = FindSection(Program(section));
    const std::optional<std::size_t> line = found ? FindEntry(*found, Program(key)) : std::nullopt;
    if (!line)
        return std::nullopt;
    std::optional<std::u16string_view> value = EntryOf(lines_[*line].text).value;
    // A line with the key but no "=" counts as having no value, so the caller's default applies.
    if (!value)
        return std::nullopt;
    // One pair of equal quotes is taken off, which keeps blanks inside them: "' a '" gives " a ".
    // A single quote mark alone, or two different ones, stay.
    if (value->size() >= 2 && (value->front() == u'"' || value->front() == u'\'') && value->back() == value->front())
        value = value->substr(1, value->size() - 2);
    return ProgramText(*value);
}

std::vector<std::string> IniText::SectionLines(std::string_view section) const
{
    std::vector<std::string> lines;
    const std::optional<Section> found = FindSection(Program(section));
    for (std::size_t at = found ? found->first : 0; found && at < found->end; ++at) {
        const std::u16string_view text = lines_[at].text;
        // Blank lines and lines that begin with ";" are not entries.
        if (IsBlankLine(text) || Trimmed(text).front() == u';')
            continue;
        const Entry entry = EntryOf(text);
        // Put together from the trimmed parts, so "a = 1" is given as "a=1". Quotes around a value
        // stay here, unlike in Value.
        lines.push_back(entry.value ? ProgramText(std::u16string(entry.key) + u'=' + std::u16string(*entry.value))
                                    : ProgramText(entry.key));
    }
    return lines;
}

std::vector<std::string> IniText::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        const std::optional<std::u16string_view> name = HeaderName(line.text);
        // A name that heads two sections is listed twice, though lookups reach the first of them
        // only.
        if (name && !name->empty())
            names.push_back(ProgramText(*name));
    }
    return names;
}

std::optional<std::string> IniText::WithValue(std::string_view section, std::string_view key, std::string_view value) const
{
    const std::u16string wideKey = Program(key);
    // Blanks in front of a value are trimmed in reading, so they are not written either.
    const std::u16string wideValue(WithoutLeadingBlanks(Program(value)));
    const std::optional<Section> found = FindSection(Program(section));
    // The new section goes to the end of the file. An empty name does not get here, because
    // FindSection has an answer for it even in an empty file.
    if (!found) {
        return Replaced(lines_.size(), lines_.size(),
                        {u'[' + std::u16string(Trimmed(Program(section))) + u']',
                         std::u16string(Trimmed(wideKey)) + u'=' + wideValue});
    }
    if (const std::optional<std::size_t> at = FindEntry(*found, wideKey)) {
        const Line& line = lines_[*at];
        const Entry entry = EntryOf(line.text);
        // Returning the same bytes tells Store that there is nothing to write. The comparison
        // includes quotes, so "x" in quotes and a bare x are different values.
        if (entry.value && *entry.value == wideValue)
            return bytes_;
        const std::size_t equals = line.text.find(u'=');
        // The line keeps its own spelling up to the "=": setting "key" to "new" in "Key = old"
        // gives "Key =new". A line without "=" gets one.
        const std::u16string keyPart = equals == std::u16string::npos ? line.text + u'=' : line.text.substr(0, equals + 1);
        const std::optional<std::string> edited = Encoded(keyPart + wideValue);
        if (!edited)
            return std::nullopt;
        // The old line break lies after `to` and so stays as it was.
        return bytes_.substr(0, line.from) + *edited + bytes_.substr(line.to);
    }
    // A new entry goes after the section's last line that is not blank, so that blank lines before
    // the next header still separate the two sections.
    std::size_t after = found->first;
    for (std::size_t at = found->first; at < found->end; ++at) {
        if (!IsBlankLine(lines_[at].text))
            after = at + 1;
    }
    return Replaced(after, after, {std::u16string(Trimmed(wideKey)) + u'=' + wideValue});
}

std::string IniText::WithoutEntry(std::string_view section, std::string_view key) const
{
    const std::optional<Section> found = FindSection(Program(section));
    const std::optional<std::size_t> at = found ? FindEntry(*found, Program(key)) : std::nullopt;
    if (!at)
        return bytes_;
    // Cuts up to `next`, which takes the line's break along and leaves no blank line behind.
    return bytes_.substr(0, lines_[*at].from) + bytes_.substr(lines_[*at].next);
}

std::string IniText::WithoutSection(std::string_view section) const
{
    const std::optional<Section> found = FindSection(Program(section));
    if (!found)
        return bytes_;
    // The section without a name has no header line, and its cut begins after the file's mark,
    // which has to stay for the rest to be read rightly.
    const std::size_t from = found->header < lines_.size() ? lines_[found->header].from : std::min(guess_.markSize, bytes_.size());
    const std::size_t to = found->end < lines_.size() ? lines_[found->end].from : bytes_.size();
    return bytes_.substr(0, from) + bytes_.substr(to);
}

std::optional<std::string> IniText::WithSection(std::string_view section, const std::vector<std::string>& lines) const
{
    std::vector<std::u16string> entries;
    for (const std::string& line : lines) {
        const std::u16string text = Program(line);
        const std::size_t equals = text.find(u'=');
        // Lines without "=" are left out.
        if (equals != std::u16string::npos)
            entries.push_back(text.substr(0, equals + 1) + std::u16string(WithoutLeadingBlanks(std::u16string_view(text).substr(equals + 1))));
    }
    const std::optional<Section> found = FindSection(Program(section));
    // Everything between the header and the next one is replaced, comments and blank lines
    // included; the header itself stays.
    if (found)
        return Replaced(found->first, found->end, entries);
    // With no entries a missing section is not created.
    if (entries.empty())
        return bytes_;
    entries.insert(entries.begin(), u'[' + std::u16string(Trimmed(Program(section))) + u']');
    return Replaced(lines_.size(), lines_.size(), entries);
}

bool IniText::ReadsBack(const std::string& edited) const
{
    if (!HasNonAscii(edited))
        return true;
    // The new bytes are guessed at from the start, as the next reader will do. A few added
    // characters can tip the guess to another encoding or into doubt, and Store then turns to
    // UTF-16.
    const IniText again(edited, otherCodePage_);
    return again.EditEncoding() == EditEncoding() && !again.guess_.doubtful;
}

std::string IniText::InUtf16() const
{
    std::u16string text;
    for (const Line& line : lines_) {
        const TextEncodingGuess unmarked{guess_.encoding, 0};
        // The breaks are decoded from the bytes between `to` and `next`, so each line keeps the
        // kind it had.
        text += line.text + ReadGuessedText(std::string_view(bytes_).substr(line.to, line.next - line.to), unmarked, otherCodePage_);
    }
    return "\xFF\xFE" + *WriteInEncoding(text, TextEncoding::Utf16LittleEndian);
}

TextEncoding IniText::EditEncoding() const
{
    // A file of ASCII without a mark shows no encoding of its own, so text added to it goes in as
    // code page 936, the program's own.
    if ((guess_.markSize == 0 && !HasNonAscii(bytes_)) || guess_.encoding == TextEncoding::Neither)
        return TextEncoding::Gbk;
    return guess_.encoding;
}

std::optional<IniText::Section> IniText::FindSection(std::u16string_view name) const
{
    // The lines before the first header are the section without a name.
    std::optional<Section> found;
    // The header index past the last line means that there is no header. For the lines "[a]",
    // "x=1", "[b]" the section "a" has header 0, first 1 and end 2, while the nameless one has
    // header 3 and runs from 0 to 0.
    if (Trimmed(name).empty())
        found = Section{lines_.size(), 0, lines_.size()};
    for (std::size_t at = 0; at < lines_.size(); ++at) {
        const std::optional<std::u16string_view> header = HeaderName(lines_[at].text);
        if (!header)
            continue;
        // Tested before the name is compared, so that the next header ends the section even when
        // it repeats the name.
        if (found) {
            found->end = at;
            return found;
        }
        if (SameName(*header, name))
            found = Section{at, at + 1, lines_.size()};
    }
    return found;
}

std::optional<std::size_t> IniText::FindEntry(const Section& section, std::u16string_view key) const
{
    for (std::size_t at = section.first; at < section.end; ++at) {
        // Blank lines are passed over because their key is empty and would match an empty key
        // asked for.
        if (!IsBlankLine(lines_[at].text) && SameName(EntryOf(lines_[at].text).key, key))
            return at;
    }
    return std::nullopt;
}

std::optional<std::string> IniText::Encoded(std::u16string_view text) const
{
    return WriteInEncoding(text, EditEncoding(), otherCodePage_);
}

std::optional<std::string> IniText::Replaced(std::size_t from, std::size_t to, const std::vector<std::u16string>& lines) const
{
    // With `from` equal to `to` nothing is removed and the lines are put in before that one. An
    // index equal to the number of lines means the end of the file.
    std::string middle = BreakBefore(from);
    for (const std::u16string& line : lines) {
        const std::optional<std::string> text = Encoded(line + std::u16string(kLineBreak));
        // One line that cannot be encoded fails the whole edit, so that no part of it is written.
        if (!text)
            return std::nullopt;
        middle += *text;
    }
    const auto start = [&](std::size_t at) {
        return at < lines_.size() ? lines_[at].from : bytes_.size();
    };
    return bytes_.substr(0, start(from)) + middle + bytes_.substr(start(to));
}

std::string IniText::BreakBefore(std::size_t at) const
{
    // Without this, a line added after a last line "b" that has no break would run on from it, as
    // in "bc=1".
    if (at == 0 || at > lines_.size() || lines_[at - 1].next != lines_[at - 1].to)
        return {};
    return *Encoded(kLineBreak);
}

std::int32_t ProfileInt(std::string_view value, std::int32_t defaultValue)
{
    const std::u16string text = Program(value);
    // Only an empty value gives the default; a text that is no number, such as "abc", gives 0.
    if (text.empty())
        return defaultValue;
    std::size_t at = 0;
    while (at < text.size() && text[at] <= u' ')
        ++at;
    const bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    unsigned base = 10;
    if (at + 1 < text.size() && text[at] == u'0') {
        const char16_t prefix = FoldedAscii(text[at + 1]);
        // "0x1F" is 31, "0o17" is 15 and "0b101" is 5. A zero in front alone changes nothing:
        // "010" is 10.
        base = prefix == u'x' ? 16 : prefix == u'o' ? 8 : prefix == u'b' ? 2 : 10;
        if (base != 10)
            at += 2;
    }
    std::uint32_t total = 0;
    // For a character that is no digit the -1 becomes the largest unsigned number, so it ends the
    // loop just as a digit too large for the base does: "12ab" is 12.
    for (; at < text.size() && static_cast<unsigned>(HexDigitValue(text[at])) < base; ++at)
        total = total * base + static_cast<std::uint32_t>(HexDigitValue(text[at]));
    // Unsigned arithmetic wraps where signed would overflow: "4294967295" gives -1.
    return static_cast<std::int32_t>(negative ? 0u - total : total);
}

std::string ProfileStructText(const ByteArray& bytes)
{
    std::string text;
    unsigned sum = 0;
    for (std::uint8_t byte : bytes) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
        sum += byte;
    }
    // The checksum is the low 8 bits of the sum: the bytes 01 and FF add up to 0x100 and are
    // written "01FF00".
    text += kHexDigits[(sum >> 4) & 0xF];
    text += kHexDigits[sum & 0xF];
    return text;
}

std::optional<ByteArray> ProfileStructBytes(std::string_view text, std::size_t size)
{
    // Two digits of the text are the checksum, so 6 characters answer a size of 2, and not one of
    // 1 or 3.
    if (text.size() < 2 || (text.size() - 2) / 2 != size)
        return std::nullopt;
    // Done before any byte is put together, so that byteAt meets no -1.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(static_cast<unsigned char>(c)) >= 0; }))
        return std::nullopt;
    const auto byteAt = [&](std::size_t at) {
        return static_cast<std::uint8_t>(HexDigitValue(static_cast<unsigned char>(text[at])) << 4 |
                                         HexDigitValue(static_cast<unsigned char>(text[at + 1])));
    };
    ByteArray bytes;
    unsigned sum = 0;
    for (std::size_t at = 0; at < size; ++at) {
        bytes.push_back(byteAt(2 * at));
        sum += bytes.back();
    }
    if (byteAt(text.size() - 2) != (sum & 0xFF))
        return std::nullopt;
    return bytes;
}

std::vector<std::string> CutToReadBuffer(std::vector<std::string> parts, std::size_t room)
{
    // `room` must be at least 2. With room 8, "abc", "defg" and "h" leave 7, then 3, so the second
    // is cut to "de" and the third dropped: 4 + 3 + 1 = 8.
    std::size_t left = room - 1;  // the final NUL
    for (std::size_t at = 0; at < parts.size(); ++at) {
        if (parts[at].size() + 1 < left) {
            left -= parts[at].size() + 1;
            continue;
        }
        // This part has at least left - 1 bytes, so the resize can shorten it but not lengthen it.
        parts[at].resize(left - 1);
        // A part cut down to nothing is dropped, since an empty one would read as the end of the
        // list.
        parts.resize(parts[at].empty() ? at : at + 1);
        break;
    }
    return parts;
}
