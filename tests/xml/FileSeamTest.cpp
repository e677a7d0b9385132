/*
 * Checks how whole files are read, measured and replaced, using real files in the working
 * directory. Each test makes what it needs under names of its own. Failure is expected as a false
 * or empty result, with the output array emptied rather than left with old bytes. AllocationLimit
 * bounds the memory a read may take, and sparse files stand for sizes too large to write.
 */
#include "../core/AllocationLimit.h"
#include "../core/SparseFile.h"
#include "core/FileSeam.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A file that cannot be opened also gives an empty string.
std::string ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const char* path)
{
    return std::ifstream(path).good();
}

ByteArray Bytes(const std::string& text)
{
    return ByteArray(text.begin(), text.end());
}

TEST(FileSeam, ReadsTheWholeFile)
{
    std::string content(10000, 'x');
    // A NUL inside the content shows that the length comes from the file and not from a
    // terminator.
    content[4096] = '\0';
    std::ofstream("seam-read.bin", std::ios::binary) << content;
    // The array starts with a byte in it, so a read that appended instead of replacing would fail
    // the comparison.
    ByteArray bytes{1};
    ASSERT_TRUE(fileseam::ReadWholeFile(u"seam-read.bin", bytes));
    EXPECT_EQ(bytes, Bytes(content));
    // The unnamed stream creates an empty file and closes it at the end of the statement, before
    // the read.
    std::ofstream("seam-empty.bin", std::ios::binary);
    ASSERT_TRUE(fileseam::ReadWholeFile(u"seam-empty.bin", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(FileSeam, MissingFileOrFolderFails)
{
    ByteArray bytes{1};
    EXPECT_FALSE(fileseam::ReadWholeFile(u"seam-missing.bin", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(fileseam::ReadWholeFile(u".", bytes));
    EXPECT_FALSE(fileseam::ReadWholeFile(u"", bytes));
    // The explicit length keeps the NUL in the name. Such a name must fail as a whole, not be cut
    // to "a".
    EXPECT_FALSE(fileseam::ReadWholeFile(std::u16string_view(u"a\0b", 3), bytes));
}

TEST(FileSeam, AFileLargerThanTheCallerTakesIsNotRead)
{
    const std::string content(10000, 'x');
    std::ofstream("seam-bound.bin", std::ios::binary) << content;
    ByteArray bytes;
    // The bound is inclusive: 10000 bytes pass with a bound of 10000 and fail with 9999.
    ASSERT_TRUE(fileseam::ReadWholeFile(u"seam-bound.bin", bytes, content.size()));
    EXPECT_EQ(bytes.size(), content.size());
    EXPECT_FALSE(fileseam::ReadWholeFile(u"seam-bound.bin", bytes, content.size() - 1));
    EXPECT_TRUE(bytes.empty());
    std::remove("seam-bound.bin");
}

TEST(FileSeam, WantOfMemoryIsAFailedReadNotAnException)
{
    std::ofstream("seam-memory.bin", std::ios::binary) << std::string(64 * 1024, 'm');
    ByteArray bytes{1};
    {
        AllocationLimit limit(16 * 1024);
        EXPECT_FALSE(fileseam::ReadWholeFile(u"seam-memory.bin", bytes));
        // Shows that the read failed because an allocation was refused, not for some other reason.
        EXPECT_GT(limit.Refused(), 0u);
    }
    EXPECT_TRUE(bytes.empty());
    std::remove("seam-memory.bin");
}

TEST(FileSeam, AWholeFileTakesRoomForItsSizeOnly)
{
    const std::size_t size = 1024 * 1024;
    std::ofstream("seam-room.bin", std::ios::binary) << std::string(size, 'r');
    ByteArray bytes;
    // Finding the end must not double the array.
    {
        AllocationLimit limit(size + 4096);
        EXPECT_TRUE(fileseam::ReadWholeFile(u"seam-room.bin", bytes));
    }
    EXPECT_EQ(bytes.size(), size);
    std::remove("seam-room.bin");
}

TEST(FileSeam, AFileLargerThanA32BitProgramCanHoldIsRefusedAtOnce)
{
    // An object in a 32-bit program cannot usefully exceed 2^31 - 1 bytes, and the file below is
    // one byte longer.
    if (sizeof(void*) > 4)
        GTEST_SKIP() << "a 64-bit program could hold it";
    // Sparse: nothing is written to the disk.
    ASSERT_TRUE(SetSparseFileSize("seam-huge.bin", std::uint64_t{1} << 31));
    ByteArray bytes{1};
    EXPECT_FALSE(fileseam::ReadWholeFile(u"seam-huge.bin", bytes));
    EXPECT_TRUE(bytes.empty());
    std::filesystem::remove("seam-huge.bin");
}

TEST(FileSeam, FileSizeIsTheLengthOfAFileOnly)
{
    // Sparse, and past 4 GiB so that the size's upper half counts.
    const std::uint64_t sizes[] = {0, 7, (std::uint64_t{1} << 32) + 5};
    for (const std::uint64_t size : sizes) {
        ASSERT_TRUE(SetSparseFileSize("seam-size.bin", size));
        // If the upper half of the size were lost, the last case would give 5 instead of
        // 4294967301.
        EXPECT_EQ(fileseam::FileSize(u"seam-size.bin"), size);
    }
    // The 15 units are the 13 of the real name, a NUL and an x. The file still exists here, so
    // only the NUL can make this fail.
    EXPECT_EQ(fileseam::FileSize(std::u16string_view(u"seam-size.bin\0x", 15)), std::nullopt);
    std::filesystem::remove("seam-size.bin");
    EXPECT_EQ(fileseam::FileSize(u"seam-size.bin"), std::nullopt);
    EXPECT_EQ(fileseam::FileSize(u"."), std::nullopt);
    EXPECT_EQ(fileseam::FileSize(u""), std::nullopt);
}

TEST(FileSeam, ReplacesTheFileAndLeavesNothingBeside)
{
    // Removes what an earlier run may have left, so that the first write creates the file and the
    // later ones replace it.
    std::remove("seam-write.bin");
    const std::uint8_t first[] = {'o', 'l', 'd'};
    ASSERT_TRUE(fileseam::WriteFileReplacing(u"seam-write.bin", first, sizeof first));
    EXPECT_EQ(ReadAll("seam-write.bin"), "old");
    const std::uint8_t second[] = {'n', 'e', 'w', '!'};
    ASSERT_TRUE(fileseam::WriteFileReplacing(u"seam-write.bin", second, sizeof second));
    EXPECT_EQ(ReadAll("seam-write.bin"), "new!");
    // A null pointer is accepted with length 0 and leaves an empty file.
    ASSERT_TRUE(fileseam::WriteFileReplacing(u"seam-write.bin", nullptr, 0));
    EXPECT_EQ(ReadAll("seam-write.bin"), "");
    EXPECT_FALSE(Exists("seam-write.bin.0.tmp"));
}

TEST(FileSeam, FailedReplaceKeepsTheOldFile)
{
    const std::uint8_t old[] = {'k', 'e', 'p', 't'};
    ASSERT_TRUE(fileseam::WriteFileReplacing(u"seam-kept.bin", old, sizeof old));
    const std::uint8_t other[] = {'x'};
    EXPECT_FALSE(fileseam::WriteFileReplacing(u"seam-no-folder/seam.bin", other, sizeof other));
    // The target is a folder: the new file is written, then cannot take its place.
    EXPECT_FALSE(fileseam::WriteFileReplacing(u".", other, sizeof other));
    // The temporary name is the target plus ".0.tmp", so for the target "." it is "..0.tmp". A
    // failed replacement must remove it.
    EXPECT_FALSE(Exists("..0.tmp"));
    EXPECT_EQ(ReadAll("seam-kept.bin"), "kept");
}

TEST(FileSeam, TemporaryNamesAlreadyTakenAreSkipped)
{
    std::ofstream("seam-busy.bin.0.tmp") << "someone else's";
    const std::uint8_t data[] = {'d'};
    ASSERT_TRUE(fileseam::WriteFileReplacing(u"seam-busy.bin", data, sizeof data));
    EXPECT_EQ(ReadAll("seam-busy.bin"), "d");
    // The occupied temporary file is neither overwritten nor deleted, and the next name, with 1 in
    // place of 0, is not left behind either.
    EXPECT_EQ(ReadAll("seam-busy.bin.0.tmp"), "someone else's");
    EXPECT_FALSE(Exists("seam-busy.bin.1.tmp"));
    std::remove("seam-busy.bin.0.tmp");
}

}  // namespace
