/*
 * Checks the font wrappers against live GDI and GDI+: fonts, families and collections are built
 * from device contexts, log fonts, names, memory bytes and files, then read back through their
 * getters. The tests that need exact names and metrics use a tiny font held in memory, so the
 * answers don't hang on what the machine has installed. Data runs one way there: bytes go into a
 * private collection, a family is looked up in it by name, and a font is made from the family.
 * Many tests then dispose of the source and check that what came from it still answers.
 */
#include "graphics/Font.h"

#include "graphics/FontCollection.h"
#include "graphics/FontFamily.h"
#include "graphics/Graphics.h"
#include "DrawingFixture.h"
#include "TinyFont.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <string>

namespace {

using namespace drawing;

// Reads the name buffer as UTF-16 up to its first zero character, so the buffer must hold a
// terminator. The array stays in a local because the string is copied out of its memory.
std::wstring NameOf(const FontFamily& family)
{
    const ByteArray name = family.GetNameW();
    return std::wstring(reinterpret_cast<const wchar_t*>(name.data()));
}

// Each step of the setup feeds the next: the collection must exist before the font is added, and
// the font must be in it before the family can be found. A failed ASSERT here keeps the test body
// from running on a half-built fixture.
class TinyFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fonts_.NewPrivate());
        ASSERT_TRUE(fonts_.AddMemoryFont(TinyFontBytes()));
        ASSERT_TRUE(family_.FromNameW(kTinyFontFamily, &fonts_));
    }
    // Declared before the family, so it is destroyed after it.
    FontCollection fonts_;
    FontFamily family_;
};

TEST(Font, FromDefaultGuiFontWithAndWithoutDc)
{
    Font font;
    ASSERT_TRUE(font.FromDefaultGuiFont());
    EXPECT_GT(font.GetSize(), 0.0f);
    DibSurface surface(4, 4);
    Font onDc;
    ASSERT_TRUE(onDc.FromDefaultGuiFont(surface.Dc()));
    EXPECT_FLOAT_EQ(onDc.GetSize(), font.GetSize());
    // The caller's DC is left to the caller.
    EXPECT_EQ(GetObjectType(surface.Dc()), static_cast<DWORD>(OBJ_MEMDC));
}

TEST(Font, MissingFamilyNameLeavesFontEmpty)
{
    Font font;
    // The font starts out filled, so the null native below shows that a failed creation drops the
    // former font instead of keeping it.
    ASSERT_TRUE(font.FromDefaultGuiFont());
    EXPECT_FALSE(font.FromFamilyName("No Such Family 7f3a", 12));
    EXPECT_EQ(font.GetNative(), nullptr);
    EXPECT_FALSE(font.FromFamilyNameW(L"No Such Family 7f3a", 12));
    FontFamily family;
    EXPECT_FALSE(family.FromName("No Such Family 7f3a"));
    EXPECT_EQ(family.GetNative(), nullptr);
}

// Calls on an empty font don't fail hard: handles come back null, numbers zero, and Clone and
// GetFamily return objects that are themselves empty.
TEST(Font, EmptyFontAnswersZero)
{
    Font empty;
    EXPECT_EQ(empty.ToHFont(), nullptr);
    EXPECT_EQ(empty.GetSize(), 0.0f);
    EXPECT_EQ(empty.Clone().GetNative(), nullptr);
    EXPECT_EQ(empty.GetFamily().GetNative(), nullptr);
    LOGFONTW record{};
    EXPECT_FALSE(empty.GetLogFontW(nullptr, record));
}

TEST(Font, DcFontIsTheFallback)
{
    DibSurface surface(4, 4);
    // Gives the DC a known font, so the three calls below share one source. A null HFONT and a
    // null record both mean the font selected in the DC.
    SelectObject(surface.Dc(), GetStockObject(DEFAULT_GUI_FONT));
    Font fromDc, fallback, fromNullRecord;
    ASSERT_TRUE(fromDc.FromHdc(surface.Dc()));
    ASSERT_TRUE(fallback.FromHdcFont(surface.Dc(), nullptr));
    ASSERT_TRUE(fromNullRecord.FromLogFontW(surface.Dc(), nullptr));
    EXPECT_FLOAT_EQ(fallback.GetSize(), fromDc.GetSize());
    EXPECT_FLOAT_EQ(fromNullRecord.GetSize(), fromDc.GetSize());

    LOGFONTW big{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof big, &big);
    // A negative height asks for the character height without internal leading, here 40 pixels,
    // well above the default GUI font. That makes the size comparison tell the given HFONT from
    // the DC's own font.
    big.lfHeight = -40;
    HFONT hfont = CreateFontIndirectW(&big);
    Font fromHfont;
    ASSERT_TRUE(fromHfont.FromHdcFont(surface.Dc(), hfont));
    // Deleted before the size is read: the Font must not depend on the HFONT it was made from.
    DeleteObject(hfont);
    EXPECT_GT(fromHfont.GetSize(), fromDc.GetSize());
    LOGFONTA narrow{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof narrow, &narrow);
    Font fromA;
    EXPECT_TRUE(fromA.FromLogFontA(surface.Dc(), &narrow));
}

