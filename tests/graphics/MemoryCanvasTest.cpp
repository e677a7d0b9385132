/*
 * Exercises an off-screen canvas made of a GDI+ graphics, a memory DC and a DIB section. Drawing
 * goes in through GDI+, is flushed, and comes out through GDI copies to a DIB, another graphics or
 * a layered window, where pixels just inside and outside the copied area are compared. The other
 * half concerns lifetime: the three parts are made and freed together, on Dispose, on a new or
 * failed Create, on SetNative and when the last copy goes. Freed handles are checked by asking GDI
 * whether they still exist.
 */
#include "graphics/MemoryCanvas.h"

#include "graphics/Image.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace drawing;

// The canvas bitmap's pixel, read from the DIB section itself.
std::uint32_t CanvasPixel(const MemoryCanvas& canvas, int x, int y)
{
    // GDI may queue drawing calls, and reading the bits directly bypasses that queue, so it must
    // be emptied first.
    GdiFlush();
    DIBSECTION section{};
    // Answers 0 when there is no bitmap or when its bits are not directly reachable.
    if (!GetObjectW(canvas.GetHBitmap(), sizeof section, &section) || !section.dsBm.bmBits)
        return 0;
    // Rows are stored bottom-up.
    const int row = section.dsBm.bmHeight - 1 - y;
    // Pixels are 32 bits wide, so a row has no padding and the width serves as the stride. In a 16
    // x 8 canvas, (3, 3) is in stored row 4, at index 4 * 16 + 3 = 67.
    return static_cast<const std::uint32_t*>(section.dsBm.bmBits)[row * section.dsBm.bmWidth + x];
}

// GetObjectType gives 0 for a handle that no longer names an object, which makes it a test for
// having been freed.
bool IsGdiObject(HANDLE handle)
{
    return GetObjectType(handle) != 0;
}

TEST(MemoryCanvas, ClearsAndBlitsIntoAnotherDib)
{
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.Create(16, 8));
    EXPECT_EQ(canvas.GetWidth(), 16);
    EXPECT_EQ(canvas.GetHeight(), 8);
    ASSERT_TRUE(canvas.Clear(kBlue));
    // Waits until GDI+ has finished drawing; the next line reads memory and the later blit uses
    // GDI, and neither would wait for it.
    canvas.Flush(gdip::FlushIntentionSync);
    EXPECT_EQ(CanvasPixel(canvas, 3, 3), kBlue);

    DibSurface target(20, 20);
    target.Fill(kWhite);
    ASSERT_TRUE(canvas.BlitTo(target.Dc()));
    EXPECT_EQ(target.Rgb(0, 0), Rgb(kBlue));
    // (15, 7) is the last pixel of the 16 x 8 canvas; the two white checks sit one step beyond it
    // to the right and below.
    EXPECT_EQ(target.Rgb(15, 7), Rgb(kBlue));
    EXPECT_EQ(target.Rgb(16, 7), Rgb(kWhite));
    EXPECT_EQ(target.Rgb(15, 8), Rgb(kWhite));

    // BLACKNESS ignores the source and fills the target, so black at (12, 12) shows that the
    // raster operation is passed on along with the rectangle.
    ASSERT_TRUE(canvas.BlitTo(target.Dc(), 10, 10, 4, 4, 0, 0, BLACKNESS));
    EXPECT_EQ(target.Rgb(12, 12), 0u);
}

class EmptySize : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EmptySize, FailsAndLeavesCanvasEmpty)
{
    MemoryCanvas canvas;
    // A working canvas comes first, so the failing call has something to free: it must not leave
    // the old canvas in place.
    ASSERT_TRUE(canvas.Create(4, 4));
    EXPECT_FALSE(canvas.Create(GetParam().first, GetParam().second));
    EXPECT_EQ(canvas.GetNative(), nullptr);
    EXPECT_EQ(canvas.GetHdc(), nullptr);
    EXPECT_EQ(canvas.GetHBitmap(), nullptr);
    EXPECT_EQ(canvas.GetWidth(), 0);
    DibSurface target(4, 4);
    EXPECT_FALSE(canvas.BlitTo(target.Dc()));
}

INSTANTIATE_TEST_SUITE_P(ZeroWidthOrHeight, EmptySize,
                         ::testing::Values(std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}));

TEST(MemoryCanvas, DisposeFreesGraphicsDcAndBitmap)
{
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.Create(8, 8));
    // The handles are noted beforehand, since the canvas answers null for them afterwards.
    HDC dc = canvas.GetHdc();
    HBITMAP bitmap = canvas.GetHBitmap();
    ASSERT_TRUE(IsGdiObject(dc));
    ASSERT_TRUE(IsGdiObject(bitmap));
    canvas.Dispose();
    EXPECT_FALSE(IsGdiObject(dc));
    // GDI does not delete a bitmap that is still selected into a DC, so this also depends on the
    // parts being released in the right order.
    EXPECT_FALSE(IsGdiObject(bitmap));
    for (std::size_t word = 0; word <= MemoryCanvas::kOldBitmapWord; ++word)
        EXPECT_EQ(canvas.GetHandle(word), 0u) << word;
}

