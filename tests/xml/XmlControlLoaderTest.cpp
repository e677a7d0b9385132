// Picture boxes built from XML descriptions, under a framework form: defaults, attributes,
// fonts, pictures and cursors from files, resources and the system, and registration by name.
#include "xml/XmlControlLoader.h"

#include "../graphics/TinyFont.h"
#include "../window/WindowTestSupport.h"
#include "XmlTestSupport.h"
#include "graphics/Bitmap.h"
#include "graphics/GdipImage.h"
#include "window/Form.h"
#include "window/WindowProperties.h"
#include "xml/FrameworkXmlReader.h"

#include <gtest/gtest.h>

#include <wincrypt.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using xmltest::Gbk;
using xmltest::W;

namespace reader = FrameworkXmlReader;

constexpr DWORD kHiddenForm = WS_CAPTION | WS_SYSMENU;

// A named callback: a lambda converts only to the default calling convention, not to the
// 32-bit stdcall one.
BOOL CALLBACK CollectChild(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// The vector's address travels through the LPARAM and stays valid, as EnumChildWindows returns
// after the last callback. The enumeration also goes down into children of children, so the result
// holds descendants at every depth.
std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

// The first call, without a buffer, asks for the size including the terminating zero; the second
// sets size to the length without it, which is why the string is cut afterwards. Three bytes ask
// for 5 characters and end as 4.
std::string Base64(const ByteArray& bytes)
{
    DWORD size = 0;
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), flags, nullptr, &size);
    std::string text(size, '\0');
    CryptBinaryToStringA(bytes.data(), static_cast<DWORD>(bytes.size()), flags, text.data(), &size);
    text.resize(size);
    return text;
}

// Width and height are what the tests compare, so nothing is drawn. The check is an EXPECT because
// gtest's ASSERT macros return without a value and cannot stand in a function that returns one.
ByteArray PngOf(int width, int height)
{
    Bitmap bitmap;
    EXPECT_TRUE(bitmap.Create(width, height));
    return bitmap.SaveToBytes(GdipImage::kPngFormat);
}

// The property holds the font handle as a number. With a handle of 0 the record would stay zeroed,
// so the font test checks the property before it calls this.
LOGFONTW FontOf(const BaseWindow& window)
{
    LOGFONTW record{};
    GetObjectW(reinterpret_cast<HFONT>(window.GetProperty(prop::hFont)), sizeof record, &record);
    return record;
}

// A hidden framework form: the top-level window that controls register with.
class Loader : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormCreateArgs args;
        args.style = kHiddenForm;
        ASSERT_TRUE(form.Create(args));
    }
    // Destroying the form takes its child windows with it. gtest calls this before it destroys the
    // fixture, so the windows go first, then box, then form, in reverse order of declaration.
    void TearDown() override { DestroyWindow(form.GetHwnd()); }

    // The UTF-8 description in code page 936, as the loader takes its texts.
    int Build(PictureBox& box, const std::string& utf8) { return box.CreateFromXml(form, Gbk(utf8)); }

    Form form;
    PictureBox box;
};

TEST_F(Loader, ElementWithoutAttributesTakesTheDefaults)
{
    // The call itself uses up one automatic id, and the ids count down, so the build gets the next
    // lower one. A control made between this line and the build would shift the number.
    const int expectedId = NextAutoControlId() - 1;
    ASSERT_EQ(Build(box, "<图片框/>"), 1);
    HWND hwnd = box.GetHwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetParent(hwnd), form.GetHwnd());
    EXPECT_EQ(box.GetControlId(), expectedId);
    RECT bounds = box.GetBounds();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right - bounds.left, 120);
    EXPECT_EQ(bounds.bottom - bounds.top, 120);
    EXPECT_EQ(box.GetTextW(), W("图片框"));
    // Registered under its window handle in decimal, sharing the control's state.
    const std::string name = std::to_string(reinterpret_cast<std::uintptr_t>(hwnd));
    EXPECT_EQ(box.GetName(), name);
    PictureBox found;
    EXPECT_EQ(form.GetControl(name, found), 1);
    EXPECT_EQ(found.GetInnerObject(), box.GetInnerObject());
}

