// The panel page's alert, confirm and prompt, shown as boxes owned by the main window so that
// they stay above the topmost panel. Texts stay UTF-16 all the way, so no character is lost.
#pragma once

#include "webview/EngineTypes.h"

#include <string>

void OnAlertBox(EngineView* view, void* parameter, const EngineString* message);
// True exactly when the user answered yes.
bool OnConfirmBox(EngineView* view, void* parameter, const EngineString* message);
// True when the user confirmed; the entered text then goes to the engine's result string.
bool OnPromptBox(EngineView* view, void* parameter, const EngineString* message, const EngineString* defaultText,
                 EngineString* result);

// An engine string's text; "" for none.
std::wstring WkeStringToWide(const EngineString* text);
void SetPromptResult(EngineString* result, const std::wstring& text);
