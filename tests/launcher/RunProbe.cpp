// A program that the run tests start: "--exit N" ends at once with code N; otherwise, once the
// event named by ORVA_RUN_PROBE_GO is set (or after 20 s), it writes its command line, its
// current folder and its priority class, one line each in UTF-16, to the file named by
// ORVA_RUN_PROBE_REPORT.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr DWORD kWaitMs = 20000;

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return length && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

void WriteReport(const std::wstring& path)
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    wchar_t priority[16] = {};
    std::swprintf(priority, 16, L"0x%X", static_cast<unsigned>(GetPriorityClass(GetCurrentProcess())));
    const std::wstring report = std::wstring(GetCommandLineW()) + L"\n" + folder + L"\n" + priority + L"\n";
    const std::wstring part = path + L".part";
    const HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, report.data(), static_cast<DWORD>(report.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"--exit")
        return _wtoi(argv[2]);
    const std::wstring report = Environment(L"ORVA_RUN_PROBE_REPORT");
    if (report.empty())
        return 2;
    const HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, Environment(L"ORVA_RUN_PROBE_GO").c_str());
    if (go) {
        WaitForSingleObject(go, kWaitMs);
        CloseHandle(go);
    }
    WriteReport(report);
    return 0;
}
