/*
 * Writes desktop shortcuts and shows item files in Explorer. A shortcut's path is chosen, reserved
 * as an empty file, then filled by the writer for its kind; a failed write removes the
 * reservation. Text for a worker thread travels in a heap object whose ownership passes to the
 * thread once it has started.
 */
#include "desktop/ItemFiles.h"

#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/ItemFileRules.h"
#include "desktop/WorkerThreads.h"

#include <shlwapi.h>

#include <memory>

namespace {

constexpr int kShowCommand = SW_SHOW;
constexpr DWORD kExpandLimit = 512;

bool NativeFileExists(const std::string& path)
{
    return Globals().systemHelper.FileExistsNative(path.c_str());
}

// Made here first, so that a file of that name which appeared meanwhile is never replaced.
bool ReserveNewFile(const std::string& path)
{
    // CREATE_NEW tests and creates in one step, so it fails if the name is taken after the earlier
    // existence check. The handle is closed at once because the shortcut writer opens the path
    // itself.
    const HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// Compares without regard to case, so "a.URL" stays as it is while "site.com" becomes
// "site.com.url".
std::string WithExtension(std::string path, const char* extension)
{
    const std::string current = FromWide(PathFindExtensionW(ToWide(path).c_str()));
    if (lstrcmpiA(current.c_str(), extension) != 0)
        path += extension;
    return path;
}

// ExpandEnvironmentStrings; the text unchanged when its expansion does not fit the limit.
std::string ExpandEnvironment(const std::string& path)
{
    wchar_t expanded[kExpandLimit] = {};
    const DWORD size = ExpandEnvironmentStringsW(ToWide(path).c_str(), expanded, kExpandLimit);
    // The returned size counts the closing NUL, so 512 still fits. A larger value is the size
    // needed, and the buffer must not be used then.
    return size == 0 || size > kExpandLimit ? path : FromWide(expanded);
}

struct TextThreadStart {
    TextThreadRoutine routine;
    std::string text;
};

DWORD WINAPI TextThread(void* start)
{
    // Takes ownership first, so the start data is freed when the routine returns.
    const std::unique_ptr<TextThreadStart> own(static_cast<TextThreadStart*>(start));
    own->routine(own->text);
    return 0;
}

}  // namespace

bool CreateDesktopShortcut(ShortcutKind kind, const std::string& name, const std::string& target,
                           const std::string& description, const std::string& arguments, const std::string&)
{
    const std::string path = DesktopShortcutPath(Sys().DesktopFolder(), name, kind == ShortcutKind::Url ? ".url" : ".lnk",
                                                 NativeFileExists);
    if (!ReserveNewFile(path))
        return false;
    // The path already ends in ".url" for this kind, so CreateUrlShortcut leaves it alone and
    // fills the very file reserved above.
    const bool written = kind == ShortcutKind::Url ? CreateUrlShortcut(path, target)
                                                   : Sys().CreateShellLink(path, target, arguments, description, kShowCommand);
    // Without this a failed write would leave the empty reserved file on the desktop.
    if (!written)
        DeleteFileW(ToWide(path).c_str());
    return written;
}

bool CreateUrlShortcut(std::string path, const std::string& address, const std::string& iconLocation,
                       const std::string& hotkey)
{
    path = WithExtension(path, ".url");
    return Sys().CreateUrlShortcut(path, address, iconLocation, hotkey) && PathFileExistsW(ToWide(path).c_str()) != FALSE;
}

bool StartTextThread(TextThreadRoutine routine, const std::string& text)
{
    auto start = std::make_unique<TextThreadStart>(TextThreadStart{routine, text});
    // On failure `start` still owns the data and frees it; releasing before the result is known
    // would leak it.
    if (!StartThreadAndWait(TextThread, start.get()))
        return false;
    start.release();  // the thread owns it now
    return true;
}

void OpenLocationThread(const std::string& text)
{
    OpenFileLocation(text);
}

void OpenFileLocation(const std::string& path)
{
    const std::string expanded = ExpandEnvironment(path);
    // The test uses the expanded path; when there is no such file, no window opens.
    if (NativeFileExists(expanded))
        Sys().OpenFolderAndSelect(expanded);
}
