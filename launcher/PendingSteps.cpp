#include "launcher/PendingSteps.h"

#include "webview/Engine.h"

void ShortcutFileReader(std::string_view, ShortcutInfo&) {}

std::string EncodePortablePath(std::string_view text)
{
    return std::string(text);
}

void SetAutoBackupTimer() {}

void OpenSettings() {}

void PlaceSettingsWindow(int, bool, bool) {}

ByteArray GetIconPng(const std::string&)
{
    return {};
}

ScriptValue DispatchPageMessage(ScriptState)
{
    return engine::jsUndefined();
}

ScriptValue DispatchDebugMessage(ScriptState)
{
    return engine::jsUndefined();
}

bool LoadUrlBeginCallback(EngineView*, void*, const char*, EngineJob*)
{
    return false;
}
