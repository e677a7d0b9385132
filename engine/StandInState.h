// Inner state of the stand-in engine: views, script values, requests and the call log.
// Everything lives on the UI thread, as in the engine it stands in for.
#pragma once

#include "engine/EngineRules.h"
#include "engine/Exports.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Definitions of the exports, each declared in Exports.h with the product's signature.
#define ENGINE_API extern "C" __declspec(dllexport)

namespace standin {

// A callback as registered: its function and its parameter.
struct Registration {
    void (*function)() = nullptr;
    void* parameter = nullptr;
};

}  // namespace standin

struct EngineString {
    std::wstring text;
};

struct ScriptExec {
    EngineView* view = nullptr;
    std::vector<ScriptValue> arguments;
};

// A frame of a view's page.
struct EngineFrame {
    EngineView* view = nullptr;
};

struct EngineJob {
    std::string url;
    int answer = -1;
    enginerules::AfterLoadUrlBegin after = enginerules::AfterLoadUrlBegin::LoadItself;
    bool dataGiven = false;
    bool cancelled = false;
    std::vector<std::uint8_t> data;
    std::string mimeType;
    std::map<std::wstring, std::wstring> answerHeaders;  // the answer's header fields by name
};

struct EngineView {
    int id = 0;
    HWND host = nullptr;
    int width = 0;
    int height = 0;
    bool contentSizeSet = false;
    int contentWidth = 0;
    int contentHeight = 0;
    std::string url;
    std::wstring title;
    std::string name;
    std::map<std::string, void*> userValues;
    EngineFrame mainFrame;
    std::deque<EngineFrame> childFrames;  // frames inside the page, in the order they came
    std::map<std::string, standin::Registration> callbacks;  // by registration function
    std::deque<std::string> pendingLoads;
    bool paintPending = false;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    void* bits = nullptr;
    int bitmapWidth = 0;
    int bitmapHeight = 0;
};

namespace standin {

// UTF-16 and UTF-8 of the engine's texts; null reads as empty.
std::string Utf8(const wchar_t* text);
std::wstring Wide(const char* utf8);

// The call log.
void Record(std::string line);
const std::vector<std::string>& LogLines();
// The engine functions refused for being called before start-up or from another thread.
const std::vector<std::string>& Refusals();
void ClearLog();

inline std::string LogText(int value) { return std::to_string(value); }
inline std::string LogText(unsigned value) { return std::to_string(value); }
inline std::string LogText(long long value) { return std::to_string(value); }
inline std::string LogText(bool value) { return value ? "1" : "0"; }
std::string LogText(double value);
inline std::string LogText(float value) { return LogText(static_cast<double>(value)); }
inline std::string LogText(const char* text) { return text ? text : ""; }
inline std::string LogText(const wchar_t* text) { return Utf8(text); }
inline std::string LogText(const std::string& text) { return text; }

template <typename... A>
void Log(const char* function, const A&... arguments)
{
    std::string line = function;
    ((line += ' ', line += LogText(arguments)), ...);
    Record(std::move(line));
}

// Views.
EngineView* NewView();
void DeleteView(EngineView* view);
bool IsLive(const EngineView* view);
EngineView* FindView(int id);
int ViewCount();
const Registration* FindCallback(const EngineView* view, const std::string& registration);
// Tells the view's script-context callback of the frame's context, made or gone.
void TellScriptContext(EngineView* view, EngineFrame* frame, bool made);

// Painting: the view's bitmap at its size, and the paint-updated report from a posted message.
std::uint32_t PatternPixel(int x, int y);
void PaintPattern(void* bits, int width, int height, int pitch);
HDC ViewDc(EngineView* view);
void SchedulePaint(EngineView* view);

// Loading: a navigation that the view's navigation callback lets go on (every one when none
// is registered) changes the view's address at once and asks its request from a posted
// message; false when it was cancelled, which leaves the view as it was. A request can also
// be asked at once.
// The text is the load's address as the engine keeps it until the load commits (wke/wkeWebView.cpp).
bool ScheduleLoad(EngineView* view, std::string text);
// The navigation callback's answer for the URL; true when none is registered.
bool MayNavigate(EngineView* view, const std::string& url);
EngineJob* BeginRequest(EngineView* view, const std::string& url);
EngineJob* LastJob();
void ClearJobs();

// What the input events answer.
bool InputHandled();
void SetInputHandled(bool handled);

// The engine generation the stand-in models.
enginerules::Generation Generation();
void SetGeneration(enginerules::Generation modelled);

// Started state.
bool Initialized();
void SetInitialized(bool on);

// Script values.
ScriptValue MakeValue(int kind, double number, const wchar_t* text);
int ValueKind(ScriptValue value);
const wchar_t* ValueText(ScriptValue value);
// A new execution state of script in the view; the view it belongs to while both live.
ScriptExec* NewState(EngineView* view);
EngineView* ViewOfState(ScriptState state);
ScriptValue ScriptResult(const std::string& script);
void SetScriptResult(const std::string& script, ScriptValue value);
// A call from a script of the frame (null: of the page's top frame), in a state of its own.
ScriptValue CallBound(EngineView* view, EngineFrame* frame, const std::string& name,
                      const std::vector<std::wstring>& arguments);
void ClearScript();

}  // namespace standin
