/*
 * Builds the Store-app JSON from two hidden PowerShell runs, one writing the Start-menu names to a
 * temporary file, the other printing the packages into a pipe, and keeps it in a process-wide
 * cache. LoadStoreApps starts a worker whose routine calls GetStoreApps; that returns the kept
 * text or builds a new one under the cache's lock. A build reaches PowerShell and the clock
 * through the one StoreAppsSystem, which a ScopedStoreAppsSystem can swap, emptying the cache each
 * time.
 */
#include "desktop/StoreApps.h"

#include "app/Globals.h"
#include "app/WideText.h"
#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "desktop/IconSpec.h"
#include "desktop/RandomText.h"
#include "desktop/ShellExecute.h"
#include "desktop/StoreAppList.h"
#include "desktop/WorkerThreads.h"

#include <shlwapi.h>

#include <mutex>

namespace {

// With builtAt at 1000000, a request at tick 1299999 gets the kept text and one at 1300000 builds
// anew.
constexpr std::uint64_t kCacheLifetimeMs = 300000;
constexpr DWORD kReadChunk = 1024;

// An empty text means that nothing is kept, whatever builtAt holds; the lock guards both and is
// held through a build.
struct StoreAppsCache {
    std::mutex lock;
    std::uint64_t builtAt = 0;
    std::u16string text;
};

StoreAppsCache& Cache()
{
    static StoreAppsCache cache;
    return cache;
}

StoreAppsSystem& System()
{
    static StoreAppsSystem system = ProductStoreAppsSystem();
    return system;
}

void ClearCache()
{
    const std::lock_guard<std::mutex> hold(Cache().lock);
    Cache().builtAt = 0;
    Cache().text.clear();
}

std::optional<std::string> ReadFileText(const std::u16string& path)
{
    ByteArray bytes;
    if (!fileseam::ReadWholeFile(path, bytes))
        return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

StoreAppFiles DiskFiles()
{
    return {[](const std::u16string& path) {
                return PathFileExistsW(reinterpret_cast<const wchar_t*>(path.c_str())) != FALSE;
            },
            ReadFileText};
}

// PowerShell writes the Start-menu list into a file of its own as UTF-16, read and removed here.
std::map<std::u16string, std::u16string> StartMenuNames(const StoreAppsSystem& system)
{
    const std::string file = State().programFolder + "cache\\" + RandomText() + ".txt";
    // This run has to last until PowerShell ends, since the file is read and deleted right after
    // it.
    system.runHidden(system.powerShell, StartMenuParameters(file));
    const std::string bytes = ReadFileText(codepage::ToUtf16(file)).value_or(std::string());
    DeleteFileW(ToWide(file).c_str());
    // Units are joined low byte first, so the bytes 41 00 give 0x0041; an odd last byte is
    // dropped, 7 bytes making 3 units.
    std::u16string wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                        static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return ParseStartMenuNames(wide);
}

std::u16string BuildStoreApps(const StoreAppsSystem& system)
{
    const std::map<std::u16string, std::u16string> names = StartMenuNames(system);
    std::string packages;
    // A failed run counts as no packages, and the build goes on with empty text.
    if (!system.capture(PackagesCommandLine(system.powerShell), packages))
        packages.clear();
    return BuildStoreAppsJson(names, ParsePackageRecords(packages), DiskFiles());
}

DWORD WINAPI StoreAppsThread(void* result)
{
    *static_cast<std::u16string*>(result) = GetStoreApps();
    return 0;
}

// Our end of the pipe closed on every path.
class Handle {
public:
    Handle() = default;
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE* Out() { return &handle_; }
    HANDLE Get() const { return handle_; }
    void Close()
    {
        if (handle_)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

std::string ReadAll(HANDLE pipe)
{
    std::string text;
    char chunk[kReadChunk];
    DWORD read = 0;
    while (ReadFile(pipe, chunk, kReadChunk, &read, nullptr) && read > 0)
        text += std::string(chunk, read).c_str();
    return text;
}

}  // namespace

std::string FileTitle(const std::string& path, bool keepExtension)
{
    const std::wstring wide = ToWide(path);
    const std::string name = FromWide(PathFindFileNameW(wide.c_str()));
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    const bool folder = attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (keepExtension || folder)
        return name;
    return name.substr(0, name.size() - PathExtension(name).size());
}

StoreAppsSystem ProductStoreAppsSystem()
{
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    StoreAppsSystem system;
    system.powerShell = FromWide(folder) + "\\WindowsPowerShell\\v1.0\\powershell.exe";
    system.runHidden = [](const std::string& program, const std::string& parameters) {
        ShellExecuteItem(std::string(), program, parameters, std::string(), SW_HIDE, true, true);
    };
    system.capture = [](const std::string& commandLine, std::string& output) {
        return RunCaptureOutput(commandLine, output);
    };
    system.now = [] { return static_cast<std::uint64_t>(GetTickCount64()); };
    return system;
}

ScopedStoreAppsSystem::ScopedStoreAppsSystem(StoreAppsSystem system) : previous_(std::move(System()))
{
    // The cache is emptied after the swap, so that a text built earlier with the other system is
    // not handed out under this one.
    System() = std::move(system);
    ClearCache();
}

ScopedStoreAppsSystem::~ScopedStoreAppsSystem()
{
    System() = std::move(previous_);
    ClearCache();
}

std::u16string LoadStoreApps()
{
    std::u16string result;
    ThreadStartOptions options;
    // No limit is set on the wait, because the thread writes into result, a local that must
    // outlive it. When the thread cannot be started, result stays empty.
    options.wait = true;
    options.pump = true;
    StartThreadAndWait(StoreAppsThread, &result, options);
    return result;
}

std::u16string GetStoreApps()
{
    StoreAppsCache& cache = Cache();
    // A second caller waits here while the first one builds, then finds the fresh text.
    const std::lock_guard<std::mutex> hold(cache.lock);
    const StoreAppsSystem& system = System();
    if (!cache.text.empty() && system.now() - cache.builtAt < kCacheLifetimeMs)
        return cache.text;
    cache.text = BuildStoreApps(system);
    // Taken after the build, so the time PowerShell needs does not shorten the lifetime.
    cache.builtAt = system.now();
    return cache.text;
}

bool RunCaptureOutput(const std::string& commandLine, std::string& output, std::string* errorOutput, DWORD* exitCode)
{
    Handle readEnd;
    Handle writeEnd;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    if (!CreatePipe(readEnd.Out(), writeEnd.Out(), &inheritable, 0))
        return false;
    // Only the child's end is inherited: a child holding the read end too would keep the pipe open.
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    // Both streams share one pipe, so errorOutput gets what the child printed to either.
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line it is given, hence a buffer of our own.
    std::wstring line = ToWide(commandLine);
    const bool started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) != FALSE;
    // Our copy of the write end must go before the reading: while it is open, ReadAll would never
    // see the pipe end.
    writeEnd.Close();
    if (!started)
        return false;
    // Read before the wait: a child that fills the pipe blocks until it is read, so waiting first
    // could hang both.
    const std::string text = ReadAll(readEnd.Get());
    DWORD code = 0;
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (exitCode)
        *exitCode = code;
    // Only an exit code of 0 touches output; otherwise the caller's string keeps what it held.
    if (code == 0) {
        output = text;
        return true;
    }
    if (errorOutput)
        *errorOutput = text;
    return false;
}
