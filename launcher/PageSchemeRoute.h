// Where a resource request of the pages goes: the page scheme's address rules as one decision,
// from the address the engine reports (UTF-8) to what answers it. The server performs the
// decision (PageSchemeServer.h). Texts in the decisions are program text (code page 936).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The request is left to the engine: the handler answers 0.
struct LeaveToEngine {};
// Answered with no bytes.
struct EmptyAnswer {};
// The empty style sheet, CR LF: no theme, or one that may not be used.
struct EmptySheet {};
// An embedded page file by its lower-cased key ("index.html", "ui/js/lib.js" ...).
struct EmbeddedPageFile {
    std::string key;
};
// A page file from the program folder's "ui\" (developer mode).
struct LocalPageFile {
    std::string path;
};
// The theme file of the setting "theme", a bare ".less" file name still to be found in "skin\".
struct ThemeFile {
    std::string name;
};
// An item icon: the page's cache key, the item id ("0" for no disk cache) and the icon source
// without its trailing "/".
struct ItemIconRequest {
    std::string key;
    std::string id;
    std::string spec;
};
// An embedded picture by its embedded name ("images/search/cmd.png"), and its content type.
struct EmbeddedPicture {
    std::string name;
    std::string_view type;
};
// A local picture file that passed the "$local/" path rules.
struct LocalPicture {
    std::string path;
};

using PageRoute = std::variant<LeaveToEngine, EmptyAnswer, EmptySheet, EmbeddedPageFile, LocalPageFile, ThemeFile,
                               ItemIconRequest, EmbeddedPicture, LocalPicture>;

struct PageRouteSettings {
    bool debug = false;
    std::string_view programFolder;  // ends with "\"
    std::string_view theme;
    // The run's token (AddressToken), which the pages' own icon and local picture addresses carry
    // after the route's head.
    std::string_view addressToken;
    // The page asks the release service for its version check (the panel's): only such a page's
    // requests to it are left to the engine.
    bool asksReleaseService = false;
};

PageRoute RoutePageRequest(std::string_view url, const PageRouteSettings& settings);

// Whether the engine may load the address itself. With its checks off it reads any file and
// asks any host a page names, so it is left no "file:" address and no host but the release
// service, and that only from the page of the version check.
bool MayLeaveToEngine(std::string_view url, const PageRouteSettings& settings);

// The content type of the answer to a route: the page files' own, the pictures' image types,
// plain text for style sheets, and a type no page runs or shows for an empty answer.
std::string_view AnswerContentType(const PageRoute& route);

// The program's two pages, each shown in a window of its own.
enum class ProgramPage { None, Panel, Settings };

// The folders the engine may put before a page the program loads by its bare name: the
// program's folder and the current directory, UTF-8 Windows paths ending with "\".
struct PageFolders {
    std::string_view program;
    std::string_view current;
};

// The page an address (UTF-8) shows, in every form the engine gives the program's own loads:
// the page scheme at the address's start ("orva:Index.html", "file:///orva:Index.html"), or
// right after one of the folders, as the load's text ("C:\dir\orva:set.html") or as the file
// address made of it ("file:///C:/dir/orva:set.html", escapes read once), with the page's name
// in any case. Any other address, the same with a query or a fragment among them, a page in
// another folder or under another scheme, shows none of the program's pages.
ProgramPage PageOfAddress(std::string_view url, const PageFolders& folders);
