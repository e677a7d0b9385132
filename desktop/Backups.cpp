/*
 * Copies the data file into the backup folder when its content differs from the newest copy there,
 * and sets the data file aside under another name on request. The timer callback or a direct
 * caller enters BackupJdb, which makes the folder, prunes, compares and then copies. The folder is
 * the only record of the backups: it is listed anew for each count or search, and a file's age
 * comes from a creation-time function the caller can replace. Paths and the on/off setting are
 * read from the shared State() and Config().
 */
#include "desktop/Backups.h"

#include "app/Folders.h"
#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "core/FileSeam.h"
#include "core/KeptFile.h"
#include "core/SmallRoutines.h"
#include "desktop/BackupRules.h"

#include <oleauto.h>
#include <shlwapi.h>

#include <cctype>
#include <vector>

namespace {

constexpr char kAutoBackupTimerText[] = "{CF204375-341E-413F-A1DD-DBC24AC32EB8}";
constexpr UINT kAutoBackupIntervalMs = 600000;
constexpr int kPartSize = 50;

// The array's address serves as the timer id, since no other object in the process shares it.
// Starting and stopping must name the same id, so both take it from here.
UINT_PTR AutoBackupTimerId()
{
    return reinterpret_cast<UINT_PTR>(kAutoBackupTimerText);
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

// The full paths of the folder's backups, in the order the search returns them.
std::vector<std::string> ListBackups(const std::string& folder)
{
    const std::string base = WithSlash(folder);
    std::vector<std::string> paths;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(ToWide(base + "*.json").c_str(), &found);
    // No match gives an invalid handle too, so an empty folder ends here with an empty list and
    // nothing to close.
    if (search == INVALID_HANDLE_VALUE)
        return paths;
    do {
        const std::string name = FromWide(found.cFileName);
        // The search pattern matches folders as well, which must not be counted or picked for
        // deletion.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsBackupName(name))
            paths.push_back(base + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return paths;
}

ByteArray ReadBytes(const std::string& path)
{
    ByteArray bytes;
    // FindBackupByAge gives an empty path when there is no backup; the empty bytes then differ
    // from a data file that has content, so a first copy is made.
    if (!path.empty())
        fileseam::ReadWholeFile(codepage::ToUtf16(path), bytes);
    return bytes;
}

std::string TimeText(const FILETIME& time)
{
    FILETIME local{};
    SYSTEMTIME moment{};
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &moment))
        return {};
    char date[kPartSize] = {};
    char clock[kPartSize] = {};
    // PickBackupByAge compares these texts as strings, so the pictures must keep the year first
    // and each field at its fixed width.
    GetDateFormatA(LOCALE_USER_DEFAULT, 0, &moment, "yyyy-MM-dd", date, kPartSize);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &moment, "HH:mm:ss", clock, kPartSize);
    return std::string(date) + " " + clock;
}

// A provider, then a hash on it; both released on every path.
class CryptoHash {
public:
    explicit CryptoHash(ALG_ID algorithm)
    {
        // A verify-only context needs no stored key container, which is enough for hashing; the
        // default container is tried only when that fails.
        if (!CryptAcquireContextA(&provider_, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
            !CryptAcquireContextA(&provider_, nullptr, nullptr, PROV_RSA_FULL, 0)) {
            // Zero marks a handle that was not made; Digest and the destructor test for it.
            provider_ = 0;
            return;
        }
        if (!CryptCreateHash(provider_, algorithm, 0, 0, &hash_))
            hash_ = 0;
    }
    ~CryptoHash()
    {
        // The hash belongs to the provider, so it has to go first.
        if (hash_)
            CryptDestroyHash(hash_);
        if (provider_)
            CryptReleaseContext(provider_, 0);
    }
    CryptoHash(const CryptoHash&) = delete;
    CryptoHash& operator=(const CryptoHash&) = delete;

    // Reading the hash value finishes the hash object, after which it takes no more data. An
    // object therefore yields one digest, and HashHex makes a new one for each call.
    std::optional<ByteArray> Digest(const ByteArray& bytes, DWORD length) const
    {
        ByteArray digest(length);
        // In: the room in the buffer; out: the bytes written. A length too short for the algorithm
        // makes the read fail and gives nothing, so MD5 needs at least 16.
        DWORD size = length;
        if (!hash_ || !CryptHashData(hash_, bytes.data(), static_cast<DWORD>(bytes.size()), 0) ||
            !CryptGetHashParam(hash_, HP_HASHVAL, digest.data(), &size, 0))
            return std::nullopt;
        digest.resize(size);
        return digest;
    }

private:
    HCRYPTPROV provider_ = 0;
    HCRYPTHASH hash_ = 0;
};

// The data file kept for `why` under the first free name of this second (KeptFilePath).
template <typename Keep>
std::string KeepJdb(std::string_view why, Keep keep)
{
    return KeepUnderFreeName(State().dataFilePath, why, FormatDateTime(std::nullopt, "yyyyMMdd-", "hhmmss", true), keep,
                             [](const std::string& path) { return PathExists(path); });
}

}  // namespace

std::string FileCreationTime(const std::string& path)
{
    return GetFileTimesText(path).created;
}

void SetAutoBackupTimer()
{
    const HWND window = State().mainWindow;
    // Setting a timer with the same window and id replaces the running one, so a repeated call
    // starts the full interval again instead of adding a second timer.
    if (Config().autoBack)
        SetTimer(window, AutoBackupTimerId(), kAutoBackupIntervalMs, OnAutoBackupTimer);
    else
        KillTimer(window, AutoBackupTimerId());
}

void CALLBACK OnAutoBackupTimer(HWND, UINT, UINT_PTR, DWORD)
{
    BackupJdb();
}

void BackupJdb(CreationTimeSource creationTime)
{
    const std::string& folder = State().backupFolder;
    const std::string& data = State().dataFilePath;
    if (!PathExists(data))
        return;
    if (!IsDirectory(folder.c_str()))
        EnsureDirectory(folder);
    // Pruning before the copy makes room for it: with 10 backups one goes, 9 stay, and a new copy
    // makes 10 again.
    PruneBackups(folder, creationTime);
    const ByteArray newest = ReadBytes(FindBackupByAge(folder, true, creationTime));
    const ByteArray current = ReadBytes(data);
    // An empty digest stands for a failed one, which is why the bytes are passed along as well.
    if (!BackupNeeded(Md5Hex(newest), Md5Hex(current), newest, current))
        return;
    const std::string copy = WithSlash(folder) + BackupFileName(FormatDateTime(std::nullopt, "yyyyMMdd_", "hhmmss", true));
    // FALSE lets the copy replace a backup of the same name, which can only carry the same
    // second's stamp.
    CopyFileW(ToWide(data).c_str(), ToWide(copy).c_str(), FALSE);
}

std::string KeepDamagedJdb()
{
    return KeepJdb("damaged", [](const std::string& data, const std::string& kept) {
        return Sys().MoveFileNoReplace(data, kept);
    });
}

std::string KeepDoubtedJdb()
{
    return KeepJdb("doubted", [](const std::string& data, const std::string& kept) {
        // TRUE makes the copy fail if the name was taken after KeepUnderFreeName found it free, so
        // an earlier kept file is not overwritten.
        return CopyFileW(ToWide(data).c_str(), ToWide(kept).c_str(), TRUE) != FALSE;
    });
}

void PruneBackups(const std::string& folder, CreationTimeSource creationTime)
{
    // At most one file is deleted per call, so a folder holding 12 backups goes down to 11, not to
    // 9.
    if (CountBackups(folder) >= kMaxBackups)
        DeleteFileW(ToWide(FindBackupByAge(folder, false, creationTime)).c_str());
}

int CountBackups(const std::string& folder)
{
    return static_cast<int>(ListBackups(folder).size());
}

std::string FindBackupByAge(const std::string& folder, bool newest, CreationTimeSource creationTime)
{
    std::vector<BackupCandidate> candidates;
    for (std::string& path : ListBackups(folder)) {
        // The time is read before the next line moves the path away; swapping the two would ask
        // about an emptied string.
        std::string created = creationTime(path);
        candidates.push_back({std::move(path), std::move(created)});
    }
    const auto picked = PickBackupByAge(candidates, newest);
    return picked ? candidates[*picked].path : std::string();
}

FileTimesText GetFileTimesText(const std::string& path)
{
    FileTimesText texts;
    // Sharing for reading only means the open fails while another handle has the file open for
    // writing, and without the backup flag a folder cannot be opened either. Both cases give three
    // empty texts.
    const HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return texts;
    FILETIME created{}, accessed{}, written{};
    if (GetFileTime(file, &created, &accessed, &written))
        texts = {TimeText(created), TimeText(accessed), TimeText(written)};
    CloseHandle(file);
    return texts;
}

std::string FormatDateTime(std::optional<double> time, std::string_view datePicture, std::string_view timePicture,
                           bool force24)
{
    SYSTEMTIME moment = Sys().LocalTime();
    // A given time overwrites the present one; without it the local time read above stays.
    if (time && !VariantTimeToSystemTime(*time, &moment))
        return {};
    // The zeroed buffers let a skipped picture add an empty text to the result.
    char date[kPartSize] = {};
    char clock[kPartSize] = {};
    const std::string datePattern(datePicture);
    const std::string timePattern(timePicture);
    if (datePattern.size() >= 3)
        GetDateFormatA(LOCALE_USER_DEFAULT, 0, &moment, datePattern.c_str(), date, kPartSize);
    if (timePattern.size() >= 3)
        GetTimeFormatA(LOCALE_USER_DEFAULT, force24 ? TIME_FORCE24HOURFORMAT : 0, &moment, timePattern.c_str(), clock,
                       kPartSize);
    return std::string(date) + clock;
}

std::string HashHex(const ByteArray& bytes, ALG_ID algorithm, DWORD length)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::optional<ByteArray> digest = CryptoHash(algorithm).Digest(bytes, length);
    std::string text;
    if (!digest)
        return text;
    for (std::uint8_t byte : *digest) {
        // High half first: the byte 0x3F becomes "3" and then "F", so 16 bytes give 32 characters.
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

std::string Md5Hex(const ByteArray& bytes)
{
    std::string text = HashHex(bytes, CALG_MD5, 16);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool PathExists(const std::string& path)
{
    // This is true for folders as well as files.
    return PathFileExistsW(ToWide(path).c_str()) != FALSE;
}
