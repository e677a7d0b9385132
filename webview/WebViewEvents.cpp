// The view's event registrations: one adapter per event, replaced by each new registration.
#include "webview/WebView.h"

#include "core/TextConvert.h"
#include "webview/Engine.h"

namespace {

// Registers the adapter with the engine function that takes (view, callback, parameter).
template <typename Registration>
auto With(const Registration& registration, EngineView* view)
{
    // The lambda is generic because the events have different callback types; one body then serves
    // each registration function that takes these three arguments. It holds the function by
    // reference and the view by value. RegisterEvent calls it before returning and does not keep
    // it, so the reference has to stay good for that one call only.
    return [&registration, view](auto trampoline, void* adapter) {
        registration(view, trampoline, adapter);
    };
}

}  // namespace

// Common path of the registrations below: check the view, free the event's old adapter, build a
// new one around the handler and its parameter, register it, then keep it in thunks_. The engine
// is given only the trampoline and the adapter's address, so thunks_ has to own the adapter for as
// long as the engine may call it. Callers name EngineCallback themselves, because it cannot be
// deduced from an EventHandler argument.
template <typename EngineCallback, typename Register>
void WebView::RegisterEvent(WebViewEvent event, EventHandler<EngineCallback> handler,
                            void* parameter, const Register& registerWith)
{
    // A handler given without a view is dropped, not remembered; it must be registered again once
    // the view exists.
    if (!view_)
        return;
    // The enum value is the index: TitleChanged is 0 and Devtools is 21, the last of the 22 slots.
    // A new event therefore needs a larger kWebViewEventCount too, or its index runs past the
    // array.
    CallbackThunkPtr& field = thunks_[static_cast<std::size_t>(event)];
    field.reset();
    auto thunk = MakeCallbackThunk<EngineCallback>(handler, parameter);
    registerWith(thunk->Trampoline(), thunk->EngineParameter());
    // The move comes last because both calls above still need the typed local. Only the ownership
    // moves; the adapter stays at the address the engine now has.
    field = std::move(thunk);
}

void WebView::OnTitleChanged(EventHandler<TitleChangedFn> handler, void* parameter)
{
    // With reads view_ even when it is null, but then RegisterEvent returns before the bound
    // function is called.
    RegisterEvent<TitleChangedFn>(WebViewEvent::TitleChanged, handler, parameter,
                                  With(engine::wkeOnTitleChanged, view_));
}

void WebView::OnURLChanged(EventHandler<UrlChangedFn> handler, void* parameter)
{
    RegisterEvent<UrlChangedFn>(WebViewEvent::UrlChanged, handler, parameter,
                                With(engine::wkeOnURLChanged, view_));
}

void WebView::OnURLChanged2(EventHandler<UrlChanged2Fn> handler, void* parameter)
{
    // This event has slot 2 and OnURLChanged has slot 1, so both can be registered at the same
    // time and replacing one leaves the other in place.
    RegisterEvent<UrlChanged2Fn>(WebViewEvent::UrlChanged2, handler, parameter,
                                 With(engine::wkeOnURLChanged2, view_));
}

void WebView::OnAlertBox(EventHandler<AlertBoxFn> handler, void* parameter)
{
    RegisterEvent<AlertBoxFn>(WebViewEvent::AlertBox, handler, parameter,
                              With(engine::wkeOnAlertBox, view_));
}

void WebView::OnConfirmBox(EventHandler<ConfirmBoxFn> handler, void* parameter)
{
    RegisterEvent<ConfirmBoxFn>(WebViewEvent::ConfirmBox, handler, parameter,
                                With(engine::wkeOnConfirmBox, view_));
}

void WebView::OnPromptBox(EventHandler<PromptBoxFn> handler, void* parameter)
{
    RegisterEvent<PromptBoxFn>(WebViewEvent::PromptBox, handler, parameter,
                               With(engine::wkeOnPromptBox, view_));
}

void WebView::OnNavigation(EventHandler<NavigationFn> handler, void* parameter)
{
    RegisterEvent<NavigationFn>(WebViewEvent::Navigation, handler, parameter,
                                With(engine::wkeOnNavigation, view_));
}

void WebView::OnCreateView(EventHandler<CreateViewFn> handler, void* parameter)
{
    RegisterEvent<CreateViewFn>(WebViewEvent::CreateView, handler, parameter,
                                With(engine::wkeOnCreateView, view_));
}

void WebView::OnDocumentReady(EventHandler<DocumentReadyFn> handler, void* parameter)
{
    RegisterEvent<DocumentReadyFn>(WebViewEvent::DocumentReady, handler, parameter,
                                   With(engine::wkeOnDocumentReady, view_));
}

