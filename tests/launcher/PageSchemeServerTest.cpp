/*
 * Checks what the page scheme's server hands back for an address, and what it touches on the way.
 * The server reaches files, skins and icons through an effects interface; FakeEffects answers from
 * maps in memory and logs the calls, so a test can also prove that nothing was read or asked for.
 * The fixture joins the fake, a memory cache and the settings to one server, and its Serve gives
 * the bytes of an answer, or nothing when the address is left to the engine. Settings go in with
 * each request, so a test can change them between two calls. The icon tests run twice, with the
 * memory cache off and on.
 */
#include "launcher/PageSchemeServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

constexpr char kServedFolder[] = "C:\\Orva\\";

// Copies just the characters of the view, without a closing NUL, so an expected text and an answer
// have equal lengths.
ByteArray Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Files, embedded files and skins of a test, and a record of the icons asked for.
class FakeEffects : public PageSchemeEffects {
public:
    // An absent name gives nullopt, which differs from a file that is embedded but empty. Names
    // are looked up exactly, so the server has to bring them to the right letter case itself.
    std::optional<ByteArray> EmbeddedFile(std::string_view name) override
    {
        const auto found = embedded.find(std::string(name));
        if (found == embedded.end())
            return std::nullopt;
        return Bytes(found->second);
    }
    // A missing file reads as no bytes, the same as an empty one; the caller cannot tell the two
    // apart from this result.
    ByteArray ReadFileBytes(const std::string& path) override
    {
        // Logged before the lookup, so that an attempt to read a missing file shows up in the
        // record as well.
        reads.push_back(path);
        const auto found = files.find(path);
        return found == files.end() ? ByteArray{} : Bytes(found->second);
    }
    bool FileExists(const std::string& path) override
    {
        // Existence checks have their own log, since a refused address must not even cause a look
        // at the disk.
        checked.push_back(path);
        // A path listed in folders exists but has no content. Tests use this for a real folder and
        // also for a file that is there but cannot be read.
        return files.count(path) || folders.count(path);
    }
    std::vector<std::string> SkinFiles() override { return skins; }
    std::string ExpandItemPath(const std::string& text) override
    {
        // Replaces only a leading "%qd%", four characters long, and leaves the slashes as they
        // are: "%qd%/tools/a.exe" becomes "C:\Orva/tools/a.exe". Tests must therefore list the
        // file under that mixed spelling.
        return text.rfind("%qd%", 0) == 0 ? "C:\\Orva" + text.substr(4) : text;
    }
    // Logs the id and the spec and returns whatever result the test has chosen. It makes no file,
    // so a test that wants the icon to appear adds it to files itself.
    IconRequest RequestIconCache(const std::string& id, const std::string& spec) override
    {
        requested.push_back(id + " " + spec);
        return iconRequest;
    }
    // Puts the source into the returned bytes, so an answer shows which path the icon was taken
    // from.
    ByteArray GetIconPng(const std::string& source) override
    {
        extracted.push_back(source);
        return Bytes("png:" + source);
    }

    // Some names are absent on purpose: "set.html" and "images/search/run.png" have a route, but
    // no embedded file behind it. The library entry already ends in a separator, which lets a test
    // notice a second one.
    std::map<std::string, std::string> embedded{
        {"index.html", "<html>"},
        {"ui/main.less", "@colorText: #5a5a5a;"},
        {"ui/js/lib.js", "jquery\r\n\r\nless\r\n\r\n"},
        {"images/search/cmd.png", "cmd picture"},
        {"images/layout/loading.png", "GIF89a"},
        {"icons/computer.png", "computer picture"},
        {"icons/startup.png", "startup picture"},
        {"icons/transparent.png", "transparent pixel"},
        {"icons/web.png", "web picture"},
    };
    // Keyed by the exact path, so letter case and the kind of slash count, unlike on a Windows
    // disk. That is how a test sees which spelling the server used.
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    std::vector<std::string> skins;
    // Queued means that the icon will be made later; tests set Failed to reach the other branch.
    IconRequest iconRequest = IconRequest::Queued;
    // This log and the three after it keep the order of the calls and the repeats, which the
    // ElementsAre checks depend on.
    std::vector<std::string> reads;
    std::vector<std::string> checked;
    std::vector<std::string> requested;
    std::vector<std::string> extracted;
};

