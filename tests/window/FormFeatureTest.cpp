/*
 * Exercises the features of a form against a real window: colours, flags, show state, images,
 * icons, dialog items, regions, accelerators and menus. Values go in through the form's methods
 * and are checked in its property store, through its getters or by asking Windows directly.
 * Several tests follow ownership, using reference counts or handles to see what the form shares,
 * copies or gives up. Most tests use the fixture's window; those that create or outlive a form of
 * their own build it themselves.
 */
#include "FormFixture.h"
#include "WindowTestSupport.h"
#include "../graphics/DrawingFixture.h"

#include "graphics/Bitmap.h"
#include "graphics/GdipImage.h"
#include "graphics/IconObject.h"
#include "graphics/Region.h"
#include "core/TextConvert.h"
#include "window/Form.h"
#include "window/Menu.h"
#include "window/FormProperties.h"

#include <gtest/gtest.h>

namespace {

class FormFeature : public FormFixture {
protected:
    FormFeature() : FormFixture(SizeRecord{300, 200}) {}
};

struct BackColorCase {
    COLORREF colour;
    DWORD stored;  // ARGB, kept in the pointer-sized property
};

// The fixture is already a GoogleTest class, so the parameter comes in through the interface.
// Deriving from TestWithParam as well would bring in a second Test base.
class FormBackColor : public FormFeature, public ::testing::WithParamInterface<BackColorCase> {};

TEST_P(FormBackColor, StoresArgbAndGivesTheColorRefBack)
{
    EXPECT_EQ(form.BackColor(), 0u);
    form.BackColor(GetParam().colour);
    EXPECT_EQ(form.GetProperty(prop::BackColor), static_cast<std::intptr_t>(GetParam().stored));
    EXPECT_EQ(form.BackColor(), GetParam().colour);
}

// A COLORREF keeps red in its low byte and ARGB keeps it in the third, so 0x0000FF is stored as
// 0xFFFF0000. The alpha byte also makes black non-zero, which sets it apart from a colour that was
// never set.
INSTANTIATE_TEST_SUITE_P(Table, FormBackColor,
                         ::testing::Values(BackColorCase{0xFF00FF, 0xFFFF00FF},
                                           BackColorCase{0x0000FF, 0xFFFF0000},
                                           BackColorCase{0x000000, 0xFF000000}));

// The setter's result says whether a value was there before, not what it was: the second call
// gives 1, although 5 was stored.
TEST_F(FormFeature, DialogResultGivesWhetherItExisted)
{
    EXPECT_EQ(form.DialogResult(5), 0);
    EXPECT_EQ(form.DialogResult(6), 1);
    EXPECT_EQ(form.DialogResult(), 6);
}

TEST_F(FormFeature, FlagsGiveThePreviousValue)
{
    EXPECT_FALSE(form.FreeMove(true));
    EXPECT_TRUE(form.FreeMove(false));
    EXPECT_FALSE(form.EscClose());
    EXPECT_EQ(form.StartPosition(0), 2);
    EXPECT_EQ(form.StartPosition(), 0);
    EXPECT_EQ(form.ShowImageType(2), 0);
    EXPECT_EQ(form.ShowImageType(), 2);
}

TEST_F(FormFeature, ShowStateReadsAndHides)
{
    // The form starts hidden, which reads as 0, and a maximised one reads as 2. Passing 5 hides
    // the window.
    EXPECT_EQ(form.ShowState(), 0);
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    EXPECT_EQ(form.ShowState(), 2);
    form.ShowState(5);
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST(FormShowState, CentresOnTheScreenWhenTheOwnerIsHidden)
{
    Form form;
    FormCreateArgs args;
    args.style = WS_POPUP;
    args.size = SizeRecord{300, 200};
    args.noTaskbar = true;
    ASSERT_TRUE(form.Create(args));
    ScopedWindow window(form.GetHwnd());
    EXPECT_TRUE(form.ShowState(3));
    RECT rect{};
    GetWindowRect(window, &rect);
    // On a 1920 by 1080 screen this puts the 300 by 200 form at (810, 440).
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
    EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
}

ByteArray PngBytes(int width, int height)
{
    Bitmap image;
    // EXPECT is used because ASSERT returns without a value, which a function with a result cannot
    // do.
    EXPECT_TRUE(image.Create(width, height));
    return image.SaveToBytes(GdipImage::kPngFormat);
}

TEST_F(FormFeature, BackImageBytesSetAndReadBack)
{
    EXPECT_TRUE(form.BackImageBytes().empty());
    const ByteArray png = PngBytes(6, 4);
    // The setter gives back the bytes of the image before it, and there was none yet.
    EXPECT_TRUE(form.BackImageBytes(&png).empty());
    ASSERT_NE(form.GetProperty(prop::pBackImage), 0);
    Image back;
    ASSERT_TRUE(back.LoadFromBytes(form.BackImageBytes()));
    EXPECT_EQ(back.GetWidth(), 6u);
    EXPECT_EQ(back.GetHeight(), 4u);
    EXPECT_EQ(form.BackImage().GetWidth(), 6u);

    // Bytes that cannot be decoded do not leave the old image in place: the property is cleared.
    const ByteArray broken{1, 2, 3};
    form.BackImageBytes(&broken);
    EXPECT_EQ(form.GetProperty(prop::pBackImage), 0);
}

TEST_F(FormFeature, BackImageHoldsOneReference)
{
    Bitmap image;
    ASSERT_TRUE(image.Create(8, 8));
    // The count is compared with its own starting value, so the test does not depend on how many
    // references a new bitmap holds.
    const long before = image.GetInnerObject()->RefCount();
    form.BackImage(&image);
    EXPECT_EQ(image.GetInnerObject()->RefCount(), before + 1);
    DestroyWindow(hwnd);
    EXPECT_EQ(image.GetInnerObject()->RefCount(), before);
}

TEST_F(FormFeature, IconsAreCopiesTheFormOwns)
{
    IconObject icon;
    // LoadIconW gives a shared system icon that must not be destroyed, so the test makes a copy
    // that IconObject can hold.
    icon.SetNative(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
    form.SetIcon(icon, true);
    const auto copy = reinterpret_cast<HICON>(form.GetProperty(prop::BigIcon));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, icon.GetNative());
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0)), copy);
    IconObject read = form.GetIcon(true);
    EXPECT_NE(read.GetNative(), nullptr);
    // No small icon was set, yet the getter still gives a usable one.
    EXPECT_NE(form.GetIcon(false).GetNative(), nullptr);
    DestroyWindow(hwnd);
    EXPECT_EQ(form.GetProperty(prop::BigIcon), 0);
}

