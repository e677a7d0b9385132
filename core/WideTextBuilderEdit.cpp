// Search, replace, slicing, trimming, numbers and splitting of WideTextBuilder.
#include "core/WideTextBuilder.h"

#include "core/TextConvert.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <cwchar>

namespace {

// WideView stops at the first NUL unit. The copy gives the shell searches the terminated string
// they need and keeps an argument apart from the buffer being edited. The cast relies on wchar_t
// being 16 bits wide on Windows.
std::wstring CopyOfUnits(const ByteArray& wide)
{
    std::u16string_view units = WideView(wide);
    return std::wstring(reinterpret_cast<const wchar_t*>(units.data()), units.size());
}

std::wstring CopyOfUnits(const char* text)
{
    return CopyOfUnits(TextToWide(text));
}

// The last occurrence of `needle` that begins before `end` and lies inside the text, as the
// shell's backward search finds it (the case-sensitive one is missing on some systems).
const wchar_t* LastBefore(const wchar_t* text, const wchar_t* end, const wchar_t* needle)
{
    std::size_t size = std::wcslen(needle);
    const wchar_t* last = nullptr;
    // `end` limits only where a match begins, so a match may run past it: in "abab" with needle
    // "ab", an end at 3 finds index 2 and an end at 2 finds index 0. wcsncmp stops at the
    // terminating NUL, so nothing behind the text is compared.
    for (const wchar_t* at = text; at < end && *at; ++at)
        if (std::wcsncmp(at, needle, size) == 0)
            last = at;
    return last;
}

}  // namespace

// All forward searches end here. The answer counts from the beginning of the text, not from
// `start`: "bc" in "abcabc" from 2 gives 4. A start equal to the length is accepted and lands on
// the terminator, where nothing is found.
std::int32_t WideTextBuilder::Find(const std::wstring& needle, std::int32_t start, bool ignoreCase) const
{
    if (!HasBuffer() || needle.empty() || start < 0 || start > block_->length_)
        return -1;
    const wchar_t* text = block_->buffer_;
    const wchar_t* found = ignoreCase ? StrStrIW(text + start, needle.c_str()) : StrStrW(text + start, needle.c_str());
    return found ? static_cast<std::int32_t>(found - text) : -1;
}

std::int32_t WideTextBuilder::FindWideBytes(const ByteArray& needle, std::int32_t start, bool ignoreCase) const
{
    return Find(CopyOfUnits(needle), start, ignoreCase);
}

std::int32_t WideTextBuilder::FindText(const char* needle, std::int32_t start, bool ignoreCase) const
{
    return Find(CopyOfUnits(needle), start, ignoreCase);
}

std::int32_t WideTextBuilder::FindBuilder(const WideTextBuilder& needle, std::int32_t start, bool ignoreCase) const
{
    return Find(needle.Units(), start, ignoreCase);
}

std::int32_t WideTextBuilder::FindLast(const std::wstring& needle, std::optional<std::int32_t> start,
                                       bool ignoreCase) const
{
    if (!HasBuffer() || needle.empty())
        return -1;
    // Without a start the whole text is searched. A start of 0 finds nothing, because no match can
    // begin before it.
    std::int32_t from = start.value_or(block_->length_);
    if (from < 0 || from > block_->length_)
        return -1;
    const wchar_t* text = block_->buffer_;
    const wchar_t* found = ignoreCase ? StrRStrIW(text, text + from, needle.c_str())
                                      : LastBefore(text, text + from, needle.c_str());
    return found ? static_cast<std::int32_t>(found - text) : -1;
}

std::int32_t WideTextBuilder::FindLastWideBytes(const ByteArray& needle, std::optional<std::int32_t> start,
                                                bool ignoreCase) const
{
    return FindLast(CopyOfUnits(needle), start, ignoreCase);
}

std::int32_t WideTextBuilder::FindLastText(const char* needle, std::optional<std::int32_t> start,
                                           bool ignoreCase) const
{
    return FindLast(CopyOfUnits(needle), start, ignoreCase);
}