TEST(MemoryCanvas, SecondCreateFreesFirstCanvas)
{
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.Create(8, 8));
    HDC firstDc = canvas.GetHdc();
    HBITMAP firstBitmap = canvas.GetHBitmap();
    ASSERT_TRUE(canvas.Create(9, 9));
    // A freed handle may be handed out again, to the new canvas only.
    EXPECT_TRUE(!IsGdiObject(firstDc) || firstDc == canvas.GetHdc());
    EXPECT_TRUE(!IsGdiObject(firstBitmap) || firstBitmap == canvas.GetHBitmap());
    EXPECT_EQ(canvas.GetWidth(), 9);
}

TEST(MemoryCanvas, LastReleaseFreesCanvas)
{
    HDC dc;
    HBITMAP bitmap;
    {
        MemoryCanvas canvas;
        ASSERT_TRUE(canvas.Create(8, 8));
        dc = canvas.GetHdc();
        bitmap = canvas.GetHBitmap();
        // Shares the canvas rather than duplicating it. Both objects end with this scope, and the
        // handles must be gone only because the last of them released it.
        MemoryCanvas copy = canvas;
    }
    EXPECT_FALSE(IsGdiObject(dc));
    EXPECT_FALSE(IsGdiObject(bitmap));
}

TEST(MemoryCanvas, GdiObjectCountStaysFlat)
{
    const auto count = [] { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); };
    {
        // The first canvas may make objects GDI+ keeps for the process.
        MemoryCanvas warm;
        warm.Create(32, 32);
    }
    // Taken after the warm-up canvas is gone, so that only objects left behind by the loop can
    // raise the count.
    const DWORD before = count();
    if (before == 0)
        GTEST_SKIP() << "GetGuiResources counts no GDI objects here (Wine answers 0)";
    // Each round frees one canvas by a second Create and one by leaving scope. A single handle
    // lost per round would show as 50 extra objects.
    for (int i = 0; i < 50; ++i) {
        MemoryCanvas canvas;
        ASSERT_TRUE(canvas.Create(32, 32));
        canvas.Clear(kRed);
        ASSERT_TRUE(canvas.Create(16, 16));
    }
    EXPECT_EQ(count(), before);
}

TEST(MemoryCanvas, SetNativeFreesWholeCanvas)
{
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.Create(8, 8));
    HDC dc = canvas.GetHdc();
    DibSurface surface(4, 4);
    gdip::GpGraphics* graphics = nullptr;
    ASSERT_EQ(gdip::GdipCreateFromHDC(surface.Dc(), &graphics), gdip::Ok);
    // The memory DC belonged to the graphics being replaced, so it goes too, and the canvas is
    // left with a bare graphics and no DC of its own.
    canvas.SetNative(graphics);
    EXPECT_FALSE(IsGdiObject(dc));
    EXPECT_EQ(canvas.GetNative(), graphics);
    EXPECT_EQ(canvas.GetHdc(), nullptr);
}

TEST(MemoryCanvas, CreationThroughGraphicsMakesCanvas)
{
    MemoryCanvas canvas;
    // The calls go through the base type on purpose: they must still build and free the whole
    // canvas, DC and bitmap included, with the size taken from the image.
    Graphics& surface = canvas;
    Bitmap image = SolidBitmap(6, 5, kGreen);
    ASSERT_TRUE(surface.FromImage(image));
    EXPECT_EQ(canvas.GetWidth(), 6);
    EXPECT_EQ(canvas.GetHeight(), 5);
    // GetPixel returns a COLORREF, so it is compared with RGB and not with the ARGB constant.
    EXPECT_EQ(GetPixel(canvas.GetHdc(), 2, 2), RGB(0, 255, 0));
    surface.Dispose();
    EXPECT_EQ(canvas.GetHdc(), nullptr);
}

TEST(MemoryCanvas, CreateFromHdcCopiesAndTakesScreenSizeForZero)
{
    DibSurface source(10, 10);
    source.Fill(kRed);
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.CreateFromHdc(source.Dc(), 10, 10));
    EXPECT_EQ(Rgb(CanvasPixel(canvas, 5, 5)), Rgb(kRed));
    for (bool passed : {true, false}) {
        // The first form gives a zero width and a height of 3, and only the zero is replaced by
        // the screen size. The second leaves both sizes out and gets the full screen.
        ASSERT_TRUE(passed ? canvas.CreateFromHdc(source.Dc(), 0, 3) : canvas.CreateFromHdc(source.Dc()));
        EXPECT_EQ(canvas.GetWidth(), GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(canvas.GetHeight(), passed ? 3 : GetSystemMetrics(SM_CYSCREEN));
    }
}

