/*
 * Checks what the engine receives when the panel's page asks for an address: embedded pages and
 * pictures, icons, local pictures, themes, or a cancelled request. A test writes files into the
 * fixture's folder or changes the configuration, begins a request on the main web view, and
 * compares the job's state and bytes with what it expects. The panel has to exist first, so the
 * request fixture creates it in its constructor, after its settings. One group of tests runs under
 * two engine generations, and the last ones call the skin listing and the file reading directly.
 */
#include "../app/TestText.h"
#include "../core/AllocationLimit.h"
#include "../core/SparseFile.h"
#include "LauncherFixture.h"
#include "app/EmbeddedFiles.h"
#include "app/WideText.h"
#include "launcher/AddressToken.h"
#include "launcher/PageScheme.h"
#include "launcher/Skins.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using ::testing::Optional;

std::string Text(std::span<const std::uint8_t> bytes)
{
    // The iterators do not convert to char, so the braces pick the range constructor; zero bytes
    // are copied like any others.
    return {bytes.begin(), bytes.end()};
}

class PageSchemeRequests : public LauncherFixture {
protected:
    PageSchemeRequests()
    {
        // Both settings come before CreatePanel, so that the panel is made with them in place.
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
        CreatePanel();
    }

    // What the engine answers the panel's request for the address with: the bytes it kept,
    // `refused` when the request ends with nothing loaded; nothing when it loads the address itself.
    std::optional<std::string> Request(const std::string& url)
    {
        // The job is begun on the panel's own web view, so the answer comes from the request
        // callback that the panel set there.
        EngineJob* job = mbtestBeginRequest(Globals().mainWebView.GetHandle(), url.c_str());
        switch (mbtestJobAfterHandler(job)) {
        case 0: {
            int size = 0;
            const void* data = mbtestJobData(job, &size);
            // Built with the size, not up to a terminator, so an answer holding zero bytes is
            // compared whole.
            return std::string(static_cast<const char*>(data), size);
        }
        case 1:
            // Kept apart from `refused`: Optional(refused) does not match an empty optional, so a
            // test expecting a refusal fails when the engine goes on to load the address itself.
            return std::nullopt;
        case 3:
            return refused;
        default:
            return "<the engine's load thread fails>";
        }
    }

    // Stands where the bytes would, so that a refusal goes through the same Optional matcher as an
    // answer's contents.
    const std::string refused = "<cancelled>";

    // The test's folder with "/" for "\", as the pages write it into addresses.
    std::string AddressFolder() const
    {
        // The folder ends in a backslash, so the result ends in "/" and file names are appended to
        // it directly.
        std::string text = Utf8(folder);
        for (char& c : text)
            c = c == '\\' ? '/' : c;
        return text;
    }

    // The pages' own addresses, which carry the run's token.
    static std::string IconAddress(const std::string& rest) { return "file:///cache/icon/" + AddressToken() + "/" + rest; }
    // Callers close the path with a "/" of their own, so a picture a.png is asked for as token,
    // folder, "a.png/".
    static std::string LocalAddress(const std::string& rest) { return "file:///$local/" + AddressToken() + "/" + rest; }

    static std::string Embedded(std::string_view name)
    {
        // A name that is not embedded yields a marker text instead of reading an empty optional,
        // so the comparison fails with a readable message.
        const auto bytes = FindEmbeddedFile(name);
        return bytes ? Text(*bytes) : "<not embedded>";
    }
};

TEST_F(PageSchemeRequests, ThePanelsFirstAddressIsAnsweredWithTheEmbeddedPage)
{
    // Lets the waiting messages run before the engine's last job is looked up.
    PumpMessages();
    EngineJob* job = mbtestLastJob();
    ASSERT_NE(job, nullptr);
    // The engine's form of the first address: the folder it puts before the page's name.
    EXPECT_THAT(mbtestJobUrl(job), ::testing::EndsWith("/orva:Index.html"));
    // A refusal is expected to give 1 here too, in the cancelling test further down; it shows that
    // the callback dealt with the request, and the bytes below show how.
    EXPECT_EQ(mbtestJobAnswer(job), 1);
    // The page comes as the embedded file followed by two line ends. The address says Index.html
    // and the embedded name is index.html, so the letter case of the name does not matter.
    int size = 0;
    const void* data = mbtestJobData(job, &size);
    // The answer's buffer is gone by now: the engine keeps its own copy.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), Embedded("index.html") + "\r\n\r\n");
}

