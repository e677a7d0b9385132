/*
 * Checks how item icons are drawn, cached under the item's id and deleted, with real files in the
 * test folder. CreateIconCache works at once and returns its result, while RequestIconCache only
 * queues the work and the page hears of the outcome later through a script. Sources over 50 MiB go
 * to a child copy of the program; AnswerAsChild plays it by putting a handler on the recorded
 * ShellExecute. The tests then look at the cache folder, the recorded calls and the scripts run.
 */
#include "DesktopFixture.h"
#include "app/Folders.h"
#include "app/WideText.h"
#include "desktop/IconCache.h"
#include "desktop/ItemIcons.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::uint64_t kMiB = 1048576;

class ItemIcons : public DesktopFixture {
protected:
    static std::uint32_t BigEndian(const ByteArray& bytes, std::size_t at)
    {
        // Each byte is widened before it is shifted, since a byte of 0x80 or more moved up by 24
        // bits would not fit a signed int.
        return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
               (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    }
    // A PNG of 48 by 48 pixels.
    static void ExpectIconPng(const ByteArray& png)
    {
        // The checks below read up to byte 23, so a shorter result must stop here.
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
        // A PNG has 8 bytes of signature, then the length and name of its first chunk, so width
        // and height start at bytes 16 and 20.
        EXPECT_EQ(BigEndian(png, 16), 48u);
        EXPECT_EQ(BigEndian(png, 20), 48u);
    }
    static std::string Text(const ByteArray& bytes) { return {bytes.begin(), bytes.end()}; }
    // A file of real bytes, so that its size on disk is its length.
    static void WriteFileOfSize(const std::string& path, std::uint64_t size)
    {
        const std::string chunk(kMiB, 'x');
        std::string bytes;
        const HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        for (std::uint64_t left = size; left > 0;) {
            // Whole chunks of 1 MiB are written until less is left; the last part is just the
            // rest.
            const DWORD part = static_cast<DWORD>(left < kMiB ? left : kMiB);
            DWORD written = 0;
            WriteFile(file, chunk.data(), part, &written, nullptr);
            left -= part;
        }
        CloseHandle(file);
    }
    // The child copy of the program, played by the probe ending with the code after writing
    // the picture when asked to.
    void AnswerAsChild(int exitCode, bool writes)
    {
        // The code and the flag are copied into the handler because it runs after this function
        // has returned.
        system.onShellExecute = [=, this](SHELLEXECUTEINFOW& info) {
            // The picture is written before the process starts, so it is in place by the time the
            // process has ended.
            if (writes)
                WriteBytes(folder + "cache\\icon\\1001.png", "PNG from the child");
            // CreateProcessW may change its command line in place, so it gets a writable string.
            std::wstring line = L"RunProbe.exe --exit " + std::to_wstring(exitCode);
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION process{};
            if (!CreateProcessW(ToWide(BesideTests("RunProbe.exe")).c_str(), line.data(), nullptr, nullptr, FALSE, 0,
                                nullptr, nullptr, &startup, &process))
                return false;
            CloseHandle(process.hThread);
            // The process handle passes to the caller, which needs it to wait and to read the exit
            // code. The thread handle is of no use to it and is closed above.
            info.hProcess = process.hProcess;
            // ShellExecute reports success with a value above 32.
            info.hInstApp = reinterpret_cast<HINSTANCE>(42);
            return true;
        };
    }
};

TEST_F(ItemIcons, AProgramGivesItsShellIconAt48Pixels)
{
    const std::string program = BesideTests("RunProbe.exe");
    const ByteArray png = GetIconPng(program);
    ExpectIconPng(png);
    std::string slashes = program;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    // Forward slashes and an empty part after the bar must not change the picture.
    EXPECT_EQ(GetIconPng(slashes + "|"), png);
}

TEST_F(ItemIcons, AnIconOfAnIconFileByIndex)
{
    ExpectIconPng(GetIconPng("C:\\x.lnk|" + SystemFolder() + "\\shell32.dll,3"));
}

TEST_F(ItemIcons, APictureFileIsCachedByteForByte)
{
    // These bytes are no complete JPEG, so they come out whole only if the file is copied and
    // never decoded.
    const std::string jpeg = "\xFF\xD8\xFF\xE0 not decoded, only copied";
    WriteBytes(folder + "pic.jpg", jpeg);
    EXPECT_EQ(Text(GetIconPng("C:\\a.exe|" + folder + "pic.JPG")), jpeg);
    EXPECT_TRUE(CreateIconCache("1001", "C:\\a.exe|" + folder + "pic.jpg"));
    EXPECT_EQ(FileText(folder + "cache\\icon\\1001.png"), jpeg);
    // The folder already ends with a backslash and the function adds its own, so the expected text
    // has two in a row. Windows reads them as one.
    EXPECT_EQ(IconCacheFile("1001"), folder + "\\cache\\icon\\1001.png");
    EXPECT_EQ(IconCacheFile("1001.png"), std::nullopt);
}

TEST_F(ItemIcons, ARequestedIconIsMadeApartThenPutInPlaceAndThePageHearsOfIt)
{
    Panel();
    const std::string jpeg = "\xFF\xD8\xFF\xE0 made apart";
    WriteBytes(folder + "pic.jpg", jpeg);
    ASSERT_EQ(RequestIconCache("1001", "C:\\a.exe|" + folder + "pic.jpg"), IconRequest::Queued);
    const std::vector<std::string> told{"wkeRunJSW javascript:Fn.c.iconMade('1001');"};
    // The whole list is compared, so a second script or a different one would also fail.
    EXPECT_TRUE(PumpUntil([&] { return Engine("wkeRunJSW") == told; })) << ::testing::PrintToString(Engine());
    EXPECT_EQ(FileText(folder + "cache\\icon\\1001.png"), jpeg);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ToWide(folder + "cache\\icon"))))
        names.push_back(entry.path().filename().string());
    // Only the finished file may remain: anything used while the icon was made has to be gone from
    // the folder.
    EXPECT_THAT(names, ElementsAre("1001.png"));
}

