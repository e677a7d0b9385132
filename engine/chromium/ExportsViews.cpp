// Start-up, views, their size and pixels, and input.
#include "engine/chromium/Clipboard.h"
#include "engine/chromium/ExportSupport.h"
#include "engine/chromium/InputEvents.h"
#include "engine/chromium/PageEvents.h"
#include "engine/EngineRules.h"

#include <cstdio>

#include <algorithm>
#include <cmath>

using namespace rig;

namespace {

// Lays the page out in client pixels over the zoom and lets the scale factor bring the picture
// back to client size: 800 by 600 at zoom 1.25 gives a 640 by 480 page drawn at 1.25. It must run
// after every change of width, height or zoom. The floor of 1 matters because the protocol takes a
// size of 0 as no override.
void ApplyMetrics(EngineView& view)
{
    ProtocolMessage metrics;
    metrics.SetNumber("params.width", std::max(1L, std::lround(view.width / view.zoom)))
        .SetNumber("params.height", std::max(1L, std::lround(view.height / view.zoom)))
        .SetNumber("params.deviceScaleFactor", view.zoom)
        .SetBool("params.mobile", false);
    Browser::Get().Send(view, "Emulation.setDeviceMetricsOverride", std::move(metrics));
}

// Answers whether a live page was there to take the event, not whether a command went out: an
// empty command still gives true. Arguments are built before this check runs, so callers whose
// builders need the view test Live themselves.
bool SendInput(EngineView* view, std::optional<ProtocolMessage> command, const char* method)
{
    if (!Live(view) || view->session.empty())
        return false;
    if (command)
        Browser::Get().Send(*view, method, std::move(*command));
    return true;
}

// Waits for the browser's answer, then turns the page's pixels into client pixels: a content width
// of 1000 at zoom 1.5 gives 1500. Without a live view or a reply the size is 0.
int ContentSize(EngineView* view, const char* dimension)
{
    if (!Live(view))
        return 0;
    const std::optional<ProtocolMessage> metrics =
        Browser::Get().Call(*view, "Page.getLayoutMetrics");
    if (!metrics)
        return 0;
    return static_cast<int>(std::lround(
        metrics->Number(std::string("result.cssContentSize.") + dimension) * view->zoom));
}

}  // namespace

ENGINE_API bool wkeIsInitialize()
{
    return Browser::Get().initialized;
}

ENGINE_API void wkeInitialize()
{
    Browser::Get().Start();
}

// Current builds read a text pointer past the 212 bytes for mask bit 4 (wke/wkedefine.h,
// wke/wke.cpp): the stand-in does not start, as the engine would most likely crash.
ENGINE_API void wkeInitializeEx(const EngineSettings* settings)
{
    // Null settings count as mask 0. After a refusal the host gets no error value, only the line
    // on stderr.
    if (enginerules::SettingsReadWithinBlock(settings ? settings->mask : 0u, enginerules::GenerationOfRun()))
        Browser::Get().Start();
    else
        std::fputs("mb.dll: wkeInitializeEx was given a block too short for its mask\n", stderr);
}

ENGINE_API EngineView* wkeCreateWebView()
{
    // Off the engine's thread no view is made and the caller gets null.
    return Browser::Get().OnEngineThread("wkeCreateWebView") ? Browser::Get().CreateView() : nullptr;
}

ENGINE_API void wkeDestroyWebView(EngineView* view)
{
    Browser::Get().DestroyView(view);
}

ENGINE_API void wkeSetHandle(EngineView* view, HWND host)
{
    // HostShown tests this window: while it is null or hidden, OnFrame pauses the pictures and a
    // timer polls until the window shows.
    if (Live(view))
        view->host = host;
}

ENGINE_API HWND wkeGetHostHWND(EngineView* view)
{
    return Live(view) ? view->host : nullptr;
}

ENGINE_API void wkeSetTransparent(EngineView* view, bool on)
{
    if (!Live(view))
        return;
    // Must be stored first, since SendDefaultBackground reads it to choose between a colour of
    // zero alpha and an empty message that lifts the override.
    view->transparent = on;
    SendDefaultBackground(*view);
}

ENGINE_API void wkeResize(EngineView* view, int width, int height)
{
    if (!Live(view))
        return;
    // The new size is stored before ApplyMetrics reads it. The surface is resized here too, so
    // that it does not wait for the next frame to get its size.
    view->width = width;
    view->height = height;
    view->surface.Resize(width, height);
    ApplyMetrics(*view);
}

ENGINE_API int wkeGetWidth(EngineView* view)
{
    return Live(view) ? view->width : 0;
}

ENGINE_API int wkeGetHeight(EngineView* view)
{
    return Live(view) ? view->height : 0;
}

ENGINE_API int wkeGetContentWidth(EngineView* view)
{
    return ContentSize(view, "width");
}

ENGINE_API int wkeGetContentHeight(EngineView* view)
{
    return ContentSize(view, "height");
}

