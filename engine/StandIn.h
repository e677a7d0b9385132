// The test side of the stand-in web engine: exports that only tests call, to drive the engine
// and read what it was asked to do. The product never calls them.
#pragma once

#include "webview/EngineTypes.h"

#include <cstdint>

#ifdef MB_STANDIN_BUILD
#define MBTEST_API extern "C" __declspec(dllexport)
#else
#define MBTEST_API extern "C" __declspec(dllimport)
#endif

// Kinds of script value.
enum MbTestValueKind : int {
    kMbUndefined = 0,
    kMbNull = 1,
    kMbBoolean = 2,
    kMbNumber = 3,
    kMbString = 4,
};

// Forgets the log, the bindings, the script results, the jobs and the started state, and models
// the generation MB_ENGINE_GENERATION names again.
MBTEST_API void ENGINE_CALL mbtestReset();
// The engine generation modelled from now on: 1 the 2019-era builds, 0 the current ones
// (engine/EngineRules.h).
MBTEST_API void ENGINE_CALL mbtestSetGeneration(int early);

// Every engine call as one line: the function's name, then its arguments after the view, each
// after one space (numbers in decimal, booleans as 1 or 0, texts in UTF-8).
MBTEST_API int ENGINE_CALL mbtestLogCount();
MBTEST_API const char* ENGINE_CALL mbtestLogLine(int index);

// The engine functions called before start-up or from another thread than the one that started
// the engine, in order: the engine refuses each with a message box.
MBTEST_API int ENGINE_CALL mbtestRefusalCount();
MBTEST_API const char* ENGINE_CALL mbtestRefusal(int index);

// What the key, mouse, wheel, context-menu and windows-message events answer (default false).
MBTEST_API void ENGINE_CALL mbtestSetInputHandled(bool handled);

// The page's content size; until set it follows the view's size.
MBTEST_API void ENGINE_CALL mbtestSetContentSize(EngineView* view, int width, int height);
// The pixel the engine paints at (x, y), as a 32-bit BGRA value.
MBTEST_API std::uint32_t ENGINE_CALL mbtestPatternPixel(int x, int y);
MBTEST_API int ENGINE_CALL mbtestViewCount();
// Strings made with wkeCreateStringW and not yet deleted with wkeDeleteString.
MBTEST_API int ENGINE_CALL mbtestStringCount();
// The page's title, as wkeGetTitleW answers it.
MBTEST_API void ENGINE_CALL mbtestSetTitle(EngineView* view, const wchar_t* title);

MBTEST_API ScriptValue ENGINE_CALL mbtestMakeValue(int kind, double number, const wchar_t* text);
MBTEST_API int ENGINE_CALL mbtestValueKind(ScriptValue value);
// The value as script turns it into text; null for a value the engine never made.
MBTEST_API const wchar_t* ENGINE_CALL mbtestValueText(ScriptValue value);
// What running exactly this script (UTF-8) answers from now on; others answer undefined.
MBTEST_API void ENGINE_CALL mbtestSetScriptResult(const char* script, ScriptValue value);

// A navigation of the view's page to the URL (UTF-8), as a link, a script or a redirect of the
// page starts it: the view's navigation callback decides, as for every load of the view. 1
// when it went on (the view then shows the URL), 0 when it was cancelled.
MBTEST_API int ENGINE_CALL mbtestNavigate(EngineView* view, const char* url);
// A navigation of a frame inside the view's page: the engine asks the view's navigation
// callback about it too. 1 when it went on, 0 when it was cancelled; the view's address stays.
MBTEST_API int ENGINE_CALL mbtestNavigateFrame(EngineView* view, EngineFrame* frame, const char* url);
// The page's address, as a navigation that no callback was asked for would leave it.
MBTEST_API void ENGINE_CALL mbtestSetUrl(EngineView* view, const char* url);

// Calls the bound function of that name with the texts as its arguments, as the top frame of
// the view's page does (a null view: script of no frame), in a new execution state; undefined
// when nothing is bound under the name.
MBTEST_API ScriptValue ENGINE_CALL mbtestCallBound(EngineView* view, const char* name, int count,
                                                   const wchar_t* const* arguments);
// A frame inside the view's page (a frame element's page), its script context told of as it is
// made; the frame and its context go with mbtestRemoveFrame or the page's next load. The engine
// binds the functions into top frames only: a call from such a frame's own global finds
// nothing and answers undefined, while its calls through `parent` are the top frame's
// (mbtestCallBound).
MBTEST_API EngineFrame* ENGINE_CALL mbtestAddFrame(EngineView* view);
MBTEST_API void ENGINE_CALL mbtestRemoveFrame(EngineView* view, EngineFrame* frame);
MBTEST_API ScriptValue ENGINE_CALL mbtestCallBoundInFrame(EngineView* view, EngineFrame* frame, const char* name,
                                                          int count, const wchar_t* const* arguments);

// A resource request of the view for the URL (UTF-8), asked at once.
MBTEST_API EngineJob* ENGINE_CALL mbtestBeginRequest(EngineView* view, const char* url);
// The request asked last, by a load or by mbtestBeginRequest; null when none.
MBTEST_API EngineJob* ENGINE_CALL mbtestLastJob();
MBTEST_API const char* ENGINE_CALL mbtestJobUrl(EngineJob* job);
// The URL-begin handler's answer: 1 or 0, -1 when no handler was asked.
MBTEST_API int ENGINE_CALL mbtestJobAnswer(EngineJob* job);
// What the engine does with the request after its handler (engine/EngineRules.h,
// AfterLoadUrlBegin): 0 answers it with the bytes set, 1 loads it itself, 2 hands its load thread
// the job without its request, 3 ends it with nothing loaded (wkeNetCancelRequest).
MBTEST_API int ENGINE_CALL mbtestJobAfterHandler(EngineJob* job);
// The bytes given with wkeNetSetData, copied during that call as the engine copies them; size -1
// when none were given.
MBTEST_API const void* ENGINE_CALL mbtestJobData(EngineJob* job, int* size);
// The content type given with wkeNetSetMIMEType, empty when none was; the answer's header field
// of that name given with wkeNetSetHTTPHeaderField, null when none was.
MBTEST_API const char* ENGINE_CALL mbtestJobMimeType(EngineJob* job);
MBTEST_API const wchar_t* ENGINE_CALL mbtestJobAnswerHeader(EngineJob* job, const wchar_t* name);

// Calls the callback registered with that registration function ("wkeOnAlertBox",
// "wkeShowDevtools" ...) with text where the event carries a text or URL and zeros elsewhere;
// the callback's answer as an integer (0 for none), -1 when nothing is registered.
MBTEST_API std::int64_t ENGINE_CALL mbtestFireEvent(EngineView* view, const char* registration,
                                                    const wchar_t* text);
// A prompt box: the handler's answer (-1 when none is registered) and the result text it left.
MBTEST_API int ENGINE_CALL mbtestFirePrompt(EngineView* view, const wchar_t* message,
                                            const wchar_t* defaultText, const wchar_t** result);
