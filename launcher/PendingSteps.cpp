#include "launcher/PendingSteps.h"

#include "webview/Engine.h"

std::string EncodePortablePath(std::string_view text)
{
    return std::string(text);
}

void SetAutoBackupTimer() {}

void OpenSettings() {}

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
