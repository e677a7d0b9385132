/*
 * Exercises the picture box against real windows: its creation defaults, control ids, colour and
 * image properties, GIF playback, and what is cleaned up when the window or the last reference
 * goes. MakeGif builds animations with known frame counts and delays, and handing one to
 * BackImageBytes or BackImage starts the playback timer. The timer tests send WM_TIMER themselves,
 * so they step frames without waiting. The thread tests build their own box so that they decide
 * when the object and its window end, and they pump messages because the play thread's final
 * release arrives through the UI thread's queue.
 */
#include "../graphics/DrawingFixture.h"
#include "WindowTestSupport.h"

#include "graphics/Bitmap.h"
#include "graphics/GdipImage.h"
#include "graphics/Image.h"
#include "window/ChildWindowProperties.h"
#include "window/PictureBox.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A 1 x 1 GIF89a with one frame per delay (hundredths of a second), each frame a Graphic
// Control Extension and one pixel of colour index 0 or 1 in turn.
ByteArray MakeGif(std::initializer_list<std::uint16_t> delays)
{
    ByteArray gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                     0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};
    int frame = 0;
    for (std::uint16_t delay : delays) {
        // The delay goes in low byte first: 30 becomes 0x1E, 0x00, and 300 would become 0x2C,
        // 0x01.
        const ByteArray extension = {0x21, 0xF9, 4, 0, static_cast<std::uint8_t>(delay & 0xFF),
                                     static_cast<std::uint8_t>(delay >> 8), 0, 0};
        const ByteArray descriptor = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0};
        // LZW with 2-bit codes: clear (4), the index, end (5), in 3-bit codes.
        const std::uint8_t first = frame % 2 ? 0x4C : 0x44;
        // Codes fill the byte from its low bit up. Index 0 gives 4 + (0 << 3) + (5 << 6) = 0x144
        // and index 1 gives 0x14C, so the frames differ in the first byte alone and share the 0x01
        // after it.
        const ByteArray data = {2, 2, first, 0x01, 0};
        gif.insert(gif.end(), extension.begin(), extension.end());
        gif.insert(gif.end(), descriptor.begin(), descriptor.end());
        gif.insert(gif.end(), data.begin(), data.end());
        ++frame;
    }
    gif.push_back(0x3B);
    return gif;
}

// Members are destroyed in reverse order, so the box goes before the popup that is its parent.
// Keep parent declared first: SetUp also needs its handle to create the box.
class PictureBoxFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(box.Create(static_cast<HWND>(parent))); }

    // Properties are read by name as plain integers, including those that hold handles or
    // pointers, which the tests cast back.
    std::intptr_t Get(std::string_view name) const { return box.GetProperty(name); }

    ScopedWindow parent{CreatePlain(nullptr, WS_POPUP, {0, 0, 300, 300})};
    PictureBox box;
};

