/*
 * Builds UTF-16 text in a reference-counted block that several builders may share, so an edit
 * through one shows in the others. Input in other forms is first turned into wide units, then
 * copied behind the text or into it once MakeRoom has found or allocated enough bytes. Lengths
 * count units while capacities count bytes. Code that changes the text relies on the units past
 * the length being zero and so writes no NUL itself. Case and width conversions work on a new
 * block and leave the source as it was.
 */
#include "core/WideTextBuilder.h"

#include "core/TextConvert.h"

#include <windows.h>

#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr wchar_t kLineEnd[2] = {L'\r', L'\n'};

struct WideUnits {
    const wchar_t* data;
    std::int32_t count;
};

WideUnits UnitsOf(const ByteArray& wide)
{
    // The pointer is borrowed, so the array must outlive its use; a temporary passed to
    // AppendWideBytes lasts until that call ends.
    std::u16string_view units = WideView(wide);
    return {reinterpret_cast<const wchar_t*>(units.data()), static_cast<std::int32_t>(units.size())};
}

using LcMapStringExRoutine = int(WINAPI*)(LPCWSTR, DWORD, LPCWSTR, int, LPWSTR, int,
                                          LPNLSVERSIONINFO, LPVOID, LPARAM);

LcMapStringExRoutine LcMapStringExFromSystem()
{
    // Looked up once and kept; null when the system lacks the routine, which MappedCopy checks
    // for.
    static const auto routine = reinterpret_cast<LcMapStringExRoutine>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LCMapStringEx")));
    return routine;
}

}  // namespace

WideTextBuilder::~WideTextBuilder()
{
    Free();
}

WideTextBuilder::WideTextBuilder(const WideTextBuilder& other) : block_(other.block_)
{
    if (block_)
        HeapRecordAddRef(block_);
}

WideTextBuilder& WideTextBuilder::operator=(const WideTextBuilder& other)
{
    if (other.block_)
        Attach(other.block_);
    else
        Free();
    return *this;
}

WideTextBuilder::WideTextBuilder(WideTextBuilder&& other) noexcept
    : block_(std::exchange(other.block_, nullptr))
{
}