TEST_F(Loader, DescriptionAttributesShapeTheWindow)
{
    ASSERT_EQ(Build(box, "<x 左边=\"7\" 顶边=\"9\" 宽度=\"50\" 高度=\"40\" 标题=\"图\" Id=\"77\" 边框=\"1\" "
                         "kj窗口风格=\"2\" 名称=\"pic\"/>"),
              1);
    RECT bounds = box.GetBounds();
    EXPECT_EQ(bounds.left, 7);
    EXPECT_EQ(bounds.top, 9);
    EXPECT_EQ(bounds.right - bounds.left, 50);
    EXPECT_EQ(bounds.bottom - bounds.top, 40);
    EXPECT_EQ(box.GetTextW(), W("图"));
    EXPECT_EQ(box.GetControlId(), 77);
    EXPECT_EQ(box.GetProperty(prop::Border), 1);
    EXPECT_EQ(box.GetKeyboardFlags() & 7, 2);
    EXPECT_EQ(box.GetName(), "pic");
}

TEST_F(Loader, DuplicateNameAnswersZeroAndLeavesNoWindowBehind)
{
    ASSERT_EQ(Build(box, "<p 名称=\"pic\"/>"), 1);
    PictureBox second;
    // Taken before the failed build, to show that a refused duplicate leaves the wrapper with the
    // state it had.
    WindowState* ownState = second.GetInnerObject();
    EXPECT_EQ(Build(second, "<p 名称=\"pic\" 宽度=\"10\"/>"), 0);
    EXPECT_EQ(second.GetInnerObject(), ownState);
    EXPECT_EQ(second.GetHwnd(), nullptr);
    // Had the refused build left a window of its own behind, this list would hold two.
    EXPECT_EQ(ChildrenOf(form.GetHwnd()), std::vector<HWND>{box.GetHwnd()});
    PictureBox found;
    ASSERT_EQ(form.GetControl("pic", found), 1);
    EXPECT_EQ(found.GetInnerObject(), box.GetInnerObject());
    // Still sound: messages reach the live control, and the form goes with everything in it.
    InvalidateRect(form.GetHwnd(), nullptr, TRUE);
    UpdateWindow(form.GetHwnd());
    EXPECT_EQ(Build(second, "<p 名称=\"other\"/>"), 1);
    EXPECT_EQ(ChildrenOf(form.GetHwnd()).size(), 2u);
}

TEST_F(Loader, ParentWithoutAFrameworkTopWindowKeepsNoControl)
{
    // A popup created without a parent is its own top-level window and no framework form, so the
    // control has nothing to register with.
    ScopedWindow plain(CreatePlain(nullptr, WS_POPUP));
    EXPECT_EQ(box.CreateFromXml(static_cast<HWND>(plain), "<p/>"), 0);
    EXPECT_TRUE(ChildrenOf(plain).empty());
}

TEST_F(Loader, TextsThatMakeNoElementBuildNothing)
{
    EXPECT_EQ(Build(box, "<p></q>"), 0);
    EXPECT_EQ(Build(box, "<!-- only a comment -->"), 0);
    EXPECT_EQ(Build(box, "<>"), 0);
    EXPECT_TRUE(ChildrenOf(form.GetHwnd()).empty());
}

TEST_F(Loader, ColourWithHighAlphaReadsWhole)
{
    // 4278190335 is above the signed limit of 2147483647 and must wrap, not clamp: wrapped it
    // keeps the bits 0xFF0000FF, whose low three bytes are the colour 0x0000FF. Clamped to
    // 0x7FFFFFFF it would read as 0xFFFFFF.
    ASSERT_EQ(Build(box, "<p 背景色=\"4278190335\" 图片显示方式=\"2\" 播放动画=\"1\"/>"), 1);  // 0xFF0000FF
    EXPECT_EQ(box.BackColor(), 0x0000FFu);
    EXPECT_EQ(box.ShowImageType(), 2);
    EXPECT_TRUE(box.PlayGif());
}

// A face the system has, so that only the parts decide: the tests' own, added for this
// process, or one a machine usually has.
std::string InstalledFace()
{
    // A static local runs this once, at the first call, however many rows ask. The system copies
    // the font data, so the bytes may go when the lambda returns; the font is not removed and
    // stays until the process ends.
    static const HANDLE added = [] {
        const ByteArray bytes = TinyFontBytes();
        DWORD count = 0;
        return AddFontMemResourceEx(const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                                    nullptr, &count);
    }();
    (void)added;
    for (const char* face : {"Tiny Probe", "Tahoma", "Arial", "SimSun"}) {
        Font font;
        if (font.FromFamilyName(face, 10))
            return face;
    }
    return {};
}