TEST(PictureBoxDefaults, VisibleStaticChildWithConsecutiveIds)
{
    ScopedWindow parent(CreatePlain(nullptr, WS_POPUP, {0, 0, 300, 300}));
    PictureBox first;
    PictureBox second;
    // These two reads come before Create, so they show that the defaults do not depend on a
    // window.
    EXPECT_EQ(first.GetProperty(prop::ShowImageType), 3);
    EXPECT_EQ(first.GetTypeName(), "\xCD\xBC\xC6\xAC\xBF\xF2");
    ASSERT_TRUE(first.Create(static_cast<HWND>(parent)));
    ASSERT_TRUE(second.Create(first));  // a framework object as the parent
    const HWND hwnd = first.GetHwnd();

    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    EXPECT_STREQ(name, L"Static");
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 0);
    EXPECT_EQ(first.GetBounds().left, 0);
    EXPECT_EQ(first.GetBounds().top, 0);
    EXPECT_EQ(first.Width(), 120);
    EXPECT_EQ(first.Height(), 120);
    // Comparing the masked style with the mask itself demands all four bits yet tolerates extra
    // ones. The static control's type is a number inside SS_TYPEMASK, not a flag, so it is
    // compared for equality on its own below.
    const DWORD expected = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_NOTIFY;
    EXPECT_EQ(StyleOf(hwnd) & expected, expected);
    EXPECT_EQ(StyleOf(hwnd) & SS_TYPEMASK, static_cast<DWORD>(SS_OWNERDRAW));
    EXPECT_EQ(SendMessageW(hwnd, WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
    EXPECT_LT(first.GetControlId(), 0);
    EXPECT_EQ(second.GetControlId(), first.GetControlId() - 1);
    EXPECT_EQ(GetParent(second.GetHwnd()), hwnd);
    // This call uses up an id itself: if first has n, second has n - 1 and this one must be n - 2.
    // Nothing else may draw an id between the two Create calls and here.
    EXPECT_EQ(NextAutoControlId(), second.GetControlId() - 1);
}

TEST(NextAutoControlId, HandsOutEachIdOnceAcrossThreads)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    // Sized up front so that each thread writes just its own range, for example 500 to 999 for t =
    // 1, and no lock is needed. The vector is read after the joins.
    std::vector<int> ids(kThreads * kEach);
    std::vector<std::thread> takers;
    for (int t = 0; t < kThreads; ++t)
        takers.emplace_back([&ids, t] {
            for (int i = 0; i < kEach; ++i)
                ids[t * kEach + i] = NextAutoControlId();
        });
    for (std::thread& taker : takers)
        taker.join();
    // A repeated id would make the set smaller than 2000. Its last element is the greatest id, so
    // a negative one there proves that they are all negative.
    const std::set<int> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_LT(*distinct.rbegin(), 0);
}

TEST_F(PictureBoxFixture, CreateOnABoundObjectCreatesNothing)
{
    const HWND bound = box.GetHwnd();
    EXPECT_FALSE(box.CreateA(static_cast<HWND>(parent), "x"));
    EXPECT_EQ(box.GetHwnd(), bound);
    // A new child window is placed at the bottom of the Z order, so a sibling created in spite of
    // the false result would show up right after the box.
    EXPECT_EQ(GetWindow(bound, GW_HWNDNEXT), nullptr);
}

TEST_F(PictureBoxFixture, CreateKeepsTheTypeTheCallerChose)
{
    PictureBox icon;
    // The first two fields stay unset; the given id 77 must replace the automatic negative one.
    // The type must replace the default rather than be combined with it: SS_OWNERDRAW (0x0D) or-ed
    // with SS_ICON (0x03) would read back as 0x0F.
    ASSERT_TRUE(icon.CreateA(static_cast<HWND>(parent), "t", {std::nullopt, std::nullopt, 77, SS_ICON}));
    EXPECT_EQ(StyleOf(icon.GetHwnd()) & SS_TYPEMASK, static_cast<DWORD>(SS_ICON));
    EXPECT_EQ(icon.GetControlId(), 77);
}

// Pairs the delay written into the GIF, in hundredths of a second, with the PlayDelay expected
// from it.
struct DelayCase {
    std::uint16_t firstDelay;
    std::intptr_t playDelay;
};

class GifTimer : public PictureBoxFixture, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(GifTimer, TwoFramesStartTheTimerWithTheFirstDelay)
{
    // The second delay differs from each tested first delay, so a box that took its interval from
    // the wrong frame would fail.
    const ByteArray gif = MakeGif({GetParam().firstDelay, 30});
    EXPECT_TRUE(box.BackImageBytes(&gif).empty());
    EXPECT_EQ(Get(prop::PlayDelay), GetParam().playDelay);
    EXPECT_EQ(Get(prop::PlayFrameCount), 2);
    EXPECT_EQ(Get(prop::PlayIndex), 0);
    EXPECT_NE(Get(prop::TimerId), 0);
}

// The expected values are eleven times the delay, 10 giving 110 and 5 giving 55. A zero delay does
// not give a zero interval but 88, the same as a delay of 8 would.
INSTANTIATE_TEST_SUITE_P(Delays, GifTimer,
                         ::testing::Values(DelayCase{10, 110}, DelayCase{0, 88}, DelayCase{5, 55}));

