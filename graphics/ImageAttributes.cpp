/*
 * Wraps one native GDI+ attributes handle and turns colour settings into flat GDI+ calls on it.
 * Create or SetNative puts a handle in place, the setters then change it, and Dispose gives it up.
 * The setters and the palette query go through Apply, which checks the handle and reduces the GDI+
 * status to true or false. Settings are kept per adjust type, except the wrap mode, which is set
 * for the object as a whole.
 */
#include "graphics/ImageAttributes.h"

#include "graphics/HandleSteps.h"

#include "core/TextConvert.h"

#include <algorithm>

namespace {

// The caller must have checked that there are at least 25 values, because the copy does not look
// at the size. The matrix is filled as one flat run, so values[5] lands in m[1][0] and values[24]
// in m[4][4]; further values are ignored.
gdip::ColorMatrix MatrixFromValues(const std::vector<float>& values)
{
    gdip::ColorMatrix matrix{};
    std::copy_n(values.begin(), ImageAttributes::kMatrixValues, &matrix.m[0][0]);
    return matrix;
}

}  // namespace

ImageAttributes::ImageAttributes()
{
    InstallDisposer(&GdipBase::Disposer<&ImageAttributes::DestroyNative>);
}

// Word 0 holds the native pointer as an integer, the form in which SetNative stores it.
void ImageAttributes::DestroyNative(HandleBlock& block)
{
    gdip::GdipDisposeImageAttributes(reinterpret_cast<gdip::GpImageAttributes*>(block.words[0]));
}

void ImageAttributes::Dispose()
{
    DisposeNative<&ImageAttributes::DestroyNative>(*this);
}

// Takes over the handle. The old one is disposed first, so the argument must not be the handle the
// object already holds.
void ImageAttributes::SetNative(gdip::GpImageAttributes* attributes)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(attributes));
}

bool ImageAttributes::Create()
{
    // The old attributes go before the new ones are requested, so they are lost even when creation
    // fails.
    Dispose();
    gdip::GpImageAttributes* attributes = nullptr;
    gdip::GpStatus status = gdip::GdipCreateImageAttributes(&attributes);
    return StoreCreated(*this, status, attributes);
}

ImageAttributes ImageAttributes::Clone() const
{
    ImageAttributes clone;
    gdip::GpImageAttributes* attributes = nullptr;
    // The status is not looked at: with no source or a failed call the pointer stays null, and the
    // clone is then an empty object.
    if (GetNative())
        gdip::GdipCloneImageAttributes(GetNative(), &attributes);
    clone.SetNative(attributes);
    return clone;
}

// The callable receives the raw handle and returns a GDI+ status. A false answer can therefore
// mean either that there is no handle or that GDI+ refused the call.
template <class Call>
bool ImageAttributes::Apply(Call&& call) const
{
    gdip::GpImageAttributes* attributes = GetNative();
    return attributes && call(attributes) == gdip::Ok;
}

bool ImageAttributes::SetToIdentity(Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesToIdentity(a, type); });
}

bool ImageAttributes::Reset(Type type)
{
    return Apply([&](auto* a) { return gdip::GdipResetImageAttributes(a, type); });
}

bool ImageAttributes::SetThreshold(float threshold, Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesThreshold(a, type, TRUE, threshold); });
}

bool ImageAttributes::ClearThreshold(Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesThreshold(a, type, FALSE, 0); });
}

// Switches adjustment off for the type while its other settings stay stored, so ClearNoOp can
// bring them back into effect.
bool ImageAttributes::SetNoOp(Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesNoOp(a, type, TRUE); });
}

bool ImageAttributes::ClearNoOp(Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesNoOp(a, type, FALSE); });
}

bool ImageAttributes::SetGamma(float gamma, Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesGamma(a, type, TRUE, gamma); });
}

bool ImageAttributes::ClearGamma(Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesGamma(a, type, FALSE, 0); });
}

bool ImageAttributes::SetColorKey(gdip::ARGB low, gdip::ARGB high, Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesColorKeys(a, type, TRUE, low, high); });
}

bool ImageAttributes::ClearColorKey(Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesColorKeys(a, type, FALSE, 0, 0); });
}

bool ImageAttributes::SetOutputChannel(gdip::ColorChannelFlags flags, Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesOutputChannel(a, type, TRUE, flags); });
}

bool ImageAttributes::ClearOutputChannel(Type type)
{
    // The channel flag only fills the parameter, since FALSE switches the setting off.
    return Apply([&](auto* a) {
        return gdip::GdipSetImageAttributesOutputChannel(a, type, FALSE, gdip::ColorChannelFlagsC);
    });
}

bool ImageAttributes::SetOutputChannelColorProfileA(const char* fileName, Type type)
{
    // The converted text is held in a local so that it outlives the nested call that reads it.
    const ByteArray wide = TextToWide(fileName);
    return SetOutputChannelColorProfile(WidePointer(wide), type);
}

