/*
 * Gives a "Static" child window its background image and plays that image's frames. Its settings
 * live as properties of the state object, where PictureBoxState reads them back as messages
 * arrive. Setting an image stores it, restarts the timer animation and invalidates the window, in
 * that order. The timer mode leaves a timer id and one interval; the thread mode leaves an event
 * and a table of delays. Both share the frame count and the play index.
 */
#include "window/PictureBox.h"

#include "core/GuidText.h"
#include "core/Heap.h"
#include "core/TextConvert.h"
#include "graphics/Image.h"
#include "window/BackgroundPainter.h"
#include "window/ChildWindowProperties.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// "图片框" in code page 936.
constexpr char kPictureBoxType[] = "\xCD\xBC\xC6\xAC\xBF\xF2";
constexpr POINT kDefaultPosition{0, 0};
constexpr SizeRecord kDefaultSize{120, 120};
constexpr int kDefaultLayout = image_layout::kFit;
constexpr UINT_PTR kAnimationTimer = 1;
constexpr PROPID kFrameDelayTag = 0x5100;

std::atomic<std::int32_t> NextControlId{0};

// The frame count along the time dimension; 0 when it cannot be read.
UINT TimeFrameCount(gdip::GpImage* image)
{
    // A null image yields 0 without a GDI+ call, because the test guards the whole conditional
    // expression.
    const GUID dimension = GuidValueFromText(kTimeDimension);
    UINT count = 0;
    return image && gdip::GdipImageGetFrameCount(image, &dimension, &count) == gdip::Ok ? count : 0;
}

// The value of the frame-delay property (one 32-bit delay per frame, in hundredths of a
// second); false when the property cannot be read.
bool ReadFrameDelays(gdip::GpImage* image, std::vector<std::uint8_t>& delays)
{
    UINT size = 0;
    if (gdip::GdipGetPropertyItemSize(image, kFrameDelayTag, &size) != gdip::Ok)
        return false;
    // The block holds at least one whole PropertyItem, so reading its fields stays in bounds even
    // when GDI+ reports a smaller size. It starts zeroed, which leaves the value pointer null
    // unless GDI+ fills it.
    std::vector<std::uint8_t> block(std::max<std::size_t>(size, sizeof(gdip::PropertyItem)));
    auto* item = reinterpret_cast<gdip::PropertyItem*>(block.data());
    if (gdip::GdipGetPropertyItem(image, kFrameDelayTag, size, item) != gdip::Ok)
        return false;
    const auto* value = static_cast<const std::uint8_t*>(item->value);
    const std::uint8_t* end = block.data() + block.size();
    // GDI+ places the value behind the item; never read past the block.
    if (!value || value < block.data() || value > end)
        delays.clear();
    else
        delays.assign(value, value + std::min<std::size_t>(item->length, end - value));
    // True with an empty list is possible: the property exists but has no usable value, and frames
    // then play at the default pause.
    return true;
}

// Reads one 32-bit delay by copying its bytes, since the byte buffer promises no alignment. Index
// 2 needs 12 bytes; with fewer the result is 0, which callers take as "no delay".
std::int32_t DelayAt(const std::vector<std::uint8_t>& delays, std::size_t index)
{
    std::int32_t delay = 0;
    if (delays.size() >= (index + 1) * sizeof delay)
        std::memcpy(&delay, delays.data() + index * sizeof delay, sizeof delay);
    return delay;
}

}  // namespace

int NextAutoControlId()
{
    // The atomic pre-decrement returns the new value, so concurrent callers get different ids.
    return --NextControlId;
}

PictureBox::PictureBox() : ChildWindow(PictureBoxState::Create())
{
    SetProperty(prop::ShowImageType, kDefaultLayout);
    SetTypeName(kPictureBoxType);
}

PictureBoxState* PictureBox::State() const
{
    // An object that shares another window's state may hold one of another layer.
    return dynamic_cast<PictureBoxState*>(GetInnerObject());
}

bool PictureBox::Create(WindowRef parent, const ByteArray& title, const PictureBoxCreateArgs& args)
{
    // An id that is given is used as it stands, even 0; only an empty field draws from the
    // counter.
    const int id = args.id ? *args.id : NextAutoControlId();
    // For a child window the menu argument carries the control id, and going through intptr_t
    // keeps a negative id's sign. SS_NOTIFY makes the static control report clicks to its parent.
    return CreateControl(parent.Handle(), title, args.position.value_or(kDefaultPosition),
                         args.size.value_or(kDefaultSize),
                         reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                         WithOwnerDraw(args.style | SS_NOTIFY), args.exStyle, WideBytes(u"Static"));
}

bool PictureBox::CreateA(WindowRef parent, std::string_view title, const PictureBoxCreateArgs& args)
{
    return Create(parent, TextToWide(title), args);
}