// Index 0 is the state before the first tick. After that the index runs from 1 to the frame count
// and wraps to 1, not to 0. SendMessageW returns once the tick is handled, and as nothing here
// pumps messages, the real timer cannot add ticks of its own.
TEST_F(PictureBoxFixture, TimerTicksCycleTheFrames)
{
    const ByteArray gif = MakeGif({10, 10});
    box.BackImageBytes(&gif);
    std::vector<std::intptr_t> shown;
    for (int tick = 0; tick < 4; ++tick) {
        SendMessageW(box.GetHwnd(), WM_TIMER, 1, 0);
        shown.push_back(Get(prop::PlayIndex));
    }
    EXPECT_EQ(shown, (std::vector<std::intptr_t>{1, 2, 1, 2}));
}

TEST_F(PictureBoxFixture, ReplacingTheImageRestartsAtFrameZeroWithItsDelay)
{
    const ByteArray first = MakeGif({10, 10});
    box.BackImageBytes(&first);
    SendMessageW(box.GetHwnd(), WM_TIMER, 1, 0);
    ASSERT_EQ(Get(prop::PlayIndex), 1);
    // Chosen to differ from the first image in both respects: three frames instead of two, and
    // zero delays that give 88 instead of 110. The tick above moved the index off 0, so the reset
    // can be seen too.
    const ByteArray second = MakeGif({0, 0, 0});
    box.BackImageBytes(&second);
    EXPECT_EQ(Get(prop::PlayIndex), 0);
    EXPECT_EQ(Get(prop::PlayDelay), 88);
    EXPECT_EQ(Get(prop::PlayFrameCount), 3);
    EXPECT_NE(Get(prop::TimerId), 0);
}

TEST_F(PictureBoxFixture, OneFrameStartsNoTimer)
{
    const ByteArray gif = MakeGif({10});
    box.BackImageBytes(&gif);
    EXPECT_EQ(Get(prop::TimerId), 0);
    EXPECT_NE(Get(prop::pBackImage), 0);
    // Both starters answer with the frame count, so 1 says that there is nothing to play. The
    // image itself is still kept, as pBackImage shows.
    EXPECT_EQ(box.StartGifTimer(box.BackImage().GetNative()), 1);
    EXPECT_EQ(box.StartGifThread(box.BackImage().GetNative()), 1);
}

// Without an argument PlayGif reads the flag, and with one it stores it and gives the new value.
// With no image there are no frames to time, so the timer id and the delay stay 0.
TEST_F(PictureBoxFixture, PlayGifBeforeAnyImageOnlyStoresTheFlag)
{
    EXPECT_FALSE(box.PlayGif());
    EXPECT_TRUE(box.PlayGif(true));
    EXPECT_TRUE(box.PlayGif());
    EXPECT_EQ(Get(prop::PlayGif), 1);
    EXPECT_EQ(Get(prop::TimerId), 0);
    EXPECT_EQ(Get(prop::PlayDelay), 0);
}

// The TimerId property alone cannot tell a paused timer from a running one, since it keeps its
// value. KillTimer serves as the probe: it succeeds just when the timer exists. The last probe
// therefore also ends the resumed timer.
TEST_F(PictureBoxFixture, PlayGifPausesAndResumesKeepingTheTimerId)
{
    const ByteArray gif = MakeGif({10, 10});
    box.BackImageBytes(&gif);
    const std::intptr_t timer = Get(prop::TimerId);
    EXPECT_TRUE(box.PlayGif(false));
    EXPECT_EQ(Get(prop::TimerId), timer);
    EXPECT_FALSE(KillTimer(box.GetHwnd(), timer));  // it was killed already
    EXPECT_TRUE(box.PlayGif(true));
    EXPECT_TRUE(KillTimer(box.GetHwnd(), timer));   // running again
}

// A COLORREF holds blue, green, red from its high byte down, while the stored value holds alpha,
// red, green, blue.
struct PictureColourCase {
    COLORREF colour;
    std::uint32_t stored;
};

class PictureBoxColour : public PictureBoxFixture, public ::testing::WithParamInterface<PictureColourCase> {};

