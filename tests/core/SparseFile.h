// Sets a file's length without writing its bytes, for tests of files too large to read.
// The C runtime's resize on Windows refuses any length above the disk's free space, sparse or
// not, so on Windows the length is set through the system itself, after asking for a sparse
// file where the file system keeps such files.
#pragma once

#include <cstdint>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <fstream>
#endif

inline bool SetSparseFileSize(const std::filesystem::path& path, std::uint64_t size)
{
#ifdef _WIN32
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD returned = 0;
    // Where the file system has no sparse files the length is still set.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    const bool set = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return set;
#else
    // Made when missing, kept as it is otherwise.
    if (!std::ofstream(path, std::ios::binary | std::ios::app))
        return false;
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    return !error;
#endif
}
