#include "DesktopFixture.h"
#include "desktop/TrayIcon.h"
#include "launcher/Settings.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// An icon file as the tray pictures are: one 48 x 48 image of 32 bits per pixel, 9662 bytes.
ByteArray TrayIconFile()
{
    // The directory entry stores each side in a single byte, so this value has to stay below 256.
    constexpr int kSide = 48;
    constexpr std::uint32_t kPixels = kSide * kSide * 4;
    constexpr std::uint32_t kMask = kSide * 8;  // rows of 48 bits padded to 64
    // The header's 40 bytes, 48 * 48 * 4 = 9216 of colour and 48 * 8 = 384 of mask make 9640; the
    // 6-byte file header and one 16-byte directory entry bring the file to 9662.
    constexpr std::uint32_t kImage = sizeof(BITMAPINFOHEADER) + kPixels + kMask;
    // Zero filling also sets the reserved fields and leaves the mask clear, so no pixel is masked
    // out.
    ByteArray bytes(6 + 16 + kImage, 0);
    // Copying bytes avoids misaligned writes: the 32-bit fields at 14 and 18 are not on 4-byte
    // boundaries.
    auto put16 = [&](std::size_t at, std::uint16_t value) { std::memcpy(&bytes[at], &value, 2); };
    auto put32 = [&](std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    // Type 1 marks an icon rather than a cursor; the next field is the number of images.
    put16(2, 1);
    put16(4, 1);
    bytes[6] = kSide;
    bytes[7] = kSide;
    put16(10, 1);
    put16(12, 32);
    put32(14, kImage);
    // The image starts right after the two headers, at 6 + 16 = 22.
    put32(18, 22);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kSide;
    // An icon's bitmap header counts the colour rows and the mask rows together, so 48 rows are
    // declared as 96.
    header.biHeight = 2 * kSide;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::memcpy(&bytes[22], &header, sizeof header);
    // Stored little-endian, each pixel is C0 80 20 FF, that is blue, green, red and a fully opaque
    // alpha.
    for (std::uint32_t at = 22 + sizeof header; at < 22 + sizeof header + kPixels; at += 4)
        put32(at, 0xFF2080C0);
    return bytes;
}

class TrayIcon : public DesktopFixture {};

TEST_F(TrayIcon, HiddenAtStartTheIconIsNeverAddedAndUnhidingAddsIt)
{
    SetCfg("hideNotifyIcon", "1");
    CreatePanel();
    // Deletes are acceptable while the icon is hidden; an add or a modify would fail the match.
    EXPECT_THAT(system.Lines("NotifyIcon"), Each(StartsWith("NotifyIcon delete main 0 0x400 no-icon")));
    EXPECT_EQ(Globals().trayIconAdded, 0);

    // Drops the lines from the hidden start, so that the exact list below covers just the two
    // loads.
    system.log.clear();
    SetCfg("hideNotifyIcon", "0");
    // The first load finds no icon and adds it; the second finds it added and must modify it
    // instead of adding it twice.
    LoadConfig();
    LoadConfig();
    EXPECT_THAT(system.Lines("NotifyIcon"),
                ElementsAre(StartsWith("NotifyIcon add main 0 0x400 "), StartsWith("NotifyIcon modify main 0 0x400 ")));
    EXPECT_EQ(Globals().trayIconAdded, 1);
}

TEST_F(TrayIcon, TheTipIsTheProgramName)
{
    Panel();
    UpdateTrayIcon(NIM_MODIFY);
    // An assertion rather than an expectation, because the next line indexes the first entry.
    ASSERT_EQ(system.Lines("NotifyIcon").size(), 1u);
    EXPECT_THAT(system.Lines("NotifyIcon")[0], ::testing::EndsWith(" [Orvi]"));
}

TEST_F(TrayIcon, AnIconFileOfTheTraysKindBecomesA48PixelIcon)
{
    const ByteArray file = TrayIconFile();
    ASSERT_EQ(file.size(), 9662u);
    IconObject icon;
    icon.SetNative(TrayPicture(file));
    ASSERT_NE(icon.GetNative(), nullptr);
    EXPECT_EQ(icon.GetWidth(), 48);
    EXPECT_EQ(icon.GetHeight(), 48);
    // Three bytes cannot hold even the 6-byte file header, and such input must give a null icon.
    EXPECT_EQ(TrayPicture(ByteArray{1, 2, 3}), nullptr);
}

TEST_F(TrayIcon, RestingOnTheIconShowsThePanelAndPassingOverItDoesNot)
{
    SetCfg("mouseNotifyIconShowDelay", "20");
    const HWND panel = Panel();
    // The two positions differ by one pixel in x, and that is enough to count as passing over.
    system.cursorReads = {{10, 10}, {11, 10}};
    TrayHoverShow();
    EXPECT_FALSE(IsWindowVisible(panel));
    system.cursorReads = {{10, 10}};
    TrayHoverShow();
    EXPECT_TRUE(IsWindowVisible(panel));
}

TEST_F(TrayIcon, WithoutADelayTheFirstRestShows)
{
    SetCfg("mouseNotifyIconShowDelay", "0");
    SetCfg("mouseNotifyIconShow", "1");
    const HWND panel = Panel();
    system.cursorReads = {{10, 10}};
    // SendMessageW returns after the window procedure has handled the message, so visibility can
    // be checked straight away. Here the hover arrives as the tray's callback, with the mouse
    // message in lParam.
    SendMessageW(panel, kTrayCallbackMessage, 0, WM_MOUSEMOVE);
    EXPECT_TRUE(IsWindowVisible(panel));
}

}  // namespace