// GoogleTest builds a new fixture for each test, so the logs, the fake files and the cache start
// fresh, and no test sees what another one left.
class PageScheme : public ::testing::Test {
protected:
    // The cache must be created with its key and value types before the first request. The server
    // already holds its reference to it by now, because members are built before this body runs.
    PageScheme() { cache.Create(ItemType::Text, ItemType::ByteArray); }

    std::optional<ByteArray> Serve(std::string_view url)
    {
        std::optional<PageAnswer> answer = server.Serve(url, settings);
        // Keeps two outcomes apart that are easily confused: nullopt means that the address is
        // left to the engine, and an empty array that it was answered with no bytes. The content
        // type is dropped here; tests of the type call the server directly.
        return answer ? std::optional<ByteArray>(answer->bytes) : std::nullopt;
    }
    // Wrapped in an optional to match what Serve returns, so Text("") is equal to an empty answer
    // and not to nullopt.
    std::optional<ByteArray> Text(std::string_view text) { return Bytes(text); }
    std::optional<ByteArray> Cached(std::string_view key) const
    {
        const HashItemRef ref = HashItemRef::Text(key);
        // Asks before getting, so a key that is not there is reported as nullopt and not as an
        // empty value.
        if (cache.ContainsKey(ref) != 1)
            return std::nullopt;
        const std::string value = cache.Get(ref).bytes;
        return Bytes(value);
    }

    FakeEffects effects;
    TypedHashTable cache;
    ByteBuilder buffer;
    // Declared after the effects, the cache and the buffer because it is built from them: members
    // are initialised in the order of their declaration and destroyed in reverse.
    PageSchemeServer server{effects, cache, buffer};
    // Developer mode and the memory cache are both off, and no theme is set; a test switches on
    // what it needs. The token has to be the one written in the addresses.
    PageSchemeSettings settings{false, false, "", kServedFolder, "5eed"};
};

// The server adds "\r\n\r\n" after an embedded page file, so "<html>" is sent as "<html>\r\n\r\n".
TEST_F(PageScheme, EmbeddedPageFilesAreFollowedByTheSeparator)
{
    EXPECT_EQ(Serve("file:///orva:Index.html"), Text("<html>\r\n\r\n"));
    EXPECT_EQ(Serve("file:///orva:INDEX.HTML"), Text("<html>\r\n\r\n"));
    EXPECT_EQ(Serve("file:///orva:ui/main.less"), Text("@colorText: #5a5a5a;\r\n\r\n"));
    // The joined libraries carry a separator after each part already.
    EXPECT_EQ(Serve("file:///orva:ui/js/lib.js"), Text("jquery\r\n\r\nless\r\n\r\n"));
    // The engine would read a file address it is left, so one the scheme does not name, or
    // whose page file the build did not embed, is answered with nothing.
    EXPECT_EQ(Serve("file:///orva:Index.html?x"), Text(""));
    EXPECT_EQ(Serve("file:///orva:set.html"), Text(""));
    // An embedded file that is missing must not be looked for on disk instead.
    EXPECT_THAT(effects.reads, IsEmpty());
}

// Files from disk are sent as they are, without the separator that the embedded ones get.
TEST_F(PageScheme, DeveloperModeServesThePageFilesOfTheProgramFolderButKeepsTheLibrariesEmbedded)
{
    settings.debug = true;
    effects.files["C:\\Orva\\ui\\main.js"] = "local script";
    EXPECT_EQ(Serve("file:///orva:ui/main.js?1700000000000"), Text("local script"));
    EXPECT_EQ(Serve("file:///orva:ui/js/lib.js"), Text("jquery\r\n\r\nless\r\n\r\n"));
    // A missing file is answered with no bytes, not left to the engine.
    EXPECT_EQ(Serve("file:///orva:set.html"), Text(""));
    // The log shows that the library was not tried on disk at all, and that the missing page was
    // tried and found empty.
    EXPECT_THAT(effects.reads, ElementsAre("C:\\Orva\\ui\\main.js", "C:\\Orva\\ui\\set.html"));
}

// In Less, "@plugin" loads a JavaScript file, so a sheet that contains the word is replaced as a
// whole by a line break. The word is found in any letter case, and in themes as well as in page
// sheets; scripts are not searched for it.
TEST_F(PageScheme, StyleTextThatNamesAPluginIsAnsweredAsTheEmptySheet)
{
    settings.debug = true;
    settings.theme = "dark.less";
    effects.skins = {"dark.less"};
    effects.files["C:\\Orva\\skin\\dark.less"] = "@colorPrimary: #333;\n@PLUGIN \"steal\";\n";
    effects.files["C:\\Orva\\ui\\main.less"] = "@plugin \"x\"; @colorText: red;";
    effects.files["C:\\Orva\\ui\\main.js"] = "// @plugin is only a word in a script";
    EXPECT_EQ(Serve("file:///orva:skin/theme.less?1"), Text("\r\n"));
    EXPECT_EQ(Serve("file:///orva:ui/main.less"), Text("\r\n"));
    EXPECT_EQ(Serve("file:///orva:ui/main.js"), Text("// @plugin is only a word in a script"));
}

