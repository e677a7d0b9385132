/*
 * Starts programs, documents and shell folders and carries failure messages back to the UI thread.
 * A start builds one shell request from optional texts, runs it inside the COM and redirection
 * scopes, then reads the result code and process handle. A failure becomes a closure that runs at
 * once on the main window's thread, or waits in a mutex-guarded queue shared by the threads. The
 * main window's message handler has to pass its messages to HandleShellFailureMessage, which
 * empties that queue.
 */
#include "desktop/ShellExecute.h"

#include "app/ComScope.h"
#include "app/Foreground.h"
#include "app/FsRedirectionScope.h"
#include "app/Globals.h"
#include "app/Languages.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/ShellRules.h"

#include <shlobj.h>

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace {

struct FreeItemList {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using ItemList = std::unique_ptr<ITEMIDLIST, FreeItemList>;

// The caller owns the returned list, which the deleter frees with CoTaskMemFree; null when the
// folder cannot be found.
ItemList FolderLocation(int csidl)
{
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHGetFolderLocation(nullptr, csidl, nullptr, 0, &list)))
        return nullptr;
    return ItemList(list);
}

// Reports of worker threads waiting for the UI thread. The message only says that there are
// some, so a message posted from outside finds nothing it could point at.
class ReportQueue {
public:
    void Push(std::function<void()> report)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(std::move(report));
    }
    // Leaves the queue empty and releases the lock before the caller runs the reports, so a report
    // that opens a message box does not block workers that push meanwhile.
    std::deque<std::function<void()>> TakeAll()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(reports_, {});
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> reports_;
};

ReportQueue& WorkerReports()
{
    static ReportQueue* queue = new ReportQueue;  // never destroyed: workers may outlive exit
    return *queue;
}

void ShowShellFailure(unsigned code, const std::string& file)
{
    // A code without a language key, or a key without a text, shows no box.
    const std::string_view key = ShellFailureKey(code);
    const std::string reason = key.empty() ? std::string() : LangText(key);
    if (!reason.empty())
        MsgBox(ShellFailureText(code, reason, file), State().programName, MB_ICONERROR);
}

const wchar_t* OrNull(const std::optional<std::wstring>& text)
{
    return text ? text->c_str() : nullptr;
}

std::optional<std::wstring> Wide(const std::optional<std::string>& text)
{
    return text ? std::optional<std::wstring>(ToWide(*text)) : std::nullopt;
}

}  // namespace

DWORD ShellExecuteItem(const std::optional<std::string>& verb, const std::string& file,
                       const std::optional<std::string>& parameters, const std::optional<std::string>& directory,
                       int show, bool wait, bool quiet)
{
    const bool shellFolder = !file.empty() && file[0] == '$';
    // These wide texts and the item list stay in locals because the request holds bare pointers
    // into them until the shell call returns.
    const std::optional<std::wstring> wideVerb = shellFolder ? std::optional<std::wstring>(L"open") : Wide(verb);
    const std::wstring wideFile = shellFolder ? std::wstring() : ToWide(file);
    const std::optional<std::wstring> wideParameters = Wide(parameters);
    const std::optional<std::wstring> wideDirectory = Wide(directory);
    const ItemList folder = shellFolder ? FolderLocation(ShellFolderCsidl(file)) : nullptr;

    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = shellFolder ? SEE_MASK_IDLIST | SEE_MASK_FLAG_NO_UI : SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = OrNull(wideVerb);
    info.lpFile = wideFile.c_str();
    info.lpParameters = OrNull(wideParameters);
    info.lpDirectory = OrNull(wideDirectory);
    info.lpIDList = folder.get();
    info.nShow = show;
    bool started = false;
    {
        // The inner block ends the redirection scope before the failure report and the wait, which
        // may last as long as the started program.
        FsRedirectionScope redirection;
        started = StartWithShell(info);
    }
    // The shell puts a value above 32 here on success; 2, for example, means file not found.
    const auto code = static_cast<unsigned>(reinterpret_cast<INT_PTR>(info.hInstApp));
    // The closure copies the code and the path, since it may run after this function has returned.
    if (code <= 32 && !quiet)
        ReportOnUiThread([code, shown = shellFolder ? std::string() : file] { ShowShellFailure(code, shown); });
    DWORD processId = 0;
    if (info.hProcess) {
        if (wait)
            WaitForSingleObject(info.hProcess, INFINITE);
        // The id has to be read while the handle is still open.
        processId = GetProcessId(info.hProcess);
        CloseHandle(info.hProcess);
    }
    return started ? processId : 0;
}

bool StartWithShell(SHELLEXECUTEINFOW& info)
{
    ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    return Sys().RunShellExecute(info);
}

void ReportOnUiThread(std::function<void()> report)
{
    const HWND main = State().mainWindow;
    if (!IsWindow(main) || GetWindowThreadProcessId(main, nullptr) == GetCurrentThreadId()) {
        report();
        return;
    }
    HandToUiThread(std::move(report));
}

bool HandToUiThread(std::function<void()> work)
{
    const HWND main = State().mainWindow;
    if (!IsWindow(main))
        return false;
    // Queued before the message is posted; the other way round the UI thread could handle the
    // message while the queue is still empty.
    WorkerReports().Push(std::move(work));
    return PostMessageW(main, ShellFailureMessage(), 0, 0) != FALSE;
}

UINT ShellFailureMessage()
{
    static const UINT message = RegisterWindowMessageW(L"OrvaShellStartFailed");
    return message;
}

bool HandleShellFailureMessage(UINT message)
{
    if (message != ShellFailureMessage())
        return false;
    // One message runs whatever has gathered: with two reports queued, the first message runs both
    // and the second finds nothing.
    for (const std::function<void()>& report : WorkerReports().TakeAll())
        report();
    return true;
}
