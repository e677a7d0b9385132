// Views, painting, requests and the call log of the stand-in engine.
#include "engine/StandInState.h"
#include "graphics/DibInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace standin {

namespace {

// Both messages carry the view's id and not its pointer, so one that arrives after the view was
// deleted finds no view and is dropped.
constexpr UINT kPaintMessage = WM_APP + 1;
constexpr UINT kLoadMessage = WM_APP + 2;
// Bounds two lists in different ways: the call log drops its older half when full, while the
// refusals stop growing and keep the first ones.
constexpr std::size_t kMaxLogLines = 4096;
constexpr std::size_t kMaxJobs = 256;

std::vector<std::string> logLines;
std::vector<std::unique_ptr<EngineView>> views;
std::deque<std::unique_ptr<EngineJob>> jobs;
// Counts on and is not set back when views go, so a late message for a deleted view cannot reach a
// newer one.
int nextViewId = 1;
bool inputHandled = false;
bool initialized = false;
DWORD engineThread = 0;
std::vector<std::string> refusals;

// wke/wke.cpp (checkThreadCallIsValid): a call before start-up or from another thread than the
// one that started the engine is refused with a message box; the stand-in keeps its name.
void CheckCaller(std::string_view function)
{
    // These two are what starts the engine, so they must be callable before start-up.
    if (function == "wkeInitialize" || function == "wkeInitializeEx")
        return;
    if ((!initialized || GetCurrentThreadId() != engineThread) && refusals.size() < kMaxLogLines)
        refusals.emplace_back(function);
}

void ReleaseBitmap(EngineView& view)
{
    if (!view.dc)
        return;
    // The DC's first bitmap goes back in before the deletes, since GDI does not delete a bitmap
    // that is still selected into a DC. The null dc afterwards is what marks the view as having no
    // bitmap.
    SelectObject(view.dc, view.oldBitmap);
    DeleteObject(view.bitmap);
    DeleteDC(view.dc);
    view.dc = nullptr;
    view.bitmap = nullptr;
    view.bits = nullptr;
}

// A top-down 32-bit DIB of the view's size (at least 1 x 1) holding the pattern.
void RenderBitmap(EngineView& view)
{
    // CreateDIBSection fails for a size of zero, so an empty view still gets one pixel.
    const int width = std::max(view.width, 1);
    const int height = std::max(view.height, 1);
    // The pattern depends on the coordinates alone, so a bitmap of the right size never needs
    // painting again.
    if (view.dc && view.bitmapWidth == width && view.bitmapHeight == height)
        return;
    ReleaseBitmap(view);
    // The negative height puts row 0 first in memory, the order in which PaintPattern writes its
    // rows.
    BITMAPINFO info = Dib32Info(width, -height);
    view.dc = CreateCompatibleDC(nullptr);
    view.bitmap = CreateDIBSection(view.dc, &info, DIB_RGB_COLORS, &view.bits, nullptr, 0);
    view.oldBitmap = SelectObject(view.dc, view.bitmap);
    view.bitmapWidth = width;
    view.bitmapHeight = height;
    if (view.bits)
        PaintPattern(view.bits, width, height, 0);
}

void ReportPaint(int viewId)
{
    EngineView* view = FindView(viewId);
    if (!view)
        return;
    // Cleared before the callback runs, so that a SchedulePaint made inside it posts a new message
    // instead of being swallowed.
    view->paintPending = false;
    if (view->width <= 0 || view->height <= 0)
        return;
    RenderBitmap(*view);
    if (const Registration* paint = FindCallback(view, "wkeOnPaintUpdated"))
        reinterpret_cast<PaintUpdatedFn>(paint->function)(view, paint->parameter, view->dc, 0, 0,
                                                          view->width, view->height);
}

// Handles one load per message: ScheduleLoad queues one address and posts one message, so loads
// commit in the order they were asked for.
void RunLoad(int viewId)
{
    EngineView* view = FindView(viewId);
    if (!view || view->pendingLoads.empty())
        return;
    std::string url = std::move(view->pendingLoads.front());
    view->pendingLoads.pop_front();
    // The load commits: from now on the view answers the parsed address. The last document's
    // frames go and the new one's context is made (content/browser/WebFrameClientImpl.cpp).
    view->url = url;
    for (EngineFrame& frame : view->childFrames) {
        if (frame.view)
            TellScriptContext(view, &frame, false);
        // The frame stays in the deque with a null view, so pointers held by callers still point
        // to a frame, and the next load does not report its context gone a second time.
        frame.view = nullptr;
    }
    const std::wstring committed = Wide(url.c_str());
    // Lives only for the two address callbacks; a callback that wants the text later must copy it.
    const EngineString address{committed};
    if (const Registration* changed = FindCallback(view, "wkeOnURLChanged"))
        reinterpret_cast<UrlChangedFn>(changed->function)(view, changed->parameter, &address);
    // The callback before may have deleted the view, so it is looked up again by id before each
    // further use.
    if (const Registration* changed = FindView(viewId) == view ? FindCallback(view, "wkeOnURLChanged2") : nullptr)
        reinterpret_cast<UrlChanged2Fn>(changed->function)(view, changed->parameter, &view->mainFrame, &address);
    if (FindView(viewId) != view)
        return;
    TellScriptContext(view, &view->mainFrame, true);
    if (FindView(viewId) != view)
        return;
    // Uses the local address, not view->url, which a callback above may have changed by scheduling
    // another load.
    BeginRequest(view, enginerules::RequestAddress(url, Generation()));
}

LRESULT CALLBACK EngineWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPaintMessage) {
        ReportPaint(static_cast<int>(wParam));
        return 0;
    }
    if (message == kLoadMessage) {
        RunLoad(static_cast<int>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The engine's own message-only window, where its posted work arrives.
HWND EngineWindow()
{
    // Made once, on the first call. Windows delivers a window's messages to the thread that
    // created it, so that thread must run a message loop for paints and loads to happen.
    static HWND window = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = EngineWindowProc;
        windowClass.hInstance = GetModuleHandleW(L"mb.dll");
        windowClass.lpszClassName = L"StandInEngineWindow";
        RegisterClassW(&windowClass);
        return CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, windowClass.hInstance, nullptr);
    }();
    return window;
}

}  // namespace