// The theme must be in the listing of the skin folder before its file is opened. "cfg.less" exists
// in the fake one folder up, so a name that climbed out would show as "secret". A name that is
// refused gives the line break of the empty sheet, while a listed file that cannot be read gives
// no bytes.
TEST_F(PageScheme, AThemeIsServedOnlyWhenTheSkinFolderListsIt)
{
    effects.files["C:\\Orva\\skin\\dark.less"] = "@colorPrimary: #333;";
    effects.files["C:\\Orva\\cfg.less"] = "secret";
    effects.skins = {"dark.less", "light.less"};
    EXPECT_EQ(Serve("file:///orva:skin/theme.less?1"), Text("\r\n"));
    settings.theme = "default.less";
    EXPECT_EQ(Serve("file:///orva:skin/theme.less?1"), Text("\r\n"));
    settings.theme = "dark.less";
    EXPECT_EQ(Serve("file:///orva:skin/theme.less?2"), Text("@colorPrimary: #333;"));
    settings.theme = "..\\cfg.less";
    EXPECT_EQ(Serve("file:///orva:skin/theme.less?3"), Text("\r\n"));
    settings.theme = "gone.less";
    EXPECT_EQ(Serve("file:///orva:skin/theme.less?4"), Text("\r\n"));
    // Listed, but gone before it was read.
    settings.theme = "light.less";
    EXPECT_EQ(Serve("file:///orva:skin/theme.less?5"), Text(""));
    // Of the settings tried, only the two listed names led to a read.
    EXPECT_THAT(effects.reads, ElementsAre("C:\\Orva\\skin\\dark.less", "C:\\Orva\\skin\\light.less"));
}

TEST_F(PageScheme, AThemeNamedInAnotherLetterCaseIsReadUnderItsListedName)
{
    effects.files["C:\\Orva\\skin\\Dark.less"] = "@colorPrimary: #333;";
    effects.skins = {"light.less", "Dark.less"};
    settings.theme = "dARK.LESS";
    EXPECT_EQ(Serve("file:///orva:skin/theme.less?1"), Text("@colorPrimary: #333;"));
    // The fake's files mind the letter case, so this passes only if the path is built from the
    // listed name, "Dark.less", and not from the setting.
    EXPECT_THAT(effects.reads, ElementsAre("C:\\Orva\\skin\\Dark.less"));
}

// Pictures are sent byte for byte: the separator that follows page files would alter the image
// data.
TEST_F(PageScheme, PicturesComeFromTheEmbeddedFiles)
{
    EXPECT_EQ(Serve("file:///images/SEARCH/cmd.png"), Text("cmd picture"));
    EXPECT_EQ(Serve("file:///images/layout/loading.png"), Text("GIF89a"));
    EXPECT_EQ(Serve("file:///images/search/CMD.png"), Text(""));
    EXPECT_EQ(Serve("file:///images/search/run.png"), Text(""));  // not in this build's fake
}

TEST_F(PageScheme, LocalPicturesAreReadAndEverythingElseThereGetsNoBytes)
{
    effects.files["C:\\Program Files\\A\\logo.png"] = "logo";
    effects.files["C:\\Orva\\cfg.ini"] = "secret";
    EXPECT_EQ(Serve("file:///$local/5eed/C:/Program%20Files/A/logo.png/"), Text("logo"));
    EXPECT_EQ(Serve("file:///$local/5eed/C:/Program%20Files/A/missing.png/"), Text(""));
    EXPECT_EQ(Serve("file:///$local/5eed/C:/Orva/cfg.ini/"), Text(""));
    EXPECT_EQ(Serve("file:///$local/5eed/C:/Orva/x/../cfg.ini/"), Text(""));
    // Both pictures were tried, the missing one too, but "cfg.ini" was turned down by its address
    // before any read, although the fake holds it.
    EXPECT_THAT(effects.reads, ElementsAre("C:\\Program Files\\A\\logo.png", "C:\\Program Files\\A\\missing.png"));
}

