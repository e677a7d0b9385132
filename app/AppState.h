// The process-wide record of the launcher: what the start routine learns about the program
// and its folders, and the windows, visibility and readiness that later steps record.
// Texts are 8-bit program text (code page 936); folders end with "\".
#pragma once

#include "app/RelaxedInt.h"

#include <windows.h>

#include <cstdint>
#include <string>

inline constexpr char kProgramVersion[] = "1.2.4";
inline constexpr char kProgramName[] = "Orvi";

struct AppState {
    std::string version;
    std::string programName;
    HWND mainWindow = nullptr;
    HWND settingsWindow = nullptr;
    std::string programFolder;
    std::string webDataFolder;
    std::string backupFolder;
    std::string dataFilePath;
    RelaxedInt panelVisible;
    RelaxedInt isAdmin;
    RelaxedInt webViewReady;
    RelaxedInt dpi;
    std::int32_t folderCrc = 0;
    std::string folderCrcHex;
    std::string uiLanguage;
};
