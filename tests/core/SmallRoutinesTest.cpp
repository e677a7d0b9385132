/*
 * Checks signed word extraction, size packing and the directory test, the last against real
 * temporary paths.
 */
#include "core/SmallRoutines.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

TEST(SmallRoutines, WordsAreSigned)
{
    EXPECT_EQ(LowWord(0x0000FFFF), -1);
    // The upper half 0x8000 is read as a signed 16-bit number, hence -32768.
    EXPECT_EQ(HighWord(0x80000000u), -32768);
    SizeRecord size = MakeSize(380, -250);
    EXPECT_EQ(size.width, 380);
    EXPECT_EQ(size.height, -250);
}

TEST(SmallRoutines, IsDirectoryOnlyForDirectories)
{
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    EXPECT_TRUE(IsDirectory(folder));
    char file[MAX_PATH];
    ASSERT_NE(GetTempFileNameA(folder, "dir", 0, file), 0u);
    EXPECT_FALSE(IsDirectory(file));
    DeleteFileA(file);
    // The path now names nothing, which also counts as no directory.
    EXPECT_FALSE(IsDirectory(file));
    EXPECT_FALSE(IsDirectory(nullptr));
}
