/*
 * Carries out item runs. RunItem files each run in the shared pendingRuns document under a new
 * number, takes it out again, and executes it either on the calling thread or on a worker that
 * owns its own copy. Execution expands the placeholders, then branches to a command window, a
 * system command or a planned shell start, after which the priority may be set.
 */
#include "desktop/ItemRuns.h"

#include "app/Foreground.h"
#include "app/Globals.h"
#include "app/Languages.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/PathPlaceholders.h"
#include "desktop/RunModes.h"
#include "desktop/ShellExecute.h"
#include "desktop/WorkerThreads.h"

#include <memory>

namespace {

// A system tool by its full path, so that no program of that name elsewhere runs instead.
std::wstring SystemTool(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // A value of MAX_PATH or more is the size needed, not a length, so it must not be used to read
    // the buffer.
    return std::wstring(folder, length < MAX_PATH ? length : 0) + L"\\" + name;
}

// Path of one field in the document: run 7 and "mode" give "7.mode".
std::string RunKey(int runNumber, const char* field)
{
    return std::to_string(runNumber) + "." + field;
}

void FileRun(int runNumber, const PendingRun& run)
{
    JsonDocument& runs = Globals().pendingRuns;
    runs.SetText(RunKey(runNumber, "mode"), run.mode);
    runs.SetText(RunKey(runNumber, "path"), run.path);
    runs.SetText(RunKey(runNumber, "parameter"), run.parameter);
    runs.SetText(RunKey(runNumber, "directory"), run.directory);
}

// Reads the four fields before removing the member, so each filed run can be taken once.
PendingRun TakeRun(int runNumber)
{
    JsonDocument& runs = Globals().pendingRuns;
    PendingRun run{runs.GetText(RunKey(runNumber, "mode")), runs.GetText(RunKey(runNumber, "path")),
                   runs.GetText(RunKey(runNumber, "parameter")), runs.GetText(RunKey(runNumber, "directory"))};
    runs.RemoveKey("", std::to_string(runNumber));
    return run;
}

void SetExecutionStateOrReport(EXECUTION_STATE flags)
{
    // Zero counts as failure. The message goes to the UI thread because this may be running on a
    // worker.
    if (Sys().SetExecutionState(flags) == 0)
        ReportOnUiThread([] { MsgBox(LangText("tips.ExecFail")); });
}

void ExecuteRun(const PendingRun& run)
{
    const std::string parameter = WithoutMissingValue(ExpandItemPath(run.parameter));
    const std::string target = ExpandItemPath(StripUrlPrefix(run.path));
    // Compared after prefix removal and expansion, so a placeholder that expands to "@cmd" gets
    // here too. "/k" keeps the window open after the command.
    if (target == "@cmd") {
        Sys().StartProgram(SystemTool(L"cmd.exe"), L"cmd /k " + ToWide(parameter), SW_SHOWNORMAL);
        return;
    }
    // Searching backwards from position 0 tests the start of the text only.
    if (target.rfind("$$", 0) == 0) {
        RunSystemCommand(target);
        return;
    }
    const std::string directory = WithoutMissingValue(ExpandItemPath(run.directory));
    const bool isFolder = Globals().systemHelper.DirExistsNative(directory.c_str());
    // The start directory is chosen from the item's directory, whether that exists as a folder,
    // and the target. An empty plan means there is nothing to start.
    const std::optional<ShellStart> start = PlanShellStart(run.mode, target, parameter,
                                                           ChooseStartDirectory(directory, isFolder, target),
                                                           FromWide(SystemTool(L"rundll32.exe")));
    if (!start)
        return;
    const DWORD processId = ShellExecuteItem(start->verb, start->file, start->parameters, start->directory, start->show);
    if (start->applyPriority)
        ApplyPriorityFromMode(processId, run.mode);
}

}  // namespace

bool RunItem(const std::string& mode, const std::string& path, const std::string& parameter,
             const std::string& directory)
{
    const int runNumber = ++Globals().runCounter;
    FileRun(runNumber, {mode, path, parameter, directory});
    // Some paths must run on the calling thread whatever the setting says; for them, and with
    // ThreadRun off, the call returns after the run has been carried out.
    if (RunsOnCallingThread(path) || !Config().ThreadRun) {
        RunQueuedItem(runNumber);
        return true;
    }
    // Taken out here, before the worker starts, so that the worker does not touch the shared
    // document.
    auto run = std::make_unique<PendingRun>(TakeRun(runNumber));
    // If the thread does not start, `run` still owns the data and frees it, and the run is dropped
    // from the document as well.
    if (!StartThreadAndWait(ItemRunThread, run.get()))
        return false;
    run.release();  // the worker owns it now
    return true;
}

void RunQueuedItem(int runNumber)
{
    ExecuteRun(TakeRun(runNumber));
}

DWORD WINAPI ItemRunThread(void* run)
{
    // Owning the run from the first line frees it when the execution ends.
    const std::unique_ptr<PendingRun> own(static_cast<PendingRun*>(run));
    ExecuteRun(*own);
    return 0;
}

void RunSystemCommand(std::string_view name)
{
    const SystemCommand command = FindSystemCommand(name);
    switch (command.kind) {
    case SystemCommandKind::Shutdown:
        // The command line repeats the program's name because its first word is taken as the
        // program name, not as an argument.
        Sys().StartProgram(SystemTool(L"shutdown.exe"), L"shutdown.exe " + ToWide(command.arguments), SW_HIDE);
        break;
    case SystemCommandKind::Sleep:
        Sys().SuspendSystem();
        break;
    case SystemCommandKind::Lock:
        Sys().LockSession();
        break;
    case SystemCommandKind::DisplayOff:
        Sys().TurnOffDisplay(State().mainWindow);
        break;
    case SystemCommandKind::KeepDisplayOn:
        SetExecutionStateOrReport(kExecutionStateDisplayOn);
        break;
    case SystemCommandKind::AllowDisplayOff:
        SetExecutionStateOrReport(kExecutionStateContinuous);
        break;
    case SystemCommandKind::Key:
        Sys().PressKey(command.key);
        break;
    // A name that is no known command does nothing.
    case SystemCommandKind::None:
        break;
    }
}

void ApplyPriorityFromMode(DWORD processId, std::string_view mode)
{
    if (processId == 0)
        return;
    // Each level is set in turn, so the last one in the list is the priority that remains.
    for (int level : PriorityLevelsInMode(mode))
        SetProcessPriority(processId, level);
}

bool SetProcessPriority(DWORD processId, int level)
{
    return Sys().SetProcessPriorityClass(processId, PriorityClassForLevel(level));
}