// The callback gets a null context and zeros, so only the frame and the kind of event tell it
// anything. It may delete the view, which is why RunLoad checks the view again afterwards.
void TellScriptContext(EngineView* view, EngineFrame* frame, bool made)
{
    const Registration* found = FindCallback(view, made ? "wkeOnDidCreateScriptContext" : "wkeOnWillReleaseScriptContext");
    if (!found)
        return;
    if (made)
        reinterpret_cast<DidCreateScriptContextFn>(found->function)(view, found->parameter, frame, nullptr, 0, 0);
    else
        reinterpret_cast<WillReleaseScriptContextFn>(found->function)(view, found->parameter, frame, nullptr, 0);
}

std::string Utf8(const wchar_t* text)
{
    if (!text || !*text)
        return {};
    // With a length of -1 the size includes the terminator: one "é" gives 3, two bytes and the
    // zero, and the resize below leaves 2.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size) - 1);
    return out;
}

std::wstring Wide(const char* utf8)
{
    if (!utf8 || !*utf8)
        return {};
    // The terminator is counted here too, so the two bytes of "é" give 2 and the result keeps 1
    // character.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), size);
    out.resize(static_cast<std::size_t>(size) - 1);
    return out;
}

// Numbers as script writes them: integers without a fraction, exponents from 1e21 and below
// 1e-6.
std::string LogText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Catches negative zero as well, which to_chars would write as "-0".
    if (value == 0)
        return "0";
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Without a precision to_chars writes the shortest digits that read back as the same number:
    // 0.5 gives "0.5", 1e21 gives "1e+21". In these ranges the text stays far below 64 characters.
    const auto format = magnitude >= 1e-6 && magnitude < 1e21 ? std::chars_format::fixed
                                                              : std::chars_format::scientific;
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, format).ptr;
    std::string text(buffer, end);
    const std::size_t e = text.find('e');
    if (e != std::string::npos) {
        // to_chars pads the exponent to two digits and script does not. For "1e-07" e is 1 and
        // digits starts at 3, past the sign; the zero there is erased, giving "1e-7". The bound in
        // the loop keeps at least one digit.
        std::size_t digits = e + 2;
        while (digits + 1 < text.size() && text[digits] == '0')
            text.erase(digits, 1);
    }
    return text;
}

void Record(std::string line)
{
    // The name ends at the first space: "wkeRunJS return 1" is checked as wkeRunJS. A line without
    // arguments has no space and is taken whole.
    CheckCaller(std::string_view(line).substr(0, line.find(' ')));
    // At 4096 lines the oldest 2048 go at once, so a line's index is not stable over a long run.
    if (logLines.size() >= kMaxLogLines)
        logLines.erase(logLines.begin(), logLines.begin() + kMaxLogLines / 2);
    logLines.push_back(std::move(line));
}

const std::vector<std::string>& Refusals()
{
    return refusals;
}

const std::vector<std::string>& LogLines()
{
    return logLines;
}

// Leaves the refusals alone; those go in SetInitialized(false).
void ClearLog()
{
    logLines.clear();
}

EngineView* NewView()
{
    auto view = std::make_unique<EngineView>();
    view->id = nextViewId++;
    // The view is held by pointer, so its address, and that of the main frame inside it, stays the
    // same when the list grows.
    view->mainFrame.view = view.get();
    views.push_back(std::move(view));
    return views.back().get();
}

void DeleteView(EngineView* view)
{
    const auto found = std::find_if(views.begin(), views.end(),
                                    [view](const auto& live) { return live.get() == view; });
    if (found == views.end())
        return;
    // EngineView has no destructor that frees GDI objects, so the bitmap and DC must go before the
    // view is erased.
    ReleaseBitmap(**found);
    views.erase(found);
}

