// The installed fonts, or a private collection of font files and memory fonts. Only a
// private collection this object created is deleted by it; the installed collection is the
// process's and never is.
#pragma once

#include "core/ByteArray.h"
#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"

#include <vector>

class FontFamily;

class FontCollection : public GdipBase {
public:
    // Word 1: non-zero for a private collection that this object owns.
    static constexpr std::size_t kOwnedWord = 1;
    // Word 2: the copies of the memory fonts, which GDI+ reads for the collection's life.
    static constexpr std::size_t kMemoryFontsWord = 2;

    FontCollection();

    void Dispose();
    gdip::GpFontCollection* GetNative() const { return HandleAs<gdip::GpFontCollection*>(); }
    // The collection is not owned: this object never deletes it.
    void SetNative(gdip::GpFontCollection* collection);

    bool FromInstalled();
    bool NewPrivate();
    // These add to the collection held.
    bool AddFontFileW(const wchar_t* path);
    bool AddFontFile(const char* path);
    // The bytes are copied; the copy lives as long as this object.
    bool AddMemoryFont(const ByteArray& font);
    INT GetFamilyCount() const;
    // With families, `families` is replaced by copies of them; answers the number found.
    INT GetFamilies(std::vector<FontFamily>& families) const;

private:
    static std::intptr_t DisposeInner(InnerObject* inner, std::intptr_t, std::intptr_t,
                                      std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                                      std::intptr_t, std::intptr_t);
    static void DeleteOwned(HandleBlock& block);
};
