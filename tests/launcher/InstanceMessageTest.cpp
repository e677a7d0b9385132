/*
 * Builds the text one instance sends to another and classifies received bytes, with no window
 * involved. A tag other than the receiver's gives Foreign; under its own tag, the bytes decide
 * between Show and Ignored.
 */
#include "launcher/InstanceMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::int32_t kCrc = static_cast<std::int32_t>(0xCBF43926u);

InstanceMessageKind Classify(const std::string& bytes, std::uint64_t tag = InstanceMessageTag(kCrc))
{
    return ClassifyInstanceMessage(tag, bytes.data(), bytes.size(), kCrc);
}

TEST(InstanceMessageText, IsTheMarkerAndTheCommandWithItsNul)
{
    const std::string text = BuildInstanceText(kShowCommand);
    // Ten units of marker with its colon, seven of command, one NUL.
    EXPECT_EQ(text.size(), 18u);
    EXPECT_EQ(text, std::string("@Orva-IPC:WinShow", 18));
    // The negative kCrc must widen without its sign, not to 0xFFFFFFFFCBF43926.
    EXPECT_EQ(InstanceMessageTag(kCrc), 0xCBF43926u);
}

TEST(InstanceMessageReceiver, ShowsForItsOwnFolderExactly)
{
    EXPECT_EQ(Classify(BuildInstanceText("WinShow")), InstanceMessageKind::Show);
    // Without the NUL the text ends with the data.
    EXPECT_EQ(Classify("@Orva-IPC:WinShow"), InstanceMessageKind::Show);
}

TEST(InstanceMessageReceiver, AnotherFoldersMessageGoesOnToTheWindow)
{
    EXPECT_EQ(Classify(BuildInstanceText("WinShow"), 0x12345678u), InstanceMessageKind::Foreign);
    // The low 32 bits match kCrc, so a comparison cut to 32 bits would wrongly accept it.
    EXPECT_EQ(Classify(BuildInstanceText("WinShow"), 0x1CBF43926ull), InstanceMessageKind::Foreign);
}

TEST(InstanceMessageReceiver, OwnMessagesWithAnythingButTheShowCommandAreDropped)
{
    // The length 18 keeps what follows the inner NUL; the literal alone would stop at "Win".
    for (const std::string& bytes : {BuildInstanceText("WinHide"), BuildInstanceText("winshow"),
                                    BuildInstanceText("WinShowX"), BuildInstanceText(""), std::string("@Orva-IPC"),
                                    std::string("@orva-ipc:WinShow"), std::string(" @Orva-IPC:WinShow"),
                                    std::string("@Orva-IPC:Win\0Show", 18), std::string()}) {
        EXPECT_EQ(Classify(bytes), InstanceMessageKind::Ignored) << bytes;
    }
    EXPECT_EQ(ClassifyInstanceMessage(InstanceMessageTag(kCrc), nullptr, 18, kCrc), InstanceMessageKind::Ignored);
}

TEST(InstanceMessageReceiver, ReadsNoFurtherThanTheDataSize)
{
    // Sixteen bytes end at "WinSho"; the "w" lies in memory just past the given size.
    const std::string bytes = BuildInstanceText("WinShow");
    EXPECT_EQ(ClassifyInstanceMessage(InstanceMessageTag(kCrc), bytes.data(), 16, kCrc), InstanceMessageKind::Ignored);
}

}  // namespace
