/*
 * Runs addresses through the page scheme's decision functions and compares the answers with tables
 * of expected results. A routing row goes through RoutePageRequest, and Describe turns the
 * returned variant into one line of text that can be compared with the row's. Two more sets of
 * tables check the content type that AnswerContentType derives from a route, and the program page
 * that PageOfAddress recognises in an address. The tests create none of the files they name, so
 * the expectations rest on the address and the settings alone. Single tests at the end cover
 * character encodings, escapes and requests to hosts, which need longer set-ups.
 */
#include "../app/TestText.h"
#include "launcher/PageSchemeRoute.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr char kFolder[] = "C:\\Orva\\";
// The run's token, expected as a whole path part right after "cache/icon/" or "$local/". Its
// letters are lower case so that a row with "5EED" can show that the comparison minds the case.
constexpr char kToken[] = "5eed";

// One line per decision, so that a table can name what it expects.
std::string Describe(const PageRoute& route)
{
    // One overload for each kind of route: std::visit does not compile if an alternative has no
    // overload to take it, so a new kind of route must get its line here. Each line starts
    // differently, so two kinds that carry the same text, such as an embedded page file and an
    // embedded picture, cannot pass for each other.
    struct {
        std::string operator()(const LeaveToEngine&) const { return "engine"; }
        // An answer without bytes, which is still an answer; "engine" above means that the program
        // gives none and the engine loads the address itself.
        std::string operator()(const EmptyAnswer&) const { return "empty"; }
        // Kept apart from "empty" because the server answers this one with a line break, not with
        // zero bytes.
        std::string operator()(const EmptySheet&) const { return "empty sheet"; }
        std::string operator()(const EmbeddedPageFile& file) const { return "embedded " + file.key; }
        std::string operator()(const LocalPageFile& file) const { return "page file " + file.path; }
        std::string operator()(const ThemeFile& theme) const { return "theme " + theme.name; }
        std::string operator()(const ItemIconRequest& icon) const
        {
            // The brackets make empty parts visible: an address of "||||/" after the token reads
            // "icon [] [] []", which is a request and not a refusal.
            return "icon [" + icon.key + "] [" + icon.id + "] [" + icon.spec + "]";
        }
        std::string operator()(const EmbeddedPicture& picture) const { return "picture " + picture.name; }
        std::string operator()(const LocalPicture& picture) const { return "local " + picture.path; }
    } describe;
    return std::visit(describe, route);
}

// The last two fields have defaults, so a plain row gives only the address and the result. A row
// that sets the theme must spell out debug before it, because the values are taken in order.
struct RouteCase {
    // A C string ends at its first NUL, so a row can carry a NUL only as an escape, such as "%00".
    const char* url;
    const char* expected;
    bool debug = false;
    const char* theme = "";
};

// GoogleTest prints a failing row through this operator, which it finds because it stands in the
// same namespace as RouteCase. The mode and the theme are printed too, since the same address is
// expected to give different routes under different settings.
std::ostream& operator<<(std::ostream& out, const RouteCase& c)
{
    return out << c.url << (c.debug ? " (debug)" : "") << " theme '" << c.theme << "'";
}

