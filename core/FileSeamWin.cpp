/*
 * Reads, measures and replaces whole files through Win32 handles. Each operation first turns its
 * path into a terminated wide string, and an empty result counts as failure. Reading hands the
 * open file to ReadSized as a callback, which decides on room and limits. Replacing writes and
 * flushes a temporary file, closes it, and only then moves it over the target.
 */
#include "core/FileSeam.h"

#include "core/FileSeamRead.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace fileseam {
namespace {

// Sole owner of a Win32 handle: copying is deleted, since two owners would close the same handle
// twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // Resets the handle after closing, so the destructor does nothing after an explicit call. The
    // result matters to writers, which count a failed close as a failed write.
    bool Close()
    {
        if (!IsOpen())
            return true;
        BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != FALSE;
    }

private:
    HANDLE handle_;
};

// A NUL-terminated copy for the W functions; empty when the path holds a NUL.
std::wstring SystemPath(std::u16string_view path)
{
    // Win32 would stop at the NUL and act on a shorter path than the one given.
    if (path.find(u'\0') != std::u16string_view::npos)
        return {};
    return std::wstring(path.begin(), path.end());
}

// WriteFile counts in 32 bits, so large data goes in pieces of at most kLargestRead: 0xA0000000
// bytes take two pieces of 0x40000000 and one of 0x20000000. A short write is a failure.
bool WriteAll(HANDLE file, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        DWORD part = static_cast<DWORD>(std::min(size, kLargestRead));
        DWORD written = 0;
        if (!WriteFile(file, data, part, &written, nullptr) || written != part)
            return false;
        data += part;
        size -= part;
    }
    return FlushFileBuffers(file) != FALSE;
}

}  // namespace

bool ReadWholeFile(std::u16string_view path, ByteArray& bytes, std::uint64_t largest, Sharing sharing)
{
    bytes.clear();
    std::wstring name = SystemPath(path);
    if (name.empty())
        return false;
    // A share mode of 0 makes the open fail while another handle has the file open for reading or
    // writing.
    const DWORD share = sharing == Sharing::Others ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
    FileHandle file(CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    LARGE_INTEGER size{};
    std::optional<std::uint64_t> known;
    // If the size cannot be had, `known` stays empty and ReadSized grows the array chunk by chunk.
    if (GetFileSizeEx(file.Get(), &size))
        known = static_cast<std::uint64_t>(size.QuadPart);
    const auto readSome = [&](std::uint8_t* into, std::size_t room) -> std::optional<std::size_t> {
        DWORD read = 0;
        // The cast loses nothing, because ReadSized asks for at most kLargestRead. At the end of
        // the file ReadFile succeeds with 0 bytes, which ends the loop there.
        if (!ReadFile(file.Get(), into, static_cast<DWORD>(room), &read, nullptr))
            return std::nullopt;
        return read;
    };
    return ReadSized(known, largest, bytes, readSome);
}

std::optional<std::uint64_t> FileSize(std::u16string_view path)
{
    const std::wstring name = SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (name.empty() || !GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    // Joins the two 32-bit halves; a high part of 1 with a low part of 5 gives 4294967301.
    return static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

bool WriteFileReplacing(std::u16string_view path, const std::uint8_t* data, std::size_t size)
{
    std::wstring target = SystemPath(path);
    if (target.empty())
        return false;
    // A name of our own beside the target, never one that exists already.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring temporary = target + L"." + std::to_wstring(attempt) + L".tmp";
        FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen()) {
            // Only a name already taken moves on to the next number; another error, such as a
            // missing folder, would just repeat.
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return false;
        }
        bool written = WriteAll(file.Get(), data, size);
        // Close stands first so that it runs even after a failed write: the handle shares nothing,
        // and while open it would block both the move and the delete below.
        if (file.Close() && written &&
            MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        DeleteFileW(temporary.c_str());
        return false;
    }
    return false;
}

}  // namespace fileseam