std::int32_t WideTextBuilder::FindLastBuilder(const WideTextBuilder& needle, std::optional<std::int32_t> start,
                                              bool ignoreCase) const
{
    return FindLast(needle.Units(), start, ignoreCase);
}

// Replaces in place: make room, shift the tail, then write the replacement. For "abcdef", start 1,
// count 3 and "XY", the tail "ef" moves from 4 to 3 and the text becomes "aXYef", length 5.
int WideTextBuilder::ReplaceRange(std::int32_t start, std::int32_t count, const std::wstring& replacement)
{
    if (!HasBuffer() || start < 0 || start > block_->length_)
        return 0;
    std::int32_t length = block_->length_;
    // Comparing with the remaining length avoids the overflow that start + count could cause.
    if (count < 0 || count > length - start)
        count = length - start;
    auto added = static_cast<std::int32_t>(replacement.size());
    // The request ignores the `count` units that go away, so it is an upper bound in bytes,
    // terminator included. The 64-bit sum cannot overflow for long texts.
    if (!MakeRoom(block_, 2 * (static_cast<std::int64_t>(length) + added) + 2, added))
        return 0;
    // Fetched only after MakeRoom, which may have replaced the buffer.
    wchar_t* buffer = block_->buffer_;
    // The tail must move before the replacement is written, or a longer replacement would
    // overwrite it. Source and target can overlap, hence memmove.
    std::memmove(buffer + start + added, buffer + start + count,
                 static_cast<std::size_t>(length - start - count) * 2);
    if (added > 0)
        std::memcpy(buffer + start, replacement.data(), static_cast<std::size_t>(added) * 2);
    std::int32_t newLength = length - count + added;
    // Clears what a shorter text leaves behind, which also terminates it. A text that grows gets
    // no terminator written here, so it depends on the units behind the text being zero already;
    // keep them so.
    if (newLength < length)
        std::memset(buffer + newLength, 0, static_cast<std::size_t>(length - newLength) * 2);
    block_->length_ = newLength;
    return 1;
}

int WideTextBuilder::ReplaceRangeWideBytes(std::int32_t start, std::int32_t count, const ByteArray& replacement)
{
    return ReplaceRange(start, count, CopyOfUnits(replacement));
}

int WideTextBuilder::ReplaceRangeText(std::int32_t start, std::int32_t count, const char* replacement)
{
    return ReplaceRange(start, count, CopyOfUnits(replacement));
}

int WideTextBuilder::ReplaceRangeBuilder(std::int32_t start, std::int32_t count, const WideTextBuilder& replacement)
{
    return ReplaceRange(start, count, replacement.Units());
}

// Collects all matches in the unchanged text first, then builds the result in a new buffer.
// Replacements are therefore not searched again, and a failure before the swap leaves the text as
// it was.
int WideTextBuilder::ReplaceAll(const std::wstring& find, const std::wstring& replacement, std::int32_t start,
                                std::int32_t limit, bool ignoreCase)
{
    if (!HasBuffer() || limit < 0 || start < 0 || start > block_->length_ || find.empty())
        return 0;
    const wchar_t* text = block_->buffer_;
    auto search = [&](const wchar_t* from) {
        return ignoreCase ? StrStrIW(from, find.c_str()) : StrStrW(from, find.c_str());
    };
    std::vector<const wchar_t*> found;
    // Continuing behind the whole match keeps matches from overlapping: "aa" is found once in
    // "aaa".
    for (const wchar_t* at = search(text + start); at; at = search(at + find.size())) {
        found.push_back(at);
        if (limit != 0 && found.size() == static_cast<std::size_t>(limit))
            break;
    }
    if (found.empty())
        return 0;
    std::int64_t length = block_->length_;
    // Signed arithmetic, since the difference is negative when the replacement is shorter than the
    // search text.
    std::int64_t grown = static_cast<std::int64_t>(found.size()) *
                         (static_cast<std::int64_t>(replacement.size()) - static_cast<std::int64_t>(find.size()));
    // Bytes for the new text and its terminator. "a-b-c" with "-" replaced by "::" has two
    // matches, grows by 2 and needs 2 * (5 + 2) + 2 = 16. A shrinking text still gets room for its
    // old length.
    std::int64_t capacity = 2 * (length + (grown > 0 ? grown : 0)) + 2;
    if (capacity > INT32_MAX)
        return 0;
    auto* buffer = static_cast<wchar_t*>(ProcessHeapAlloc(static_cast<std::size_t>(capacity)));
    if (!buffer)
        return 0;
    wchar_t* out = buffer;
    const wchar_t* from = text;
    // Each round copies the gap before a match, then the replacement, and steps over the matched
    // units.
    for (const wchar_t* at : found) {
        out = std::wmemcpy(out, from, static_cast<std::size_t>(at - from)) + (at - from);
        out = std::wmemcpy(out, replacement.data(), replacement.size()) + replacement.size();
        from = at + find.size();
    }
    // Copies the rest behind the last match without a terminator; the wcslen below needs the new
    // memory to arrive zeroed.
    std::wmemcpy(out, from, static_cast<std::size_t>(text + length - from));
    // The old buffer can go only now, because `text` and the pointers in `found` point into it.
    ProcessHeapFree(block_->buffer_);
    block_->buffer_ = buffer;
    block_->capacity_ = static_cast<std::int32_t>(capacity);
    block_->length_ = static_cast<std::int32_t>(std::wcslen(buffer));
    return 1;
}

