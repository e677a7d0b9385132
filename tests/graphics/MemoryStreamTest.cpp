/*
 * Checks that bytes put into an in-memory stream come back unchanged, and that image encoders can
 * be looked up by their format GUID. The stream tests build a stream from bytes or from an
 * address, then read it through the COM interface or as a whole. The codec tests take the encoder
 * list as the reference for the lookups by format.
 */
#include "ImageFormats.h"
#include "graphics/ImageCodecs.h"
#include "graphics/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MemoryStreamTest, CopiesBytesAndStartsAtZero)
{
    const ByteArray bytes = {1, 2, 3, 4};
    StreamPtr stream = BytesToStream(bytes, true);
    ASSERT_TRUE(stream);
    std::uint8_t read[4] = {};
    ULONG count = 0;
    ASSERT_EQ(stream->Read(read, sizeof read, &count), S_OK);
    EXPECT_EQ(ByteArray(read, read + count), bytes);
    // The read above left the position at 4, yet all four bytes come back, so the result does not
    // depend on the position.
    EXPECT_EQ(StreamToBytes(stream.get()), bytes);
}

TEST(MemoryStreamTest, WithoutCopyTheBlockIsZero)
{
    StreamPtr stream = BytesToStream({9, 9, 9}, false);
    ASSERT_TRUE(stream);
    // Only the length of the input counts without the copy: three nines give three zero bytes.
    EXPECT_EQ(StreamToBytes(stream.get()), ByteArray(3, 0));
}

TEST(MemoryStreamTest, BytesAreWhatWasWritten)
{
    StreamPtr stream = BytesToStream({}, false);
    ASSERT_TRUE(stream);
    const char text[] = "hello";
    // The stream starts with no bytes and grows with the write; the length 5 leaves out the NUL of
    // the text.
    ASSERT_EQ(stream->Write(text, 5, nullptr), S_OK);
    EXPECT_EQ(StreamToBytes(stream.get()), ByteArray(text, text + 5));
    EXPECT_EQ(MemoryStreamBytes(stream.get()), ByteArray(text, text + 5));
}

TEST(MemoryStreamTest, MemoryToStreamCopiesTheAddress)
{
    const std::uint8_t data[] = {7, 8};
    StreamPtr stream = MemoryToStream(data, sizeof data);
    ASSERT_TRUE(stream);
    EXPECT_EQ(StreamToBytes(stream.get()), (ByteArray{7, 8}));
    // Without an address the size still holds, and the two bytes are zero.
    EXPECT_EQ(StreamToBytes(MemoryToStream(nullptr, 2).get()), ByteArray(2, 0));
}

TEST(MemoryStreamTest, NullStreamGivesNoBytes)
{
    EXPECT_TRUE(StreamToBytes(nullptr).empty());
    EXPECT_TRUE(MemoryStreamBytes(nullptr).empty());
}

TEST(ImageCodecsTest, PngEncoderIsFoundByItsUpperCaseFormat)
{
    std::vector<CodecInfoRecord> list;
    const int count = ImageEncoderList(list);
    ASSERT_GT(count, 0);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    std::string clsid;
    for (const CodecInfoRecord& codec : list)
        if (codec.FormatID == kPng) {
            clsid = codec.Clsid;
            EXPECT_EQ(codec.MimeType, "image/png");
            break;
        }
    ASSERT_FALSE(clsid.empty());
    EXPECT_EQ(EncoderClsidForFormat(kPng), clsid);
    // This lookup answers the CLSID in binary, 16 bytes, where the one above answers its text.
    EXPECT_EQ(FindEncoderClsid(kPng).size(), 16u);
}

TEST(ImageCodecsTest, OtherTextsFindNoEncoder)
{
    // The second text is the PNG format in lower case: the comparison is exact, so it finds
    // nothing.
    for (const char* format : {"", "{b96b3caf-0728-11d3-9d7b-0000f81ef32e}",
                               "{00000000-0000-0000-0000-000000000000}"}) {
        EXPECT_EQ(EncoderClsidForFormat(format), "") << format;
        EXPECT_TRUE(FindEncoderClsid(format).empty()) << format;
    }
}

TEST(ImageCodecsTest, WideToOemStopsAtTheNul)
{
    EXPECT_EQ(WideToOem(L"image/png"), "image/png");
    EXPECT_EQ(WideToOem(nullptr), "");
}

}  // namespace