TEST_F(PageSchemeRequests, EveryPictureTheSchemeNamesIsEmbedded)
{
    for (const char* url : {"file:///images/search/cmd.png", "file:///images/search/run.png",
                            "file:///images/search/@baidu.png", "file:///images/search/@bing.png",
                            "file:///images/search/@google.png", "file:///images/search/@duckduckgo.png",
                            "file:///images/layout/logo.png", "file:///images/set/logo.png"}) {
        const auto answer = Request(url);
        // Stops before the optional is read if the engine was left to load the address itself.
        ASSERT_TRUE(answer) << url;
        // Skips the first byte of the PNG signature, 0x89, and compares the three letters after
        // it. A refusal would give "can" out of "<cancelled>" and fail.
        EXPECT_EQ(answer->substr(1, 3), "PNG") << url;
    }
    EXPECT_THAT(Request("file:///images/layout/loading.png").value_or("").substr(0, 6), "GIF89a");
    for (const char* item : {"$$shutdown", "$$reboot", "$$dormancy", "$$sleep", "$$cancellation", "$$lockscreen",
                             "$$closescreen", "$$disableCloseScreen", "$$enableCloseScreen", "$$volumeUp",
                             "$$volumeDown", "$$volumeMute", "$$mediaLast", "$$mediaPlay", "$$mediaNext", "$computer",
                             "$recycle", "$controls", "$connections", "$network", "$printers", "$startup",
                             "$altstartup"}) {
        // For the first item the rest of the address is "||0||$$shutdown/": an empty first field,
        // a 0, then the item's name and the closing "/".
        const auto answer = Request(IconAddress(std::string("||0||") + item + "/"));
        ASSERT_TRUE(answer) << item;
        EXPECT_EQ(answer->substr(1, 3), "PNG") << item;
    }
    // An item that begins with "URL:" gets the web picture. A program file that does not exist
    // gets the transparent picture, not a refusal.
    EXPECT_THAT(Request(IconAddress("k||0||URL:|/")), Optional(Embedded("icons/web.png")));
    EXPECT_THAT(Request(IconAddress("k||0||" + AddressFolder() + "gone.exe|/")),
                Optional(Embedded("icons/transparent.png")));
    // A missing icon fails here as well, since the marker text from Embedded is only 14 characters
    // long.
    for (const char* tray : {"tray/1.ico", "tray/2.ico", "tray/3.ico"})
        EXPECT_EQ(Embedded(tray).size(), 9662u) << tray;
}

TEST_F(PageSchemeRequests, EveryAnswerIsTypedAndToBeTakenAsTyped)
{
    // Script text under a picture's name: the expected image/png shows that the type follows the
    // name and not the contents.
    WriteBytes(folder + "evil.png", "window.ran = 1;");
    const struct {
        std::string url;
        const char* type;
    } answers[] = {
        {"file:///orva:Index.html", "text/html"},
        {"file:///orva:ui/js/lib.js", "text/javascript"},
        {"file:///images/layout/loading.png", "image/gif"},
        {IconAddress("k||0||$computer/"), "image/png"},
        {LocalAddress(AddressFolder() + "evil.png/"), "image/png"},
    };
    for (const auto& answer : answers) {
        EngineJob* job = mbtestBeginRequest(Globals().mainWebView.GetHandle(), answer.url.c_str());
        ASSERT_EQ(mbtestJobAnswer(job), 1) << answer.url;
        EXPECT_STREQ(mbtestJobMimeType(job), answer.type) << answer.url;
        const wchar_t* sniffing = mbtestJobAnswerHeader(job, L"X-Content-Type-Options");
        EXPECT_EQ(sniffing ? std::wstring(sniffing) : L"<none>", L"nosniff") << answer.url;
    }
}