// One row: the text of the font attribute and the font expected from it. When applied is false the
// test stops after seeing that no font was set, so the later fields are not compared.
struct FontCase {
    const char* name;
    const char* parts;  // "%" stands for the installed face
    bool applied;
    bool givenFace;     // the face of the parts, else the control's own
    double points;      // 0: the control's own size
    LONG weight;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// Loader already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class FontParts : public Loader, public ::testing::WithParamInterface<FontCase> {
protected:
    // A point is 1/72 inch, so at 96 pixels per inch 12 points are 16 pixels and 10.5 points are
    // 14.
    static int Pixels(double points)
    {
        HDC dc = GetDC(nullptr);
        const int perInch = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
        return static_cast<int>(std::lround(points * perInch / 72));
    }
    static std::wstring Face(const LOGFONTW& font) { return font.lfFaceName; }
};

TEST_P(FontParts, SetsFaceSizeAndStyle)
{
    const FontCase& c = GetParam();
    const std::string face = InstalledFace();
    if (face.empty())
        GTEST_SKIP() << "none of the faces tried is installed";
    std::string parts = c.parts;
    if (std::size_t at = parts.find('%'); at != std::string::npos)
        parts.replace(at, 1, face);
    // The control's own font before the row, in points as the row reads a size.
    PictureBox plain;
    // A second box without the font attribute shows the font a control starts with; rows that give
    // no face or no size are measured against it.
    ASSERT_EQ(Build(plain, "<p/>"), 1);
    const Font own = plain.GetFont();
    LOGFONTW ownRecord{};
    ASSERT_TRUE(own.GetLogFontW(nullptr, ownRecord));
    ASSERT_EQ(Build(box, "<p 字体=\"" + parts + "\"/>"), 1);
    if (!c.applied) {
        EXPECT_EQ(box.GetProperty(prop::hFont), 0);
        return;
    }
    ASSERT_NE(box.GetProperty(prop::hFont), 0);
    const LOGFONTW font = FontOf(box);
    EXPECT_EQ(Face(font), c.givenFace ? std::wstring(face.begin(), face.end()) : Face(ownRecord));
    // The expected height comes from the row's size, else from the control's own size in points
    // when a face is given alone, else from the control's own record. lfHeight is negative when it
    // means the character height, hence the absolute values, and one pixel is allowed for
    // rounding.
    if (c.points) {
        EXPECT_NEAR(std::abs(font.lfHeight), Pixels(c.points), 1);
    } else if (c.givenFace) {
        EXPECT_NEAR(std::abs(font.lfHeight), Pixels(own.GetSize()), 1);
    } else {
        EXPECT_NEAR(std::abs(font.lfHeight), std::abs(ownRecord.lfHeight), 1);
    }
    EXPECT_EQ(font.lfWeight, c.weight);
    EXPECT_EQ(font.lfItalic != 0, c.italic);
    EXPECT_EQ(font.lfUnderline != 0, c.underline);
    EXPECT_EQ(font.lfStrikeOut != 0, c.strikeOut);
}

