#include "launcher/PageGuard.h"

#include "app/Globals.h"
#include "core/CodePage.h"
#include "launcher/PageSchemeRoute.h"
#include "launcher/ScriptDialogs.h"
#include "webview/Engine.h"

namespace {

// UTF-8 keeps every character as it is: a lossy conversion could turn a look-alike character
// into one of the page's address.
bool AddressShows(const EngineString* url, ProgramPage page)
{
    const std::wstring wide = WkeStringToWide(url);
    const std::u16string units(wide.begin(), wide.end());
    return PageOfAddress(codepage::FromUtf16(units, codepage::kUtf8)) == page;
}

bool ShowsOwnPage(const WebView& view, ProgramPage page)
{
    if (!view.GetHandle())
        return true;
    const std::string url = view.GetUrlRaw();
    return url.empty() || PageOfAddress(url) == page;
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

bool ViewsShowProgramPages()
{
    return ShowsOwnPage(Globals().mainWebView, ProgramPage::Panel) &&
           ShowsOwnPage(Globals().settingsWebView, ProgramPage::Settings);
}

bool CallsFromMainFrameOf(ScriptState state, ProgramPage page)
{
    const WebView& view = page == ProgramPage::Panel ? Globals().mainWebView : Globals().settingsWebView;
    return state && view.GetHandle() && state == view.GlobalExec();
}

ScriptValue CallFromProgramPage(ScriptState state, ProgramPage page, BoundHandler handler)
{
    return ViewsShowProgramPages() && CallsFromMainFrameOf(state, page) ? handler(state) : engine::jsUndefined();
}