TEST_F(FormFeature, AttachDlgItemNeedsAChildOfThatId)
{
    BaseWindow item;
    EXPECT_FALSE(form.AttachDlgItem(9, item));
    EXPECT_EQ(item.GetHwnd(), nullptr);
    HWND child = CreatePlain(hwnd, WS_CHILD, {0, 0, 10, 10}, L"", 9);
    EXPECT_EQ(form.GetDlgItem(9), child);
    EXPECT_TRUE(form.AttachDlgItem(9, item));
    EXPECT_EQ(item.GetHwnd(), child);
}

TEST_F(FormFeature, RoundCornersSetsARegion)
{
    EXPECT_TRUE(form.RoundCorners(20));
    // GetWindowRgn copies into a region that must already exist, and gives ERROR when the window
    // has none.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(hwnd, region), ERROR);
    DeleteObject(region);
}

// The bounding box of the window's region, or an all-zero rectangle when it has no region.
RECT RegionBox(HWND hwnd)
{
    RECT box{};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(hwnd, region) != ERROR)
        GetRgnBox(region, &box);
    DeleteObject(region);
    return box;
}

TEST_F(FormFeature, SetRegionShapesTheWindow)
{
    Region region;
    ASSERT_TRUE(region.FromRect(RectF{0, 0, 50, 40}));
    EXPECT_TRUE(form.SetRegion(region));
    const RECT box = RegionBox(hwnd);
    EXPECT_EQ(box.right - box.left, 50);
    EXPECT_EQ(box.bottom - box.top, 40);
}