// The third part adds up style bits: 1 bold, 2 italic, 4 underline and 8 strike-out, so 15 sets
// all four. With a fourth part the control's own face and size remain, yet a font is still set, so
// applied is true there.
INSTANTIATE_TEST_SUITE_P(
    Loader, FontParts,
    ::testing::Values(FontCase{"faceAloneKeepsTheSize", "%", true, true, 0, FW_NORMAL},
                      FontCase{"faceAndSize", "%,12", true, true, 12, FW_NORMAL},
                      FontCase{"fractionalSize", "%,10.5", true, true, 10.5, FW_NORMAL},
                      FontCase{"faceSizeAndBold", "%,12,1", true, true, 12, FW_BOLD},
                      FontCase{"italic", "%,9,2", true, true, 9, FW_NORMAL, true},
                      FontCase{"underline", "%,9,4", true, true, 9, FW_NORMAL, false, true},
                      FontCase{"strikeOut", "%,9,8", true, true, 9, FW_NORMAL, false, false, true},
                      FontCase{"everyStyle", "%,20,15", true, true, 20, FW_BOLD, true, true, true},
                      FontCase{"fourPartsKeepTheFont", "%,12,1,x", true, false, 0, FW_NORMAL},
                      FontCase{"missingFaceIsNotApplied", "No Such Family 7f3a,12", false, false, 0, 0}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

TEST_F(Loader, Base64PngResourceInCDataBecomesThePicture)
{
    const std::string png = Base64(PngOf(6, 4));
    // The attribute's prefix leads to the image element named logo. The line break and spaces
    // before the CDATA section must not hide it, and the size of 6 by 4 shows that its bytes were
    // decoded.
    ASSERT_EQ(Build(box, "<p 图片=\"资源名:logo\"><资源><图像 名称=\"logo\">\r\n  <![CDATA[" + png +
                             "]]></图像></资源></p>"),
              1);
    Image shown = box.BackImage();
    EXPECT_EQ(shown.GetWidth(), 6u);
    EXPECT_EQ(shown.GetHeight(), 4u);
}

TEST_F(Loader, CommentBeforeTheCDataLeavesNoPicture)
{
    const std::string png = Base64(PngOf(6, 4));
    // The build still answers 1: a picture that cannot be had leaves the control without one and
    // does not fail it.
    ASSERT_EQ(Build(box, "<p 图片=\"资源名:logo\"><图像 名称=\"logo\"><!--c--><![CDATA[" + png + "]]></图像></p>"), 1);
    EXPECT_EQ(box.BackImage().GetNative(), nullptr);
}

TEST_F(Loader, DriveLetterPathLoadsTheFile)
{
    const ByteArray png = PngOf(3, 5);
    // The stream is a temporary, so it is closed at the end of this statement, before the loader
    // opens the file.
    std::ofstream("loader-picture.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    wchar_t full[MAX_PATH];
    // The loader is to be given a path with a drive letter, and the full path supplies one; the
    // check of the colon stops the test where the folder has another form, such as a network path.
    ASSERT_GT(GetFullPathNameW(L"loader-picture.png", MAX_PATH, full, nullptr), 0u);
    ASSERT_EQ(full[1], L':');
    const std::string path = xmltest::Utf8(reinterpret_cast<const char16_t*>(full));
    ASSERT_EQ(Build(box, "<p 图片=\"" + path + "\"/>"), 1);
    EXPECT_EQ(box.BackImage().GetWidth(), 3u);
}

TEST_F(Loader, SystemHandCursor)
{
    ASSERT_EQ(Build(box, "<p 鼠标指针=\"系统:" + std::to_string(reinterpret_cast<std::uintptr_t>(IDC_HAND)) + "\"/>"), 1);
    const auto cursor = reinterpret_cast<HCURSOR>(box.GetProperty(prop::hCursor));
    ASSERT_NE(cursor, nullptr);
    // Hot spots are compared instead of handles, so the control is free to keep a handle of its
    // own for the same shape.
    ICONINFO kept{};
    ICONINFO hand{};
    ASSERT_TRUE(GetIconInfo(cursor, &kept));
    ASSERT_TRUE(GetIconInfo(LoadCursorW(nullptr, IDC_HAND), &hand));
    EXPECT_EQ(kept.xHotspot, hand.xHotspot);
    EXPECT_EQ(kept.yHotspot, hand.yHotspot);
    // GetIconInfo creates these bitmaps for its caller, who has to delete them. The colour bitmap
    // is null for a black and white cursor, hence the test.
    for (HBITMAP bitmap : {kept.hbmMask, kept.hbmColor, hand.hbmMask, hand.hbmColor})
        if (bitmap)
            DeleteObject(bitmap);
}

TEST_F(Loader, CursorThatCannotLoadKeepsTheDefault)
{
    ASSERT_EQ(Build(box, "<p 鼠标指针=\"资源名:none\"/>"), 1);
    EXPECT_EQ(box.GetProperty(prop::hCursor), 0);
}

struct DescriptionCase {
    const char* name;
    const char* element;
    ControlDescription expected;
};

class DescriptionTable : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionTable, ReadsTheAttributesThatFillFields)
{
    XmlDocumentRecord* document = reader::XmlNewDocument();
    ASSERT_EQ(reader::XmlLoadText(document, Gbk(GetParam().element)), 0);
    ControlDescription read;
    ReadControlDescription(reader::XmlDocumentElement(document), read);
    // The document goes before the comparison, so the caption in `read` has to be bytes of its own
    // and cannot lean on the tree.
    reader::XmlReleaseDocument(document);
    const ControlDescription& expected = GetParam().expected;
    EXPECT_EQ(read.left, expected.left);
    EXPECT_EQ(read.top, expected.top);
    EXPECT_EQ(read.width, expected.width);
    EXPECT_EQ(read.height, expected.height);
    EXPECT_EQ(read.style, expected.style);
    EXPECT_EQ(read.exStyle, expected.exStyle);
    EXPECT_EQ(read.caption, expected.caption);
    EXPECT_EQ(read.id, expected.id);
    // `given` has one bit for each attribute that is present, whatever its value. The rows show 4
    // for the width, 32 for the id, 64 for the style, 24 for caption and height together, and 255
    // when all eight are there.
    EXPECT_EQ(read.given, expected.given);
}

// The values fill the structure by position, so the parameters must follow the order of its
// fields; two swapped integers would still compile.
ControlDescription Described(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                             std::int32_t style, std::int32_t exStyle, ByteArray caption, std::int32_t id,
                             std::int32_t given)
{
    return ControlDescription{left, top, width, height, style, exStyle, std::move(caption), id, given};
}

// An attribute without digits reads as 0 and still sets its bit. Of two equal names the later wins
// here, unlike FindAttributeValue, which takes the first. The id is matched in any case, while a
// name with a letter too many or too few matches nothing. 2147483648 is 2^31 and wraps to
// INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    LoaderParts, DescriptionTable,
    ::testing::Values(
        DescriptionCase{"nothing", "<p/>", Described(0, 0, 0, 0, 0, 0, {}, 0, 0)},
        DescriptionCase{"everyField", "<p 左边=\"5\" 顶边=\"-7\" 宽度=\"60\" 高度=\"30\" 窗口风格=\"4\" 扩展风格=\"512\" "
                                       "标题=\"t\" id=\"9\"/>",
                        Described(5, -7, 60, 30, 4, 512, W("t"), 9, 255)},
        DescriptionCase{"idInAnyCase", "<p iD=\"3\"/>", Described(0, 0, 0, 0, 0, 0, {}, 3, 32)},
        DescriptionCase{"widthWithoutDigitsIsZero", "<p 宽度=\"wide\"/>", Described(0, 0, 0, 0, 0, 0, {}, 0, 4)},
        DescriptionCase{"laterDuplicateWins", "<p 宽度=\"1\" 宽度=\"2\"/>", Described(0, 0, 2, 0, 0, 0, {}, 0, 4)},
        DescriptionCase{"valuelessCountsAsGiven", "<p 标题 高度 />", Described(0, 0, 0, 0, 0, 0, W(""), 0, 24)},
        DescriptionCase{"otherNamesExactly", "<p LEFT=\"1\" 左边x=\"2\" 宽=\"3\"/>", Described(0, 0, 0, 0, 0, 0, {}, 0, 0)},
        DescriptionCase{"styleBitsWrapToSigned", "<p 窗口风格=\"2147483648\"/>",
                        Described(0, 0, 0, 0, INT32_MIN, 0, {}, 0, 64)}),
    [](const ::testing::TestParamInfo<DescriptionCase>& info) { return std::string(info.param.name); });

struct NumberCase {
    const char16_t* text;
    std::int32_t value;
};

class NumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTable, ReadsDecimalsWrappedTo32Bits)
{
    EXPECT_EQ(ControlNumber(GetParam().text), GetParam().value);
}