// The addresses a theme's url() can write: nothing is made, read or looked up for them.
TEST_F(PageSchemeRequests, IconAndLocalAddressesWithoutTheRunsTokenMakeNoIconAndReadNoFile)
{
    // Both files exist, so the refusals below cannot come from a missing file.
    WriteBytes(folder + "a.exe", "program");
    WriteBytes(folder + "a.png", "picture");
    const std::string token = AddressToken();
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
    // In turn: an icon address with no token, one with 32 zeros, which has the right length and
    // digits but the wrong value, a local address with no token, and a file on another host.
    for (const std::string& url : {"file:///cache/icon/k1||4242||" + AddressFolder() + "a.exe|/",
                                   "file:///cache/icon/" + std::string(32, '0') + "/k1||4243||" + AddressFolder() + "a.exe|/",
                                   "file:///$local/" + AddressFolder() + "a.png/", std::string("file://host/share/a.png")})
        EXPECT_THAT(Request(url), Optional(refused)) << url;
    // Pumped before the folder is checked, so that icon work left to a message would have written
    // its file by then.
    PumpMessages();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ToWide(folder + "cache\\icon\\4242.png"))));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ToWide(folder + "cache\\icon\\4243.png"))));
    // The pages' own address of the same picture is answered.
    EXPECT_THAT(Request(LocalAddress(AddressFolder() + "a.png/")), Optional(std::string("picture")));
}

TEST_F(PageSchemeRequests, ALocalPictureWithSpacesAndChineseCharactersArrivesWhole)
{
    // Paths on the program's side are code page 936 text, while the address carries UTF-8 escapes:
    // 商 is %E5%95%86 and the space is %20. The picture is found only if the two forms are
    // converted into each other.
    std::filesystem::create_directories(std::filesystem::path(ToWide(folder + Gbk("商店 应用"))));
    WriteBytes(folder + Gbk("商店 应用\\标志.png"), "logo bytes");
    const std::string address = LocalAddress(AddressFolder()) +
                                "%E5%95%86%E5%BA%97%20%E5%BA%94%E7%94%A8/%E6%A0%87%E5%BF%97.png/";
    EXPECT_THAT(Request(address), Optional(std::string("logo bytes")));
    // This file exists and its address carries the token, so the refusal comes from its name not
    // being a picture's.
    WriteBytes(folder + "cfg.txt", "not a picture");
    EXPECT_THAT(Request(LocalAddress(AddressFolder() + "cfg.txt/")), Optional(refused));
}

TEST_F(PageSchemeRequests, TheChosenThemeIsReadFromTheSkinFolder)
{
    std::filesystem::create_directories(std::filesystem::path(ToWide(folder + "skin")));
    WriteBytes(folder + "skin\\dark.less", "@colorPrimary: #333;");
    WriteBytes(folder + "skin\\plugin.less", "@plugin \"bridge\";\n@colorPrimary: #333;");
    Config().theme = "dark.less";
    EXPECT_THAT(Request("file:///orva:skin/theme.less?1"), Optional(std::string("@colorPrimary: #333;")));
    // A theme that holds an @plugin line is not handed out. The answer is a bare line end and not
    // a cancelled request, and the same goes for a name that leads out of the skin folder.
    Config().theme = "plugin.less";
    EXPECT_THAT(Request("file:///orva:skin/theme.less?2"), Optional(std::string("\r\n")));
    Config().theme = "..\\cfg.ini";
    EXPECT_THAT(Request("file:///orva:skin/theme.less?3"), Optional(std::string("\r\n")));
}

TEST_F(PageSchemeRequests, AThemeNamedInAnotherLetterCaseIsItsFile)
{
    std::filesystem::create_directories(std::filesystem::path(ToWide(folder + "skin")));
    WriteBytes(folder + "skin\\" + Gbk("Dark主题Ё.less"), "@colorPrimary: #333;");
    // The case of each letter is the other way round from the file's, in the Latin letters and in
    // Ё alike, so folding ASCII only would not find it.
    Config().theme = Gbk("dARK主题ё.LESS");
    EXPECT_THAT(Request("file:///orva:skin/theme.less?1"), Optional(std::string("@colorPrimary: #333;")));
    // Another letter, not another case.
    Config().theme = Gbk("Dark主题Е.less");
    EXPECT_THAT(Request("file:///orva:skin/theme.less?2"), Optional(std::string("\r\n")));
}