// Holds no state of its own: a row brings everything that varies, and the folder and the token are
// the constants above.
class PageRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PageRouting, DecidesWhatAnswersTheAddress)
{
    const RouteCase& c = GetParam();
    // Describe returns a std::string, so the comparison with the row's C string is by content, not
    // by pointer.
    EXPECT_EQ(Describe(RoutePageRequest(c.url, {c.debug, kFolder, c.theme, kToken})), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PageFiles, PageRouting,
    ::testing::Values(RouteCase{"file:///orva:Index.html", "embedded index.html"},
                      RouteCase{"FILE:///orva:INDEX.HTML", "embedded index.html"},
                      RouteCase{"file:///orva:ui/js/lib.js", "embedded ui/js/lib.js"},
                      RouteCase{"file:///orva:set.html", "embedded set.html"},
                      RouteCase{"file:///orva:UI/Set.Less", "embedded ui/set.less"},
                      RouteCase{"orva:set.html", "embedded set.html"},
                      // The pages' own "file:orva:" form, as written and as joined to the page.
                      RouteCase{"file:orva:ui/main.js", "embedded ui/main.js"},
                      RouteCase{"file:///file:orva:ui/main.less", "embedded ui/main.less"},
                      RouteCase{"file:///file:orva:skin/theme.less?1", "empty sheet"},
                      // A query string makes it another path, which is not embedded.
                      RouteCase{"file:///orva:Index.html?x", "empty"},
                      RouteCase{"file:///orva:ui/main.js?x", "empty"},
                      RouteCase{"file:///orva:ui/other.js", "empty"},
                      RouteCase{"file:///orva:", "empty"},
                      // The scheme anywhere in the address: the engine puts a folder before it
                      // when it loads a page or joins a page's file to the page's address.
                      RouteCase{"file:///C:/Orva/orva:ui/main.js", "embedded ui/main.js"},
                      RouteCase{"file:///C:/Orva/orva:set.html", "embedded set.html"},
                      RouteCase{"C:\\Orva\\orva:Index.html", "embedded index.html"},
                      RouteCase{"file:///x/orva:index.html", "embedded index.html"},
                      RouteCase{"https://example.com/orva:index.html", "embedded index.html"},
                      RouteCase{"file:///x/file:orva:index.html", "embedded index.html"},
                      RouteCase{"file:///file:file:orva:index.html", "embedded index.html"},
                      // Its first occurrence, in its own spelling.
                      RouteCase{"file:///x/orva:orva:index.html", "empty"},
                      RouteCase{"file:///ORVA:index.html", "empty"}));

// Here the spelling counts: "Index.html" goes to the file on disk, but "index.html" falls back to
// the embedded copy. A query is dropped, so "ui/main.js?1700000000000" still finds main.js, though
// the same kind of address is refused outside this mode. The two pages have no folder in their
// address, yet both are taken from "ui" on disk, and "/" becomes "\" in the path. The joined
// libraries stay embedded.
INSTANTIATE_TEST_SUITE_P(
    DeveloperMode, PageRouting,
    ::testing::Values(RouteCase{"file:///orva:Index.html", "page file C:\\Orva\\ui\\index.html", true},
                      RouteCase{"file:///orva:index.html", "embedded index.html", true},
                      RouteCase{"file:///orva:ui/main.js?1700000000000", "page file C:\\Orva\\ui\\main.js", true},
                      RouteCase{"file:///orva:ui/main.less", "page file C:\\Orva\\ui\\main.less", true},
                      RouteCase{"file:///orva:set.html", "page file C:\\Orva\\ui\\set.html", true},
                      RouteCase{"file:///orva:ui/set.less", "page file C:\\Orva\\ui\\set.less", true},
                      RouteCase{"file:///orva:ui/set.js", "page file C:\\Orva\\ui\\set.js", true},
                      RouteCase{"file:///orva:ui/js/lib.js", "embedded ui/js/lib.js", true}));

// What follows "skin/" does not matter: the file comes from the theme setting, not from the
// address. The setting must be a bare name ending in ".less", in any letter case, and keeps its
// own spelling in the route. No theme, "Default.less", another extension, or a name with a
// separator or a drive colon gives the empty sheet, so a setting like "..\cfg.less" cannot lead
// out of the skin folder.
INSTANTIATE_TEST_SUITE_P(
    Themes, PageRouting,
    ::testing::Values(RouteCase{"file:///orva:skin/theme.less?1700000000000", "empty sheet"},
                      RouteCase{"file:///orva:SKIN/x", "empty sheet", false, "Default.less"},
                      RouteCase{"file:///orva:skin/theme.less?1", "theme dark.less", false, "dark.less"},
                      RouteCase{"file:///orva:skin/whatever", "theme Dark.LESS", false, "Dark.LESS"},
                      RouteCase{"file:///orva:skin/theme.less", "empty sheet", false, "dark.css"},
                      RouteCase{"file:///orva:skin/theme.less", "empty sheet", false, "..\\cfg.less"},
                      RouteCase{"file:///orva:skin/theme.less", "empty sheet", false, "sub/dark.less"},
                      RouteCase{"file:///orva:skin/theme.less", "empty sheet", false, "C:dark.less"}));

// After the token come a key, an id and a spec, split at "||", with one "/" as the end mark.
// Escapes are decoded in a single pass: in "a%2541%23%46exe" the "%25" gives "%", the "41" after
// it stays, "%23" gives "#" and "%46" gives ".", so the result is "a%41#.exe". A "%" that starts
// no escape, as in "%qd%", is kept. For the count of parts, "||||" leaves two because the empty
// end is dropped and is refused, while "||||/" has "/" as its third and is taken.
INSTANTIATE_TEST_SUITE_P(
    ItemIcons, PageRouting,
    ::testing::Values(RouteCase{"file:///cache/icon/5eed/k1||1001||C:/Apps/a.exe|/", "icon [k1] [1001] [C:/Apps/a.exe|]"},
                      RouteCase{"file:///CACHE/ICON/5eed/||0||$computer/", "icon [] [0] [$computer]"},
                      RouteCase{"file:///cache/icon/5eed/k||0||C:/a%46b/c%23d.exe|/", "icon [k] [0] [C:/a.b/c#d.exe|]"},
                      RouteCase{"file:///cache/icon/5eed/k||0||URL:|/", "icon [k] [0] [URL:|]"},
                      // What the page writes for a path holding "%" (escaped, its dots as "%46"):
                      // the path itself, no escape of it decoded.
                      RouteCase{"file:///cache/icon/5eed/k||1007||C:/%25DB2HOME%25/a%2541%23%46exe|D:/%252546%46ico,0/",
                                "icon [k] [1007] [C:/%DB2HOME%/a%41#.exe|D:/%2546.ico,0]"},
                      // The same address as an engine that escapes "|" sends it.
                      RouteCase{"file:///cache/icon/5eed/k1%7C%7C1001%7C%7CC:/Apps/a.exe%7C/", "icon [k1] [1001] [C:/Apps/a.exe|]"},
                      RouteCase{"file:///cache/icon/5eed/k%7c%7c0%7c%7c%qd%/a%20b.exe%7CD:/i.ico/", "icon [k] [0] [%qd%/a b.exe|D:/i.ico]"},
                      // Only one "/" is the page's end mark.
                      RouteCase{"file:///cache/icon/5eed/k||0||C:/x//", "icon [k] [0] [C:/x/]"},
                      // An empty text after the last separator is no part; empty parts between count.
                      RouteCase{"file:///cache/icon/5eed/k||0||C:/a.exe/||", "icon [k] [0] [C:/a.exe]"},
                      RouteCase{"file:///cache/icon/5eed/||||", "empty"},
                      RouteCase{"file:///cache/icon/5eed/||||/", "icon [] [] []"},
                      RouteCase{"file:///cache/icon/5eed/k||C:/a.exe/", "empty"},
                      RouteCase{"file:///cache/icon/5eed/k||0||C:/a.exe||x/", "empty"},
                      RouteCase{"file:///cache/icon/5eed/", "empty"}));

// The folder's name is accepted in any letter case, but the file's name only as spelled:
// "SEARCH/cmd.png" is found and "search/CMD.png" is not. A picture belongs to its own folder, so
// "loading.png" is known under "layout" and not under "set". The path is compared as it stands,
// with no query removed and no ".." resolved, which is why "search/../set/logo.png" is refused
// although its target exists.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PageRouting,
    ::testing::Values(RouteCase{"file:///images/search/cmd.png", "picture images/search/cmd.png"},
                      RouteCase{"file:///images/SEARCH/cmd.png", "picture images/search/cmd.png"},
                      RouteCase{"file:///Images/search/@duckduckgo.png", "picture images/search/@duckduckgo.png"},
                      RouteCase{"file:///images/layout/loading.png", "picture images/layout/loading.png"},
                      RouteCase{"file:///images/Layout/logo.png", "picture images/layout/logo.png"},
                      RouteCase{"file:///images/set/logo.png", "picture images/set/logo.png"},
                      RouteCase{"file:///images/search/CMD.png", "empty"},
                      RouteCase{"file:///images/search/cmd.png?x", "empty"},
                      RouteCase{"file:///images/set/loading.png", "empty"},
                      RouteCase{"file:///images/search/../set/logo.png", "empty"}));