void WebView::OnDocumentReady2(EventHandler<DocumentReady2Fn> handler, void* parameter)
{
    // Kept apart from OnDocumentReady in the same way: slots 8 and 9, each with its own callback
    // type.
    RegisterEvent<DocumentReady2Fn>(WebViewEvent::DocumentReady2, handler, parameter,
                                    With(engine::wkeOnDocumentReady2, view_));
}

void WebView::OnLoadingFinish(EventHandler<LoadingFinishFn> handler, void* parameter)
{
    RegisterEvent<LoadingFinishFn>(WebViewEvent::LoadingFinish, handler, parameter,
                                   With(engine::wkeOnLoadingFinish, view_));
}

void WebView::OnDownload(EventHandler<DownloadFn> handler, void* parameter)
{
    RegisterEvent<DownloadFn>(WebViewEvent::Download, handler, parameter,
                              With(engine::wkeOnDownload, view_));
}

void WebView::OnConsole(EventHandler<ConsoleFn> handler, void* parameter)
{
    RegisterEvent<ConsoleFn>(WebViewEvent::Console, handler, parameter,
                             With(engine::wkeOnConsole, view_));
}

void WebView::OnLoadUrlBegin(EventHandler<LoadUrlBeginFn> handler, void* parameter)
{
    RegisterEvent<LoadUrlBeginFn>(WebViewEvent::LoadUrlBegin, handler, parameter,
                                  With(engine::wkeOnLoadUrlBegin, view_));
}

void WebView::OnLoadUrlEnd(EventHandler<LoadUrlEndFn> handler, void* parameter)
{
    RegisterEvent<LoadUrlEndFn>(WebViewEvent::LoadUrlEnd, handler, parameter,
                                With(engine::wkeOnLoadUrlEnd, view_));
}

void WebView::OnDidCreateScriptContext(EventHandler<DidCreateScriptContextFn> handler,
                                       void* parameter)
{
    RegisterEvent<DidCreateScriptContextFn>(WebViewEvent::DidCreateScriptContext, handler,
                                            parameter,
                                            With(engine::wkeOnDidCreateScriptContext, view_));
}

void WebView::OnWillReleaseScriptContext(EventHandler<WillReleaseScriptContextFn> handler,
                                         void* parameter)
{
    RegisterEvent<WillReleaseScriptContextFn>(WebViewEvent::WillReleaseScriptContext, handler,
                                              parameter,
                                              With(engine::wkeOnWillReleaseScriptContext, view_));
}

void WebView::OnNetResponse(EventHandler<NetResponseFn> handler, void* parameter)
{
    RegisterEvent<NetResponseFn>(WebViewEvent::NetResponse, handler, parameter,
                                 With(engine::wkeNetOnResponse, view_));
}

void WebView::OnMouseOverUrlChanged(EventHandler<MouseOverUrlChangedFn> handler, void* parameter)
{
    RegisterEvent<MouseOverUrlChangedFn>(WebViewEvent::MouseOverUrlChanged, handler, parameter,
                                         With(engine::wkeOnMouseOverUrlChanged, view_));
}

void WebView::OnWillMediaLoad(EventHandler<WillMediaLoadFn> handler, void* parameter)
{
    RegisterEvent<WillMediaLoadFn>(WebViewEvent::WillMediaLoad, handler, parameter,
                                   With(engine::wkeOnWillMediaLoad, view_));
}

// With does not fit here, because the engine function takes the path between the view and the
// callback. Going through RegisterEvent still gives the usual replacement: a second call frees the
// first call's adapter and registers the new handler.
void WebView::ShowDevtoolsRaw(EventHandler<DevtoolsFn> handler, const ByteArray& path,
                              void* parameter)
{
    // Capturing the path by reference is enough, since the lambda runs inside this call. Without a
    // view it does not run at all.
    RegisterEvent<DevtoolsFn>(WebViewEvent::Devtools, handler, parameter,
                              [this, &path](DevtoolsFn trampoline, void* adapter) {
                                  engine::wkeShowDevtools(view_, WidePointer(path), trampoline,
                                                          adapter);
                              });
}

void WebView::ShowDevtools(EventHandler<DevtoolsFn> handler, const std::string& path,
                           void* parameter)
{
    // The converted path is a temporary that lives to the end of this statement, which covers the
    // whole registration and the engine call in it.
    ShowDevtoolsRaw(handler, TextToWide(path), parameter);
}