struct IconCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool memoryCache;
};

std::ostream& operator<<(std::ostream& out, const IconCase& c)
{
    return out << "memory cache " << c.name;
}

// Adds the parameter through WithParamInterface because PageScheme already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class ItemIcons : public PageScheme, public ::testing::WithParamInterface<IconCase> {
protected:
    // The parameter is available in a constructor because GoogleTest sets it before it builds the
    // fixture, and the base class has initialised settings by then.
    ItemIcons() { settings.memoryCache = GetParam().memoryCache; }
};

// A spec that starts with "$" names a built-in picture, spelled exactly: "$computer" is known,
// "$Computer" is not. An unknown one ends there with no bytes; even with a proper id like 1002 no
// icon is asked for.
TEST_P(ItemIcons, BuiltInItemsGetTheirPicturesAndUnknownOnesNoBytes)
{
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||0||$computer/"), Text("computer picture"));
    EXPECT_EQ(Serve("file:///cache/icon/5eed/||0||$altstartup/"), Text("startup picture"));
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k2||1002||$$x/"), Text(""));
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k3||0||$Computer/"), Text(""));
    EXPECT_THAT(effects.requested, IsEmpty());
}

// "URL:" with nothing after the "|" has no icon file, so the default picture is sent at once. With
// an icon file the request is made first, and the default picture steps in only when that fails.
TEST_P(ItemIcons, AWebItemWithoutAnIconGetsTheDefaultWebPicture)
{
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||URL:|/"), Text("web picture"));
    effects.iconRequest = IconRequest::Failed;
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k2||1002||URL:|C:/i/x.ico,0/"), Text("web picture"));
    EXPECT_THAT(effects.requested, ElementsAre("1002 URL:|C:/i/x.ico,0"));
}

// The id gives the name of the cache file, so 1001 is looked for at "C:\Orva\cache\icon\1001.png".
// The second address uses another key, so the memory cache cannot answer it, and the file that now
// exists must be found without a second request.
TEST_P(ItemIcons, AWebItemsIconFileIsAskedForAndServedFromItsCacheFileOnceMade)
{
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||URL:|C:/i/x.ico,0/"), Text(""));
    EXPECT_THAT(effects.requested, ElementsAre("1001 URL:|C:/i/x.ico,0"));
    effects.files["C:\\Orva\\cache\\icon\\1001.png"] = "made";
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k2||1001||URL:|C:/i/x.ico,0/"), Text("made"));
    EXPECT_EQ(effects.requested.size(), 1u);
}

// The source is checked before anything else is done for it, with an id and with id 0 alike, so no
// icon is asked for or extracted from a path that does not exist.
TEST_P(ItemIcons, AMissingSourceGetsTheTransparentPixel)
{
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||C:/gone/a.exe|/"), Text("transparent pixel"));
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||0||C:/gone/a.exe|/"), Text("transparent pixel"));
    EXPECT_THAT(effects.requested, IsEmpty());
    EXPECT_THAT(effects.extracted, IsEmpty());
}

TEST_P(ItemIcons, AFileItemIsServedFromItsCacheFileAskedForWhenMissing)
{
    effects.files["C:\\Orva/tools/a.exe"] = "program";
    effects.files["C:\\Orva\\cache\\icon\\1001.png"] = "cached picture";
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||%qd%/tools/a.exe|/"), Text("cached picture"));
    // A missing one is asked for, and its request answered with nothing until it is made.
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k2||1002||%qd%/tools/a.exe|/"), Text(""));
    // The request gets the expanded path with its "|" kept, not the "%qd%" of the address.
    EXPECT_THAT(effects.requested, ElementsAre("1002 C:\\Orva/tools/a.exe|"));
    effects.iconRequest = IconRequest::Failed;
    // Unlike a web item, a file item has no default picture to fall back on when the request
    // fails.
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k3||1003||%qd%/tools/a.exe|/"), Text(""));
}

// Id 0 has no cache file, so the icon is extracted on the spot, from the text before the "|". The
// same key is sent twice to show that the memory cache is neither asked nor filled, even when it
// is on.
TEST_P(ItemIcons, IdZeroExtractsTheIconEveryTimeWithoutAnyCache)
{
    effects.folders.insert("C:/Apps");
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||0||C:/Apps|/"), Text("png:C:/Apps"));
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||0||C:/Apps|/"), Text("png:C:/Apps"));
    EXPECT_THAT(effects.extracted, ElementsAre("C:/Apps", "C:/Apps"));
    EXPECT_EQ(cache.Count(), 0);
}

