#include "core/FileSeam.h"

#include <windows.h>

#include <string>

namespace fileseam {
namespace {

constexpr DWORD kChunk = 4096;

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
        DWORD part = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, part, &written, nullptr) || written != part)
            return false;
        data += part;
        size -= part;
    }
    return FlushFileBuffers(file) != FALSE;
}

}  // namespace

bool ReadWholeFile(std::u16string_view path, ByteArray& bytes)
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
    if (GetFileSizeEx(file.Get(), &size) && size.QuadPart > 0)
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    while (true) {
        std::size_t at = bytes.size();
        bytes.resize(at + kChunk);
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + at, kChunk, &read, nullptr)) {
            bytes.clear();
            return false;
        }
        bytes.resize(at + read);
        if (read == 0)
            return true;
    }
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