// The text between the token and the closing "/" is decoded first and checked afterwards, so
// "%2E%2E" is refused just as ".." is, and "%00" just as a NUL would be. Without the closing "/"
// there is no picture. The extension may be in any letter case and must be the last one: "a.JPEG"
// passes, "a.png.txt" does not. Device names are refused even with a picture's extension, and so
// is a second colon, which on NTFS names a stream inside another file. "%25qd%25" becomes "%qd%"
// and is not expanded here.
INSTANTIATE_TEST_SUITE_P(
    LocalPictures, PageRouting,
    ::testing::Values(
        RouteCase{"file:///$local/5eed/C:/Program%20Files/WindowsApps/A_1.0/Assets/Logo.png/",
                  "local C:\\Program Files\\WindowsApps\\A_1.0\\Assets\\Logo.png"},
        RouteCase{"file:///$LOCAL/5eed/d:/pics/a.JPEG/", "local d:\\pics\\a.JPEG"},
        RouteCase{"file:///$local/5eed/C:\\x\\a.webp/", "local C:\\x\\a.webp"},
        RouteCase{"file:///$local/5eed/C:/x/%25qd%25.svg/", "local C:\\x\\%qd%.svg"},
        // Only pictures, only at absolute paths on a local drive.
        RouteCase{"file:///$local/5eed/C:/Orva/cfg.ini/", "empty"},
        RouteCase{"file:///$local/5eed/C:/Orva/JDB.json/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/a.png.txt/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/a.png", "empty"},
        RouteCase{"file:///$local/5eed/x/a.png/", "empty"},
        RouteCase{"file:///$local/5eed/C:a.png/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/../Orva/a.png/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/%2E%2E/a.png/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/./a.png/", "empty"},
        RouteCase{"file:///$local/5eed///server/share/a.png/", "empty"},
        RouteCase{"file:///$local/5eed/\\\\?\\C:\\a.png/", "empty"},
        RouteCase{"file:///$local/5eed/\\\\.\\pipe\\a.png/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/CON.png/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/com1.gif/", "empty"},
        RouteCase{"file:///$local/5eed/C:/secret.txt:s.png/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/a.png%00.txt/", "empty"},
        RouteCase{"file:///$local/5eed/C:/x/a?.png/", "empty"},
        RouteCase{"file:///$local/5eed/", "empty"},
        RouteCase{"file:///$local", "empty"},
        RouteCase{"file:///other/a.png", "empty"}));