TEST_F(PageSchemeRequests, AFileLargerThanTheSchemeServesIsAnsweredAsAMissingOne)
{
    // Sparse: the disk holds nothing of it.
    const std::filesystem::path big(ToWide(folder + "big.png"));
    WriteBytes(folder + "big.png", "");
    // The limit itself is still served: one byte more reads as empty and is refused, while a file
    // of exactly kLargestServedFile bytes is read in full.
    ASSERT_TRUE(SetSparseFileSize(big, kLargestServedFile + 1));
    EXPECT_TRUE(ReadFileBytes(folder + "big.png").empty());
    EXPECT_THAT(Request(LocalAddress(AddressFolder() + "big.png/")), Optional(refused));
    ASSERT_TRUE(SetSparseFileSize(big, kLargestServedFile));
    EXPECT_EQ(ReadFileBytes(folder + "big.png").size(), kLargestServedFile);
    std::filesystem::remove(big);
}

TEST_F(PageSchemeRequests, WantOfMemoryIsAnEmptyAnswerNotTheEndOfTheProgram)
{
    WriteBytes(folder + "picture.png", std::string(1024 * 1024, 'p'));
    {
        // The limit holds to the end of this block only; the request after it runs with memory to
        // spare.
        AllocationLimit limit(64 * 1024);
        EXPECT_TRUE(ReadFileBytes(folder + "picture.png").empty());
        // The joined libraries are far larger than the limit.
        EXPECT_THAT(Request("file:///orva:ui/js/lib.js"), Optional(refused));
        // Shows that allocations really were refused, so the empty results above come from the
        // limit and not from a missing file.
        EXPECT_GT(limit.Refused(), 0u);
    }
    // The same address is answered in full once memory is back, so the failed attempt left nothing
    // behind.
    EXPECT_THAT(Request("file:///orva:ui/js/lib.js"), Optional(Embedded("ui/js/lib.js")));
}

TEST_F(PageSchemeRequests, DeveloperModeReadsThePageFilesOfTheProgramFolder)
{
    std::filesystem::create_directories(std::filesystem::path(ToWide(folder + "ui")));
    WriteBytes(folder + "ui\\main.js", "local script");
    Config().debug = 1;
    // The file from the folder comes without the two line ends that follow the embedded main.js
    // below.
    EXPECT_THAT(Request("file:///orva:ui/main.js?1700000000000"), Optional(std::string("local script")));
    // The test puts no lib.js into the folder, and the embedded one is served even in this mode;
    // set.html, also not written, is refused.
    EXPECT_THAT(Request("file:///orva:ui/js/lib.js"), Optional(Embedded("ui/js/lib.js")));
    EXPECT_THAT(Request("file:///orva:set.html"), Optional(refused));
    Config().debug = 0;
    EXPECT_THAT(Request("file:///orva:ui/main.js"), Optional(Embedded("ui/main.js") + "\r\n\r\n"));
}

TEST_F(PageSchemeRequests, TheMemoryCacheKeepsAServedIconFileUnderThePagesKey)
{
    Config().MemoryCache = 1;
    Globals().iconMemoryCache.Create(ItemType::Text, ItemType::ByteArray);  // as the start makes it
    WriteBytes(folder + "a.exe", "program");
    std::filesystem::create_directories(std::filesystem::path(ToWide(folder + "cache\\icon")));
    // The middle field of the address, 1001, names this file; the picture is already there, so it
    // is served as it stands.
    WriteBytes(folder + "cache\\icon\\1001.png", "cached picture");
    const std::string url = IconAddress("k1||1001||" + AddressFolder() + "a.exe|/");
    EXPECT_THAT(Request(url), Optional(std::string("cached picture")));
    // With the file gone, the second answer can only come from memory, and the count shows that
    // both requests share one entry.
    std::filesystem::remove(std::filesystem::path(ToWide(folder + "cache\\icon\\1001.png")));
    EXPECT_THAT(Request(url), Optional(std::string("cached picture")));
    EXPECT_EQ(Globals().iconMemoryCache.Count(), 1);
}

// 1: the 2019-era builds, which hand a file address to the request callback as loaded; 0: the
// current ones, which decode its escapes once first.
class PageSchemeRequestsOnEachGeneration : public PageSchemeRequests, public ::testing::WithParamInterface<int> {
protected:
    // The base constructor has already created the panel, so the switch takes effect for the
    // requests the test body begins.
    PageSchemeRequestsOnEachGeneration() { mbtestSetGeneration(GetParam()); }
};

