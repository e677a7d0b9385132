/*
 * Keeps each view on its own page and decides whether a bound page function may run. The
 * navigation handlers judge addresses, while the commit and context handlers record in Globals()
 * what documents each view holds. CallFromProgramPage checks both before it calls the handler. The
 * bookkeeping relies on the engine reporting a main-frame commit before that document's script
 * context.
 */
#include "launcher/PageGuard.h"

#include "app/Globals.h"
#include "core/CodePage.h"
#include "launcher/PageAddresses.h"
#include "launcher/PageSchemeRoute.h"
#include "launcher/ScriptDialogs.h"
#include "webview/Engine.h"

#include <string>
#include <utility>

namespace {

std::string Utf8OfWide(const std::wstring& wide)
{
    const std::u16string units(wide.begin(), wide.end());
    return codepage::FromUtf16(units, codepage::kUtf8);
}

// Ends the folder in one backslash: "C:\Tools" gains it, the root "C:\" keeps its own, and an
// empty text stays empty.
std::string FolderText(const wchar_t* folder)
{
    std::string text = Utf8OfWide(folder);
    if (!text.empty() && text.back() != '\\')
        text += '\\';
    return text;
}

// The folders the engine puts before a page loaded by its bare name, as it finds them: the
// folder of the program file in 2019-era builds, the current directory in current ones.
struct Folders {
    std::string program;
    std::string current;

    Folders()
    {
        wchar_t buffer[MAX_PATH + 2] = {};
        // A length of MAX_PATH means the path was cut off; the folder then stays empty rather than
        // wrong.
        const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
        if (wchar_t* slash = length > 0 && length < MAX_PATH ? wcsrchr(buffer, L'\\') : nullptr) {
            slash[1] = L'\0';
            program = FolderText(buffer);
        }
        const DWORD currentLength = GetCurrentDirectoryW(MAX_PATH, buffer);
        if (currentLength > 0 && currentLength < MAX_PATH)
            current = FolderText(buffer);
    }
    PageFolders View() const { return {program, current}; }
};

// UTF-8 keeps every character as it is: a lossy conversion could turn a look-alike character
// into one of the page's address.
ProgramPage PageOf(const std::string& url)
{
    // The folders are read anew for each address, because the current directory can change during
    // the run. The temporary lives until PageOfAddress returns.
    return PageOfAddress(url, Folders().View());
}

bool AddressShows(const EngineString* url, ProgramPage page)
{
    return PageOf(Utf8OfWide(WkeStringToWide(url))) == page;
}

const WebView& ViewOf(ProgramPage page)
{
    return page == ProgramPage::Panel ? Globals().mainWebView : Globals().settingsWebView;
}

bool Shows(const WebView& view, ProgramPage page)
{
    return PageOf(view.GetUrlRaw()) == page;
}

using PageDocuments = LauncherGlobals::PageDocuments;

// What the view holds; null for a view that is not the program's.
PageDocuments* DocumentsOf(EngineView* view)
{
    // The null test comes first, or a null view would match a window whose web view has no handle
    // yet.
    if (view && view == Globals().mainWebView.GetHandle())
        return &Globals().panelDocuments;
    if (view && view == Globals().settingsWebView.GetHandle())
        return &Globals().settingsDocuments;
    return nullptr;
}

bool HoldsOnlyItsPage(ProgramPage page)
{
    const PageDocuments& documents = page == ProgramPage::Panel ? Globals().panelDocuments : Globals().settingsDocuments;
    return documents.frameContexts == 0 && !documents.foreign;
}

// Loads the page again once the engine's callback has returned.
template <ProgramPage page>
void CALLBACK LoadPageAgain(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer repeats until it is killed, so it goes first and the page is loaded once.
    KillTimer(nullptr, timer);
    if (page == ProgramPage::Panel)
        Globals().mainWebView.LoadUrl(kPanelPageUrl);
    else
        Globals().settingsWebView.LoadFile(kSettingsPageUrl);
}

bool ShowsOwnPage(const WebView& view, ProgramPage page)
{
    // A view not yet made or still without an address does not block the calls of the other page.
    return !view.GetHandle() || view.GetUrlRaw().empty() || Shows(view, page);
}

}  // namespace

bool OnPanelNavigation(EngineView*, void*, int, EngineString* url)
{
    return AddressShows(url, ProgramPage::Panel);
}

bool OnSettingsNavigation(EngineView*, void*, int, EngineString* url)
{
    return AddressShows(url, ProgramPage::Settings);
}

EngineView* RefuseNewWindow(EngineView*, void*, int, const EngineString*, const void*)
{
    return nullptr;
}

void OnPageCommitted(EngineView* view, void*, EngineFrame* frame, const EngineString*)
{
    if (PageDocuments* documents = DocumentsOf(view); documents && engine::wkeIsMainFrame(view, frame))
        documents->committed = true;
}

void OnScriptContextMade(EngineView* view, void*, EngineFrame* frame, void*, int, int worldId)
{
    PageDocuments* documents = DocumentsOf(view);
    if (!documents)
        return;
    if (!engine::wkeIsMainFrame(view, frame)) {
        // Counted in every world, to match OnScriptContextGone, which does not look at the world
        // either.
        ++documents->frameContexts;
        return;
    }
    // Only the main world stands for the document; another world's context would use up the commit
    // mark.
    if (worldId != 0)
        return;
    // A new main document replaces the old one with its frames, so the count starts again.
    documents->frameContexts = 0;
    // The exchange uses up the commit, so one commit vouches for one context: a second context
    // without a new commit is foreign.
    documents->foreign = !std::exchange(documents->committed, false);
    if (documents->foreign)
        SetTimer(nullptr, 0, 0,
                 view == Globals().mainWebView.GetHandle() ? LoadPageAgain<ProgramPage::Panel>
                                                           : LoadPageAgain<ProgramPage::Settings>);
}

void OnScriptContextGone(EngineView* view, void*, EngineFrame* frame, void*, int)
{
    PageDocuments* documents = DocumentsOf(view);
    // The test against zero keeps a context that goes after the count was reset from making it
    // negative.
    if (documents && documents->frameContexts > 0 && !engine::wkeIsMainFrame(view, frame))
        --documents->frameContexts;
}

bool ViewsShowProgramPages()
{
    return ShowsOwnPage(Globals().mainWebView, ProgramPage::Panel) &&
           ShowsOwnPage(Globals().settingsWebView, ProgramPage::Settings);
}

bool CallsFromViewOf(ScriptState state, ProgramPage page)
{
    const WebView& view = ViewOf(page);
    // The handle is tested first, so a call that belongs to no view cannot match a view that was
    // never made.
    return view.GetHandle() && JsStateView(state) == view.GetHandle() && Shows(view, page) && HoldsOnlyItsPage(page);
}

ScriptValue CallFromProgramPage(ScriptState state, ProgramPage page, BoundHandler handler)
{
    return ViewsShowProgramPages() && CallsFromViewOf(state, page) ? handler(state) : engine::jsUndefined();
}