int WideTextBuilder::ReplaceAllWideBytes(const ByteArray& find, const ByteArray& replacement, std::int32_t start,
                                         std::int32_t limit, bool ignoreCase)
{
    return ReplaceAll(CopyOfUnits(find), CopyOfUnits(replacement), start, limit, ignoreCase);
}

int WideTextBuilder::ReplaceAllText(const char* find, const char* replacement, std::int32_t start,
                                    std::int32_t limit, bool ignoreCase)
{
    return ReplaceAll(CopyOfUnits(find), CopyOfUnits(replacement), start, limit, ignoreCase);
}

int WideTextBuilder::ReplaceAllBuilder(const WideTextBuilder& find, const WideTextBuilder& replacement,
                                       std::int32_t start, std::int32_t limit, bool ignoreCase)
{
    return ReplaceAll(find.Units(), replacement.Units(), start, limit, ignoreCase);
}

WideTextBuilder WideTextBuilder::Mid(std::int32_t start, std::int32_t count) const
{
    if (!HasBuffer() || start < 0 || start > block_->length_)
        return {};
    // Mid(4, 5) of a six-unit text takes the last 2 units.
    if (count < 0 || count > block_->length_ - start)
        count = block_->length_ - start;
    WideTextBuilder slice = Holding(WideTextBlockNew(count));
    if (!slice.block_ || !WideTextBlockAppend(slice.block_, block_->buffer_ + start, count))
        return {};
    return slice;
}

WideTextBuilder WideTextBuilder::Left(std::int32_t count) const
{
    return Mid(0, count);
}

WideTextBuilder WideTextBuilder::Right(std::int32_t count) const
{
    // Right(2) of five units starts at 3. Right(8) would start at -3, so it starts at 0 and Mid
    // shortens the count, giving the whole text.
    std::int32_t start = Length() - count;
    return Mid(start < 0 ? 0 : start, count);
}

int WideTextBuilder::Trim(const std::wstring& set)
{
    if (!HasBuffer())
        return 0;
    std::int32_t oldLength = block_->length_;
    // Works in place and moves the remaining text to the front of the buffer, so the length has to
    // be counted again.
    StrTrimW(block_->buffer_, set.c_str());
    auto length = static_cast<std::int32_t>(wcsnlen(block_->buffer_, static_cast<std::size_t>(oldLength)));
    // Zeroes the units the trim gave up, as ReplaceRange does: "  ab " goes from length 5 to 2,
    // and units 2 to 4 are cleared.
    std::memset(block_->buffer_ + length, 0, static_cast<std::size_t>(oldLength - length) * 2);
    block_->length_ = length;
    return 1;
}

