// A GDI+ font family, from the installed fonts or a font collection.
#pragma once

#include "core/ByteArray.h"
#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"

#include <string>

class FontCollection;

class FontFamily : public GdipBase {
public:
    // Family names are read into buffers of this many UTF-16 units.
    static constexpr std::size_t kNameUnits = LF_FACESIZE;

    FontFamily();

    void Dispose();
    void SetNative(gdip::GpFontFamily* family);
    gdip::GpFontFamily* GetNative() const { return HandleAs<gdip::GpFontFamily*>(); }

    // A missing or empty collection means the installed fonts; 8-bit names are code page 936.
    bool FromName(const char* name, const FontCollection* collection = nullptr);
    bool FromNameW(const wchar_t* name, const FontCollection* collection = nullptr);
    bool GenericSansSerif();
    bool GenericSerif();
    bool GenericMonospace();
    FontFamily Clone() const;

    // In code page 936; empty after a failure.
    std::string GetName() const;
    // Always 64 bytes: the name padded with NUL units to 32 units.
    ByteArray GetNameW() const;
    bool IsStyleAvailable(int style) const;
    // Design units; 0 after a failure.
    UINT16 GetEmHeight(int style) const;
    UINT16 GetCellAscent(int style) const;
    UINT16 GetCellDescent(int style) const;
    UINT16 GetLineSpacing(int style) const;

private:
    static void DestroyNative(HandleBlock& block);
};