// A minus sign is read, while a plus sign or a leading space gives 0, and reading stops at the
// first character that is no digit. Larger values are taken modulo 2^32: 99999999999 less 23 times
// 4294967296 leaves 1215752191.
INSTANTIATE_TEST_SUITE_P(LoaderParts, NumberTable,
                         ::testing::Values(NumberCase{u"12", 12}, NumberCase{u"-12", -12}, NumberCase{u"12px", 12},
                                           NumberCase{u"px", 0}, NumberCase{u"", 0}, NumberCase{u"+3", 0},
                                           NumberCase{u" 3", 0}, NumberCase{u"4294967295", -1},
                                           NumberCase{u"4278190335", static_cast<std::int32_t>(0xFF0000FFu)},
                                           NumberCase{u"99999999999", 1215752191}));

TEST(LoaderParts, AttributesLookedUpByNameIgnoreCaseAndTakeTheFirst)
{
    XmlDocumentRecord* document = reader::XmlNewDocument();
    ASSERT_EQ(reader::XmlLoadText(document, Gbk("<p kj窗口风格=\"1\" KJ窗口风格=\"2\" 名称 名称=\"n\"/>")), 0);
    XmlNodeRecord* element = reader::XmlDocumentElement(document);
    // Both spellings match the name, and the first one in the element decides, so the value is 1.
    // The pointer is used before the document is released below.
    const XmlText* style = FindAttributeValue(element, u"KJ窗口风格");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(*style, u"1");
    EXPECT_EQ(FindAttributeValue(element, u"名称"), nullptr);  // the first has no value
    EXPECT_EQ(FindAttributeValue(element, u"字体"), nullptr);
    reader::XmlReleaseDocument(document);
}

TEST(LoaderParts, Base64DecodesOrGivesNothing)
{
    // The four characters stand for 16, 20, 9 and 3, six bits each, which join to the bytes 0x41,
    // 0x42 and 0x43. Characters outside the alphabet give the same empty array as an empty text.
    EXPECT_EQ(Base64Decode(u"QUJD"), ByteArray({'A', 'B', 'C'}));
    EXPECT_TRUE(Base64Decode(u"").empty());
    EXPECT_TRUE(Base64Decode(u"!!").empty());
}

}  // namespace