TEST_P(ItemIcons, AnItemIdNamesACacheFileOnlyWhenItIsAllDigits)
{
    effects.files["C:\\Orva/tools/a.exe"] = "program";
    // This is the path that joining the id to the cache folder would give, so the answer would be
    // "outside" if the id were used unchecked.
    effects.files["C:\\Orva\\cache\\icon\\..\\..\\cfg.ini.png"] = "outside";
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||..%5C..%5Ccfg.ini||%qd%/tools/a.exe|/"), Text(""));
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k2||-1||%qd%/tools/a.exe|/"), Text(""));
    // The id is empty here, which also names no cache file, so the web item gets the default
    // picture without a request.
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k3||||URL:|C:/i/x.ico,0/"), Text("web picture"));
    EXPECT_THAT(effects.requested, IsEmpty());
    EXPECT_THAT(effects.reads, IsEmpty());
}

// The names end in "MemoryCacheOff" and "MemoryCacheOn", so a failure tells which of the two runs
// it came from.
INSTANTIATE_TEST_SUITE_P(MemoryCache, ItemIcons,
                         ::testing::Values(IconCase{"Off", false}, IconCase{"On", true}),
                         [](const auto& info) { return std::string("MemoryCache") + info.param.name; });

TEST_F(PageScheme, TheMemoryCacheAnswersARepeatedKeyWithoutTheDisk)
{
    settings.memoryCache = true;
    effects.files["C:\\Apps\\a.exe"] = "program";
    effects.files["C:\\Orva\\cache\\icon\\1001.png"] = "cached picture";
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||C:\\Apps\\a.exe|/"), Text("cached picture"));
    // With the cache file gone, only the copy kept under "k1" can still give the picture.
    effects.files.erase("C:\\Orva\\cache\\icon\\1001.png");
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||C:\\Apps\\a.exe|/"), Text("cached picture"));
    EXPECT_THAT(effects.reads, ElementsAre("C:\\Orva\\cache\\icon\\1001.png"));
    EXPECT_THAT(Cached("k1"), Optional(Bytes("cached picture")));
    // A missing source stops before the cache, and is not kept.
    effects.files.erase("C:\\Apps\\a.exe");
    // The source is checked before the memory cache is asked, so a deleted program loses its
    // picture even though "k1" is still kept.
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||C:\\Apps\\a.exe|/"), Text("transparent pixel"));
    // The one entry is the picture kept earlier; the transparent pixel neither replaced it nor
    // added another.
    EXPECT_EQ(cache.Count(), 1);
}

TEST_F(PageScheme, TheMemoryCacheKeepsNothingWhileItIsOff)
{
    effects.files["C:\\Apps\\a.exe"] = "program";
    effects.files["C:\\Orva\\cache\\icon\\1001.png"] = "cached picture";
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||C:\\Apps\\a.exe|/"), Text("cached picture"));
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||C:\\Apps\\a.exe|/"), Text("cached picture"));
    // Two requests for the same key, two reads: each one went back to the cache file.
    EXPECT_EQ(effects.reads.size(), 2u);
    EXPECT_EQ(cache.Count(), 0);
}

TEST_F(PageScheme, AnUnreadableCacheFileIsMadeAgainAndNotKeptInTheMemoryCache)
{
    settings.memoryCache = true;
    effects.files["C:\\Apps\\a.exe"] = "program";
    effects.folders.insert("C:\\Orva\\cache\\icon\\1001.png");  // exists, reads as nothing
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||1001||C:\\Apps\\a.exe|/"), Text(""));
    // The file exists, but reading it gives no bytes, so the icon is asked for again. Keeping the
    // empty result under "k1" would hide the icon once it is made.
    EXPECT_THAT(effects.requested, ElementsAre("1001 C:\\Apps\\a.exe|"));
    EXPECT_EQ(Cached("k1"), std::nullopt);
}