TEST_P(PictureBoxColour, StoresArgbAndGivesTheColorRefBack)
{
    EXPECT_EQ(box.BackColor(), 0u);
    box.BackColor(GetParam().colour);
    // The cast keeps the low 32 bits, because the property is an intptr_t and may be wider than
    // the colour.
    EXPECT_EQ(static_cast<std::uint32_t>(Get(prop::BackColor)), GetParam().stored);
    EXPECT_EQ(box.BackColor(), GetParam().colour & 0xFFFFFF);
}

// 0x332211 is red 0x11, green 0x22, blue 0x33, which is stored as 0xFF112233. The top byte of the
// input is ignored: 0xAB332211 is stored the same way and read back as 0x332211.
INSTANTIATE_TEST_SUITE_P(Table, PictureBoxColour,
                         ::testing::Values(PictureColourCase{0xFFFFFF, 0xFFFFFFFF},
                                           PictureColourCase{0x332211, 0xFF112233},
                                           PictureColourCase{0xAB332211, 0xFF112233}));

// Passing a layout gives back the one it replaces, here the default 3; calling without an argument
// just reads.
TEST_F(PictureBoxFixture, ShowImageTypeGivesThePreviousLayout)
{
    EXPECT_EQ(box.ShowImageType(1), 3);
    EXPECT_EQ(box.ShowImageType(), 1);
}

TEST_F(PictureBoxFixture, BackImageBytesReadBackLoadAgain)
{
    EXPECT_TRUE(box.BackImageBytes().empty());
    Bitmap bitmap;
    // Unequal sides, so that a width and height mixed up on the way would be noticed. The bytes
    // read back are decoded rather than compared, so they need not equal the PNG that went in.
    ASSERT_TRUE(bitmap.Create(6, 4));
    const ByteArray png = bitmap.SaveToBytes(GdipImage::kPngFormat);
    box.BackImageBytes(&png);
    Image again;
    ASSERT_TRUE(again.LoadFromBytes(box.BackImageBytes()));
    EXPECT_EQ(again.GetWidth(), 6u);
    EXPECT_EQ(again.GetHeight(), 4u);
}

TEST_F(PictureBoxFixture, AnimatedImageBytesReadBackInTheirOwnFormat)
{
    const ByteArray gif = MakeGif({10, 20});
    box.BackImageBytes(&gif);
    const ByteArray back = box.BackImageBytes();
    // Must stay fatal: the next line reads three bytes from the start of the array.
    ASSERT_GE(back.size(), 3u);
    EXPECT_EQ(std::string(back.begin(), back.begin() + 3), "GIF");
}

TEST_F(PictureBoxFixture, BadBytesLeaveAnEmptyImageThatPlaysNothing)
{
    const ByteArray bad = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // A failed load gives the same empty result as a successful one, so the failure has to be read
    // from the timer id and the null native image.
    EXPECT_TRUE(box.BackImageBytes(&bad).empty());
    EXPECT_EQ(Get(prop::TimerId), 0);
    EXPECT_EQ(box.BackImage().GetNative(), nullptr);
    EXPECT_TRUE(box.BackImageBytes().empty());
    // No image to select from: a failed status, and the timer tick starts over at 0.
    EXPECT_NE(SendMessageW(box.GetHwnd(), GifFrameMessage, 0, 0), 0);
    SendMessageW(box.GetHwnd(), WM_TIMER, 1, 0);
    EXPECT_EQ(Get(prop::PlayIndex), 0);
}

TEST_F(PictureBoxFixture, BackImageSharesTheImageAndAnimatesIt)
{
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(MakeGif({10, 10})));
    // The box takes a reference to the caller's image instead of cloning it: the native pointer
    // and the inner object are the same ones, and the animation still starts.
    Image shown = box.BackImage(&image);
    EXPECT_EQ(shown.GetNative(), image.GetNative());
    EXPECT_EQ(reinterpret_cast<InnerObject*>(Get(prop::pBackImage)), image.GetInnerObject());
    EXPECT_NE(Get(prop::TimerId), 0);
}