// Every request that does not end in a picture is told as failed, after its answer.
TEST_F(ItemIcons, AFailedRequestedIconIsToldAsFailedAndSoIsARequestThatCannotBeMade)
{
    Panel();
    ASSERT_EQ(RequestIconCache("1002", folder + "missing.exe|"), IconRequest::Queued);
    EXPECT_TRUE(PumpUntil([&] { return !Engine("wkeRunJSW").empty(); }));
    EXPECT_THAT(Engine("wkeRunJSW"), ElementsAre("wkeRunJSW javascript:Fn.c.iconFailed('1002');"));
    EXPECT_FALSE(FileExists(folder + "cache\\icon\\1002.png"));
    // A bare web item has no source to draw from, so the answer is Failed at once, and the page is
    // told as well.
    EXPECT_EQ(RequestIconCache("1003", "URL:|"), IconRequest::Failed);
    EXPECT_EQ(RequestIconCache("x", folder + "missing.exe|"), IconRequest::Failed);
    EXPECT_TRUE(PumpUntil([&] { return Engine("wkeRunJSW").size() == 2; }));
    // The list holds 1002 and 1003 and nothing for "x", which is no item id.
    EXPECT_THAT(Engine("wkeRunJSW"), ElementsAre("wkeRunJSW javascript:Fn.c.iconFailed('1002');",
                                                 "wkeRunJSW javascript:Fn.c.iconFailed('1003');"));
}

TEST_F(ItemIcons, ShellPlacesAreCachedWithoutAFileAndBareWebItemsNotAtAll)
{
    // Success here means that there is nothing to store: neither the picture nor the cache folder
    // is created.
    EXPECT_TRUE(CreateIconCache("1001", "$computer"));
    EXPECT_FALSE(FileExists(folder + "cache"));
    EXPECT_FALSE(CreateIconCache("1002", "URL:|"));
    EXPECT_FALSE(CreateIconCache("1002", "url:|"));
    EXPECT_FALSE(FileExists(folder + "cache"));
}

