#include "launcher/SystemApiWin.h"

#include "launcher/PromptBox.h"
#include "launcher/WideText.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace {

constexpr UINT kCopyDataTimeoutMs = 5000;

SystemApiWin& Product()
{
    static SystemApiWin* product = new SystemApiWin;  // never destroyed: worker threads may still call
    return *product;
}

SystemApi*& Current()
{
    static SystemApi* current = nullptr;
    return current;
}

// COM on the calling thread for one call, undone only when this call started it.
class ComScope {
public:
    ComScope() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope()
    {
        if (started_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool started_;
};

template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (pointer_)
            pointer_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    Interface* operator->() const { return pointer_; }
    Interface** Out() { return &pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace

SystemApi& Sys()
{
    SystemApi* current = Current();
    return current ? *current : Product();
}

ScopedSystemApi::ScopedSystemApi(SystemApi& replacement) : previous_(Current())
{
    Current() = &replacement;
}

ScopedSystemApi::~ScopedSystemApi()
{
    Current() = previous_;
}

void SystemApiWin::EndProcess(UINT exitCode)
{
    ExitProcess(exitCode);
}

int SystemApiWin::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags)
{
    return MessageBoxW(owner, text.c_str(), title.c_str(), flags);
}

std::optional<std::wstring> SystemApiWin::ShowPromptBox(HWND owner, const std::wstring& title,
                                                        const std::wstring& prompt, const std::wstring& defaultText)
{
    PromptBox box(owner, title, prompt, defaultText);
    if (!box.Create())
        return std::nullopt;
    return box.RunModal();
}

bool SystemApiWin::SetForegroundWindow(HWND window)
{
    return ::SetForegroundWindow(window) != FALSE;
}

void SystemApiWin::SetWindowTopmost(HWND window, bool topmost)
{
    SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

void SystemApiWin::TakeForeground(HWND window)
{
    const DWORD own = GetCurrentThreadId();
    const DWORD foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const bool attach = foreground && foreground != own;
    if (attach)
        AttachThreadInput(own, foreground, TRUE);
    ::SetForegroundWindow(window);
    if (attach)
        AttachThreadInput(own, foreground, FALSE);
}

void SystemApiWin::TrackPopupMenu(HMENU menu, POINT at, HWND owner)
{
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, owner, nullptr);
}

void SystemApiWin::SendCopyData(HWND target, ULONG_PTR tag, const std::string& bytes)
{
    COPYDATASTRUCT data{};
    data.dwData = tag;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = const_cast<char*>(bytes.data());
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                        kCopyDataTimeoutMs, &result);
}

std::string SystemApiWin::StartupFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return FromWide(folder) + "\\";
}

bool SystemApiWin::CreateShellLink(const std::string& linkPath, const std::string& target,
                                   const std::string& arguments, const std::string& description)
{
    ComScope com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Out()))))
        return false;
    link->SetPath(ToWide(target).c_str());
    link->SetArguments(ToWide(arguments).c_str());
    link->SetDescription(ToWide(description).c_str());
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))))
        return false;
    return SUCCEEDED(file->Save(ToWide(linkPath).c_str(), TRUE));
}

bool SystemApiWin::RemoveFile(const std::string& path)
{
    return DeleteFileW(ToWide(path).c_str()) != FALSE;
}
