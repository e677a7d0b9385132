// A GDI+ font: from a family, a family name, the stock GUI font, a DC or a LOGFONT; and back
// to an HFONT. Styles are GDI+'s FontStyle bits.
#pragma once

#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"

class FontFamily;
class Graphics;

class Font : public GdipBase {
public:
    Font();

    void Dispose();
    gdip::GpFont* GetNative() const { return HandleAs<gdip::GpFont*>(); }
    void SetNative(gdip::GpFont* font);

    bool FromFamily(const FontFamily& family, float emSize, int style = 0, gdip::Unit unit = gdip::UnitWorld);
    // On `dc`, or on the screen DC when none is given.
    bool FromDefaultGuiFont(HDC dc = nullptr);
    // An installed family; 8-bit names are code page 936.
    bool FromFamilyName(const char* name, float emSize, int style = 0, gdip::Unit unit = gdip::UnitWorld);
    bool FromFamilyNameW(const wchar_t* name, float emSize, int style = 0,
                         gdip::Unit unit = gdip::UnitWorld);
    bool FromHdc(HDC dc);
    // Without a readable HFONT, the DC's own font.
    bool FromHdcFont(HDC dc, HFONT font);
    // Without a record, the DC's own font.
    bool FromLogFontA(HDC dc, const LOGFONTA* record);
    bool FromLogFontW(HDC dc, const LOGFONTW* record);
    Font Clone() const;

    // A new HFONT that the caller deletes, or 0; made on the screen without a graphics.
    HFONT ToHFont(const Graphics* graphics = nullptr) const;
    bool GetLogFontA(const Graphics* graphics, LOGFONTA& record) const;
    bool GetLogFontW(const Graphics* graphics, LOGFONTW& record) const;
    FontFamily GetFamily() const;
    int GetStyle() const;
    float GetSize() const;
    gdip::Unit GetUnit() const;
    float GetHeight(const Graphics& graphics) const;
    float GetHeightGivenDpi(float dpi) const;

private:
    static void DestroyNative(HandleBlock& block);
    // `call`(GpGraphics) on the given graphics, or on a passing one over the screen DC.
    template <class Call>
    gdip::GpStatus WithGraphics(const Graphics* graphics, Call&& call) const;
};