// What a style sheet can write, knowing no token: nothing answers it but an empty answer, which
// leaves the engine nothing to open either.
INSTANTIATE_TEST_SUITE_P(
    WithoutTheToken, PageRouting,
    ::testing::Values(RouteCase{"file:///cache/icon/k1||4242||Z:/probe.exe/", "empty"},
                      RouteCase{"file:///cache/icon/k2||0||//host/share/a.exe/", "empty"},
                      RouteCase{"file:///cache/icon/||0||$computer/", "empty"},
                      RouteCase{"file:///cache/icon/5eee/k||0||C:/a.exe/", "empty"},
                      RouteCase{"file:///cache/icon/5EED/k||0||C:/a.exe/", "empty"},
                      RouteCase{"file:///cache/icon/5eed5eed/k||0||C:/a.exe/", "empty"},
                      RouteCase{"file:///cache/icon/5eed||0||C:/a.exe/", "empty"},
                      RouteCase{"file:///cache/icon/5eed", "empty"},
                      RouteCase{"file:///$local/C:/x/a.png/", "empty"},
                      RouteCase{"file:///$local/5eee/C:/x/a.png/", "empty"},
                      RouteCase{"file:///$local//5eed/C:/x/a.png/", "empty"}));

// Addresses of network paths are answered, never left to the engine, which would look up the
// host.
INSTANTIATE_TEST_SUITE_P(
    NetworkPaths, PageRouting,
    ::testing::Values(RouteCase{"file://host/share/a.png", "empty"}, RouteCase{"FILE://host/share/a.png", "empty"},
                      RouteCase{"file:////host/share/a.png", "empty"}, RouteCase{"file://///host/share/a.png", "empty"},
                      RouteCase{"file:///\\\\host\\share\\a.png", "empty"},
                      RouteCase{"file:\\\\host\\share\\a.png", "empty"},
                      RouteCase{"file:///%5C%5Chost/share/a.png", "empty"},
                      RouteCase{"file:%2F%2Fhost/share/a.png", "empty"},
                      RouteCase{"file://host/orva:index.html", "empty"},
                      RouteCase{"file:///orva:Index.html", "embedded index.html"}));