// Compares addresses without following the pointer, so it can be asked about a view that is
// already deleted.
bool IsLive(const EngineView* view)
{
    return std::any_of(views.begin(), views.end(),
                       [view](const auto& live) { return live.get() == view; });
}

EngineView* FindView(int id)
{
    for (const auto& view : views) {
        if (view->id == id)
            return view.get();
    }
    return nullptr;
}

int ViewCount()
{
    return static_cast<int>(views.size());
}

// A registration with a null function counts as none. The result points into the view's own map,
// so it must not be used after the view is deleted.
const Registration* FindCallback(const EngineView* view, const std::string& registration)
{
    if (!IsLive(view))
        return nullptr;
    const auto found = view->callbacks.find(registration);
    return found == view->callbacks.end() || !found->second.function ? nullptr : &found->second;
}

std::uint32_t PatternPixel(int x, int y)
{
    // Red, green and blue each wrap at 256 and alpha is full: at (40, 3) red is 280 & 0xFF = 0x18,
    // green 0x0F and blue 0x2B, giving 0xFF180F2B.
    return 0xFF000000u | static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 |
           static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
           static_cast<std::uint32_t>((x + y) & 0xFF);
}

void PaintPattern(void* bits, int width, int height, int pitch)
{
    // A pitch of 0 stands for rows without padding, four bytes per pixel.
    if (pitch == 0)
        pitch = width * 4;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = PatternPixel(x, y);
            // Writes the lowest byte first, so the pixel 0xFF180F2B lies in memory as 2B 0F 18 FF:
            // blue, green, red, alpha.
            for (int byte = 0; byte < 4; ++byte)
                row[x * 4 + byte] = static_cast<std::uint8_t>(pixel >> (8 * byte));
        }
    }
}

// The view keeps the DC. It is replaced when the view is drawn at another size, so callers should
// ask again and not store it.
HDC ViewDc(EngineView* view)
{
    RenderBitmap(*view);
    return view->dc;
}

void SchedulePaint(EngineView* view)
{
    // Several requests before the message arrives become one report, which shows the size the view
    // has by then.
    if (view->paintPending)
        return;
    view->paintPending = true;
    PostMessageW(EngineWindow(), kPaintMessage, static_cast<WPARAM>(view->id), 0);
}

bool MayNavigate(EngineView* view, const std::string& url)
{
    const Registration* navigation = FindCallback(view, "wkeOnNavigation");
    EngineString address{Wide(url.c_str())};
    return !navigation || reinterpret_cast<NavigationFn>(navigation->function)(view, navigation->parameter, 0, &address);
}

bool ScheduleLoad(EngineView* view, std::string text)
{
    // The callback and the queue get the parsed address, while the view shows the unparsed text
    // until RunLoad commits.
    std::string url = enginerules::ParsedAddress(text);
    if (!MayNavigate(view, url))
        return false;
    // wke/wkeWebView.cpp keeps the load's own text as the address until the load commits.
    view->url = std::move(text);
    view->pendingLoads.push_back(std::move(url));
    PostMessageW(EngineWindow(), kLoadMessage, static_cast<WPARAM>(view->id), 0);
    return true;
}

EngineJob* BeginRequest(EngineView* view, const std::string& url)
{
    if (jobs.size() >= kMaxJobs)
        jobs.pop_front();
    // Stored before the handler is called, so LastJob already finds the request from inside the
    // handler.
    jobs.push_back(std::make_unique<EngineJob>());
    EngineJob* job = jobs.back().get();
    job->url = url;
    // With no handler the job keeps its defaults: answer -1 and LoadItself.
    if (const Registration* begin = FindCallback(view, "wkeOnLoadUrlBegin")) {
        job->answer = reinterpret_cast<LoadUrlBeginFn>(begin->function)(view, begin->parameter,
                                                                         job->url.c_str(), job)
                          ? 1
                          : 0;
        // Worked out only after the handler has returned, since it can set data or cancel on the
        // job it was handed.
        job->after = enginerules::AfterHandler(job->answer == 1, job->dataGiven, job->cancelled, Generation());
    }
    return job;
}

EngineJob* LastJob()
{
    return jobs.empty() ? nullptr : jobs.back().get();
}

void ClearJobs()
{
    jobs.clear();
}

bool InputHandled()
{
    return inputHandled;
}

void SetInputHandled(bool handled)
{
    inputHandled = handled;
}

namespace {

// Set as the module loads and unaffected by SetInitialized, so it holds until SetGeneration
// changes it.
enginerules::Generation generation = enginerules::GenerationOfRun();

}  // namespace

enginerules::Generation Generation()
{
    return generation;
}

void SetGeneration(enginerules::Generation modelled)
{
    generation = modelled;
}

bool Initialized()
{
    return initialized;
}

void SetInitialized(bool on)
{
    initialized = on;
    // The thread that makes this call becomes the one CheckCaller accepts, so it must be made on
    // the engine's own thread.
    engineThread = on ? GetCurrentThreadId() : 0;
    if (!on)
        refusals.clear();
}

}  // namespace standin
