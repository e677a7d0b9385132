/*
 * Sets the configuration the desktop tests start from and supplies their process handle and
 * folders. Derived fixtures change settings after this constructor, before the panel is created.
 */
#include "DesktopFixture.h"

#include "app/WideText.h"

DesktopFixture::DesktopFixture()
{
    SetCfg("autoStart", "0");
    SetCfg("hidePanelStart", "1");
}

void DesktopFixture::AnswerWithOwnProcess()
{
    system.onShellExecute = [](SHELLEXECUTEINFOW& info) {
        // ShellExecuteEx reports success by a value above 32.
        info.hInstApp = reinterpret_cast<HINSTANCE>(42);
        // The handle is opened just when the caller asked for one, since that caller then has to
        // close it.
        if (info.fMask & SEE_MASK_NOCLOSEPROCESS)
            info.hProcess = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, GetCurrentProcessId());
        return true;
    };
}

std::string DesktopFixture::SystemFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetSystemDirectoryW(path, MAX_PATH);
    return Utf8(std::wstring(path));
}

std::string DesktopFixture::BesideTests(const char* name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Cuts after the last backslash, which stays, so the name can be appended directly.
    folder.resize(folder.rfind(L'\\') + 1);
    return FromWide(folder) + name;
}
