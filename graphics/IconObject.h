// A Windows icon or cursor in the shared object model; word 0 holds the handle, which the
// object owns alone. Icons and cursors that the system shares (LoadIconW, LoadCursorW) are
// marked in word 1 and never destroyed.
#pragma once

#include "core/ByteArray.h"
#include "core/SmallRoutines.h"
#include "graphics/Bitmap.h"
#include "graphics/GdipBase.h"
#include "graphics/GraphicsTypes.h"

#include <cstddef>

class IconObject : public GdipBase {
public:
    static constexpr std::size_t kSharedWord = 1;

    IconObject();

    void Dispose();
    HICON GetNative() const { return HandleAs<HICON>(); }
    // The object owns `icon` from now on.
    void SetNative(HICON icon);

    // Image `index` of ICO or CUR file bytes; width and height 0 take the image's own size.
    // Entries that do not fit the bytes are refused.
    bool FromIcoBytes(const ByteArray& bytes, int index = 0, int width = 0, int height = 0);
    bool LoadFromFile(const wchar_t* fileName, bool cursor = false, int width = 0,
                      int height = 0);
    bool LoadFromFileA(const char* fileName, bool cursor = false, int width = 0,
                       int height = 0);
    bool FromImage(const Image& image);
    bool LoadSystemCursor(int id);
    bool LoadModuleCursor(const wchar_t* name);
    bool LoadSystemIcon(int id);
    bool LoadModuleIcon(const wchar_t* name);

    IconObject Clone() const;
    // A copy that the caller owns.
    HICON CopyHandle() const;
    int GetWidth() const;
    int GetHeight() const;
    Point GetHotspot() const;
    bool IsIcon() const;
    // A 32-bit DIB section with the icon drawn at `size`, or at the icon's own size written
    // into `size` when none is given; the caller owns it.
    HBITMAP ToDib(SizeRecord& size, bool given = false) const;
    // The icon with its alpha channel as a new Bitmap, sized as ToDib; empty after a failure.
    Bitmap ToBitmap(SizeRecord& size, bool given = false) const;
    // One size serves as width and height; 0 draws at the icon's own size.
    bool Draw(HDC dc, int x, int y, int size = 0, UINT flags = DI_NORMAL) const;

private:
    static void DestroyNative(HandleBlock& block);
    bool Store(HICON icon, bool shared = false);
    BITMAP MaskBitmap() const;
};
