// Backups of the data file "JDB.json" into the backup folder, every ten minutes while the
// setting "autoBack" is on and only when the data changed, keeping the newest ten; and the small
// date, file-time and digest routines they need. Texts are program text (code page 936).
#pragma once

#include "core/ByteArray.h"

#include <windows.h>
#include <wincrypt.h>

#include <optional>
#include <string>
#include <string_view>

// A file's creation time as "yyyy-MM-dd HH:mm:ss" local time; empty when it cannot be read.
using CreationTimeSource = std::string (*)(const std::string& path);
std::string FileCreationTime(const std::string& path);

// Started, or restarted, while "autoBack" is on; stopped when it is off.
void SetAutoBackupTimer();
void CALLBACK OnAutoBackupTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

void BackupJdb(CreationTimeSource creationTime = FileCreationTime);
// Moves the data file aside beside itself (KeptFilePath "damaged", named by the local time and
// never over an earlier one), so that the panel can save again without losing it; the path it
// now has, empty when it could not be moved.
std::string KeepDamagedJdb();
// Copies the data file beside itself (KeptFilePath "doubted", likewise), before a save replaces
// a file whose reading may not be what was written; the copy's path, empty when it could not
// be made.
std::string KeepDoubtedJdb();
// Deletes the oldest backup when there are ten or more.
void PruneBackups(const std::string& folder, CreationTimeSource creationTime = FileCreationTime);
// The folder's backups: its "*.json" files, dot-named ones left out.
int CountBackups(const std::string& folder);
// The full path of the newest or oldest backup; empty when there is none.
std::string FindBackupByAge(const std::string& folder, bool newest, CreationTimeSource creationTime = FileCreationTime);

struct FileTimesText {
    std::string created;
    std::string accessed;
    std::string written;
};
FileTimesText GetFileTimesText(const std::string& path);

// The date picture's text followed by the time picture's (a picture shorter than three
// characters gives nothing) for the time as a variant date, or now; empty for a bad time.
std::string FormatDateTime(std::optional<double> time, std::string_view datePicture, std::string_view timePicture,
                           bool force24);

// The digest in upper-case hexadecimal; empty when it cannot be made.
std::string HashHex(const ByteArray& bytes, ALG_ID algorithm, DWORD length);
// MD5 in lower-case hexadecimal; empty when it cannot be made.
std::string Md5Hex(const ByteArray& bytes);

bool PathExists(const std::string& path);
