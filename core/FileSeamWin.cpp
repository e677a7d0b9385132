#include "core/FileSeam.h"

#include <windows.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

namespace fileseam {
namespace {

constexpr std::size_t kChunk = 4096;
constexpr std::size_t kLargestRead = 0x40000000;

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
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
    if (path.find(u'\0') != std::u16string_view::npos)
        return {};
    return std::wstring(path.begin(), path.end());
}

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

// Whether a file of `size` bytes may be read whole: no more than the caller takes, nor than an
// array can hold (a 32-bit program cannot hold 2 GiB).
bool FitsInMemory(std::uint64_t size, std::uint64_t largest, const ByteArray& bytes)
{
    return size <= largest && size <= bytes.max_size();
}

// Into the room reserved for the file, then a chunk at a time while it goes on (it may grow
// while it is read), never further than `largest`.
bool ReadToEnd(HANDLE file, ByteArray& bytes, std::uint64_t largest)
{
    while (true) {
        const std::size_t at = bytes.size();
        const std::size_t room = bytes.capacity() > at ? std::min(bytes.capacity() - at, kLargestRead) : kChunk;
        bytes.resize(at + room);
        DWORD read = 0;
        if (!ReadFile(file, bytes.data() + at, static_cast<DWORD>(room), &read, nullptr))
            return false;
        bytes.resize(at + read);
        if (bytes.size() > largest)
            return false;
        if (read == 0)
            return true;
    }
}

}  // namespace

bool ReadWholeFile(std::u16string_view path, ByteArray& bytes, std::uint64_t largest)
{
    bytes.clear();
    std::wstring name = SystemPath(path);
    if (name.empty())
        return false;
    FileHandle file(CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        return false;
    LARGE_INTEGER size{};
    const bool sized = GetFileSizeEx(file.Get(), &size) != FALSE;
    if (sized && !FitsInMemory(static_cast<std::uint64_t>(size.QuadPart), largest, bytes))
        return false;
    try {
        // One byte more than the size, so that the read that finds the end needs no more room.
        if (sized)
            bytes.reserve(static_cast<std::size_t>(size.QuadPart) + 1);
        if (ReadToEnd(file.Get(), bytes, largest))
            return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    ByteArray().swap(bytes);
    return false;
}

std::optional<std::uint64_t> FileSize(std::u16string_view path)
{
    const std::wstring name = SystemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (name.empty() || !GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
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
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return false;
        }
        bool written = WriteAll(file.Get(), data, size);
        if (file.Close() && written &&
            MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        DeleteFileW(temporary.c_str());
        return false;
    }
    return false;
}

}  // namespace fileseam