TEST(MemoryCanvas, CreateForWindowTakesClientSize)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 30, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    MemoryCanvas canvas;
    EXPECT_TRUE(canvas.CreateForWindow(window));
    RECT client{};
    GetClientRect(window, &client);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    EXPECT_EQ(canvas.GetWidth(), client.right);
    EXPECT_EQ(canvas.GetHeight(), client.bottom);
    DestroyWindow(window);
}

TEST(MemoryCanvas, StretchLeavesTargetInHalftone)
{
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.Create(4, 4));
    canvas.Clear(kGreen);
    canvas.Flush(gdip::FlushIntentionSync);
    DibSurface target(8, 8);
    target.Fill(kWhite);
    // Set to another mode first, as otherwise finding HALFTONE afterwards would not show that
    // StretchTo selected it.
    SetStretchBltMode(target.Dc(), COLORONCOLOR);
    // Source defaults to the destination size: the 2 x 2 corner of the canvas.
    ASSERT_TRUE(canvas.StretchTo(target.Dc(), 0, 0, 2, 2));
    EXPECT_EQ(GetStretchBltMode(target.Dc()), HALFTONE);
    EXPECT_EQ(target.Rgb(1, 1), Rgb(kGreen));
    EXPECT_EQ(target.Rgb(3, 3), Rgb(kWhite));
    // With the source size stated, the full 4 x 4 canvas is enlarged to 8 x 8 and reaches the far
    // corner.
    ASSERT_TRUE(canvas.StretchTo(target.Dc(), 0, 0, 8, 8, 0, 0, 4, 4));
    EXPECT_EQ(target.Rgb(7, 7), Rgb(kGreen));
}

TEST(MemoryCanvas, AlphaBlendScalesWholeCanvasIntoSize)
{
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.Create(10, 10));
    canvas.Clear(kRed);
    SolidBrush blue(kBlue);
    // Paints the right half, x from 5 to 9, so that the canvas has a left and a right to tell
    // apart.
    canvas.FillRectangle(blue.Get(), 5, 0, 5, 10);
    canvas.Flush(gdip::FlushIntentionSync);
    DibSurface target(20, 20);
    target.Fill(kWhite);
    ASSERT_TRUE(canvas.AlphaBlendTo(target.Dc(), 0, 0, 20, 20));
    // The blend doubles the size: target x 4 comes from canvas x 2, which is red, and x 16 from x
    // 8, which is blue. Both keep away from the seam at 10.
    EXPECT_EQ(target.Rgb(4, 10), Rgb(kRed));
    EXPECT_EQ(target.Rgb(16, 10), Rgb(kBlue));

    // Constant alpha 0 leaves the target as it was.
    target.Fill(kWhite);
    ASSERT_TRUE(canvas.AlphaBlendTo(target.Dc(), 0, 0, 10, 10, 0, 0, 10, 10, 0));
    EXPECT_EQ(target.Rgb(2, 2), Rgb(kWhite));
}

TEST(MemoryCanvas, CopiesThroughAnotherGraphics)
{
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.Create(4, 4));
    canvas.Clear(kGreen);
    canvas.Flush(gdip::FlushIntentionSync);
    DibSurface target(8, 8);
    target.Fill(kWhite);
    Graphics graphics;
    ASSERT_TRUE(graphics.FromHdc(target.Dc()));
    ASSERT_TRUE(canvas.BlitToGraphics(graphics, 4, 4));
    // Without a position the copy goes to the upper-left corner. Together the two 4 x 4 copies
    // cover opposite quarters, so (5, 1) belongs to neither and stays white.
    ASSERT_TRUE(canvas.AlphaBlendToGraphics(graphics));
    graphics.Dispose();
    EXPECT_EQ(target.Rgb(6, 6), Rgb(kGreen));
    EXPECT_EQ(target.Rgb(1, 1), Rgb(kGreen));
    EXPECT_EQ(target.Rgb(5, 1), Rgb(kWhite));

    Graphics empty;
    EXPECT_FALSE(canvas.BlitToGraphics(empty));
}

TEST(MemoryCanvas, UpdateLayeredKeepsWindowPosition)
{
    // UpdateLayeredWindow works only on windows with the layered style.
    HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 40, 30,
                                  16, 16, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.Create(16, 16));
    canvas.Clear(0x80FF0000);
    canvas.Flush(gdip::FlushIntentionSync);
    EXPECT_TRUE(canvas.UpdateLayered(window));
    const SizeRecord size = MakeSize(8, 8);
    const Point source{4, 4};
    // A null position means the window stays where it is. The 8 x 8 area taken from (4, 4) ends at
    // 12 and so fits in the 16 x 16 canvas.
    EXPECT_TRUE(canvas.UpdateLayered(window, nullptr, &size, &source, 128));
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 40);
    EXPECT_EQ(frame.top, 30);
    DestroyWindow(window);
}

}  // namespace