TEST_F(TinyFontTest, PrivateCollectionHoldsTheFamily)
{
    // The word is 1 for a collection that this object created and must delete, and 0 for the
    // installed one.
    EXPECT_EQ(fonts_.GetHandle(FontCollection::kOwnedWord), 1u);
    EXPECT_EQ(fonts_.GetFamilyCount(), 1);
    std::vector<FontFamily> families;
    ASSERT_EQ(fonts_.GetFamilies(families), 1);
    ASSERT_EQ(families.size(), 1u);
    EXPECT_EQ(NameOf(families[0]), kTinyFontFamily);
    EXPECT_EQ(families[0].GetName(), "Tiny Probe");
    // Each copy is the object's own: it outlives the collection's list.
    fonts_.Dispose();
    EXPECT_EQ(NameOf(families[0]), kTinyFontFamily);
}

TEST_F(TinyFontTest, FamilyMetricsComeFromTheFont)
{
    EXPECT_TRUE(family_.IsStyleAvailable(0));
    EXPECT_EQ(family_.GetEmHeight(0), 1000);
    EXPECT_EQ(family_.GetCellAscent(0), 800);
    EXPECT_EQ(family_.GetCellDescent(0), 200);
    // Only the lower bound, ascent plus descent, is checked here: 800 + 200 = 1000. The font
    // height test below is stricter, since 24 pixels must give a height of exactly 24.
    EXPECT_GE(family_.GetLineSpacing(0), 1000);
    FontFamily clone = family_.Clone();
    // The clone has to hold a native family of its own to answer after this.
    family_.Dispose();
    EXPECT_EQ(NameOf(clone), kTinyFontFamily);
}

TEST_F(TinyFontTest, FontFromFamilyAnswersItsProperties)
{
    Font font;
    // With pixels as the unit, no resolution enters the height: 24 * 1000 / 1000 = 24, both for a
    // given 96 dpi and for the surface's Graphics.
    ASSERT_TRUE(font.FromFamily(family_, 24, gdip::FontStyleRegular, gdip::UnitPixel));
    EXPECT_FLOAT_EQ(font.GetSize(), 24);
    EXPECT_EQ(font.GetStyle(), gdip::FontStyleRegular);
    EXPECT_EQ(font.GetUnit(), gdip::UnitPixel);
    EXPECT_EQ(NameOf(font.GetFamily()), kTinyFontFamily);
    // Line spacing: ascent 800 plus descent 200 of 1000 units.
    EXPECT_FLOAT_EQ(font.GetHeightGivenDpi(96), 24.0f);
    DibSurface surface(4, 4);
    Graphics graphics;
    ASSERT_TRUE(graphics.FromHdc(surface.Dc()));
    EXPECT_FLOAT_EQ(font.GetHeight(graphics), 24.0f);
    Font clone = font.Clone();
    font.Dispose();
    EXPECT_FLOAT_EQ(clone.GetSize(), 24);
}

TEST_F(TinyFontTest, ToHFontNamesTheFace)
{
    Font font;
    ASSERT_TRUE(font.FromFamily(family_, 20, 0, gdip::UnitPixel));
    HFONT hfont = font.ToHFont();
    ASSERT_NE(hfont, nullptr);
    LOGFONTW record{};
    ASSERT_NE(GetObjectW(hfont, sizeof record, &record), 0);
    // The caller owns the HFONT. It is deleted as soon as the record is filled, as the checks
    // below need only the record.
    DeleteObject(hfont);
    EXPECT_STREQ(record.lfFaceName, kTinyFontFamily);
    // The em height is stored negative in a log font, so 20 pixels become -20.
    EXPECT_EQ(record.lfHeight, -20);

    DibSurface surface(4, 4);
    Graphics graphics;
    ASSERT_TRUE(graphics.FromHdc(surface.Dc()));
    LOGFONTA narrow{};
    ASSERT_TRUE(font.GetLogFontA(&graphics, narrow));
    EXPECT_STREQ(narrow.lfFaceName, "Tiny Probe");
    Graphics empty;
    // An empty Graphics isn't the same as none: the call without an argument succeeded above,
    // while this one fails and gives null.
    EXPECT_EQ(font.ToHFont(&empty), nullptr);
}

