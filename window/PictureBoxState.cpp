/*
 * Handles the picture box's messages after the lower layers have declined them, and advances its
 * animation. A timer tick, or a step message from the play thread, picks the next index and sends
 * GifFrameMessage; selecting that frame invalidates the window, and the erase message then paints
 * it. The step's reply tells the thread how long to sleep. The thread leaves the frame properties
 * to the window's thread, while playLock_ guards the window, the running flag and the hand-off
 * window that both sides use.
 */
#include "window/PictureBoxState.h"

#include "core/GuidText.h"
#include "core/Heap.h"
#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"
#include "window/BackgroundPainter.h"
#include "window/ChildWindowProperties.h"
#include "window/ReleaseHandOff.h"

#include <cstdint>

namespace {

constexpr DWORD kPollPause = 100;

// Follows the stored object to its handle block, whose first word is the GDI+ image. A missing
// object or block gives null.
gdip::GpImage* BackImageNative(const WindowState& state)
{
    auto* image = reinterpret_cast<InnerObject*>(state.Get(prop::pBackImage));
    const HandleBlock* block = image ? GdipBase::BlockOf(image) : nullptr;
    return block ? reinterpret_cast<gdip::GpImage*>(block->words[0]) : nullptr;
}

}  // namespace

UINT PlayStepMessage()
{
    // The system assigns the number at run time, so it cannot be a case label; MessageHandler
    // compares it in the default branch.
    static const UINT message = RegisterWindowMessageW(L"PictureBoxPlayStep");
    return message;
}

PictureBoxState* PictureBoxState::Create()
{
    return new PictureBoxState();
}

PictureBoxState::~PictureBoxState()
{
    // The event and the delay table last until destruction, not just until window cleanup, because
    // the play thread may still use the event after the window has gone. The thread's own
    // reference keeps this destructor from running before then.
    if (auto event = reinterpret_cast<HANDLE>(Get(prop::hEvent)))
        CloseHandle(event);
    ProcessHeapFree(reinterpret_cast<void*>(Get(prop::PlayTimes)));
}