TEST_F(PictureBoxFixture, DestroyingTheWindowKillsTheTimerAndReleasesTheImage)
{
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(MakeGif({10, 10})));
    box.BackImage(&image);
    // Counted after the box took its own reference, so destruction must bring it down by exactly
    // one. The local image keeps the object alive for that last read.
    const long held = image.GetInnerObject()->RefCount();
    const HWND hwnd = box.GetHwnd();
    // Window handle and timer id are saved now, because the destruction clears the property and
    // unbinds the window.
    const auto timer = static_cast<UINT_PTR>(Get(prop::TimerId));
    DestroyWindow(hwnd);
    EXPECT_EQ(Get(prop::TimerId), 0);
    EXPECT_EQ(Get(prop::pBackImage), 0);
    EXPECT_EQ(image.GetInnerObject()->RefCount(), held - 1);
    EXPECT_FALSE(KillTimer(hwnd, timer));
}

TEST(PictureBoxRelease, TheLastReleaseKillsTheTimerOfTheLiveWindow)
{
    ScopedWindow parent(CreatePlain(nullptr, WS_POPUP, {0, 0, 300, 300}));
    HWND hwnd = nullptr;
    UINT_PTR timer = 0;
    {
        // The inner block ends the box while its window stays alive under the parent. The IsWindow
        // check after it matters: it makes the failed KillTimer mean that the timer is gone, not
        // the window.
        PictureBox box;
        ASSERT_TRUE(box.Create(static_cast<HWND>(parent)));
        const ByteArray gif = MakeGif({10, 10});
        box.BackImageBytes(&gif);
        hwnd = box.GetHwnd();
        timer = static_cast<UINT_PTR>(box.GetProperty(prop::TimerId));
        ASSERT_NE(timer, 0u);
    }
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(KillTimer(hwnd, timer));  // killed on the window that had it
}

TEST_F(PictureBoxFixture, EraseBackgroundPaintsTheColour)
{
    // As large as a box of default size, so pixel 119, 119 is the last one and proves that the
    // fill reaches the far corner. The message is given this surface's device context in place of
    // the window's own.
    drawing::DibSurface surface(120, 120);
    box.BackColor(RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(SendMessageW(box.GetHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.Dc()), 0), 1);
    EXPECT_EQ(surface.Rgb(60, 60), 0x112233u);
    EXPECT_EQ(surface.Rgb(119, 119), 0x112233u);
}

// The ids of this process's threads.
std::set<DWORD> ThreadIds()
{
    std::set<DWORD> ids;
    // A thread snapshot covers the whole system whatever process id is passed, hence the owner
    // check in the loop.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is filled in beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

TEST(PictureBoxThread, PlaysOnOneThreadThatEndsWithTheWindow)
{
    ScopedWindow parent(CreatePlain(nullptr, WS_POPUP, {0, 0, 300, 300}));
    auto* box = new PictureBox;
    ASSERT_TRUE(box->Create(static_cast<HWND>(parent)));
    const ByteArray gif = MakeGif({1, 1});
    box->BackImageBytes(&gif);
    box->PlayGif(false);  // the thread alone moves the frames

    // Taken right before the start, so threads from the earlier steps are already in it and the
    // one new id must be the play thread.
    const std::set<DWORD> before = ThreadIds();
    EXPECT_EQ(box->StartGifThread(box->BackImage().GetNative()), 2);
    const std::set<DWORD> started = ThreadIds();
    ASSERT_EQ(started.size(), before.size() + 1);
    DWORD player = 0;
    for (DWORD id : started)
        if (!before.count(id))
            player = id;
    auto* state = static_cast<PictureBoxState*>(box->GetInnerObject());
    EXPECT_TRUE(state->PlayThreadRunning());
    // Read while the box exists; the handle value is used after the box is deleted, to see whether
    // the event was closed.
    const auto event = reinterpret_cast<HANDLE>(box->GetProperty(prop::hEvent));
    EXPECT_NE(event, nullptr);
    EXPECT_EQ(box->GetProperty(prop::PlayTimeCount), 2);

    // A set, because the polling may meet frames 1 and 2 in either order or miss some changes.
    std::set<std::intptr_t> seen;
    EXPECT_TRUE(PumpUntil([&] {
        seen.insert(box->GetProperty(prop::PlayIndex));
        return seen.count(1) && seen.count(2);
    }));

    const ByteArray slower = MakeGif({3, 4, 5});
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(slower));
    // A second start while the thread runs must hand it the new delays rather than start another:
    // the same thread id is still there, the total is unchanged and the delay count goes from 2 to
    // 3.
    EXPECT_EQ(box->StartGifThread(image.GetNative()), 3);
    EXPECT_EQ(ThreadIds().count(player), 1u);
    EXPECT_EQ(ThreadIds().size(), started.size());
    EXPECT_NE(box->GetProperty(prop::PlayTimes), 0);
    EXPECT_EQ(box->GetProperty(prop::PlayTimeCount), 3);

    DestroyWindow(box->GetHwnd());
    delete box;  // the thread's reference keeps the state until it has seen the window go
    EXPECT_TRUE(PumpUntil([&] { return ThreadIds().count(player) == 0; }))
        << "the play thread did not end";
    DWORD flags = 0;
    // The thread's release reaches the state through this thread's messages.
    EXPECT_TRUE(PumpUntil([&] { return !GetHandleInformation(event, &flags); }))
        << "the event goes with the state";
}

