/*
 * Keeps a GDI+ font collection in word 0 of the shared block, with an ownership flag and the
 * copied memory fonts beside it. NewPrivate sets the flag and SetNative clears it, and the delete
 * step obeys it, so collections from elsewhere are only let go. Fonts are added after NewPrivate,
 * and the families are then listed here or looked up by FontFamily. Dispose drops just the
 * collection; the font copies wait for the last release of the block, which runs DisposeInner.
 */
#include "graphics/FontCollection.h"

#include "core/TextConvert.h"
#include "graphics/FontFamily.h"
#include "graphics/GraphicsTypes.h"

using MemoryFonts = std::vector<ByteArray>;

FontCollection::FontCollection()
{
    // The base's ready-made disposer would not do, as it knows nothing of the list in word 2,
    // which needs freeing even when word 0 is already 0.
    InstallDisposer(&FontCollection::DisposeInner);
}

void FontCollection::DeleteOwned(HandleBlock& block)
{
    if (block.words[0] && block.words[kOwnedWord]) {
        // The delete call takes the address of a pointer, so it gets a local one; the word in the
        // block keeps its value until Dispose clears it.
        auto* collection = reinterpret_cast<gdip::GpFontCollection*>(block.words[0]);
        gdip::GdipDeletePrivateFontCollection(&collection);
    }
}

std::intptr_t FontCollection::DisposeInner(InnerObject* inner, std::intptr_t, std::intptr_t,
                                           std::intptr_t, std::intptr_t, std::intptr_t,
                                           std::intptr_t, std::intptr_t, std::intptr_t)
{
    if (HandleBlock* block = BlockOf(inner)) {
        DeleteOwned(*block);
        // The fonts go only after the collection that reads them.
        delete reinterpret_cast<MemoryFonts*>(block->words[kMemoryFontsWord]);
    }
    // This comes last because it deletes the block that the steps above read from.
    return FreeHandleBlock(inner, 0, 0, 0, 0, 0, 0, 0, 0);
}

void FontCollection::Dispose()
{
    HandleBlock* block = GetHandleBlock();
    if (!block || !block->words[0])
        return;
    DeleteOwned(*block);
    block->words[0] = 0;
    block->words[kOwnedWord] = 0;
}

void FontCollection::SetNative(gdip::GpFontCollection* collection)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(collection));
    SetHandle(0, kOwnedWord);
}

bool FontCollection::FromInstalled()
{
    Dispose();
    gdip::GpFontCollection* collection = nullptr;
    gdip::GpStatus status = gdip::GdipNewInstalledFontCollection(&collection);
    // Going through SetNative clears the ownership flag, which keeps the installed collection from
    // being deleted later.
    SetNative(status == gdip::Ok ? collection : nullptr);
    return status == gdip::Ok;
}

bool FontCollection::NewPrivate()
{
    Dispose();
    gdip::GpFontCollection* collection = nullptr;
    gdip::GpStatus status = gdip::GdipNewPrivateFontCollection(&collection);
    if (status != gdip::Ok)
        return false;
    // Written directly, since SetNative would mark the collection as not owned.
    SetHandle(reinterpret_cast<std::uintptr_t>(collection));
    SetHandle(1, kOwnedWord);
    return true;
}

bool FontCollection::AddFontFileW(const wchar_t* path)
{
    return Succeeded(gdip::GdipPrivateAddFontFile(GetNative(), path));
}

bool FontCollection::AddFontFile(const char* path)
{
    const ByteArray wide = TextToWide(path);
    return AddFontFileW(WidePointer(wide));
}

bool FontCollection::AddMemoryFont(const ByteArray& font)
{
    HandleBlock* block = GetHandleBlock();
    if (!block || !block->words[0] || font.empty())
        return false;
    auto* fonts = reinterpret_cast<MemoryFonts*>(block->words[kMemoryFontsWord]);
    // The list is made with the first font and then serves later collections of this object too,
    // because Dispose leaves word 2 alone.
    if (!fonts) {
        fonts = new MemoryFonts;
        block->words[kMemoryFontsWord] = reinterpret_cast<std::uintptr_t>(fonts);
    }
    // The copy's bytes keep their address however the list grows.
    fonts->push_back(font);
    if (Succeeded(gdip::GdipPrivateAddMemoryFont(GetNative(), fonts->back().data(),
                                                 static_cast<INT>(fonts->back().size()))))
        return true;
    // The refused font is the last entry, so removing it leaves the earlier copies where they are.
    fonts->pop_back();
    return false;
}

INT FontCollection::GetFamilyCount() const
{
    INT count = 0;
    gdip::GdipGetFontCollectionFamilyCount(GetNative(), &count);
    return count;
}

INT FontCollection::GetFamilies(std::vector<FontFamily>& families) const
{
    INT count = 0;
    // Without families the caller's vector keeps its old content.
    if (gdip::GdipGetFontCollectionFamilyCount(GetNative(), &count) != gdip::Ok || count <= 0)
        return 0;
    // This form constructs each element separately, giving each its own block. Filling the vector
    // with copies of one FontFamily would make them share a block, and each SetNative below would
    // replace the family for all.
    families = std::vector<FontFamily>(count);
    std::vector<gdip::GpFontFamily*> list(count, nullptr);
    INT found = 0;
    if (gdip::GdipGetFontCollectionFamilyList(GetNative(), count, list.data(), &found) != gdip::Ok)
        return count;
    // The listed families stay the collection's; each object holds a clone of its own.
    for (INT i = 0; i < found && i < count; ++i) {
        gdip::GpFontFamily* clone = nullptr;
        gdip::GdipCloneFontFamily(list[i], &clone);
        families[i].SetNative(clone);
    }
    return found;
}
