// The picture-box layer: background painting, frame selection for animated images, the
// timer animation's ticks, and the state of the play thread.
#pragma once

#include "window/ChildWindowState.h"

#include <windows.h>

#include <mutex>

// Sent to a picture box: wParam is a frame index; the reply is the GDI+ status of selecting
// that frame (0 when it was selected).
inline constexpr UINT GifFrameMessage = 0x800;
// Frame delays are in hundredths of a second: a frame plays for delay x 11 ms, and for 88 ms
// when it has no delay.
inline constexpr int kFrameDelayUnit = 11;
inline constexpr int kDefaultFramePause = 88;
// The frame dimension along which animated images play.
inline constexpr char kTimeDimension[] = "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}";

class PictureBoxState : public ChildWindowState {
public:
    // WindowObjectInit, ControlInit, ChildWindowInit and PictureBoxInit.
    static PictureBoxState* Create();

    // PictureBoxMessageHandler.
    LRESULT MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           BOOL* handled) override;
    void DestroyRoutine() override;

    // Releases the background image and kills the animation timer of `hwnd`.
    void PictureBoxCleanup(HWND hwnd);
    void PictureBoxNextFrame(HWND hwnd);

    // Starts the play thread for `hwnd`, or hands that window to the one already running.
    // The thread holds a reference on the state for its whole life and gives it back through
    // the calling (UI) thread, which then runs the last release if it is the last.
    bool EnsurePlayThread(HWND hwnd, HANDLE event);
    bool PlayThreadRunning() const;

protected:
    PictureBoxState() = default;
    // Frees "hEvent" and "PlayTimes": the last holder may be the play thread itself.
    ~PictureBoxState() override;

private:
    static DWORD WINAPI GifPlayThread(void* parameter);
    LRESULT SelectFrame(HWND hwnd, WPARAM index, BOOL* handled);
    // One frame of the thread mode, run on the UI thread: the pause the thread then takes.
    LRESULT PlayStep(HWND hwnd);
    // The window the thread plays on while it is alive; null (and the thread ends) otherwise.
    HWND LivePlayWindow();
    HWND ReleaseHandOffWindow() const;

    mutable std::mutex playLock_;
    HWND playWindow_ = nullptr;
    HANDLE playEvent_ = nullptr;
    HWND releaseHandOff_ = nullptr;
    bool playRunning_ = false;
};

// The message the play thread sends for each frame.
UINT PlayStepMessage();
