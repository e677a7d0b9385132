// The view's engine operations: text conversions around one engine call each, and the page
// snapshot.
#include "webview/WebView.h"

#include "core/TextConvert.h"
#include "webview/Engine.h"
#include "webview/WebViewRuntime.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Turns a null pointer into an empty string, since building a std::string from null is undefined.
// Null arrives here whenever Call finds no view, because its neutral answer for a pointer is null.
std::string CopyText(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Copies at most capacity - 1 bytes, so the field keeps a NUL after them.
template <std::size_t N>
void FillField(char (&field)[N], const std::string& text)
{
    // No NUL is written here, so the field must be zeroed beforehand. With a 50-byte field, a
    // 60-byte text is cut to 49 bytes and the last byte keeps its zero.
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

void PutU16(ByteArray& out, std::size_t at, std::uint16_t value)
{
    // Low byte first, as the BMP format wants it: 32 becomes 20 00 in hex.
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(ByteArray& out, std::size_t at, std::uint32_t value)
{
    // Writes four bytes from the lowest up, whatever the machine's own byte order: 3780 is 0EC4 in
    // hex and becomes C4 0E 00 00. The caller must leave room up to at + 3.
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 14-byte file header followed by the 40-byte info header; the pixels start right after them.
constexpr std::size_t kBmpHeaderSize = 54;
// Larger pages are refused: the picture would not fit the memory of a 32-bit process.
constexpr std::int64_t kMaxSnapshotPixelBytes = 256 * 1024 * 1024;

// Hidden overflow takes the scroll bars off the page, so that they are neither measured nor
// painted. The restoring script clears the inline property, and the page's style sheets decide
// again.
constexpr char kHideOverflow[] = "document.body.style.overflow='hidden'";
constexpr char kRestoreOverflow[] = "document.body.style.overflow=''";

// Builds the file from finished 32-bit pixels. Rows need no padding, because four bytes a pixel
// already meet the format's four-byte alignment. A page of 800 by 600 gives 1,920,000 pixel bytes
// and a file of 1,920,054.
ByteArray MakePageSnapshotBmp(int width, int height, const ByteArray& pixels)
{
    // Header fields not set below, such as the compression at offset 30, rely on the array
    // starting as zeros; zero there means uncompressed.
    ByteArray bmp(kBmpHeaderSize);
    // The cast loses nothing, because SnapshotBmp refuses pages above 256 MiB before it gets here.
    const auto imageSize = static_cast<std::uint32_t>(pixels.size());
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutU32(bmp, 2, imageSize + kBmpHeaderSize);
    PutU32(bmp, 10, kBmpHeaderSize);
    PutU32(bmp, 14, 40);
    PutU32(bmp, 18, static_cast<std::uint32_t>(width));
    // A negative height marks the rows as running from top to bottom. For 600 the field holds
    // FFFFFDA8 in hex; a positive value would show the picture upside down.
    PutU32(bmp, 22, static_cast<std::uint32_t>(-height));
    PutU16(bmp, 26, 1);
    PutU16(bmp, 28, 32);
    PutU32(bmp, 34, imageSize);
    // Pixels per metre across and down; 3780 is about 96 dots per inch.
    PutU32(bmp, 38, 3780);
    PutU32(bmp, 42, 3780);
    bmp.insert(bmp.end(), pixels.begin(), pixels.end());
    return bmp;
}

}  // namespace

std::string TextToUtf8(const std::string& text)
{
    // UTF-16 is the middle step between the two 8-bit encodings. Both code pages are named, so the
    // result does not depend on the system's own setting.
    return WideToText(TextToWide(text, codepage::kGbk), codepage::kUtf8);
}

// Loading and navigation.

std::string WebView::GetSource() const
{
    // The source is copied in the engine's own 8-bit form, with no conversion to program text.
    return CopyText(Call(engine::wkeGetSource));
}

void WebView::LoadRaw(const ByteArray& address)
{
    // No length goes along, so the engine finds the end of the text by its NUL; the array must
    // contain one. This holds for the other wide calls below that pass only a pointer.
    Call(engine::wkeLoadW, WidePointer(address));
}

void WebView::Load(const std::string& address)
{
    LoadRaw(TextToWide(address));
}

void WebView::LoadUrlRaw(const ByteArray& url)
{
    Call(engine::wkeLoadURLW, WidePointer(url));
}

void WebView::LoadUrl(const std::string& url)
{
    LoadUrlRaw(TextToWide(url));
}

void WebView::LoadHtmlRaw(const ByteArray& html)
{
    Call(engine::wkeLoadHTMLW, WidePointer(html));
}

void WebView::LoadHtml(const std::string& html)
{
    LoadHtmlRaw(TextToWide(html));
}

void WebView::LoadFileRaw(const ByteArray& path)
{
    Call(engine::wkeLoadFileW, WidePointer(path));
}

void WebView::LoadFile(const std::string& path)
{
    LoadFileRaw(TextToWide(path));
}

void WebView::PostUrlRaw(const ByteArray& url, const ByteArray& body)
{
    // The body goes with its length, so it may contain zero bytes. PostUrl converts the address
    // only and leaves the body as it is.
    Call(engine::wkePostURLW, WidePointer(url), reinterpret_cast<const char*>(BytesData(body)),
         static_cast<int>(body.size()));
}

void WebView::PostUrl(const std::string& url, const ByteArray& body)
{
    PostUrlRaw(TextToWide(url), body);
}

std::string WebView::GetUrlRaw() const
{
    return CopyText(Call(engine::wkeGetURL));
}

std::string WebView::GetUrl() const
{
    // Going through GetUrlRaw means the conversion gets an empty string, not null, when there is
    // no view.
    return Utf8ToText(GetUrlRaw().c_str());
}

bool WebView::IsLoading() const
{
    // False is also the answer without a view, here and in the four queries below. A false result
    // alone therefore does not show that a load has ended.
    return Call(engine::wkeIsLoading);
}

bool WebView::IsLoadingSucceeded() const
{
    return Call(engine::wkeIsLoadingSucceeded);
}

bool WebView::IsLoadingFailed() const
{
    return Call(engine::wkeIsLoadingFailed);
}

bool WebView::IsLoadingCompleted() const
{
    return Call(engine::wkeIsLoadingCompleted);
}

bool WebView::IsDocumentReady() const
{
    return Call(engine::wkeIsDocumentReady);
}

void WebView::StopLoading()
{
    Call(engine::wkeStopLoading);
}

void WebView::Reload()
{
    Call(engine::wkeReload);
}

std::string WebView::GetTitle() const
{
    return WideToAnsi(Call(engine::wkeGetTitleW));
}

ByteArray WebView::GetTitleRaw() const
{
    return WideToBytes(Call(engine::wkeGetTitleW));
}

int WebView::GetWidth() const
{
    return Call(engine::wkeGetWidth);
}

int WebView::GetHeight() const
{
    return Call(engine::wkeGetHeight);
}

int WebView::GetContentWidth() const
{
    return Call(engine::wkeGetContentWidth);
}

int WebView::GetContentHeight() const
{
    return Call(engine::wkeGetContentHeight);
}

bool WebView::CanGoBack() const
{
    return Call(engine::wkeCanGoBack);
}

bool WebView::GoBack()
{
    return Call(engine::wkeGoBack);
}

bool WebView::CanGoForward() const
{
    return Call(engine::wkeCanGoForward);
}

bool WebView::GoForward()
{
    return Call(engine::wkeGoForward);
}

// View settings.

void WebView::SetDebugConfig(const std::string& name, const std::string& value)
{
    // Only the value is converted; the name goes to the engine as given.
    SetDebugConfigRaw(name, TextToUtf8(value));
}

void WebView::SetDebugConfigRaw(const std::string& name, const std::string& value)
{
    Call(engine::wkeSetDebugConfig, name.c_str(), value.c_str());
}

void WebView::SetNavigationToNewWindowEnable(bool on)
{
    Call(engine::wkeSetNavigationToNewWindowEnable, on);
}

void WebView::SetMouseEnabled(bool on)
{
    Call(engine::wkeSetMouseEnabled, on);
}

void WebView::SetTouchEnabled(bool on)
{
    Call(engine::wkeSetTouchEnabled, on);
}

void WebView::SetNpapiPluginsEnabled(bool on)
{
    Call(engine::wkeSetNpapiPluginsEnabled, on);
}

void WebView::SetHeadlessEnabled(bool on)
{
    Call(engine::wkeSetHeadlessEnabled, on);
}

void WebView::SetDragEnable(bool on)
{
    Call(engine::wkeSetDragEnable, on);
}

void WebView::SetDragDropEnable(bool on)
{
    Call(engine::wkeSetDragDropEnable, on);
}

void WebView::SetMemoryCacheEnable(bool on)
{
    Call(engine::wkeSetMemoryCacheEnable, on);
}

void WebView::SetViewProxy(int type, const std::string& host, int port, const std::string& user,
                           const std::string& password)
{
    // The zeroed record provides the NULs that FillField leaves out, and it keeps the user and
    // password fields empty when the default arguments are used.
    ProxyRecord record{};
    record.type = type;
    FillField(record.host, TextToUtf8(host));
    // The port must lie between 0 and 65535, since the cast keeps only the low 16 bits.
    record.port = static_cast<std::uint16_t>(port);
    FillField(record.user, TextToUtf8(user));
    FillField(record.password, TextToUtf8(password));
    Call(engine::wkeSetViewProxy, &record);
}

std::string WebView::GetName() const
{
    return CopyText(Call(engine::wkeGetName));
}

void WebView::SetName(const std::string& name)
{
    Call(engine::wkeSetName, name.c_str());
}

void WebView::Sleep()
{
    Call(engine::wkeSleep);
}

void WebView::Wake()
{
    Call(engine::wkeWake);
}

bool WebView::IsAwake() const
{
    return Call(engine::wkeIsAwake);
}

void WebView::SetUserAgent(const std::string& userAgent)
{
    SetUserAgentRaw(TextToWide(userAgent));
}

void WebView::SetUserAgentRaw(const ByteArray& userAgent)
{
    Call(engine::wkeSetUserAgentW, WidePointer(userAgent));
}

void WebView::SetZoomFactor(float factor)
{
    Call(engine::wkeSetZoomFactor, factor);
}

float WebView::GetZoomFactor() const
{
    // Without a view the factor is 0, not 1, so check the result before dividing by it.
    return Call(engine::wkeGetZoomFactor);
}

void WebView::SetEditable(bool on)
{
    Call(engine::wkeSetEditable, on);
}

int WebView::GetCursorInfoType() const
{
    return Call(engine::wkeGetCursorInfoType);
}

void WebView::SetUserKeyValue(const std::string& key, void* value)
{
    // The pointer is passed on as it is. This class neither keeps nor frees what it points to, so
    // that stays the caller's duty.
    Call(engine::wkeSetUserKeyValue, key.c_str(), value);
}

void* WebView::GetUserKeyValue(const std::string& key) const
{
    // Null can also mean that there is no view.
    return Call(engine::wkeGetUserKeyValue, key.c_str());
}

void WebView::SetCspCheckEnable(bool on)
{
    Call(engine::wkeSetCspCheckEnable, on);
}

void WebView::SetViewNetInterface(const std::string& name)
{
    Call(engine::wkeSetViewNetInterface, name.c_str());
}

void WebView::SetDeviceParameter(const std::string& device, const std::string& text, int value,
                                 float number)
{
    Call(engine::wkeSetDeviceParameter, device.c_str(), text.c_str(), value, number);
}

void WebView::AddPluginDirectory(const std::string& folder)
{
    AddPluginDirectoryRaw(TextToWide(folder));
}

void WebView::AddPluginDirectoryRaw(const ByteArray& folder)
{
    Call(engine::wkeAddPluginDirectory, WidePointer(folder));
}

void WebView::SetMediaVolume(float volume)
{
    Call(engine::wkeSetMediaVolume, volume);
}

float WebView::GetMediaVolume() const
{
    return Call(engine::wkeGetMediaVolume);
}

void WebView::SetFocus()
{
    // Only the engine is told; no Windows focus call is made here.
    Call(engine::wkeSetFocus);
}

void WebView::KillFocus()
{
    Call(engine::wkeKillFocus);
}

void WebView::GC(int delay)
{
    Call(engine::wkeGC, delay);
}

// Editing commands.

void WebView::EditorSelectAll()
{
    Call(engine::wkeEditorSelectAll);
}

void WebView::EditorUnSelect()
{
    Call(engine::wkeEditorUnSelect);
}

void WebView::EditorCopy()
{
    Call(engine::wkeEditorCopy);
}

void WebView::EditorCut()
{
    Call(engine::wkeEditorCut);
}

void WebView::EditorPaste()
{
    Call(engine::wkeEditorPaste);
}

void WebView::EditorDelete()
{
    Call(engine::wkeEditorDelete);
}

void WebView::EditorUndo()
{
    Call(engine::wkeEditorUndo);
}

void WebView::EditorRedo()
{
    Call(engine::wkeEditorRedo);
}

// Cookies and storage locations.

std::string WebView::GetCookie() const
{
    // CopyText comes first so that a null answer reaches the conversion as an empty string.
    return Utf8ToText(CopyText(Call(engine::wkeGetCookie)).c_str());
}

ByteArray WebView::GetCookieRaw() const
{
    return WideToBytes(Call(engine::wkeGetCookieW));
}

void WebView::SetCookie(const std::string& url, const std::string& cookie)
{
    Call(engine::wkeSetCookie, url.c_str(), cookie.c_str());
}

void WebView::SetCookieEnabled(bool on)
{
    Call(engine::wkeSetCookieEnabled, on);
}

bool WebView::IsCookieEnabled() const
{
    return Call(engine::wkeIsCookieEnabled);
}

void WebView::SetCookieJarPathRaw(const ByteArray& path)
{
    Call(engine::wkeSetCookieJarPath, WidePointer(path));
}

void WebView::SetCookieJarPath(const std::string& path)
{
    SetCookieJarPathRaw(TextToWide(path));
}

void WebView::SetCookieJarFullPathRaw(const ByteArray& path)
{
    Call(engine::wkeSetCookieJarFullPath, WidePointer(path));
}

void WebView::SetCookieJarFullPath(const std::string& path)
{
    SetCookieJarFullPathRaw(TextToWide(path));
}

void WebView::SetLocalStorageFullPathRaw(const ByteArray& path)
{
    Call(engine::wkeSetLocalStorageFullPath, WidePointer(path));
}

void WebView::SetLocalStorageFullPath(const std::string& path)
{
    SetLocalStorageFullPathRaw(TextToWide(path));
}

// Script and frames.

ScriptValue WebView::RunScriptRaw(const ByteArray& script)
{
    return Call(engine::wkeRunJSW, WidePointer(script));
}

ScriptValue WebView::RunScript(const std::string& script)
{
    return RunScriptRaw(TextToWide(script));
}

std::string WebView::RunScriptToText(const std::string& script)
{
    // Call would cover the engine calls below, but JsArgText is not a view operation and would
    // still run with an empty state, so the method stops here.
    if (!view_)
        return {};
    EngineFrame* frame = GetMainFrame();
    const ScriptValue value = RunScriptInFrame(frame, script, false);
    // The value is read with the script state of the same frame that ran the script; keep the two
    // together if the frame is ever made a parameter.
    return JsArgText(GetGlobalExecByFrame(frame), value);
}

ScriptValue WebView::RunScriptUtf8(const std::string& script)
{
    return Call(engine::wkeRunJS, script.c_str());
}

ScriptValue WebView::RunScriptInFrameRaw(EngineFrame* frame, const std::string& script,
                                         bool inClosure)
{
    // The script must already be UTF-8; RunScriptInFrame converts program text and then comes
    // here.
    return Call(engine::wkeRunJsByFrame, frame, script.c_str(), inClosure);
}

ScriptValue WebView::RunScriptInFrame(EngineFrame* frame, const std::string& script, bool inClosure)
{
    return RunScriptInFrameRaw(frame, TextToUtf8(script), inClosure);
}

void WebView::GetMainWorldScriptContext(EngineFrame* frame, void** context) const
{
    // Without a view nothing is written to context, so the caller should set it to null first to
    // be able to tell.
    Call(engine::wkeWebFrameGetMainWorldScriptContext, frame, context);
}

ScriptState WebView::GlobalExec() const
{
    return Call(engine::wkeGlobalExec);
}

ScriptState WebView::GetGlobalExecByFrame(EngineFrame* frame) const
{
    return Call(engine::wkeGetGlobalExecByFrame, frame);
}

EngineFrame* WebView::GetMainFrame() const
{
    return Call(engine::wkeWebFrameGetMainFrame);
}

bool WebView::IsMainFrame(EngineFrame* frame) const
{
    return Call(engine::wkeIsMainFrame, frame);
}

bool WebView::IsWebRemoteFrame(EngineFrame* frame) const
{
    return Call(engine::wkeIsWebRemoteFrame, frame);
}

// Dropped files and the page snapshot.

void WebView::SetDragFiles(int clientX, int clientY, int screenX, int screenY,
                           const std::vector<std::string>& files)
{
    // The engine is called directly below, not through Call, so the view has to be checked here.
    if (!view_)
        return;
    // The engine reads the strings during the call; they stay ours and go after it.
    std::vector<engine::EngineStringPtr> owned;
    // Two lists run side by side: owned releases the strings when the method ends, and strings
    // holds the plain pointers in the contiguous array the engine call takes.
    std::vector<EngineString*> strings;
    owned.reserve(files.size());
    strings.reserve(files.size());
    for (const std::string& file : files) {
        const ByteArray wide = TextToWide(file);
        // The engine counts a string's length in UTF-16 units.
        owned.emplace_back(engine::wkeCreateStringW(WidePointer(wide), WideView(wide).size()));
        // get leaves the ownership with owned. The pointer stays valid even if that vector moves
        // its elements.
        strings.push_back(owned.back().get());
    }
    const POINT client{clientX, clientY};
    const POINT screen{screenX, screenY};
    engine::wkeSetDragFiles(view_, &client, &screen, strings.data(),
                            static_cast<int>(strings.size()));
}

void WebView::ShowPictureNow()
{
    if (!view_)
        return;
    // Takes the same path as an engine paint, with the host as the parameter and the whole view as
    // the changed area. Without a device context there is no picture to show, and the call does
    // nothing.
    if (HDC picture = engine::wkeGetViewDC(view_))
        OnWebViewPaintUpdated(view_, host_, picture, 0, 0, GetWidth(), GetHeight());
}

// Enlarges the view to the size of the whole page, paints it once into memory, then puts the old
// size and the overflow style back. The order matters: the style is changed before measuring, and
// the view's size is read before the resize that replaces it.
ByteArray WebView::SnapshotBmp()
{
    if (!view_)
        return {};
    engine::wkeRunJS(view_, kHideOverflow);
    const int pageWidth = engine::wkeGetContentWidth(view_);
    const int pageHeight = engine::wkeGetContentHeight(view_);
    const int viewWidth = engine::wkeGetWidth(view_);
    const int viewHeight = engine::wkeGetHeight(view_);
    // The 64-bit product keeps large pages from overflowing int: 30000 by 30000 pixels need
    // 3,600,000,000 bytes. A page of 8192 by 8192 is exactly at the limit and still passes; one
    // more row is refused.
    if (pageWidth <= 0 || pageHeight <= 0 ||
        std::int64_t{pageWidth} * pageHeight * 4 > kMaxSnapshotPixelBytes) {
        // The view has not been resized yet, so the style is all there is to undo on this way out.
        engine::wkeRunJS(view_, kRestoreOverflow);
        return {};
    }
    engine::wkeResize(view_, pageWidth, pageHeight);
    // The engine is given the address but no buffer size, so the array must hold four bytes for
    // each pixel of the resized view.
    ByteArray pixels(static_cast<std::size_t>(pageWidth) * pageHeight * 4);
    engine::wkePaint(view_, pixels.data(), 0);
    ByteArray bmp = MakePageSnapshotBmp(pageWidth, pageHeight, pixels);
    // Uses the size saved before the page was enlarged; asking the engine now would give the
    // page's size.
    engine::wkeResize(view_, viewWidth, viewHeight);
    engine::wkeRunJS(view_, kRestoreOverflow);
    return bmp;
}
