/*
 * Finds GDI+ font families by name or generic kind and reads their names and design measures.
 * Lookups drop the family held, then pass the status and pointer of the GDI+ call to StoreCreated.
 * The object owns the native family in word 0 of its block and deletes it through DestroyNative,
 * either in Dispose or when the last sharing copy goes. The 8-bit name methods convert and rely on
 * the wide ones.
 */
#include "graphics/FontFamily.h"

#include "core/TextConvert.h"
#include "graphics/FontCollection.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/HandleSteps.h"

FontFamily::FontFamily()
{
    InstallDisposer(&GdipBase::Disposer<&FontFamily::DestroyNative>);
}

void FontFamily::DestroyNative(HandleBlock& block)
{
    gdip::GdipDeleteFontFamily(reinterpret_cast<gdip::GpFontFamily*>(block.words[0]));
}

void FontFamily::Dispose()
{
    DisposeNative<&FontFamily::DestroyNative>(*this);
}

// The object becomes the owner and will delete the family. A family that belongs to someone else
// must be cloned first, as FontCollection::GetFamilies does.
void FontFamily::SetNative(gdip::GpFontFamily* family)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(family));
}

bool FontFamily::FromName(const char* name, const FontCollection* collection)
{
    const ByteArray wide = TextToWide(name);
    return FromNameW(WidePointer(wide), collection);
}

bool FontFamily::FromNameW(const wchar_t* name, const FontCollection* collection)
{
    Dispose();
    gdip::GpFontFamily* family = nullptr;
    gdip::GpStatus status = gdip::GdipCreateFontFamilyFromName(
        name, collection ? collection->GetNative() : nullptr, &family);
    return StoreCreated(*this, status, family);
}

bool FontFamily::GenericSansSerif()
{
    Dispose();
    gdip::GpFontFamily* family = nullptr;
    gdip::GpStatus status = gdip::GdipGetGenericFontFamilySansSerif(&family);
    return StoreCreated(*this, status, family);
}

bool FontFamily::GenericSerif()
{
    Dispose();
    gdip::GpFontFamily* family = nullptr;
    gdip::GpStatus status = gdip::GdipGetGenericFontFamilySerif(&family);
    return StoreCreated(*this, status, family);
}

bool FontFamily::GenericMonospace()
{
    Dispose();
    gdip::GpFontFamily* family = nullptr;
    gdip::GpStatus status = gdip::GdipGetGenericFontFamilyMonospace(&family);
    return StoreCreated(*this, status, family);
}

// The result has a native family and a block of its own, so disposing of either object leaves the
// other usable.
FontFamily FontFamily::Clone() const
{
    FontFamily clone;
    gdip::GpFontFamily* family = nullptr;
    gdip::GdipCloneFontFamily(GetNative(), &family);
    clone.SetNative(family);
    return clone;
}

std::string FontFamily::GetName() const
{
    return WideToText(GetNameW());
}

// Units are written low byte first: for the name AB, the bytes are 41 00 42 00 in hexadecimal,
// followed by 60 zero bytes.
ByteArray FontFamily::GetNameW() const
{
    WCHAR name[kNameUnits] = {};
    if (gdip::GdipGetFamilyName(GetNative(), name, 0) != gdip::Ok)
        name[0] = 0;
    // The last unit is always NUL, so a name has at most 31 units.
    name[kNameUnits - 1] = 0;
    ByteArray bytes(sizeof name, 0);
    // Everything after the name's end stays NUL, whatever GDI+ left there.
    for (std::size_t i = 0; i < kNameUnits && name[i]; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
    }
    return bytes;
}

bool FontFamily::IsStyleAvailable(int style) const
{
    BOOL available = FALSE;
    // A failed query counts as not available.
    return Succeeded(gdip::GdipIsStyleAvailable(GetNative(), style, &available)) && available;
}

// The other measures are relative to this one, so callers divide by it and must rule out the 0 of
// a failure first.
UINT16 FontFamily::GetEmHeight(int style) const
{
    UINT16 value = 0;
    gdip::GdipGetEmHeight(GetNative(), style, &value);
    return value;
}

UINT16 FontFamily::GetCellAscent(int style) const
{
    UINT16 value = 0;
    gdip::GdipGetCellAscent(GetNative(), style, &value);
    return value;
}

UINT16 FontFamily::GetCellDescent(int style) const
{
    UINT16 value = 0;
    gdip::GdipGetCellDescent(GetNative(), style, &value);
    return value;
}

// To scale it, multiply by the font size and divide by the em height: 2400 units with an em height
// of 2000 give 24 at size 20.
UINT16 FontFamily::GetLineSpacing(int style) const
{
    UINT16 value = 0;
    gdip::GdipGetLineSpacing(GetNative(), style, &value);
    return value;
}