TEST_F(TinyFontTest, MemoryFontOutlivesTheCallersBytes)
{
    FontCollection fonts;
    ASSERT_TRUE(fonts.NewPrivate());
    {
        ByteArray bytes = TinyFontBytes();
        ASSERT_TRUE(fonts.AddMemoryFont(bytes));
        // Overwrites the bytes before they are freed, so a collection that merely pointed at them
        // would meet zeros for certain, not just by chance of memory reuse.
        std::fill(bytes.begin(), bytes.end(), 0);
    }
    FontFamily family;
    ASSERT_TRUE(family.FromNameW(kTinyFontFamily, &fonts));
    Font font;
    ASSERT_TRUE(font.FromFamily(family, 20, 0, gdip::UnitPixel));
    DibSurface surface(40, 40);
    surface.Fill(kWhite);
    Graphics graphics;
    ASSERT_TRUE(graphics.FromHdc(surface.Dc()));
    SolidBrush black(kBlack);
    ASSERT_TRUE(graphics.DrawString(L"A", font, black.Get(), {0, 0, 40, 40}, nullptr));
    // Waits until the drawing has reached the surface's memory, which is read directly below.
    graphics.Flush(gdip::FlushIntentionSync);
    bool inked = false;
    // Stops at the first pixel that isn't white. The mask takes the alpha byte off the constant,
    // leaving the 24 colour bits to compare. Any ink proves that the glyph could still be read
    // from the font data.
    for (int y = 0; y < 40 && !inked; ++y)
        for (int x = 0; x < 40 && !inked; ++x)
            inked = surface.Rgb(x, y) != (kWhite & 0xFFFFFF);
    EXPECT_TRUE(inked);
    // An empty array is refused, even by a collection that already holds a font.
    EXPECT_FALSE(fonts.AddMemoryFont({}));
}

TEST(FontCollection, FontFilesJoinPrivateCollection)
{
    const ByteArray bytes = TinyFontBytes();
    {
        // Binary mode keeps newline bytes in the font unchanged. The inner scope closes the file,
        // so its contents are written out before GDI+ opens it.
        std::ofstream file("tiny-probe.ttf", std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    FontCollection wide, narrow;
    ASSERT_TRUE(wide.NewPrivate());
    ASSERT_TRUE(narrow.NewPrivate());
    ASSERT_TRUE(wide.AddFontFileW(L"tiny-probe.ttf"));
    ASSERT_TRUE(narrow.AddFontFile("tiny-probe.ttf"));
    EXPECT_EQ(wide.GetFamilyCount(), 1);
    EXPECT_EQ(narrow.GetFamilyCount(), 1);
    EXPECT_FALSE(wide.AddFontFileW(L"no-such-font.ttf"));
}

TEST(FontCollection, InstalledCollectionIsNeverDeleted)
{
    FontCollection installed;
    ASSERT_TRUE(installed.FromInstalled());
    // Kept to compare after Dispose, which clears the wrapper's handle but must leave the shared
    // native collection alive.
    gdip::GpFontCollection* native = installed.GetNative();
    EXPECT_EQ(installed.GetHandle(FontCollection::kOwnedWord), 0u);
    const INT count = installed.GetFamilyCount();
    installed.Dispose();
    EXPECT_EQ(installed.GetNative(), nullptr);

    // A private collection that takes the installed one's handle does not own it either.
    FontCollection other;
    ASSERT_TRUE(other.NewPrivate());
    // Taking a foreign handle must also reset the owned word from 1 to 0, or the Dispose below
    // would delete the installed collection.
    other.SetNative(native);
    EXPECT_EQ(other.GetHandle(FontCollection::kOwnedWord), 0u);
    other.Dispose();

    FontCollection again;
    ASSERT_TRUE(again.FromInstalled());
    // GDI+ hands out one installed collection, so the same pointer with the same family count
    // shows that neither Dispose destroyed it.
    EXPECT_EQ(again.GetNative(), native);
    EXPECT_EQ(again.GetFamilyCount(), count);
}

TEST(FontCollection, EmptyPrivateCollectionHasNoFamilies)
{
    FontCollection fonts;
    ASSERT_TRUE(fonts.NewPrivate());
    // Starts with two elements to show that a count of zero leaves the caller's vector as it was,
    // not cleared.
    std::vector<FontFamily> families(2);
    EXPECT_EQ(fonts.GetFamilies(families), 0);
    EXPECT_EQ(families.size(), 2u);
    FontCollection none;
    EXPECT_EQ(none.GetFamilyCount(), 0);
    // Without NewPrivate there is no native collection to add to, so even good font bytes are
    // refused.
    EXPECT_FALSE(none.AddMemoryFont(TinyFontBytes()));
}

TEST(FontFamily, NameIsAlwaysSixtyFourBytes)
{
    FontFamily empty;
    // 64 bytes are 32 UTF-16 characters, terminator included. An empty family gives all zeros, so
    // reading the name as a string stays within the buffer and yields an empty one.
    const ByteArray name = empty.GetNameW();
    EXPECT_EQ(name.size(), 64u);
    EXPECT_EQ(name, ByteArray(64, 0));
    EXPECT_EQ(empty.GetName(), "");
    EXPECT_EQ(empty.GetEmHeight(0), 0);
}

TEST(FontFamily, GenericFamiliesHoldWhatTheyAnswer)
{
    // Which generic families exist depends on the machine's fonts.
    FontFamily family;
    // One object goes through all three calls, so a call that fails after an earlier success must
    // also leave it without the former family.
    for (auto make : {&FontFamily::GenericSansSerif, &FontFamily::GenericSerif, &FontFamily::GenericMonospace}) {
        const bool made = (family.*make)();
        EXPECT_EQ(made, family.GetNative() != nullptr);
        if (made)
            EXPECT_FALSE(NameOf(family).empty());
    }
}

}  // namespace
