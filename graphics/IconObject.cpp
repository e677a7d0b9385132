/*
 * Holds one icon or cursor handle, taken from ICO or CUR bytes, files, GDI+ images or the
 * resources of the system and the program. The loaders dispose the old handle and end in Store,
 * which puts the new one in word 0 and notes in word 1 whether the system shares it. DestroyNative
 * relies on that note, so the two words must change together. The queries ask Windows anew and
 * delete the bitmaps that GetIconInfo creates for them.
 */
#include "graphics/IconObject.h"

#include "core/TextConvert.h"
#include "graphics/BitmapConversions.h"
#include "graphics/ProgramModule.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
constexpr std::int16_t kIconFile = 1;
constexpr std::int16_t kCursorFile = 2;

// Little-endian, as ICO files are: bytes 34 12 (hex) give 0x1234. The caller must have checked
// that both bytes exist.
std::uint16_t ReadWord(const ByteArray& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t ReadLong(const ByteArray& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(ReadWord(bytes, offset)) |
           static_cast<std::uint32_t>(ReadWord(bytes, offset + 2)) << 16;
}

// Deletes the two bitmaps that GetIconInfo makes.
void DeleteInfoBitmaps(ICONINFO& info)
{
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
}

}  // namespace

IconObject::IconObject()
{
    InstallDisposer(&GdipBase::Disposer<&IconObject::DestroyNative>);
}

void IconObject::DestroyNative(HandleBlock& block)
{
    // A shared handle belongs to the system, so it is forgotten but not destroyed.
    if (block.words[kSharedWord])
        return;
    auto icon = reinterpret_cast<HICON>(block.words[0]);
    ICONINFO info{};
    GetIconInfo(icon, &info);
    // Icons and cursors have separate destroy calls, and GetIconInfo tells which kind this is; it
    // must be asked while the handle still exists.
    if (info.fIcon)
        DestroyIcon(icon);
    else
        DestroyCursor(icon);
    DeleteInfoBitmaps(info);
}

void IconObject::Dispose()
{
    HandleBlock* block = GetHandleBlock();
    if (!block || !block->words[0])
        return;
    DestroyNative(*block);
    block->words[0] = 0;
    block->words[kSharedWord] = 0;
}

void IconObject::SetNative(HICON icon)
{
    // Storing the handle already held would make Dispose destroy it first. The early return also
    // keeps its shared mark.
    if (icon && icon == GetNative())
        return;
    Store(icon);
}

bool IconObject::Store(HICON icon, bool shared)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(icon));
    SetHandle(icon && shared, kSharedWord);
    return icon != nullptr;
}

bool IconObject::FromIcoBytes(const ByteArray& bytes, int index, int width, int height)
{
    // Disposed up front, so each refusal below leaves the object empty.
    Dispose();
    if (index < 0 || bytes.size() < kHeaderSize)
        return false;
    const auto type = static_cast<std::int16_t>(ReadWord(bytes, 2));
    const std::size_t count = ReadWord(bytes, 4);
    // Image 2 has its entry at 6 + 16 * 2 = 38, so the file must have at least 54 bytes to hold
    // it.
    const std::size_t entry = kHeaderSize + kEntrySize * static_cast<std::size_t>(index);
    if ((type != kIconFile && type != kCursorFile) || static_cast<std::size_t>(index) >= count ||
        entry + kEntrySize > bytes.size())
        return false;
    const std::size_t size = ReadLong(bytes, entry + 8);
    const std::size_t offset = ReadLong(bytes, entry + 12);
    // The offset is compared first so that the subtraction cannot wrap below zero; adding offset
    // and size instead could overflow where size_t has 32 bits.
    if (size == 0 || offset > bytes.size() || size > bytes.size() - offset)
        return false;
    // A cursor resource starts with its hotspot, which the file keeps in the entry instead.
    ByteArray resource;
    // For image 0 the four hotspot bytes are at 10 to 13 of the file, x before y.
    if (type == kCursorFile) {
        resource.assign(bytes.begin() + static_cast<std::ptrdiff_t>(entry + 4),
                        bytes.begin() + static_cast<std::ptrdiff_t>(entry + 8));
    }
    resource.insert(resource.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
    HICON icon = CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()),
                                          type == kIconFile, 0x00030000, width, height,
                                          LR_DEFAULTCOLOR);
    return Store(icon);
}

