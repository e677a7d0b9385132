#include "core/FileSeam.h"

#include "core/CodePage.h"
#include "core/FileSeamRead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace fileseam {
namespace {

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, CloseFile>;

// The path as the system's UTF-8 bytes; empty when it holds a NUL or cannot be converted.
std::string SystemPath(std::u16string_view path)
{
    std::string name;
    if (path.find(u'\0') != std::u16string_view::npos ||
        !codepage::FromUtf16(codepage::kUtf8, path.data(), path.size(), name))
        return {};
    return name;
}

bool WriteAll(std::FILE* file, const std::uint8_t* data, std::size_t size)
{
    return (size == 0 || std::fwrite(data, 1, size, file) == size) && std::fflush(file) == 0 &&
           fsync(fileno(file)) == 0;
}

}  // namespace

// The C library shares every file it opens.
bool ReadWholeFile(std::u16string_view path, ByteArray& bytes, std::uint64_t largest, Sharing)
{
    bytes.clear();
    std::string name = SystemPath(path);
    if (name.empty())
        return false;
    FilePointer file(std::fopen(name.c_str(), "rb"));
    if (!file)
        return false;
    struct stat status {};
    std::optional<std::uint64_t> known;
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode))
        known = static_cast<std::uint64_t>(status.st_size);
    const auto readSome = [&](std::uint8_t* into, std::size_t room) -> std::optional<std::size_t> {
        const std::size_t read = std::fread(into, 1, room, file.get());
        if (std::ferror(file.get()))
            return std::nullopt;
        return read;
    };
    return ReadSized(known, largest, bytes, readSome);
}

// Through std::filesystem, which takes the whole 64-bit size in a 32-bit build as well, where stat
// fails on a file over 2 GiB.
std::optional<std::uint64_t> FileSize(std::u16string_view path)
{
    const std::string name = SystemPath(path);
    std::error_code error;
    if (name.empty() || !std::filesystem::is_regular_file(name, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (error)
        return std::nullopt;
    return size;
}

bool WriteFileReplacing(std::u16string_view path, const std::uint8_t* data, std::size_t size)
{
    std::string target = SystemPath(path);
    if (target.empty())
        return false;
    // A name of our own beside the target, never one that exists already.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = target + "." + std::to_string(attempt) + ".tmp";
        FilePointer file(std::fopen(temporary.c_str(), "wbx"));
        if (!file) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool written = WriteAll(file.get(), data, size);
        bool closed = std::fclose(file.release()) == 0;
        if (written && closed && std::rename(temporary.c_str(), target.c_str()) == 0)
            return true;
        std::remove(temporary.c_str());
        return false;
    }
    return false;
}

}  // namespace fileseam
