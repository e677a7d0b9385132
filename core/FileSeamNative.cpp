#include "core/FileSeam.h"

#include "core/CodePage.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace fileseam {
namespace {

constexpr std::size_t kChunk = 4096;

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

bool ReadWholeFile(std::u16string_view path, ByteArray& bytes)
{
    bytes.clear();
    std::string name = SystemPath(path);
    if (name.empty())
        return false;
    FilePointer file(std::fopen(name.c_str(), "rb"));
    if (!file)
        return false;
    while (true) {
        std::size_t at = bytes.size();
        bytes.resize(at + kChunk);
        std::size_t read = std::fread(bytes.data() + at, 1, kChunk, file.get());
        bytes.resize(at + read);
        if (read < kChunk) {
            if (std::ferror(file.get())) {
                bytes.clear();
                return false;
            }
            return true;
        }
    }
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
