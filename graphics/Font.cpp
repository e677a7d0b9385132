/*
 * Makes GDI+ fonts from families, names, device contexts and LOGFONT records, reads their measures
 * and turns them back into GDI fonts. A From method first drops the font held, lets GDI+ create
 * the new one into a local pointer, and passes status and pointer to StoreCreated, so the old font
 * is gone even when the creation fails. The handle sits in word 0 of a block that copies of the
 * object share, so storing another font through one copy changes it for the others too; Clone is
 * the way to an independent font. Conversions to a LOGFONT need a graphics and go through
 * WithGraphics, which lends one over the screen when the caller has none.
 */
#include "graphics/Font.h"

#include "core/TextConvert.h"
#include "graphics/FontCollection.h"
#include "graphics/FontFamily.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/HandleSteps.h"

namespace {

// The record is zeroed before anything can fail, so no caller sees stale fields. GetObjectW
// answers the number of bytes stored, hence 0 means failure.
bool ReadLogFont(HGDIOBJ font, LOGFONTW& record)
{
    record = LOGFONTW{};
    return font && GetObjectW(font, sizeof record, &record) != 0;
}

// The screen DC for as long as a call needs it.
class ScreenDc {
public:
    ScreenDc() : dc_(::GetDC(nullptr)) {}
    ~ScreenDc()
    {
        // GetDC can fail, and then there is nothing to give back.
        if (dc_)
            ::ReleaseDC(nullptr, dc_);
    }
    // A copy would release the same DC a second time.
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

Font::Font()
{
    // The last release of the shared block runs this disposer, which calls DestroyNative only when
    // word 0 holds a font.
    InstallDisposer(&GdipBase::Disposer<&Font::DestroyNative>);
}

void Font::DestroyNative(HandleBlock& block)
{
    gdip::GdipDeleteFont(reinterpret_cast<gdip::GpFont*>(block.words[0]));
}

void Font::Dispose()
{
    DisposeNative<&Font::DestroyNative>(*this);
}

// Takes ownership of the font, which is deleted with the block or by the next Dispose. The old
// font goes first, so the argument must not be the font already held.
void Font::SetNative(gdip::GpFont* font)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(font));
}

bool Font::FromFamily(const FontFamily& family, float emSize, int style, gdip::Unit unit)
{
    Dispose();
    gdip::GpFont* font = nullptr;
    gdip::GpStatus status = gdip::GdipCreateFont(family.GetNative(), emSize, style, unit, &font);
    return StoreCreated(*this, status, font);
}

bool Font::FromDefaultGuiFont(HDC dc)
{
    Dispose();
    LOGFONTW record;
    if (!ReadLogFont(GetStockObject(DEFAULT_GUI_FONT), record))
        return false;
    gdip::GpFont* font = nullptr;
    gdip::GpStatus status;
    if (dc) {
        status = gdip::GdipCreateFontFromLogfontW(dc, &record, &font);
    } else {
        // GDI+ needs the DC only while it creates the font; leaving this branch releases it.
        ScreenDc screen;
        status = gdip::GdipCreateFontFromLogfontW(screen.Get(), &record, &font);
    }
    return StoreCreated(*this, status, font);
}

bool Font::FromFamilyName(const char* name, float emSize, int style, gdip::Unit unit)
{
    // The converted name is a named local so that its buffer lives until the wide version has
    // returned.
    const ByteArray wide = TextToWide(name);
    return FromFamilyNameW(WidePointer(wide), emSize, style, unit);
}

// The family is needed only to create the font and is released when this method returns. The
// lookup's own result is not tested: the status of GdipCreateFont decides the answer.
bool Font::FromFamilyNameW(const wchar_t* name, float emSize, int style, gdip::Unit unit)
{
    FontFamily family;
    Dispose();
    {
        // An empty collection: the installed fonts.
        FontCollection installed;
        family.FromNameW(name, &installed);
    }
    gdip::GpFont* font = nullptr;
    gdip::GpStatus status = gdip::GdipCreateFont(family.GetNative(), emSize, style, unit, &font);
    return StoreCreated(*this, status, font);
}

bool Font::FromHdc(HDC dc)
{
    Dispose();
    gdip::GpFont* font = nullptr;
    gdip::GpStatus status = gdip::GdipCreateFontFromDC(dc, &font);
    return StoreCreated(*this, status, font);
}