LRESULT PictureBoxState::MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        BOOL* handled)
{
    const LRESULT result = ChildWindowState::MessageHandler(hwnd, message, wParam, lParam, handled);
    if (*handled)
        return result;
    switch (message) {
    case WM_NCDESTROY:
        // The lower layers have unbound the window by now: its handle comes with the message.
        PictureBoxCleanup(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // When nothing was painted the message stays unhandled, so default processing can erase.
        // Otherwise the reply 1 tells Windows that the background is done.
        if (!PaintFormBackground(this, hwnd, reinterpret_cast<HDC>(wParam)))
            return 0;
        *handled = TRUE;
        return 1;
    case GifFrameMessage:
        return SelectFrame(hwnd, wParam, handled);
    case WM_TIMER:
        PictureBoxNextFrame(hwnd);
        return 0;
    default:
        if (message == PlayStepMessage()) {
            *handled = TRUE;
            return PlayStep(hwnd);
        }
        return 0;
    }
}

void PictureBoxState::DestroyRoutine()
{
    PictureBoxCleanup(Hwnd());
    ChildWindowState::DestroyRoutine();
}

void PictureBoxState::PictureBoxCleanup(HWND hwnd)
{
    // Both WM_NCDESTROY and DestroyRoutine come here. Zeroing each property after its release
    // makes a second pass do nothing.
    if (auto* image = reinterpret_cast<InnerObject*>(Get(prop::pBackImage))) {
        ReleaseObject(image);
        Set(prop::pBackImage, 0);
    }
    if (const std::intptr_t timer = Get(prop::TimerId)) {
        KillTimer(hwnd, static_cast<UINT_PTR>(timer));
        Set(prop::TimerId, 0);
    }
}

LRESULT PictureBoxState::SelectFrame(HWND hwnd, WPARAM index, BOOL* handled)
{
    gdip::GpImage* image = BackImageNative(*this);
    const GUID dimension = GuidValueFromText(kTimeDimension);
    const gdip::GpStatus status =
        image ? gdip::GdipImageSelectActiveFrame(image, &dimension, static_cast<UINT>(index))
              : gdip::InvalidParameter;
    // A failure is marked as handled so that the nonzero status gets back to the sender, which
    // then restarts at frame 0.
    if (status != gdip::Ok) {
        *handled = TRUE;
        return status;
    }
    ::InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

void PictureBoxState::PictureBoxNextFrame(HWND hwnd)
{
    std::intptr_t index = Get(prop::PlayIndex);
    // The index wraps when it is read, not when it is stored: with 3 frames, 0, 1 and 2 are shown,
    // 3 is stored, and the next tick turns it into 0. This also catches an index left beyond a
    // shorter animation.
    if (index >= Get(prop::PlayFrameCount))
        index = 0;
    const LRESULT status = SendMessageW(hwnd, GifFrameMessage, static_cast<WPARAM>(index), 0);
    Set(prop::PlayIndex, status != 0 ? 0 : index + 1);
}

LRESULT PictureBoxState::PlayStep(HWND hwnd)
{
    std::intptr_t index = Get(prop::PlayIndex);
    if (index >= Get(prop::PlayFrameCount))
        index = 0;
    if (SendMessageW(hwnd, GifFrameMessage, static_cast<WPARAM>(index), 0) != 0) {
        // Nothing to show (no image, or a shorter new one): start over after a pause
        // rather than spin.
        Set(prop::PlayIndex, 0);
        return kPollPause;
    }
    const auto* times = reinterpret_cast<const std::int32_t*>(Get(prop::PlayTimes));
    // Each frame has its own delay here: an entry of 10 makes the thread sleep 110 ms. A null
    // table, an index past its end or a zero entry gives 88 ms.
    const std::intptr_t delay = times && index < Get(prop::PlayTimeCount) ? times[index] : 0;
    Set(prop::PlayIndex, index + 1);
    return delay != 0 ? delay * kFrameDelayUnit : kDefaultFramePause;
}

bool PictureBoxState::EnsurePlayThread(HWND hwnd, HANDLE event)
{
    std::lock_guard lock(playLock_);
    // Stored before the running check, so a thread already playing moves to this window on its
    // next round.
    playWindow_ = hwnd;
    if (playRunning_)
        return true;  // the running thread reads the new delays at its next frame
    // The thread reads this field without the lock, which works because it is written only while
    // no thread is marked as running.
    playEvent_ = event;
    releaseHandOff_ = ReleaseHandOff::OfThisThread();
    // Taken before the thread exists, since the thread could otherwise finish and release a
    // reference it never had.
    AddRefObject(this);
    HANDLE thread = CreateThread(nullptr, 0, GifPlayThread, this, 0, nullptr);
    if (!thread) {
        DecrementRef();  // the caller still holds its own reference
        return false;
    }
    CloseHandle(thread);
    // Still under the lock: the new thread's first LivePlayWindow call waits for it, so it cannot
    // clear the flag before it is set here.
    playRunning_ = true;
    return true;
}

bool PictureBoxState::PlayThreadRunning() const
{
    std::lock_guard lock(playLock_);
    return playRunning_;
}

HWND PictureBoxState::ReleaseHandOffWindow() const
{
    std::lock_guard lock(playLock_);
    return releaseHandOff_;
}

HWND PictureBoxState::LivePlayWindow()
{
    // The window check and the clearing of the flag share one lock. EnsurePlayThread therefore
    // sees either a thread that will pick up its window or none, and then starts a new one.
    std::lock_guard lock(playLock_);
    if (!IsWindow(playWindow_)) {
        playRunning_ = false;
        playWindow_ = nullptr;
    }
    return playWindow_;
}

DWORD WINAPI PictureBoxState::GifPlayThread(void* parameter)
{
    auto* state = static_cast<PictureBoxState*>(parameter);
    while (HWND hwnd = state->LivePlayWindow()) {
        // A minimised or hidden window is polled every 100 ms without advancing frames, and each
        // round checks again that it still exists.
        if (IsIconic(hwnd) || !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE)) {
            Sleep(kPollPause);
            continue;
        }
        if (WaitForSingleObject(state->playEvent_, INFINITE) != WAIT_OBJECT_0)
            continue;
        // The frame step runs on the window's thread, which owns the property table; a zero
        // reply means nobody served it (the object left the window).
        const LRESULT pause = SendMessageW(hwnd, PlayStepMessage(), 0, 0);
        Sleep(pause > 0 ? static_cast<DWORD>(pause) : kPollPause);
    }
    // The last release frees what belongs to the UI thread: it must not run here.
    ReleaseHandOff::Release(state->ReleaseHandOffWindow(), state);
    return 0;
}