TEST_F(FormFeature, SetRegionFromImageKeepsTheImageAtItsOwnSize)
{
    // The left half opaque red, the right half fully transparent.
    Bitmap image = drawing::PaintedBitmap(20, 10, [](int x, int) { return x < 10 ? 0xFFFF0000u : 0u; });
    // The region takes in just the opaque pixels, so its box ends at 10 and not at the image's
    // width of 20. The form is 300 by 200, so an image stretched to fit it would give a much
    // larger box.
    ASSERT_TRUE(form.SetRegionFromImage(image, 0u));
    const RECT box = RegionBox(hwnd);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(form.GetProperty(prop::ShowImageType), 1);
    EXPECT_EQ(form.GetProperty(prop::pBackImage),
              reinterpret_cast<std::intptr_t>(image.GetInnerObject()));

    // A bitmap that was never created has no pixels to read, so no region can be built from it.
    Bitmap unreadable;
    EXPECT_FALSE(form.SetRegionFromImage(unreadable));
}

TEST(FormAccelerators, TheObjectIsHeldUntilReplacedOrTheFormGoes)
{
    HACCEL table = nullptr;
    // Each object starts with the one reference the test holds. The form adds its own, which makes
    // 2, and drops it when another object replaces it or the form is destroyed.
    InnerObject* first = InnerObject::Create(nullptr, 0, &table);
    InnerObject* second = InnerObject::Create(nullptr, 0, &table);
    {
        Form form;
        form.SetAcceleratorTable(first);
        EXPECT_EQ(first->RefCount(), 2);
        form.SetAcceleratorTable(second);
        EXPECT_EQ(first->RefCount(), 1);
        EXPECT_EQ(second->RefCount(), 2);
        EXPECT_EQ(form.GetProperty(prop::pAccelTable), reinterpret_cast<std::intptr_t>(second));
        // A window made and destroyed in between keeps the accelerators with the form.
        ASSERT_TRUE(form.Create());
        DestroyWindow(form.GetHwnd());
        EXPECT_EQ(second->RefCount(), 2);
    }
    EXPECT_EQ(second->RefCount(), 1);
    FreeInnerObject(first);
    FreeInnerObject(second);
}

TEST_F(FormFeature, MenuBarIsSetReadBackAndLeftToTheWindow)
{
    Menu bar;
    ASSERT_TRUE(bar.Create());
    ASSERT_TRUE(bar.AppendItem(WideBytes(u"File"), 10));
    // The raw handle is kept so that the menu can still be checked after the objects around it
    // have let go.
    const HMENU handle = bar.GetHandle();
    EXPECT_TRUE(form.SetMenu(&bar));
    EXPECT_EQ(::GetMenu(hwnd), handle);
    EXPECT_TRUE(form.DrawMenuBar());

    Menu read = form.GetMenu();
    EXPECT_EQ(read.GetHandle(), handle);
    // The bar is the window's: letting go of the read copy leaves it in place.
    EXPECT_TRUE(read.Destroy());
    EXPECT_TRUE(IsMenu(handle));

    // Without an argument the bar is taken off the window. After that Destroy on the first object
    // really ends the menu, where the same call on the read copy did not.
    EXPECT_TRUE(form.SetMenu());
    EXPECT_EQ(::GetMenu(hwnd), nullptr);
    EXPECT_EQ(form.GetMenu().GetHandle(), nullptr);
    EXPECT_TRUE(bar.Destroy());
    EXPECT_FALSE(IsMenu(handle));
}

}  // namespace