// What a style sheet can write: no token, or another. Nothing is looked at, read, extracted or
// made, whatever the address names, with the memory cache on or off.
TEST_F(PageScheme, IconAndLocalPictureAddressesWithoutTheRunsTokenTouchNothing)
{
    // The files behind the addresses do exist in the fake, so a request that got past the token
    // check would show in the answer or in a log.
    effects.files["Z:\\probe.exe"] = "program";
    effects.files["C:\\x\\a.png"] = "picture";
    for (const bool memoryCache : {false, true}) {
        settings.memoryCache = memoryCache;
        for (const char* url : {"file:///cache/icon/k1||4242||Z:/probe.exe/", "file:///cache/icon/k2||0||//host/share/a.exe/",
                                "file:///cache/icon/k3||0||$computer/", "file:///cache/icon/5eee/k4||4243||Z:/probe.exe/",
                                "file:///cache/icon/5EED/k5||0||Z:/probe.exe/", "file:///cache/icon/5eed5eed/k6||0||Z:/probe.exe/",
                                "file:///$local/C:/x/a.png/", "file:///$local/5eee/C:/x/a.png/", "file://host/share/a.png",
                                "file:////host/share/a.png"}) {
            EXPECT_EQ(Serve(url), Text("")) << url;
        }
    }
    EXPECT_THAT(effects.checked, IsEmpty());
    EXPECT_THAT(effects.reads, IsEmpty());
    EXPECT_THAT(effects.extracted, IsEmpty());
    EXPECT_THAT(effects.requested, IsEmpty());
    EXPECT_EQ(cache.Count(), 0);
    // With the token the same addresses are the pages' own.
    EXPECT_EQ(Serve("file:///$local/5eed/C:/x/a.png/"), Text("picture"));
    // The same key and spec as in the loop, now with the token, to show that the token alone made
    // the difference.
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k3||0||$computer/"), Text("computer picture"));
}

// Each answer carries its route's type (AnswerContentType), whatever the bytes are.
TEST_F(PageScheme, AnswersCarryTheTypesOfTheirRoutes)
{
    // Script text under a picture's name: the type must come from the route and not from a look at
    // the bytes.
    effects.files["C:\\x\\evil.png"] = "window.ran = 1;";
    const auto type = [&](std::string_view url) {
        const std::optional<PageAnswer> answer = server.Serve(url, settings);
        // A text no real type can equal, so an address wrongly left to the engine fails the
        // comparison with a readable message.
        return answer ? std::string(answer->type) : "<left to the engine>";
    };
    EXPECT_EQ(type("file:///orva:Index.html"), "text/html");
    EXPECT_EQ(type("file:///orva:ui/js/lib.js"), "text/javascript");
    EXPECT_EQ(type("file:///orva:skin/theme.less?1"), "text/plain");
    EXPECT_EQ(type("file:///images/layout/loading.png"), "image/gif");
    EXPECT_EQ(type("file:///cache/icon/5eed/k||0||C:/gone.exe/"), "image/png");
    EXPECT_EQ(type("file:///$local/5eed/C:/x/evil.png/"), "image/png");
    EXPECT_EQ(type("file:///$local/C:/x/evil.png/"), "application/octet-stream");
}

TEST_F(PageScheme, DeveloperModesPageFilesCarryTheirTypes)
{
    settings.debug = true;
    effects.files["C:\\Orva\\ui\\main.js"] = "local script";
    // The answer is dereferenced without a check, which relies on developer mode answering page
    // files even when they are missing, as the next two are.
    EXPECT_EQ(server.Serve("file:///orva:ui/main.js?1", settings)->type, "text/javascript");
    EXPECT_EQ(server.Serve("file:///orva:set.html", settings)->type, "text/html");
    EXPECT_EQ(server.Serve("file:///orva:ui/set.less", settings)->type, "text/plain");
}

// Only addresses the engine may load itself are left to it: no file and no host but the release
// service from the version check's page.
TEST_F(PageScheme, NoFileAndNoOtherHostIsLeftToTheEngine)
{
    // Two parts where three are needed, and below it four: both are refused before the built-in
    // picture is looked up.
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||$computer/"), Text(""));
    EXPECT_EQ(Serve("file:///cache/icon/5eed/k1||0||$computer/||x"), Text(""));
    EXPECT_EQ(Serve("file:///somewhere/else.png"), Text(""));
    EXPECT_EQ(Serve("https://orva-launcher.example/api/releases/latest"), Text(""));
    // A data address names neither a file nor a host, so the engine may handle it by itself.
    EXPECT_EQ(Serve("data:image/png;base64,AA=="), std::nullopt);
    // Opens the release service only: the same https address is now left to the engine, while
    // another host still gets an empty answer.
    settings.asksReleaseService = true;
    EXPECT_EQ(Serve("https://orva-launcher.example/api/releases/latest"), std::nullopt);
    EXPECT_EQ(Serve("https://127.0.0.1/x.png"), Text(""));
    EXPECT_THAT(effects.reads, IsEmpty());
}

}  // namespace