TEST_F(ItemIcons, AMissingSourceGivesNoPicture)
{
    EXPECT_THAT(GetIconPng(folder + "missing.exe"), IsEmpty());
    EXPECT_FALSE(CreateIconCache("1001", folder + "missing.exe|"));
    EXPECT_FALSE(FileExists(folder + "cache\\icon\\1001.png"));
}

TEST_F(ItemIcons, OnlyDigitIdsNameCacheFiles)
{
    // The source is a usable picture, so the refusal below can only come from the id.
    WriteBytes(folder + "pic.png", "png");
    EXPECT_FALSE(CreateIconCache("..\\..\\evil", "a|" + folder + "pic.png"));
    // Two steps up from cache\icon lead to the test folder, which is where the file would have
    // landed.
    EXPECT_FALSE(FileExists(folder + "evil.png"));
    EnsureDirectory(folder + "cache\\icon");
    WriteBytes(folder + "cache\\kept.png", "kept");
    DeleteIconCache("..\\kept");
    EXPECT_TRUE(FileExists(folder + "cache\\kept.png"));
    WriteBytes(folder + "cache\\icon\\1001.png", "old");
    DeleteIconCache("1001");
    EXPECT_FALSE(FileExists(folder + "cache\\icon\\1001.png"));
    // Deleting a file that is already gone, or using an empty id, has to pass quietly.
    DeleteIconCache("1001");
    DeleteIconCache("");
}

TEST_F(ItemIcons, ASourceOverFiftyMebibytesIsMadeByTheChild)
{
    const std::string big = folder + "big.bin";
    WriteFileOfSize(big, 51 * kMiB);
    // The test means nothing unless the file really is over the limit, so its size is checked
    // first.
    ASSERT_EQ(GetFileSize64(big), 51 * kMiB);
    AnswerAsChild(0, true);
    EXPECT_TRUE(CreateIconCache("1001", big + "|"));
    const std::string own = Utf8(folder);
    const std::string png = own + "\\cache\\icon\\1001.png";
    // The child gets the command, the spec and the target file, each quoted as one argument. All
    // texts are in UTF-8 here, which is why the paths are converted first.
    EXPECT_THAT(system.Lines("ShellExecute"),
                ElementsAre("ShellExecute 0x540 [open] [" + own + "desktop_tests.exe] [\"createCacheIcon\" \"" +
                            Utf8(big) + "|\" \"" + png + "\"] [" + own + "] 0"));
    EXPECT_EQ(FileText(folder + "cache\\icon\\1001.png"), "PNG from the child");
    DeleteFileW(ToWide(big).c_str());
}

TEST_F(ItemIcons, TheChildsResultCountsOnlyWithSuccessAndAPicture)
{
    const std::string big = folder + "big.bin";
    WriteFileOfSize(big, 51 * kMiB);
    AnswerAsChild(1, true);
    EXPECT_FALSE(CreateIconCache("1001", big));
    // The picture left by the failed child has to go, or the next case would find one although its
    // child writes none.
    DeleteFileW(ToWide(folder + "cache\\icon\\1001.png").c_str());
    AnswerAsChild(0, false);
    EXPECT_FALSE(CreateIconCache("1001", big));
    system.onShellExecute = nullptr;  // no process handed out
    EXPECT_FALSE(CreateIconCache("1001", big));
    DeleteFileW(ToWide(big).c_str());
}

TEST_F(ItemIcons, ASourceOfExactlyFiftyMebibytesIsMadeHere)
{
    const std::string big = folder + "edge.exe";
    WriteFileOfSize(big, 50 * kMiB);
    // The result is ignored: the file holds only "x" and is no real program. What counts is that
    // no child was started.
    CreateIconCache("1001", big);
    EXPECT_THAT(system.Lines("ShellExecute"), IsEmpty());
    DeleteFileW(ToWide(big).c_str());
}

}  // namespace