ENGINE_API void wkeSetZoomFactor(EngineView* view, float factor)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative factors.
    // The zoom is a divisor in ApplyMetrics and in the pointer positions.
    if (!Live(view) || !(factor > 0))
        return;
    view->zoom = factor;
    ApplyMetrics(*view);
}

ENGINE_API float wkeGetZoomFactor(EngineView* view)
{
    return Live(view) ? view->zoom : 0;
}

// Painting: frames arrive by themselves; the paint-updated callback reports each.

ENGINE_API void wkeOnPaintUpdated(EngineView* view, PaintUpdatedFn callback, void* parameter)
{
    // ShowFrame looks the callback up under this same text and casts it back to PaintUpdatedFn, so
    // name and type must match there. A later registration replaces this one, and a null callback
    // ends it, because FindCallback skips entries without a function.
    if (Live(view))
        view->callbacks["wkeOnPaintUpdated"] =
            Registration {reinterpret_cast<void (*)()>(callback), parameter};
}

ENGINE_API void wkeRepaintIfNeeded(EngineView*) { }

ENGINE_API HDC wkeGetViewDC(EngineView* view)
{
    // The surface holds the last frame ShowFrame put there, which may be older than the page;
    // wkePaint asks for a new picture.
    return Live(view) ? view->surface.Dc() : nullptr;
}

// The page as it is now, captured at once.
ENGINE_API void wkePaint(EngineView* view, void* bits, int pitch)
{
    if (!Live(view) || !bits)
        return;
    const std::optional<PagePixels> image = CapturePage(*view);
    // A failed capture goes on as an empty picture. The size passed is the view's, not the
    // picture's.
    CopyPixels(image ? *image : PagePixels {}, bits, view->width, view->height, pitch);
}

// Input goes to the page without waiting; a live page takes every event.

// The clipboard keys act on the system's clipboard and do not reach the page, whose browser
// would act on its own clipboard as well.
ENGINE_API bool wkeFireKeyDownEvent(EngineView* view, unsigned key, unsigned flags, bool)
{
    // ClipboardKey comes first because true means the key is used up and must not be sent as well.
    // The session test keeps it from acting for a view without a page.
    if (Live(view) && !view->session.empty() && ClipboardKey(*view, key))
        return true;
    return SendInput(view, KeyCommand("rawKeyDown", key, flags), "Input.dispatchKeyEvent");
}

ENGINE_API bool wkeFireKeyUpEvent(EngineView* view, unsigned key, unsigned flags, bool)
{
    // The release of a clipboard key does reach the page; only its press is held back.
    return SendInput(view, KeyCommand("keyUp", key, flags), "Input.dispatchKeyEvent");
}

ENGINE_API bool wkeFireKeyPressEvent(EngineView* view, unsigned key, unsigned, bool)
{
    // CharCommand reads and writes the view, hence the Live test before it. For the first half of
    // a surrogate pair it gives no command, yet a live page still makes this answer true.
    return SendInput(
        view, Live(view) ? CharCommand(*view, key) : std::nullopt, "Input.dispatchKeyEvent");
}

ENGINE_API bool wkeFireMouseEvent(EngineView* view, unsigned message, int x, int y, unsigned flags)
{
    return SendInput(view, Live(view) ? MouseCommand(*view, message, x, y, flags) : std::nullopt,
        "Input.dispatchMouseEvent");
}

// The right button has already opened the page's own menu.
ENGINE_API bool wkeFireContextMenuEvent(EngineView* view, int, int, unsigned)
{
    // Sends nothing, so the method name is never used; only the answer about the live page
    // matters.
    return SendInput(view, std::nullopt, "");
}

ENGINE_API bool wkeFireMouseWheelEvent(EngineView* view, int x, int y, int delta, unsigned flags)
{
    // WheelCommand returns a plain message, so it is wrapped to give both branches one type.
    return SendInput(view, Live(view) ? std::optional(WheelCommand(*view, x, y, delta, flags)) : std::nullopt,
        "Input.dispatchMouseEvent");
}

// The host keeps its own cursor.
ENGINE_API bool wkeFireWindowsMessage(EngineView*, HWND, UINT, WPARAM, LPARAM, LRESULT* result)
{
    // Cleared even though the answer is false, so the host never reads an unset value.
    if (result)
        *result = 0;
    return false;
}

ENGINE_API void wkeSetFocus(EngineView* view)
{
    ProtocolMessage focus;
    focus.SetBool("params.enabled", true);
    if (Live(view))
        Browser::Get().Send(*view, "Emulation.setFocusEmulationEnabled", std::move(focus));
}

ENGINE_API void wkeKillFocus(EngineView* view)
{
    ProtocolMessage focus;
    focus.SetBool("params.enabled", false);
    if (Live(view))
        Browser::Get().Send(*view, "Emulation.setFocusEmulationEnabled", std::move(focus));
}

ENGINE_API EngineRect wkeGetCaretRect(EngineView*)
{
    return EngineRect {};
}

ENGINE_API int wkeGetCursorInfoType(EngineView*)
{
    return 0;
}