int WideTextBuilder::TrimWideBytes(const ByteArray& set)
{
    // An array without bytes answers 0, while an empty set in the other forms still runs the trim
    // and answers 1 if there is a buffer.
    return set.empty() ? 0 : Trim(CopyOfUnits(set));
}

int WideTextBuilder::TrimText(const char* set)
{
    return Trim(CopyOfUnits(set));
}

int WideTextBuilder::TrimBuilder(const WideTextBuilder& set)
{
    return Trim(set.Units());
}

int WideTextBuilder::TrimSpaces()
{
    return Trim(L" ");
}

std::int32_t WideTextBuilder::ToInt(bool hexadecimal) const
{
    int value = 0;
    // With the flag, "0x1F" gives 31 while "10" is still read as decimal 10. The answer 0 can mean
    // either a zero or no number.
    if (!HasBuffer() || !StrToIntExW(block_->buffer_, hexadecimal ? STIF_SUPPORT_HEX : STIF_DEFAULT, &value))
        return 0;
    return value;
}

// The caller must have checked that there is a buffer. "a,,b" split at "," gives {0,1} and {3,1},
// with {2,0} between them when empty pieces are kept.
std::vector<WideTextBuilder::Piece> WideTextBuilder::Pieces(const std::wstring& separator, bool skipEmpty) const
{
    const wchar_t* text = block_->buffer_;
    std::int32_t length = block_->length_;
    const wchar_t* at = separator.empty() ? nullptr : StrStrW(text, separator.c_str());
    if (!at)
        return {{0, length}};
    std::vector<Piece> pieces;
    std::int32_t piece = 0;
    for (; at; at = StrStrW(text + piece, separator.c_str())) {
        auto found = static_cast<std::int32_t>(at - text);
        if (found != piece || !skipEmpty)
            pieces.push_back({piece, found - piece});
        piece = found + static_cast<std::int32_t>(separator.size());
    }
    // The piece behind the last separator. It is empty when the text ends with one, as in "a,".
    if (!(skipEmpty && piece == length))
        pieces.push_back({piece, length - piece});
    return pieces;
}

std::int32_t WideTextBuilder::SplitByBuilder(const WideTextBuilder& separator, std::vector<WideTextBuilder>& pieces,
                                             bool skipEmpty) const
{
    if (!HasBuffer() || !separator.block_)
        return 0;
    // Collected aside because `pieces` may hold this builder or the separator, both still needed
    // until the last piece is cut.
    std::vector<WideTextBuilder> result;
    for (const Piece& piece : Pieces(separator.Units(), skipEmpty))
        result.push_back(Mid(piece.start, piece.count));
    pieces = std::move(result);
    return static_cast<std::int32_t>(pieces.size());
}

std::int32_t WideTextBuilder::SplitByWideBytes(const ByteArray& separator, std::vector<ByteArray>& pieces,
                                               bool skipEmpty) const
{
    if (!HasBuffer() || separator.empty())
        return 0;
    // The separator is copied and the pieces are located before the first push, so growing
    // `pieces` cannot disturb a separator stored in it.
    for (const Piece& piece : Pieces(CopyOfUnits(separator), skipEmpty))
        pieces.push_back(WideBytes({reinterpret_cast<const char16_t*>(block_->buffer_) + piece.start,
                                    static_cast<std::size_t>(piece.count)}));
    return static_cast<std::int32_t>(pieces.size());
}

std::int32_t WideTextBuilder::SplitByText(const char* separator, std::vector<std::string>& pieces,
                                          bool skipEmpty) const
{
    if (!HasBuffer() || !separator)
        return 0;
    // Pieces are located in UTF-16 and converted one by one, so a separator cannot match in the
    // middle of a double-byte character.
    for (const Piece& piece : Pieces(CopyOfUnits(separator), skipEmpty))
        pieces.push_back(codepage::FromUtf16(
            {reinterpret_cast<const char16_t*>(block_->buffer_) + piece.start, static_cast<std::size_t>(piece.count)}));
    return static_cast<std::int32_t>(pieces.size());
}