// Traced for "a%2541%20b": decoded once it is "a%41 b", the real folder. Where the engine has
// already decoded it once, a second decoding turns %41 into "A" and looks for "aA b", which does
// not exist.
TEST_P(PageSchemeRequestsOnEachGeneration, APageMadeAddressOfAPathHoldingEscapesIsServedOnEither)
{
    std::filesystem::create_directories(std::filesystem::path(ToWide(folder + "a%41 b")));
    // In the first address below, ~25 stands for "%", ~20 for the space and ~2E for the dot, so
    // "a~2541~20b" comes to "a%41 b" on both generations.
    WriteBytes(folder + Gbk("a%41 b\\标.png"), "logo bytes");
    // As the pages write it: no "%" in it.
    EXPECT_THAT(Request(LocalAddress(AddressFolder() + "a~2541~20b/~E6~A0~87~2Epng/")),
                Optional(std::string("logo bytes")));
    // Written with "%" escapes it reads right only where the engine leaves them alone.
    EXPECT_THAT(Request(LocalAddress(AddressFolder() + "a%2541%20b/%E6%A0%87.png/")),
                Optional(GetParam() ? std::string("logo bytes") : refused));
}

// Refusals and empty answers cancel the request on either generation: the engine sets no answer
// of no bytes and would load the address itself, or in its earlier builds fail on its load thread.
TEST_P(PageSchemeRequestsOnEachGeneration, ARefusalOrAnEmptyAnswerCancelsTheRequest)
{
    WriteBytes(folder + "a.png", "picture");
    // Among these, %5C%5Chost decodes to \\host, a network path, and the first page's address is
    // refused once a query follows it, though it is served without one.
    for (const std::string& url : {"file:///cache/icon/k1||4242||" + AddressFolder() + "a.exe|/",
                                   "file:///$local/" + AddressFolder() + "a.png/", LocalAddress(AddressFolder() + "gone.png/"),
                                   std::string("file://host/share/a.png"), std::string("file:///%5C%5Chost/share/a.png"),
                                   std::string("http://127.0.0.1:8080/picture.png"),
                                   std::string("https://orva-launcher.example.test/api"), "file:///" + AddressFolder() + "a.png",
                                   std::string("file:///orva:Index.html?x")}) {
        EngineJob* job = mbtestBeginRequest(Globals().mainWebView.GetHandle(), url.c_str());
        EXPECT_EQ(mbtestJobAnswer(job), 1) << url;
        EXPECT_EQ(mbtestJobAfterHandler(job), 3) << url;
        int size = 0;
        // No bytes are kept for a cancelled job, not even an empty buffer.
        EXPECT_EQ(mbtestJobData(job, &size), nullptr) << url;
    }
    // The version check's request is the engine's own, and inline data.
    EXPECT_EQ(Request("https://orva-launcher.example/api/releases/latest"), std::nullopt);
    EXPECT_EQ(Request("data:image/png;base64,AA=="), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Generations, PageSchemeRequestsOnEachGeneration, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param ? "Early" : "Current"); });

TEST_F(LauncherFixture, ListSkinsNamesTheLessFilesOfTheSkinFolderAsOnDisk)
{
    EXPECT_EQ(ListSkins(), "[]");
    // A folder whose name ends in .less must not be listed as a skin. The extension matches in
    // either letter case, and the name is given as the disk spells it.
    std::filesystem::create_directories(std::filesystem::path(ToWide(folder + "skin\\folder.less")));
    WriteBytes(folder + "skin\\Dark.LESS", "");
    WriteBytes(folder + "skin\\notes.txt", "");
    EXPECT_EQ(ListSkins(), "[\"Dark.LESS\"]");
    EXPECT_THAT(SkinFiles(), ::testing::ElementsAre("Dark.LESS"));
}

TEST_F(LauncherFixture, ReadFileBytesReadsAFileAnotherHandleWritesTo)
{
    const std::string path = folder + Gbk("图.png");
    WriteBytes(path, "picture");
    // While this handle has write access, another open succeeds only if it shares writing itself;
    // a reader that shares only reading would fail here.
    const HANDLE writer = CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const ByteArray bytes = ReadFileBytes(path);
    CloseHandle(writer);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "picture");
    EXPECT_TRUE(ReadFileBytes(folder + "missing.png").empty());
    // A folder's path reads as empty, just as a missing file does; callers cannot tell the two
    // apart by the result.
    EXPECT_TRUE(ReadFileBytes(folder).empty());
    EXPECT_EQ(CStringToText(nullptr), "");
}

}  // namespace