// The engine reads any local file it is left, its checks off: a file address the scheme does not
// serve is answered with nothing, the scheme's path in a query or after a folder too.
INSTANTIATE_TEST_SUITE_P(
    LocalFiles, PageRouting,
    ::testing::Values(RouteCase{"file:///C:/x/a.png", "empty"}, RouteCase{"file:/C:/x/a.png", "empty"},
                      RouteCase{"FILE:///C:/Orva/cfg.ini", "empty"}, RouteCase{"file:///etc/passwd", "empty"},
                      RouteCase{"file:///C:/Users/u/secret.txt?orva:x", "empty"},
                      RouteCase{"file:///C:/Orva/orva:../cfg.ini", "empty"},
                      RouteCase{"file:///C:/Orva/orva:ui/main.js", "embedded ui/main.js"}));

// One address and the content type its answer must carry. There is no theme field, because the
// test below gives one theme to all rows.
struct TypeCase {
    const char* url;
    const char* type;
    bool debug = false;
};

// Prints the address and the mode for a failing row; the types are already shown by the failed
// comparison.
std::ostream& operator<<(std::ostream& out, const TypeCase& c)
{
    return out << c.url << (c.debug ? " (debug)" : "");
}

class AnswerTypes : public ::testing::TestWithParam<TypeCase> {};

// The type is worked out from the route alone, before anything has been read, so it cannot depend
// on what a file turns out to hold.
TEST_P(AnswerTypes, AreThoseOfWhatAnswersTheAddress)
{
    const TypeCase& c = GetParam();
    // The theme is set so that the "skin/" row yields a theme file and not the empty sheet.
    EXPECT_EQ(AnswerContentType(RoutePageRequest(c.url, {c.debug, kFolder, "dark.less", kToken})), c.type);
}

// Style sheets are sent as plain text. An embedded picture's type need not follow its name:
// "loading.png" is sent as a GIF. A local picture's type does follow its extension, in any letter
// case, so "a.PNG" is "image/png". An address that is refused gets "application/octet-stream"
// whatever it ends in, so "a.js" behind "$local" is not labelled as a script, unlike "ui/main.js".
INSTANTIATE_TEST_SUITE_P(
    PageScheme, AnswerTypes,
    ::testing::Values(TypeCase{"file:///orva:Index.html", "text/html"}, TypeCase{"file:///orva:set.html", "text/html"},
                      TypeCase{"file:///orva:ui/main.js", "text/javascript"},
                      TypeCase{"file:///orva:ui/set.js", "text/javascript"},
                      TypeCase{"file:///orva:ui/js/lib.js", "text/javascript"},
                      TypeCase{"file:///orva:ui/set.less", "text/plain"},
                      TypeCase{"file:///orva:skin/theme.less?1", "text/plain"},
                      TypeCase{"file:///orva:Index.html", "text/html", true},
                      TypeCase{"file:///orva:ui/main.js?1", "text/javascript", true},
                      TypeCase{"file:///orva:ui/main.less?1", "text/plain", true},
                      TypeCase{"file:///cache/icon/5eed/k||0||C:/a.exe|/", "image/png"},
                      TypeCase{"file:///images/set/logo.png", "image/png"},
                      TypeCase{"file:///images/layout/loading.png", "image/gif"},
                      TypeCase{"file:///$local/5eed/C:/x/a.PNG/", "image/png"},
                      TypeCase{"file:///$local/5eed/C:/x/a.jpg/", "image/jpeg"},
                      TypeCase{"file:///$local/5eed/C:/x/a.gif/", "image/gif"},
                      TypeCase{"file:///$local/5eed/C:/x/a.bmp/", "image/bmp"},
                      TypeCase{"file:///$local/5eed/C:/x/a.ico/", "image/x-icon"},
                      TypeCase{"file:///$local/5eed/C:/x/a.svg/", "image/svg+xml"},
                      TypeCase{"file:///$local/5eed/C:/x/a.webp/", "image/webp"},
                      TypeCase{"file:///$local/5eed/C:/x/a.js/", "application/octet-stream"},
                      TypeCase{"file://host/x.js", "application/octet-stream"}));