WideTextBuilder& WideTextBuilder::operator=(WideTextBuilder&& other) noexcept
{
    // Moving onto itself would otherwise release the block and leave the builder empty.
    if (this != &other) {
        Free();
        block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
}

WideTextBuilder WideTextBuilder::Holding(WideTextBlock* block)
{
    WideTextBuilder builder;
    // Takes over the count of 1 a new block starts with, so none is added; a null block gives an
    // empty builder.
    builder.block_ = block;
    return builder;
}

void WideTextBuilder::Attach(WideTextBlock* block)
{
    if (!block)
        return;
    // Counted before Free, so attaching the block already held goes from 1 to 2 and back rather
    // than being disposed at 0.
    HeapRecordAddRef(block);
    Free();
    block_ = block;
}

int WideTextBuilder::Create(std::int32_t capacity)
{
    WideTextBlock* block = WideTextBlockNew(capacity);
    if (!block)
        return 0;
    // The old block goes only once the new one exists, so a failure keeps the text. A block
    // without a buffer still counts as success; the next append tries again.
    Free();
    block_ = block;
    return 1;
}

WideTextBlock* WideTextBuilder::EnsureBlock()
{
    if (!block_)
        Create();
    return block_;
}

int WideTextBuilder::Reserve(WideTextBlock* block, std::int32_t units)
{
    return Grow(block, units, 0) ? 1 : 0;
}

bool WideTextBuilder::MakeRoom(WideTextBlock* block, std::int64_t needBytes, std::int32_t units)
{
    return (block->buffer_ && block->capacity_ >= needBytes) || Grow(block, units, needBytes);
}

bool WideTextBuilder::Grow(WideTextBlock* block, std::int32_t units, std::int64_t atLeast)
{
    // Doubles the old bytes and adds the new units with a NUL: capacity 12 and 10 units give 22 +
    // 24 = 46. A capacity kept from a buffer that could not be made is not counted.
    std::int64_t grown = 2 * static_cast<std::int64_t>(units) + 2;
    if (block->buffer_)
        grown += 2 * static_cast<std::int64_t>(block->capacity_);
    // Without a buffer the growth rule alone may fall short of a line's CR LF.
    if (grown < atLeast)
        grown = atLeast;
    // Summed in 64 bits so that a size too large for the 32-bit capacity is refused here, before
    // the old buffer is touched.
    if (grown > std::numeric_limits<std::int32_t>::max())
        return false;
    auto* buffer = static_cast<wchar_t*>(ProcessHeapAlloc(static_cast<std::size_t>(grown)));
    if (!buffer)
        return false;
    if (block->buffer_) {
        // Copies the whole capacity, zeros after the text included. Addresses taken from Pointer
        // end with the old buffer.
        std::memcpy(buffer, block->buffer_, static_cast<std::size_t>(block->capacity_));
        ProcessHeapFree(block->buffer_);
    }
    block->buffer_ = buffer;
    block->capacity_ = static_cast<std::int32_t>(grown);
    return true;
}

int WideTextBuilder::AppendResourceString(unsigned id, std::int32_t maxUnits)
{
    // A zero size would make the system hand out a pointer into the resource instead.
    if (!EnsureBlock() || maxUnits <= 0)
        return 0;
    // A string resource counts its units in 16 bits: a larger buffer would only stay empty.
    constexpr std::int32_t kLongestResourceString = 0xFFFF;
    if (maxUnits > kLongestResourceString + 1)
        maxUnits = kLongestResourceString + 1;
    std::wstring buffer(static_cast<std::size_t>(maxUnits), L'\0');
    int count = LoadStringW(GetModuleHandleW(nullptr), id, buffer.data(), maxUnits);
    if (count <= 0)
        return 0;
    return WideTextBlockAppend(block_, buffer.data(), count);
}

int WideTextBuilder::AppendWide(const wchar_t* units, std::optional<std::int32_t> count)
{
    if (!EnsureBlock() || !units)
        return 0;
    // Without a count the text ends at its first NUL; with one, NULs inside it are kept. The units
    // must not lie in this block's own buffer, which growth frees before they are copied.
    std::int32_t n = count ? *count : lstrlenW(units);
    return WideTextBlockAppend(block_, units, n);
}

int WideTextBuilder::AppendMultiByte(const char* bytes, std::optional<std::int32_t> byteCount,
                                     unsigned codePage)
{
    if (!EnsureBlock() || !bytes)
        return 0;
    std::int32_t size = byteCount ? *byteCount : lstrlenA(bytes);
    std::u16string units;
    if (size <= 0 || !codepage::ToUtf16(codePage, bytes, static_cast<std::size_t>(size), units) ||
        units.empty())
        return 0;
    return WideTextBlockAppend(block_, reinterpret_cast<const wchar_t*>(units.data()),
                               static_cast<std::int32_t>(units.size()));
}

int WideTextBuilder::AppendText(const char* text)
{
    return AppendWideBytes(TextToWide(text));
}

int WideTextBuilder::AppendWideBytes(const ByteArray& wide)
{
    if (!EnsureBlock())
        return 0;
    WideUnits units = UnitsOf(wide);
    return WideTextBlockAppend(block_, units.data, units.count);
}

int WideTextBuilder::AppendBuilder(const WideTextBuilder& other)
{
    if (!EnsureBlock() || !other.block_)
        return 0;
    // The other may be this very block: take the units before the buffer can move.
    std::wstring units = other.Units();
    return WideTextBlockAppend(block_, units.data(), static_cast<std::int32_t>(units.size()));
}

int WideTextBuilder::AppendLine(const wchar_t* units, std::int32_t count)
{
    if (!EnsureBlock())
        return 0;
    // 4 of the 8 bytes are CR LF, 2 the NUL and 2 spare: length 4 and count 3 ask for 22 bytes, of
    // which 20 are used.
    if (!MakeRoom(block_, 2 * (static_cast<std::int64_t>(block_->length_) + count) + 8, count))
        return 0;
    std::memcpy(block_->buffer_ + block_->length_, units, static_cast<std::size_t>(count) * 2);
    std::memcpy(block_->buffer_ + block_->length_ + count, kLineEnd, sizeof kLineEnd);
    block_->length_ += count + 2;
    return 1;
}

int WideTextBuilder::AppendTextLine(const char* text)
{
    return AppendWideBytesLine(TextToWide(text));
}

int WideTextBuilder::AppendWideBytesLine(const ByteArray& wide)
{
    WideUnits units = UnitsOf(wide);
    return AppendLine(units.data, units.count);
}

int WideTextBuilder::AppendBuilderLine(const WideTextBuilder& other)
{
    // Copied first, so a builder can append itself. One without a block adds just the CR LF, where
    // AppendBuilder answers 0.
    std::wstring units = other.Units();
    AppendLine(units.data(), static_cast<std::int32_t>(units.size()));
    return 1;
}

int WideTextBuilder::AppendInt(std::int32_t value)
{
    std::wstring digits = std::to_wstring(value);
    return AppendWide(digits.data(), static_cast<std::int32_t>(digits.size()));
}

int WideTextBuilder::Insert(std::int32_t position, const wchar_t* units, std::int32_t count)
{
    if (!EnsureBlock())
        return 0;
    std::int32_t length = block_->length_;
    if (!MakeRoom(block_, 2 * (static_cast<std::int64_t>(length) + count) + 2, count))
        return 0;
    // A position outside the text, such as -1, means the end.
    if (position < 0 || position > length)
        position = length;
    wchar_t* buffer = block_->buffer_;
    // The ranges may overlap, hence memmove. Putting 2 units at 1 in a text of 4 moves units 1 to
    // 3 to places 3 to 5; unit 6 is already the NUL.
    std::memmove(buffer + position + count, buffer + position,
                 static_cast<std::size_t>(length - position) * 2);
    std::memcpy(buffer + position, units, static_cast<std::size_t>(count) * 2);
    block_->length_ += count;
    return 1;
}

int WideTextBuilder::InsertText(std::int32_t position, const char* text)
{
    return InsertWideBytes(position, TextToWide(text));
}

int WideTextBuilder::InsertWideBytes(std::int32_t position, const ByteArray& wide)
{
    WideUnits units = UnitsOf(wide);
    return Insert(position, units.data, units.count);
}

int WideTextBuilder::InsertBuilder(std::int32_t position, const WideTextBuilder& other)
{
    if (!EnsureBlock() || !other.block_)
        return 0;
    std::wstring units = other.Units();
    return Insert(position, units.data(), static_cast<std::int32_t>(units.size()));
}

std::string WideTextBuilder::ToText() const
{
    // Goes without a length, so the text ends at the first NUL even when more units follow.
    return HasBuffer() ? WideToAnsi(block_->buffer_) : std::string();
}

ByteArray WideTextBuilder::ToWideBytes() const
{
    if (!block_)
        return ByteArray{0, 0};
    if (!block_->buffer_)
        return {};
    ByteArray bytes(2 * static_cast<std::size_t>(block_->length_) + 2, 0);
    std::memcpy(bytes.data(), block_->buffer_, 2 * static_cast<std::size_t>(block_->length_));
    return bytes;
}

const wchar_t* WideTextBuilder::Pointer() const
{
    return block_ ? block_->buffer_ : nullptr;
}

void WideTextBuilder::Clear()
{
    if (!block_)
        return;
    // Zeroes the whole buffer and keeps its capacity, so later appends reuse the memory and still
    // find zeros behind the text.
    if (block_->buffer_ && block_->capacity_ > 0)
        std::memset(block_->buffer_, 0, static_cast<std::size_t>(block_->capacity_));
    block_->length_ = 0;
}

void WideTextBuilder::Free()
{
    if (block_)
        HeapRecordRelease(std::exchange(block_, nullptr));
}

int WideTextBuilder::AppendUnit(wchar_t unit)
{
    if (!EnsureBlock())
        return 0;
    // Asks for room for two units though one is written. With 12 bytes the first four units fit (2
    // * (3 + 2) + 2 = 12); the fifth needs 14 and grows the buffer to 2 * 2 + 2 + 24 = 30.
    if (!MakeRoom(block_, 2 * (static_cast<std::int64_t>(block_->length_) + 2) + 2, 2))
        return 0;
    block_->buffer_[block_->length_++] = unit;
    return 1;
}

std::uint16_t WideTextBuilder::UnitAt(std::int32_t index) const
{
    // Bounded by the capacity, not the length: 12 bytes allow indexes 0 to 5, and those past the
    // text read 0.
    if (!HasBuffer() || index < 0 || index >= block_->capacity_ / 2)
        return 0;
    return PeekWideChar(block_->buffer_ + index);
}

int WideTextBuilder::SetUnit(std::int32_t index, wchar_t unit)
{
    // Bounded by the length, since a write past it would break the zero tail.
    if (!HasBuffer() || index < 0 || index >= block_->length_)
        return 0;
    block_->buffer_[index] = unit;
    return 1;
}

int WideTextBuilder::Compare(const wchar_t* other) const
{
    if (!block_)
        return 0;
    if (!block_->buffer_)
        return -1;
    return lstrcmpiW(block_->buffer_, other);
}

int WideTextBuilder::CompareText(const char* text) const
{
    return CompareWideBytes(TextToWide(text));
}

int WideTextBuilder::CompareWideBytes(const ByteArray& wide) const
{
    return Compare(WidePointer(wide));
}

int WideTextBuilder::CompareBuilder(const WideTextBuilder& other) const
{
    return Compare(other.Pointer());
}

std::wstring WideTextBuilder::Units() const
{
    return HasBuffer() ? std::wstring(block_->buffer_, static_cast<std::size_t>(block_->length_)) : std::wstring();
}

std::int32_t WideTextBuilder::Length() const
{
    return HasBuffer() ? block_->length_ : 0;
}

WideTextBuilder WideTextBuilder::Copy() const
{
    if (!HasBuffer())
        return {};
    WideTextBuilder copy = Holding(WideTextBlockNew(block_->capacity_));
    if (!copy.HasBuffer())
        return {};
    std::memcpy(copy.block_->buffer_, block_->buffer_, static_cast<std::size_t>(block_->capacity_));
    copy.block_->length_ = block_->length_;
    return copy;
}

WideTextBuilder WideTextBuilder::UpperCopy() const
{
    WideTextBuilder copy = Copy();
    // Changes the copy in place up to its first NUL; the length stays.
    if (copy.HasBuffer())
        CharUpperW(copy.block_->buffer_);
    return copy;
}

WideTextBuilder WideTextBuilder::LowerCopy() const
{
    WideTextBuilder copy = Copy();
    if (copy.HasBuffer())
        CharLowerW(copy.block_->buffer_);
    return copy;
}

WideTextBuilder WideTextBuilder::MappedCopy(unsigned long flag) const
{
    if (!HasBuffer())
        return {};
    WideTextBuilder copy = Holding(WideTextBlockNew(block_->capacity_));
    LcMapStringExRoutine map = LcMapStringExFromSystem();
    if (!copy.HasBuffer())
        return {};
    // Without the routine the result is an empty text with a buffer, not the unmapped source.
    if (!map)
        return copy;
    // The copy's buffer holds the capacity, so the mapping may fill up to the source's length.
    int units = map(L"zh-CN", flag, block_->buffer_, block_->length_, copy.block_->buffer_,
                    block_->length_, nullptr, nullptr, 0);
    // Given explicit lengths the routine writes no NUL; the new buffer's zeros supply it. A count
    // of 0, also the answer for a failure, gives an empty text.
    copy.block_->length_ = units > 0 ? units : 0;
    return copy;
}

WideTextBuilder WideTextBuilder::FullWidthCopy() const
{
    return MappedCopy(LCMAP_FULLWIDTH);
}

WideTextBuilder WideTextBuilder::HalfWidthCopy() const
{
    return MappedCopy(LCMAP_HALFWIDTH);
}
