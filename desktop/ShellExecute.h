// The one road from the launcher to the shell: a start of a file, document, folder, web
// address or "$" shell folder, with COM and file-system redirection set for the call, the
// failure message, and an optional wait. Texts are program text (code page 936).
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

// The started process's id, or 0 (a failure, a shell folder, a start handed to a program that
// was running already). An absent text reaches the shell as none; the empty verb is the
// default action. A failure is shown unless quiet; from a worker thread the main window shows
// it.
DWORD ShellExecuteItem(const std::optional<std::string>& verb, const std::string& file,
                       const std::optional<std::string>& parameters, const std::optional<std::string>& directory,
                       int show = SW_SHOWDEFAULT, bool wait = false, bool quiet = false);

// A shell start in a single-threaded apartment with OLE1 DDE off, as the shell wants it.
bool StartWithShell(SHELLEXECUTEINFOW& info);

// Runs a report that reads the language tables at once on the UI thread (or while there is no
// main window); from any other thread it is handed to the main window, which runs it there.
void ReportOnUiThread(std::function<void()> report);
// Hands the work to the main window, which runs it on the UI thread; false, and the work is
// not done, while there is no main window.
bool HandToUiThread(std::function<void()> work);

// The registered message that carries workers' reports, start failures among them, to the
// main window.
UINT ShellFailureMessage();
// Runs the reports that workers handed over; whether the message was that message.
bool HandleShellFailureMessage(UINT message);
