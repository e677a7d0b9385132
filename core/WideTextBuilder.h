// A growable UTF-16 text edited in place. Texts come in three forms, one method each: 8-bit
// text (code page 936), a UTF-16 byte array (its units up to the first NUL unit) and another
// builder (its current text). Copies of a builder share its block; the methods that hand out
// a new builder give it a block of its own. Positions, lengths and counts are in units.
#pragma once

#include "core/ByteArray.h"
#include "core/WideTextBlock.h"

#include <windows.h>
// The common dialogs' FindText macro would rename the method below.
#undef FindText

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class WideTextBuilder {
public:
    static constexpr std::int32_t kDefaultCapacity = 11;

    WideTextBuilder() = default;
    ~WideTextBuilder();
    WideTextBuilder(const WideTextBuilder& other);
    WideTextBuilder& operator=(const WideTextBuilder& other);
    WideTextBuilder(WideTextBuilder&& other) noexcept;
    WideTextBuilder& operator=(WideTextBuilder&& other) noexcept;

    // Storage.
    WideTextBlock* Block() const { return block_; }
    // Holds `block` (adding a reference) in place of the current one; null changes nothing.
    void Attach(WideTextBlock* block);
    // A new empty block of `capacity` bytes (0 becomes 12); 0 when none could be made.
    int Create(std::int32_t capacity = kDefaultCapacity);

    // Appending: 1 when appended, 0 when not. Each makes a block on first use.
    int AppendResourceString(unsigned id, std::int32_t maxUnits);
    // Up to the NUL when no count is given; a null address or a negative count appends nothing.
    int AppendWide(const wchar_t* units, std::optional<std::int32_t> count = std::nullopt);
    // `byteCount` bytes (default: up to the NUL) converted from `codePage`; 0 bytes answer 0.
    int AppendMultiByte(const char* bytes, std::optional<std::int32_t> byteCount = std::nullopt,
                        unsigned codePage = 936);
    int AppendText(const char* text);
    int AppendWideBytes(const ByteArray& wide);
    // 0 when the other has no block.
    int AppendBuilder(const WideTextBuilder& other);
    // The same, each followed by CR LF.
    int AppendTextLine(const char* text);
    int AppendWideBytesLine(const ByteArray& wide);
    // Appends the other's text (nothing when it has none) and CR LF; 1.
    int AppendBuilderLine(const WideTextBuilder& other);
    int AppendInt(std::int32_t value);

    // Inserting at a unit position; a position below 0 or past the length appends.
    int InsertText(std::int32_t position, const char* text);
    int InsertWideBytes(std::int32_t position, const ByteArray& wide);
    // 0 when the other has no block.
    int InsertBuilder(std::int32_t position, const WideTextBuilder& other);

    // Output and state; these make no block.
    std::string ToText() const;
    // The units and a NUL unit; 00 00 without a block, empty for a block without a buffer.
    ByteArray ToWideBytes() const;
    // Valid until the next change; null without a block or buffer.
    const wchar_t* Pointer() const;
    void Clear();
    void Free();

    // Units. An index must lie inside the buffer; SetUnit writes only inside the text, so the
    // terminating unit always stays.
    int AppendUnit(wchar_t unit);
    std::uint16_t UnitAt(std::int32_t index) const;
    int SetUnit(std::int32_t index, wchar_t unit);

    // Case-insensitive comparison by the user's locale: below 0, 0 or above 0; 0 without a
    // block, -1 for a block without a buffer.
    int CompareText(const char* text) const;
    int CompareWideBytes(const ByteArray& wide) const;
    int CompareBuilder(const WideTextBuilder& other) const;
    std::int32_t Length() const;

    // New builders; empty (no block) when this one has no text buffer.
    WideTextBuilder Copy() const;
    WideTextBuilder UpperCopy() const;
    WideTextBuilder LowerCopy() const;
    WideTextBuilder FullWidthCopy() const;
    WideTextBuilder HalfWidthCopy() const;

    // Search: the index of the first occurrence at or after `start`, or -1 (also for a start
    // outside 0 to the length, an empty needle or no text).
    std::int32_t FindWideBytes(const ByteArray& needle, std::int32_t start = 0, bool ignoreCase = false) const;
    std::int32_t FindText(const char* needle, std::int32_t start = 0, bool ignoreCase = false) const;
    std::int32_t FindBuilder(const WideTextBuilder& needle, std::int32_t start = 0,
                             bool ignoreCase = false) const;
    // The index of the last occurrence that begins before `start` (default: the length), or -1.
    std::int32_t FindLastWideBytes(const ByteArray& needle, std::optional<std::int32_t> start = std::nullopt,
                                   bool ignoreCase = false) const;
    std::int32_t FindLastText(const char* needle, std::optional<std::int32_t> start = std::nullopt,
                              bool ignoreCase = false) const;
    std::int32_t FindLastBuilder(const WideTextBuilder& needle, std::optional<std::int32_t> start = std::nullopt,
                                 bool ignoreCase = false) const;

    // Replaces `count` units from `start` (a negative or overlong count: the rest); 0 when the
    // start lies outside 0 to the length, there is no text or no room could be made.
    int ReplaceRangeWideBytes(std::int32_t start, std::int32_t count, const ByteArray& replacement);
    int ReplaceRangeText(std::int32_t start, std::int32_t count, const char* replacement);
    int ReplaceRangeBuilder(std::int32_t start, std::int32_t count, const WideTextBuilder& replacement);
    // Replaces non-overlapping occurrences from `start`, at most `limit` of them (0: all); 1 when
    // at least one was replaced.
    int ReplaceAllWideBytes(const ByteArray& find, const ByteArray& replacement, std::int32_t start = 0,
                            std::int32_t limit = 0, bool ignoreCase = true);
    int ReplaceAllText(const char* find, const char* replacement, std::int32_t start = 0,
                       std::int32_t limit = 0, bool ignoreCase = true);
    int ReplaceAllBuilder(const WideTextBuilder& find, const WideTextBuilder& replacement,
                          std::int32_t start = 0, std::int32_t limit = 0, bool ignoreCase = true);

    // Slices in new builders; empty (no block) for a start out of range or no text. A count
    // below 0 or past the end takes the rest.
    WideTextBuilder Mid(std::int32_t start, std::int32_t count) const;
    WideTextBuilder Left(std::int32_t count) const;
    WideTextBuilder Right(std::int32_t count) const;

    // Removes leading and trailing units of the set; 1 when the trim ran.
    int TrimWideBytes(const ByteArray& set);
    int TrimText(const char* set);
    int TrimBuilder(const WideTextBuilder& set);
    // Only U+0020; tabs and line breaks stay.
    int TrimSpaces();
    // The number the system reads from the text; 0 when none.
    std::int32_t ToInt(bool hexadecimal = false) const;

    // Splitting at every occurrence of a separator (case-sensitive), empty pieces skipped when
    // `skipEmpty`. A text without the separator, or with an empty one, is one piece; with no
    // separator at all (a builder without a block, a byte array without bytes, a null text) the
    // answer is 0 and nothing changes. SplitByBuilder replaces `pieces` and answers their
    // number; the others append and answer the array's new size.
    std::int32_t SplitByBuilder(const WideTextBuilder& separator, std::vector<WideTextBuilder>& pieces,
                                bool skipEmpty = true) const;
    std::int32_t SplitByWideBytes(const ByteArray& separator, std::vector<ByteArray>& pieces,
                                  bool skipEmpty = true) const;
    std::int32_t SplitByText(const char* separator, std::vector<std::string>& pieces,
                             bool skipEmpty = true) const;

    // Grows the block's buffer for `units` more units: to 2 x capacity + 2 x units + 2 bytes
    // (2 x units + 2 without a buffer). 1, or 0 when it cannot (the buffer then stays).
    static int Reserve(WideTextBlock* block, std::int32_t units);

private:
    friend int WideTextBlockAppend(WideTextBlock* block, const wchar_t* units, std::int32_t count);

    // Makes sure the buffer holds `needBytes`, growing it as Reserve(units) does when not.
    static bool MakeRoom(WideTextBlock* block, std::int64_t needBytes, std::int32_t units);
    static bool Grow(WideTextBlock* block, std::int32_t units, std::int64_t atLeast);
    static WideTextBuilder Holding(WideTextBlock* block);

    WideTextBlock* EnsureBlock();
    bool HasBuffer() const { return block_ && block_->buffer_; }
    int AppendLine(const wchar_t* units, std::int32_t count);
    int Insert(std::int32_t position, const wchar_t* units, std::int32_t count);
    int Compare(const wchar_t* other) const;
    WideTextBuilder MappedCopy(unsigned long flag) const;
    std::int32_t Find(const std::wstring& needle, std::int32_t start, bool ignoreCase) const;
    std::int32_t FindLast(const std::wstring& needle, std::optional<std::int32_t> start, bool ignoreCase) const;
    int ReplaceRange(std::int32_t start, std::int32_t count, const std::wstring& replacement);
    int ReplaceAll(const std::wstring& find, const std::wstring& replacement, std::int32_t start,
                   std::int32_t limit, bool ignoreCase);
    int Trim(const std::wstring& set);
    // Start and count of every piece, in order.
    struct Piece {
        std::int32_t start;
        std::int32_t count;
    };
    std::vector<Piece> Pieces(const std::wstring& separator, bool skipEmpty) const;
    // The current text, empty without one.
    std::wstring Units() const;

    WideTextBlock* block_ = nullptr;
};