// An address and the page it must be recognised as; ProgramPage::None stands for everything that
// is not exactly one of the program's pages.
struct PageCase {
    const char* url;
    ProgramPage page;
};

// Only the address is printed, as these rows have no mode or theme that could tell two of them
// apart.
std::ostream& operator<<(std::ostream& out, const PageCase& c)
{
    return out << c.url;
}

// Separate from PageRouting because PageOfAddress is a stricter question than routing: it asks
// whether an address is one of the pages, not what would answer it.
class PageAddresses : public ::testing::TestWithParam<PageCase> {};

// The program's folder and the current directory, as the engine may put them before a page.
constexpr PageFolders kPageFolders{"C:\\Orva\\", "D:\\Work \u4e2d\\"};

TEST_P(PageAddresses, NameOnlyTheProgramsPagesInTheEnginesForms)
{
    // Both folders are passed for every row, so each row is tried against the program's folder and
    // the current directory alike.
    EXPECT_EQ(PageOfAddress(GetParam().url, kPageFolders), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageAddresses,
    ::testing::Values(PageCase{"file:///orva:Index.html", ProgramPage::Panel},
                      PageCase{"FILE:///orva:INDEX.HTML", ProgramPage::Panel},
                      PageCase{"orva:Index.html", ProgramPage::Panel},
                      PageCase{"file:///file:orva:index.html", ProgramPage::Panel},
                      PageCase{"file:///orva:set.html", ProgramPage::Settings},
                      PageCase{"orva:Set.html", ProgramPage::Settings},
                      // Other files of the scheme, and the pages with more after their names.
                      PageCase{"file:///orva:ui/main.js", ProgramPage::None},
                      PageCase{"file:///orva:skin/theme.less", ProgramPage::None},
                      PageCase{"file:///orva:Index.html?x", ProgramPage::None},
                      PageCase{"file:///orva:Index.html#top", ProgramPage::None},
                      PageCase{"file:///orva:index.html/", ProgramPage::None},
                      PageCase{"file:///orva:", ProgramPage::None},
                      PageCase{"", ProgramPage::None},
                      // A load's text with a folder before the name, and the address made of it.
                      PageCase{"C:\\Orva\\orva:set.html", ProgramPage::Settings},
                      PageCase{"c:\\orva\\orva:Index.html", ProgramPage::Panel},
                      PageCase{"file:///C:/Orva/orva:set.html", ProgramPage::Settings},
                      PageCase{"file:///D:/Work%20%E4%B8%AD/orva:Index.html", ProgramPage::Panel},
                      PageCase{"D:\\Work \u4e2d\\orva:index.html", ProgramPage::Panel},
                      PageCase{"file:///C:/Orva/orva:set.html?x", ProgramPage::None},
                      PageCase{"file:///C:/Orva/orva:set.html%3Fx", ProgramPage::None},
                      PageCase{"file:///C:/Orva/x/orva:set.html", ProgramPage::None},
                      PageCase{"file:///C:/Orva/x/../orva:set.html", ProgramPage::None},
                      PageCase{"file:///C:/Other/orva:set.html", ProgramPage::None},
                      PageCase{"C:\\Other\\orva:Index.html", ProgramPage::None},
                      PageCase{"file:///C:/Orva/orva:ui/set.js", ProgramPage::None},
                      PageCase{"http://127.0.0.1:1/C:/Orva/orva:set.html", ProgramPage::None},
                      PageCase{"blob:file:///C:/Orva/orva:set.html", ProgramPage::None},
                      PageCase{"data:text/html,file:///orva:Index.html", ProgramPage::None},
                      // The scheme only at the address's start or after a folder, and in its own
                      // spelling.
                      PageCase{"file:///ORVA:index.html", ProgramPage::None},
                      PageCase{"file:///x/orva:index.html", ProgramPage::None},
                      PageCase{"http://127.0.0.1:1/orva:index.html", ProgramPage::None},
                      PageCase{"javascript:'orva:index.html'", ProgramPage::None},
                      // Addresses of other pages.
                      PageCase{"http://127.0.0.1:1/x.html", ProgramPage::None},
                      PageCase{"file:///C:/x.html", ProgramPage::None},
                      PageCase{"about:blank", ProgramPage::None},
                      PageCase{"javascript:sendMessage('cmd','open','x')", ProgramPage::None},
                      PageCase{"file:///cache/icon/5eed/k||0||C:/index.html/", ProgramPage::None}));

// A plain test may share the suite name with the tables, because those run under names with a
// prefix, such as "PageFiles/PageRouting". The addresses are UTF-8, while the routes carry their
// paths in code page 936, so the expected texts go through Gbk.
TEST(PageRouting, AddressPartsArriveWholeWithSpacesAndChineseCharacters)
{
    // The engine may write non-ASCII characters as themselves or as UTF-8 escapes.
    const std::string expected = "local " + Gbk("C:\\图 片\\标.png");
    // Three escapes make one character here: "%E5%9B%BE" is a single Chinese character in UTF-8,
    // so the bytes must be gathered before they are converted.
    EXPECT_EQ(Describe(RoutePageRequest("file:///$local/5eed/C:/%E5%9B%BE%20%E7%89%87/%E6%A0%87.png/", {false, kFolder, "", kToken})),
              expected);
    EXPECT_EQ(Describe(RoutePageRequest("file:///$local/5eed/C:/图 片/标.png/", {false, kFolder, "", kToken})), expected);
    // The "|" and "," of the spec stay in their places through the conversion, which the later
    // split into source and icon file relies on.
    EXPECT_EQ(Describe(RoutePageRequest("file:///cache/icon/5eed/k||1001||D:/%E5%B7%A5%E5%85%B7/a.exe|D:/i.ico,0/",
                                        {false, kFolder, "", kToken})),
              "icon [k] [1001] [" + Gbk("D:/工具/a.exe|D:/i.ico,0") + "]");
}

// Covers the "~" form of the escapes. It has to give the same parts as the "%" form in the tables
// above, except that a dot is written here with its own code, "~2E", and not as "%46".
TEST(PageRouting, AddressesThePagesWriteReadTheSameWhetherOrNotTheEngineDecodedThemOnce)
{
    // The pages write every byte but letters, digits and "/:|-_" as "~" and two hex digits, so
    // an address holds no "%" and one decoding by the engine leaves it as it was.
    const PageRouteSettings settings{false, kFolder, "", kToken};
    // Decoded once: "~25DB2HOME~25" gives "%DB2HOME%", and "a~2541~23~2Eexe" gives "a%41#.exe".
    // The "%41" that appears this way must stay as it is, for a second pass would turn it into "A"
    // and name another file.
    EXPECT_EQ(Describe(RoutePageRequest("file:///cache/icon/5eed/k||1007||C:/~25DB2HOME~25/a~2541~23~2Eexe|D:/"
                                        "~252546~2Eico~2C0/",
                                        settings)),
              "icon [k] [1007] [C:/%DB2HOME%/a%41#.exe|D:/%2546.ico,0]");
    // A "~" in a file's name is itself written as "~7E", so "a~7Eb" reads as "a~b" and cannot be
    // mistaken for the start of an escape.
    EXPECT_EQ(Describe(RoutePageRequest("file:///cache/icon/5eed/k||0||C:/a~7Eb/notepad~2Eexe|/", settings)),
              "icon [k] [0] [C:/a~b/notepad.exe|]");
    // The escaped bytes are UTF-8, as in the "%" form, and are converted to code page 936 after
    // decoding.
    EXPECT_EQ(Describe(RoutePageRequest("file:///cache/icon/5eed/k||1001||D:/~E5~B7~A5~E5~85~B7/a~2Eexe|/", settings)),
              "icon [k] [1001] [" + Gbk("D:/工具/a.exe|") + "]");
    // Local pictures take the same escapes, "~20" for the space included, and their "/" become "\"
    // as usual.
    EXPECT_EQ(Describe(RoutePageRequest("file:///$local/5eed/C:/~E5~9B~BE~20~E7~89~87/~E6~A0~87~2Epng/", settings)),
              "local " + Gbk("C:\\图 片\\标.png"));
    // A "|" the engine escaped arrives decoded or not; either reads the same.
    EXPECT_EQ(Describe(RoutePageRequest("file:///cache/icon/5eed/k%7C%7C0%7C%7CC:/a~2Eexe%7C/", settings)),
              "icon [k] [0] [C:/a.exe|]");
    // No escape decodes to a NUL or to a "/" that would climb out of a folder.
    EXPECT_EQ(Describe(RoutePageRequest("file:///$local/5eed/C:/x/a~2Epng~00~2Etxt/", settings)), "empty");
    // The two dots exist only after decoding, so the check for ".." has to look at the decoded
    // path.
    EXPECT_EQ(Describe(RoutePageRequest("file:///$local/5eed/C:/x/~2E~2E/Orva/a~2Epng/", settings)), "empty");
}

// The engine checks no page policy, so the program answers every request to a host itself, but
// the version check's to the release service from the page that makes it.
TEST(PageRouting, OnlyTheVersionChecksPageReachesAHostAndThatOnlyAtTheReleaseService)
{
    const struct {
        const char* url;
        bool asksReleaseService;
        const char* expected;
    } cases[] = {
        {"https://orva-launcher.example/api/releases/latest", true, "engine"},
        {"HTTPS://Orva-Launcher.example/api/releases/latest", true, "engine"},
        {"https://orva-launcher.example/api/releases/latest", false, "empty"},
        {"https://orva-launcher.example.test/api/releases/latest", true, "empty"},
        {"https://orva-launcher.example@127.0.0.1/api", true, "empty"},
        {"https://orva-launcher.example:8443/api", true, "empty"},
        {"http://orva-launcher.example/api/releases/latest", true, "empty"},
        {"wss://orva-launcher.example/", true, "empty"},
        {"http://127.0.0.1:8080/picture.png", false, "empty"},
        {"ftp://127.0.0.1/a.less", false, "empty"},
        // The scheme's path in a host's address: answered by the scheme or refused.
        {"https://127.0.0.1/a.png?orva:x", false, "empty"},
        {"https://127.0.0.1/a.png?orva:x", true, "empty"},
        {"https://orva-launcher.example/api/releases/latest?orva:x", true, "engine"},
        {"about:blank", false, "engine"},
        {"data:text/html,x", false, "engine"},
    };
    // A failed EXPECT does not end the loop, so one run reports each row that differs.
    for (const auto& c : cases) {
        // The fifth setting is the one under test; the other tests leave it out. The added message
        // names the row, which GoogleTest does not do for a loop as it does for a parameterized
        // test.
        EXPECT_EQ(Describe(RoutePageRequest(c.url, {false, kFolder, "", kToken, c.asksReleaseService})), c.expected)
            << c.url << (c.asksReleaseService ? " from the version check's page" : "");
    }
}

// Guards the check for separators in a theme's name against working on single bytes. Such a check
// would find "\" in the middle of this character and give the empty sheet, as it rightly does for
// "..\cfg.less".
TEST(PageRouting, ATrailByteThatLooksLikeABackslashKeepsAThemeNameBare)
{
    // "乗" is 81 5C in code page 936.
    const std::string theme = Gbk("乗.less");
    // Makes sure that the name really holds the byte 5C before the route is checked. If the
    // conversion gave other bytes, the expectation below could pass without testing anything, so
    // the test stops here.
    ASSERT_EQ(theme[1], '\\');
    // The name must come back byte for byte, with its second byte neither replaced nor taken for a
    // folder's end.
    EXPECT_EQ(Describe(RoutePageRequest("file:///orva:skin/theme.less", {false, kFolder, theme, kToken})), "theme " + theme);
}

}  // namespace
