/*
 * Shows the page's script dialogs as native boxes and hands the answers back to the engine. Each
 * box returns before its callback does, so the script waits for the user.
 */
#include "launcher/ScriptDialogs.h"

#include "app/Globals.h"
#include "app/Languages.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "webview/Engine.h"

std::wstring WkeStringToWide(const EngineString* text)
{
    const wchar_t* units = text ? engine::wkeGetStringW(text) : nullptr;
    // Covers both a missing engine string and one without text.
    return units ? units : L"";
}

void SetPromptResult(EngineString* result, const std::wstring& text)
{
    // The length counts UTF-16 units without the terminating null.
    engine::wkeSetStringW(result, text.c_str(), text.size());
}

void OnAlertBox(EngineView*, void*, const EngineString* message)
{
    Sys().ShowMessageBox(State().mainWindow, WkeStringToWide(message), L"", MB_OK | MB_TOPMOST);
}

bool OnConfirmBox(EngineView*, void*, const EngineString* message)
{
    return Sys().ShowMessageBox(State().mainWindow, WkeStringToWide(message), L"", MB_YESNO | MB_TOPMOST) == IDYES;
}

bool OnPromptBox(EngineView*, void*, const EngineString* message, const EngineString* defaultText,
                 EngineString* result)
{
    const std::optional<std::wstring> entered = Sys().ShowPromptBox(
        State().mainWindow, ToWide(LangText("tips.pleaseEnter")), WkeStringToWide(message), WkeStringToWide(defaultText));
    // Cancelling leaves the result string untouched; an empty text that was confirmed still counts
    // as an answer.
    if (!entered)
        return false;
    SetPromptResult(result, *entered);
    return true;
}