// Atomic because the release may be recorded on whichever thread runs it while the test thread
// polls.
std::atomic<DWORD> g_layoutReleaseThread{0};

// Stands in for the layout's release slot: it notes the calling thread, then drops the reference
// and frees the object at zero. The count is held in a local because self may be gone by the
// return.
std::intptr_t RecordReleaseThread(InnerObject* self, std::intptr_t, std::intptr_t, std::intptr_t,
                                  std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                                  std::intptr_t)
{
    g_layoutReleaseThread = GetCurrentThreadId();
    const long count = self->DecrementRef();
    if (count == 0)
        FreeInnerObject(self);
    return count;
}

// When the play thread holds the last reference, what the last release frees (here a layout
// object) is freed on the UI thread all the same.
TEST(PictureBoxThread, TheThreadsLastReleaseRunsOnTheUiThread)
{
    ScopedWindow parent(CreatePlain(nullptr, WS_POPUP, {0, 0, 300, 300}));
    auto* box = new PictureBox;
    ASSERT_TRUE(box->Create(static_cast<HWND>(parent)));
    const ByteArray gif = MakeGif({1, 1});
    box->BackImageBytes(&gif);
    ASSERT_EQ(box->StartGifThread(box->BackImage().GetNative()), 2);
    // Saved before Detach, since the test still has to destroy the window afterwards to make the
    // thread end.
    const HWND hwnd = box->GetHwnd();
    // Unbound, the window's end leaves the state alone: only the last release frees the layout.
    box->Detach();
    InnerObject* layout = InnerObject::Create(nullptr, 0, nullptr);
    ASSERT_NE(layout, nullptr);
    // The slot has to be replaced before the box is given the layout, so that the final release
    // runs through the recorder.
    layout->SetSlot(InnerObject::kReleaseSlot, RecordReleaseThread);
    box->SetProperty(prop::kjLayout, reinterpret_cast<std::intptr_t>(layout));
    // Clears whatever the setup may have recorded, so the wait below ends on a release that comes
    // after this point.
    g_layoutReleaseThread = 0;
    delete box;  // the play thread now holds the only reference
    DestroyWindow(hwnd);
    EXPECT_TRUE(PumpUntil([] { return g_layoutReleaseThread != 0; }))
        << "the state was never released";
    EXPECT_EQ(g_layoutReleaseThread, GetCurrentThreadId());
}

TEST(PictureBoxThread, NoThreadForAStillImage)
{
    ScopedWindow parent(CreatePlain(nullptr, WS_POPUP, {0, 0, 300, 300}));
    PictureBox box;
    ASSERT_TRUE(box.Create(static_cast<HWND>(parent)));
    // A null image answers 1 just like a single frame, and neither the thread nor its event is
    // created.
    EXPECT_EQ(box.StartGifThread(nullptr), 1);
    EXPECT_FALSE(static_cast<PictureBoxState*>(box.GetInnerObject())->PlayThreadRunning());
    EXPECT_EQ(box.GetProperty(prop::hEvent), 0);
}

}  // namespace