bool Font::FromHdcFont(HDC dc, HFONT hfont)
{
    Dispose();
    LOGFONTW record;
    gdip::GpFont* font = nullptr;
    gdip::GpStatus status = ReadLogFont(hfont, record)
                                ? gdip::GdipCreateFontFromLogfontW(dc, &record, &font)
                                : gdip::GdipCreateFontFromDC(dc, &font);
    return StoreCreated(*this, status, font);
}

bool Font::FromLogFontA(HDC dc, const LOGFONTA* record)
{
    Dispose();
    gdip::GpFont* font = nullptr;
    gdip::GpStatus status = record ? gdip::GdipCreateFontFromLogfontA(dc, record, &font)
                                   : gdip::GdipCreateFontFromDC(dc, &font);
    return StoreCreated(*this, status, font);
}

bool Font::FromLogFontW(HDC dc, const LOGFONTW* record)
{
    Dispose();
    gdip::GpFont* font = nullptr;
    gdip::GpStatus status = record ? gdip::GdipCreateFontFromLogfontW(dc, record, &font)
                                   : gdip::GdipCreateFontFromDC(dc, &font);
    return StoreCreated(*this, status, font);
}

// Copying a Font only shares its block, while this makes a second native font in a block of its
// own. When GdipCloneFont fails, the pointer stays null and the clone is empty.
Font Font::Clone() const
{
    Font clone;
    gdip::GpFont* font = nullptr;
    gdip::GdipCloneFont(GetNative(), &font);
    clone.SetNative(font);
    return clone;
}

// Answers the status of the callback, or that of GdipCreateFromHDC when no temporary graphics
// could be made; in that case the callback does not run. The callback must not keep the pointer,
// since a temporary graphics is deleted right after it.
template <class Call>
gdip::GpStatus Font::WithGraphics(const Graphics* graphics, Call&& call) const
{
    if (graphics)
        return call(graphics->GetNative());
    ScreenDc screen;
    gdip::GpGraphics* passing = nullptr;
    gdip::GpStatus status = gdip::GdipCreateFromHDC(screen.Get(), &passing);
    if (status != gdip::Ok)
        return status;
    status = call(passing);
    // Deleted by hand here, so that the graphics is gone before the screen DC beneath it is
    // released at the end of the scope.
    gdip::GdipDeleteGraphics(passing);
    return status;
}

HFONT Font::ToHFont(const Graphics* graphics) const
{
    LOGFONTW record{};
    if (!GetLogFontW(graphics, record))
        return nullptr;
    return CreateFontIndirectW(&record);
}

bool Font::GetLogFontA(const Graphics* graphics, LOGFONTA& record) const
{
    // Capturing by reference is fine because WithGraphics runs the callback before it returns.
    return Succeeded(WithGraphics(graphics, [&](gdip::GpGraphics* g) {
        return gdip::GdipGetLogFontA(GetNative(), g, &record);
    }));
}

bool Font::GetLogFontW(const Graphics* graphics, LOGFONTW& record) const
{
    return Succeeded(WithGraphics(graphics, [&](gdip::GpGraphics* g) {
        return gdip::GdipGetLogFontW(GetNative(), g, &record);
    }));
}

// GdipGetFamily hands out a family that the caller must delete, so the result takes it over
// through SetNative. A failure leaves the pointer null and the result empty.
FontFamily Font::GetFamily() const
{
    FontFamily family;
    gdip::GpFontFamily* native = nullptr;
    gdip::GdipGetFamily(GetNative(), &native);
    family.SetNative(native);
    return family;
}

// A failed call leaves 0, which is also the value of the regular style, so the two look alike to
// the caller.
int Font::GetStyle() const
{
    INT style = 0;
    gdip::GdipGetFontStyle(GetNative(), &style);
    return style;
}

float Font::GetSize() const
{
    float size = 0;
    gdip::GdipGetFontSize(GetNative(), &size);
    return size;
}

gdip::Unit Font::GetUnit() const
{
    // Zero is UnitWorld, so a failed query reads as world units.
    gdip::Unit unit{};
    gdip::GdipGetFontUnit(GetNative(), &unit);
    return unit;
}

float Font::GetHeight(const Graphics& graphics) const
{
    float height = 0;
    gdip::GdipGetFontHeight(GetNative(), graphics.GetNative(), &height);
    return height;
}

float Font::GetHeightGivenDpi(float dpi) const
{
    float height = 0;
    gdip::GdipGetFontHeightGivenDPI(GetNative(), dpi, &height);
    return height;
}
