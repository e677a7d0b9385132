// Bound functions, script values, running script, frames and engine strings.
#include "engine/chromium/ExportSupport.h"
#include "engine/chromium/ScriptValues.h"
#include "engine/EngineRules.h"

using namespace rig;

namespace {

// The page's completion value of the script; undefined when it throws or when the page cannot
// answer.
ScriptValue Evaluate(EngineView* view, const std::string& script)
{
    if (!Live(view))
        return 0;
    ProtocolMessage evaluate;
    evaluate.SetText("params.expression", script).SetBool("params.returnByValue", true);
    const std::optional<ProtocolMessage> reply =
        Browser::Get().Call(*view, "Runtime.evaluate", std::move(evaluate));
    return reply ? ValueFromEvaluation(*reply) : 0;
}

// wke/wkeWebView.cpp (runJS): the text runs at once in a closure. Inside a bound call the page
// runs it before the call returns to it (its value is then undefined); inside a dialog, once
// the dialog is closed.
ScriptValue RunInClosure(EngineView* view, const std::string& script)
{
    if (!Live(view))
        return 0;
    const std::string closure = enginerules::InClosure(script);
    if (view->calls > 0) {
        view->duringCall.push_back(closure);
        return 0;
    }
    return Evaluate(view, closure);
}

}  // namespace

namespace rig {

void RunDetached(EngineView& view, const std::string& script)
{
    ProtocolMessage evaluate;
    evaluate.SetText("params.expression", script);
    Browser::Get().Send(view, "Runtime.evaluate", std::move(evaluate));
}

}  // namespace rig

ENGINE_API void wkeJsBindFunction(
    const char* name, BoundFunctionFn function, void* parameter, unsigned)
{
    if (name && *name)
        Browser::Get().Bind(name, Binding {function, parameter});
}

ENGINE_API ScriptValue jsArg(ScriptState state, int index)
{
    if (!state || index < 0 || static_cast<std::size_t>(index) >= state->arguments.size())
        return 0;
    return state->arguments[static_cast<std::size_t>(index)];
}

// wke/wkeJsBind.cpp: the text comes through UTF-8.
ENGINE_API const wchar_t* jsToStringW(ScriptState, ScriptValue value)
{
    const HeldValue* found = FindValue(value);
    return found ? found->passed.c_str() : nullptr;
}

ENGINE_API EngineView* jsGetWebView(ScriptState state)
{
    return Browser::Get().ViewOfState(state);
}

ENGINE_API ScriptValue jsStringW(ScriptState, const wchar_t* text)
{
    return MakeValue(ValueKind::String, text ? text : L"");
}

ENGINE_API ScriptValue jsTrue()
{
    return MakeValue(ValueKind::Boolean, L"true");
}

ENGINE_API ScriptValue jsFalse()
{
    return MakeValue(ValueKind::Boolean, L"false");
}

ENGINE_API ScriptValue jsUndefined()
{
    return 0;
}

ENGINE_API ScriptValue wkeRunJSW(EngineView* view, const wchar_t* script)
{
    return RunInClosure(view, Utf8Of(script));
}

ENGINE_API ScriptValue wkeRunJS(EngineView* view, const char* script)
{
    return RunInClosure(view, script ? script : "");
}

ENGINE_API ScriptValue wkeRunJsByFrame(
    EngineView* view, EngineFrame*, const char* script, bool inClosure)
{
    const std::string text = script ? script : "";
    return Evaluate(view, inClosure ? "(function () {" + text + "\n})()" : text);
}

// wke/wkeWebView.cpp (globalExec): a new state at every question.
ENGINE_API ScriptState wkeGlobalExec(EngineView* view)
{
    return Live(view) ? Browser::Get().NewState(view) : nullptr;
}

ENGINE_API ScriptState wkeGetGlobalExecByFrame(EngineView* view, EngineFrame*)
{
    return Live(view) ? Browser::Get().NewState(view) : nullptr;
}

ENGINE_API EngineFrame* wkeWebFrameGetMainFrame(EngineView* view)
{
    return Live(view) ? &view->frame : nullptr;
}

ENGINE_API void wkeWebFrameGetMainWorldScriptContext(EngineView*, EngineFrame*, void** context)
{
    if (context)
        *context = nullptr;
}

ENGINE_API bool wkeIsMainFrame(EngineView* view, EngineFrame* frame)
{
    return Live(view) && frame == &view->frame;
}

ENGINE_API bool wkeIsWebRemoteFrame(EngineView*, EngineFrame*)
{
    return false;
}

ENGINE_API EngineString* wkeCreateStringW(const wchar_t* text, std::size_t length)
{
    return new EngineString {text ? std::wstring(text, length) : std::wstring()};
}

ENGINE_API const wchar_t* wkeGetStringW(const EngineString* string)
{
    return string ? string->text.c_str() : L"";
}

ENGINE_API void wkeSetStringW(EngineString* string, const wchar_t* text, std::size_t length)
{
    if (string)
        string->text = text ? std::wstring(text, length) : std::wstring();
}

// Dropping files into the page is not offered; the engine takes over the strings it is given.
ENGINE_API void wkeSetDragFiles(
    EngineView*, const POINT*, const POINT*, EngineString** files, int count)
{
    for (int i = 0; files && i < count; ++i)
        delete files[i];
}