bool IconObject::LoadFromFile(const wchar_t* fileName, bool cursor, int width, int height)
{
    Dispose();
    return Store(static_cast<HICON>(LoadImageW(nullptr, fileName, cursor ? IMAGE_CURSOR : IMAGE_ICON,
                                               width, height, LR_LOADFROMFILE)));
}

bool IconObject::LoadFromFileA(const char* fileName, bool cursor, int width, int height)
{
    return LoadFromFile(WidePointer(TextToWide(fileName)), cursor, width, height);
}

bool IconObject::FromImage(const Image& image)
{
    Dispose();
    return Store(image.ToHIcon());
}

bool IconObject::LoadSystemCursor(int id)
{
    Dispose();
    // Marked as shared, because LoadCursorW returns a handle that others may be using too.
    return Store(LoadCursorW(nullptr, MAKEINTRESOURCEW(id)), true);
}

bool IconObject::LoadModuleCursor(const wchar_t* name)
{
    Dispose();
    return Store(LoadCursorW(ProgramModule(), name), true);
}

bool IconObject::LoadSystemIcon(int id)
{
    Dispose();
    return Store(LoadIconW(nullptr, MAKEINTRESOURCEW(id)), true);
}

bool IconObject::LoadModuleIcon(const wchar_t* name)
{
    Dispose();
    return Store(LoadIconW(ProgramModule(), name), true);
}

// CopyIcon makes a new handle, so the copy owns its own and destroys it even when the source is
// shared.
IconObject IconObject::Clone() const
{
    IconObject copy;
    copy.SetNative(CopyHandle());
    return copy;
}

HICON IconObject::CopyHandle() const
{
    return GetNative() ? CopyIcon(GetNative()) : nullptr;
}

// An empty object gives a zeroed record, hence a size of 0. The fields are copied out before the
// bitmap is deleted.
BITMAP IconObject::MaskBitmap() const
{
    BITMAP mask{};
    ICONINFO info{};
    if (GetNative() && GetIconInfo(GetNative(), &info)) {
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        DeleteInfoBitmaps(info);
    }
    return mask;
}

int IconObject::GetWidth() const
{
    return MaskBitmap().bmWidth;
}

int IconObject::GetHeight() const
{
    return MaskBitmap().bmHeight;
}

Point IconObject::GetHotspot() const
{
    ICONINFO info{};
    if (!GetNative() || !GetIconInfo(GetNative(), &info))
        return {};
    DeleteInfoBitmaps(info);
    return {static_cast<std::int32_t>(info.xHotspot), static_cast<std::int32_t>(info.yHotspot)};
}

bool IconObject::IsIcon() const
{
    ICONINFO info{};
    if (!GetNative() || !GetIconInfo(GetNative(), &info))
        return false;
    DeleteInfoBitmaps(info);
    return info.fIcon != FALSE;
}

// The icon is measured even when the caller gives a size, so one that cannot be measured yields
// null either way.
HBITMAP IconObject::ToDib(SizeRecord& size, bool given) const
{
    SizeRecord own;
    if (!IconImageSize(GetNative(), own))
        return nullptr;
    if (!given)
        size = own;
    return IconToDib(GetNative(), size.width, size.height);
}

Bitmap IconObject::ToBitmap(SizeRecord& size, bool given) const
{
    Bitmap bitmap;
    SizeRecord own;
    if (!IconImageSize(GetNative(), own))
        return bitmap;
    if (!given)
        size = own;
    bitmap.SetNative(BitmapFromIcon(GetNative(), size.width, size.height));
    return bitmap;
}

bool IconObject::Draw(HDC dc, int x, int y, int size, UINT flags) const
{
    // Step 0 picks the first frame of an animated cursor, and without a brush the icon is drawn
    // straight over what the DC shows.
    return DrawIconEx(dc, x, y, GetNative(), size, size, 0, nullptr, flags) != FALSE;
}