bool ImageAttributes::SetOutputChannelColorProfile(const wchar_t* fileName, Type type)
{
    return Apply([&](auto* a) {
        return gdip::GdipSetImageAttributesOutputChannelColorProfile(a, type, TRUE, fileName);
    });
}

bool ImageAttributes::ClearOutputChannelColorProfile(Type type)
{
    return Apply([&](auto* a) {
        return gdip::GdipSetImageAttributesOutputChannelColorProfile(a, type, FALSE, L"");
    });
}

// GDI+ takes its own colour map records, so the entries are copied into a native array and back.
// An empty map is passed as count 0 with a null pointer.
bool ImageAttributes::SetRemapTable(std::vector<ColorMapEntry>& map, Type type)
{
    std::vector<gdip::ColorMap> native;
    native.reserve(map.size());
    for (const ColorMapEntry& entry : map)
        native.push_back({gdip::Color(entry.oldColor), gdip::Color(entry.newColor)});
    const bool done = Apply([&](auto* a) {
        return gdip::GdipSetImageAttributesRemapTable(a, type, TRUE, static_cast<UINT>(native.size()),
                                                      native.empty() ? nullptr : native.data());
    });
    // This runs after a failure too; if GDI+ was not called, the caller's entries get back the
    // values they had.
    for (std::size_t i = 0; i < native.size(); ++i)
        map[i] = {native[i].oldColor.GetValue(), native[i].newColor.GetValue()};
    return done;
}

bool ImageAttributes::ClearRemapTable(Type type)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesRemapTable(a, type, FALSE, 0, nullptr); });
}

// There is no adjust type here because GDI+ keeps one wrap mode for the whole object. The final
// FALSE is its clamp argument.
bool ImageAttributes::SetWrapMode(gdip::WrapMode wrap, gdip::ARGB colour)
{
    return Apply([&](auto* a) { return gdip::GdipSetImageAttributesWrapMode(a, wrap, colour, FALSE); });
}

bool ImageAttributes::GetAdjustedPalette(PaletteRecord& palette, Type type) const
{
    // Flags, count, then the entries: the native palette's layout, in words.
    std::vector<UINT> native(2 + static_cast<std::size_t>(palette.Count), 0);
    native[0] = palette.Flags;
    native[1] = palette.Count;
    // Copies no more than both sides hold. With Count 4 and two entries the buffer has 6 words,
    // and the last two stay 0; with Count 4 and six entries the last two are dropped.
    std::copy_n(palette.Entries.begin(), std::min<std::size_t>(palette.Entries.size(), palette.Count),
                native.begin() + 2);
    const bool done = Apply([&](auto* a) {
        return gdip::GdipGetImageAttributesAdjustedPalette(
            a, reinterpret_cast<gdip::ColorPalette*>(native.data()), type);
    });
    palette.Flags = native[0];
    // The count that comes back is capped at the entries the buffer has room for, so the copy
    // below cannot run past its end.
    palette.Count = std::min<UINT>(native[1], static_cast<UINT>(native.size() - 2));
    // Entries ends up exactly Count long, even when the call failed: two entries with Count 4 come
    // back as four.
    palette.Entries.assign(native.begin() + 2, native.begin() + 2 + palette.Count);
    return done;
}

bool ImageAttributes::SetColorMatrix(const std::vector<float>& colour, const std::vector<float>* grey,
                                     gdip::ColorMatrixFlags flags, Type type)
{
    // Both sizes are checked before anything is converted, so a short grey matrix also keeps the
    // colour matrix from being set.
    if (colour.size() < kMatrixValues || (grey && grey->size() < kMatrixValues))
        return false;
    // The grey matrix needs a named local because its address is passed on; without a grey vector
    // this one is unused and null goes to GDI+.
    const gdip::ColorMatrix greyMatrix = grey ? MatrixFromValues(*grey) : gdip::ColorMatrix{};
    return SetColorMatrixFromObjects(MatrixFromValues(colour), grey ? &greyMatrix : nullptr, flags,
                                     type);
}

bool ImageAttributes::SetColorMatrixFromObjects(const gdip::ColorMatrix& colour,
                                                const gdip::ColorMatrix* grey,
                                                gdip::ColorMatrixFlags flags, Type type)
{
    return Apply([&](auto* a) {
        return gdip::GdipSetImageAttributesColorMatrix(a, type, TRUE, &colour, grey, flags);
    });
}

bool ImageAttributes::ClearColorMatrix(Type type)
{
    return Apply([&](auto* a) {
        return gdip::GdipSetImageAttributesColorMatrix(a, type, FALSE, nullptr, nullptr,
                                                       gdip::ColorMatrixFlagsDefault);
    });
}