Image PictureBox::BackImage(const Image* image)
{
    if (image) {
        HoldBackImage(*this, image->GetInnerObject());
        // This runs for still images too, because it also stops the timer of the image before.
        StartGifTimer(image->GetNative());
        Invalidate(true);
    }
    return ShareBackImage(*this);
}

ByteArray PictureBox::BackImageBytes(const ByteArray* bytes)
{
    Image image;
    if (bytes) {
        image.LoadFromBytes(*bytes);
        HoldBackImage(*this, image.GetInnerObject());
        StartGifTimer(image.GetNative());
        Invalidate(true);
        return {};
    }
    return ShareBackImage(*this).SaveToBytes();
}

int PictureBox::StartGifTimer(gdip::GpImage* image)
{
    HWND hwnd = GetHwnd();
    // The old timer goes before any early return, so replacing an animation with a still image
    // ends the ticking.
    if (const std::intptr_t timer = GetProperty(prop::TimerId)) {
        ::KillTimer(hwnd, static_cast<UINT_PTR>(timer));
        SetProperty(prop::TimerId, 0);
    }
    const UINT frames = TimeFrameCount(image);
    std::vector<std::uint8_t> delays;
    if (frames < 2 || !ReadFrameDelays(image, delays))
        return 1;
    const std::int32_t first = DelayAt(delays, 0);
    // The timer mode plays every frame at the first frame's delay: a delay of 10 gives 110 ms, and
    // 0 gives 88 ms. PlayGif reuses this interval when it resumes.
    const UINT interval = static_cast<UINT>(first != 0 ? first * kFrameDelayUnit : kDefaultFramePause);
    SetProperty(prop::PlayDelay, interval);
    SetProperty(prop::PlayFrameCount, frames);
    SetProperty(prop::PlayIndex, 0);
    // Without a window SetTimer would make a thread timer that no window ever kills.
    SetProperty(prop::TimerId,
                hwnd ? static_cast<std::intptr_t>(::SetTimer(hwnd, kAnimationTimer, interval, nullptr)) : 0);
    return static_cast<int>(frames);
}

int PictureBox::StartGifThread(gdip::GpImage* image)
{
    const UINT frames = TimeFrameCount(image);
    std::vector<std::uint8_t> delays;
    if (frames < 2 || !ReadFrameDelays(image, delays))
        return 1;
    // The event is manual-reset: once signalled, it lets the play thread through on each round.
    // Resetting it makes a thread that reaches its wait stay there until the SetEvent below, after
    // the new table is in place.
    auto event = reinterpret_cast<HANDLE>(GetProperty(prop::hEvent));
    if (event) {
        ResetEvent(event);
    } else {
        event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetProperty(prop::hEvent, reinterpret_cast<std::intptr_t>(event));
    }
    ProcessHeapFree(reinterpret_cast<void*>(GetProperty(prop::PlayTimes)));
    void* times = ProcessHeapAlloc(delays.size());
    if (times)
        std::memcpy(times, delays.data(), delays.size());
    SetProperty(prop::PlayTimes, reinterpret_cast<std::intptr_t>(times));
    // The count is in 32-bit entries, so 48 bytes make 12. If the allocation failed, the count is
    // 0 beside a null table, and PlayStep falls back to the default pause.
    SetProperty(prop::PlayTimeCount, times ? static_cast<std::intptr_t>(delays.size() / 4) : 0);
    SetProperty(prop::PlayFrameCount, frames);
    SetProperty(prop::PlayIndex, 0);
    if (event) {
        // Signalled before the thread is started, so that its first wait passes at once.
        SetEvent(event);
        if (PictureBoxState* state = State())
            state->EnsurePlayThread(GetHwnd(), event);
    }
    return static_cast<int>(frames);
}

int PictureBox::ShowImageType(std::optional<int> layout)
{
    return BackgroundLayout(*this, layout);
}

COLORREF PictureBox::BackColor(std::optional<COLORREF> colour)
{
    return BackgroundColour(*this, colour);
}

bool PictureBox::PlayGif(std::optional<bool> play)
{
    if (!play)
        return GetProperty(prop::PlayGif) != 0;
    SetProperty(prop::PlayGif, *play ? 1 : 0);
    // A pause keeps the timer id, which is how a later resume finds the timer to restart. With no
    // id, only the flag is stored. Restarting under the same window and id replaces a running
    // timer instead of adding a second one.
    const auto timer = static_cast<UINT_PTR>(GetProperty(prop::TimerId));
    if (!timer)
        return true;
    HWND hwnd = GetHwnd();
    if (*play) {
        const auto delay = static_cast<UINT>(GetProperty(prop::PlayDelay));
        ::SetTimer(hwnd, timer, delay ? delay : kDefaultFramePause, nullptr);
    } else {
        ::KillTimer(hwnd, timer);
    }
    return true;
}
