// Engine start-up, the Tab-key hook and the functions bound into the pages.
#pragma once

#include "webview/EngineTypes.h"

#include <string>

// Starts the engine unless it runs already. With useSettings the engine gets its settings block
// (no proxy, no setting bit: bit 4 makes current builds read past the block); with preload
// "mb.dll" is loaded from folder first. The second value is unused.
void InitWebViewRuntime(bool useSettings, int unused, const std::string& folder, bool preload);

// Installs the Tab-key hook on the calling thread once; true when it is (or was) installed.
bool InstallTabKeyHook();
// The hook's handle, null until installed.
HHOOK TabKeyHook();
LRESULT CALLBACK TabKeyHookProc(int code, WPARAM removing, LPARAM message);

// A native function the pages call: it reads its arguments from the execution and answers a
// script value.
using BoundHandler = ScriptValue (*)(ScriptState state);

// Binds handler into every page of every view under name (8-bit, passed unchanged).
void BindJsFunction(const std::string& name, BoundHandler handler, unsigned argumentCount);
// What the engine calls for every bound function: the parameter is the handler.
ScriptValue ENGINE_CALL DispatchBoundCall(ScriptState state, void* parameter);

// The view whose page the execution runs in; null when the engine does not know it. The engine
// makes a new execution for every call, so this, not the execution itself, names the caller.
EngineView* JsStateView(ScriptState state);

// The page's argument at index (0 = first).
ScriptValue JsGetArg(ScriptState state, int index);
// The value as script turns it into text, in code page 936; "" when the engine has none.
std::string JsArgText(ScriptState state, ScriptValue value);
ScriptValue JsReturnTrue();
ScriptValue JsReturnFalse();
// The program text (code page 936) as a script string.
ScriptValue JsReturnText(ScriptState state, const std::string& text);
