// Colour adjustments that the image-drawing operations apply: thresholds, gamma, colour
// keys, output channels and profiles, remap tables, wrap modes, colour matrices. Each Set
// passes "enabled" to GDI+, each Clear "disabled" with neutral values. An object that was
// never created stands for "no attributes": its operations answer false without calling GDI+.
#pragma once

#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"
#include "graphics/PaletteRecord.h"

#include <vector>

struct ColorMapEntry {
    gdip::ARGB oldColor = 0;
    gdip::ARGB newColor = 0;
};

class ImageAttributes : public GdipBase {
public:
    using Type = gdip::ColorAdjustType;
    static constexpr Type kDefault = gdip::ColorAdjustTypeDefault;
    // A colour or grey matrix: 5 x 5 floats, row by row.
    static constexpr std::size_t kMatrixValues = 25;

    ImageAttributes();

    void Dispose();
    gdip::GpImageAttributes* GetNative() const { return HandleAs<gdip::GpImageAttributes*>(); }
    void SetNative(gdip::GpImageAttributes* attributes);

    bool Create();
    // An independent copy; empty after a failure.
    ImageAttributes Clone() const;

    bool SetToIdentity(Type type);
    bool Reset(Type type = kDefault);
    bool SetThreshold(float threshold, Type type = kDefault);
    bool ClearThreshold(Type type = kDefault);
    bool SetNoOp(Type type = kDefault);
    bool ClearNoOp(Type type = kDefault);
    bool SetGamma(float gamma, Type type = kDefault);
    bool ClearGamma(Type type = kDefault);
    bool SetColorKey(gdip::ARGB low, gdip::ARGB high, Type type = kDefault);
    bool ClearColorKey(Type type = kDefault);
    bool SetOutputChannel(gdip::ColorChannelFlags flags, Type type = kDefault);
    bool ClearOutputChannel(Type type = kDefault);
    bool SetOutputChannelColorProfileA(const char* fileName, Type type = kDefault);
    bool SetOutputChannelColorProfile(const wchar_t* fileName, Type type = kDefault);
    bool ClearOutputChannelColorProfile(Type type = kDefault);
    // The entries GDI+ saw are written back into the caller's records.
    bool SetRemapTable(std::vector<ColorMapEntry>& map, Type type = kDefault);
    bool ClearRemapTable(Type type = kDefault);
    bool SetWrapMode(gdip::WrapMode wrap, gdip::ARGB colour = 0);
    // Adjusts `Count` entries (missing ones count as 0) and writes flags, count and the
    // adjusted entries back.
    bool GetAdjustedPalette(PaletteRecord& palette, Type type = kDefault) const;
    // Matrices of fewer than 25 values are refused; a null grey matrix is left out.
    bool SetColorMatrix(const std::vector<float>& colour, const std::vector<float>* grey = nullptr,
                        gdip::ColorMatrixFlags flags = gdip::ColorMatrixFlagsDefault,
                        Type type = kDefault);
    bool SetColorMatrixFromObjects(const gdip::ColorMatrix& colour,
                                   const gdip::ColorMatrix* grey = nullptr,
                                   gdip::ColorMatrixFlags flags = gdip::ColorMatrixFlagsDefault,
                                   Type type = kDefault);
    bool ClearColorMatrix(Type type = kDefault);

private:
    static void DestroyNative(HandleBlock& block);
    // GDI+ is called only with attributes; Wine's crashes on some calls with none.
    template <class Call>
    bool Apply(Call&& call) const;
};
