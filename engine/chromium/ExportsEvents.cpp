// Event registrations. The engine reports title, address, dialog, load and resource-request
// events; the others are kept but this browser never reports them.
#include "engine/chromium/ExportSupport.h"

using namespace rig;

namespace {

// The callback is stored under one common function type, so whoever calls it must first cast it
// back to the type its registration function takes. Registering again under the same name replaces
// both function and parameter, and a null callback is stored as an entry with a null function. A
// view that Live refuses is left untouched.
template <typename Callback>
void Register(EngineView* view, const char* registration, Callback callback, void* parameter)
{
    if (Live(view))
        view->callbacks[registration] =
            Registration {reinterpret_cast<void (*)()>(callback), parameter};
}

}  // namespace

// The name serves twice, as the exported function and, turned into a string, as the key in the
// view's callbacks; renaming an export therefore changes the key that a lookup has to use.
#define REGISTRATION(name, type)                                                                   \
    ENGINE_API void name(EngineView* view, type callback, void* parameter)                         \
    {                                                                                              \
        Register(view, #name, callback, parameter);                                                \
    }

// The plain and the "2" forms have keys of their own, so a program can hold both at once.
REGISTRATION(wkeOnTitleChanged, TitleChangedFn)
REGISTRATION(wkeOnURLChanged, UrlChangedFn)
REGISTRATION(wkeOnURLChanged2, UrlChanged2Fn)
REGISTRATION(wkeOnAlertBox, AlertBoxFn)
REGISTRATION(wkeOnConfirmBox, ConfirmBoxFn)
REGISTRATION(wkeOnPromptBox, PromptBoxFn)
REGISTRATION(wkeOnNavigation, NavigationFn)
REGISTRATION(wkeOnCreateView, CreateViewFn)
REGISTRATION(wkeOnDocumentReady, DocumentReadyFn)
REGISTRATION(wkeOnDocumentReady2, DocumentReady2Fn)
REGISTRATION(wkeOnLoadingFinish, LoadingFinishFn)
REGISTRATION(wkeOnDownload, DownloadFn)
REGISTRATION(wkeOnConsole, ConsoleFn)
REGISTRATION(wkeOnLoadUrlBegin, LoadUrlBeginFn)
REGISTRATION(wkeOnLoadUrlEnd, LoadUrlEndFn)
REGISTRATION(wkeOnDidCreateScriptContext, DidCreateScriptContextFn)
REGISTRATION(wkeOnWillReleaseScriptContext, WillReleaseScriptContextFn)
REGISTRATION(wkeNetOnResponse, NetResponseFn)
REGISTRATION(wkeOnMouseOverUrlChanged, MouseOverUrlChangedFn)
REGISTRATION(wkeOnWillMediaLoad, WillMediaLoadFn)

ENGINE_API void wkeShowDevtools(
    EngineView* view, const wchar_t*, DevtoolsFn callback, void* parameter)
{
    // Written out because its extra string parameter does not fit the macro; the string is not
    // used.
    Register(view, "wkeShowDevtools", callback, parameter);
}
