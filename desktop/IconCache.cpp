#include "desktop/IconCache.h"

#include "app/Folders.h"
#include "app/Globals.h"
#include "app/WideText.h"
#include "core/FileSeam.h"
#include "desktop/IconMaker.h"
#include "desktop/IconSpec.h"
#include "desktop/ItemIcons.h"
#include "desktop/PanelScripts.h"
#include "desktop/ShellExecute.h"

#include <algorithm>

namespace {

// Long enough for any icon, short enough that a child that hangs does not hold the panel.
constexpr DWORD kIconChildWaitMs = 60000;

std::string IconCacheFolder()
{
    return State().programFolder + "\\cache\\icon\\";
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A hidden copy of the program in its icon-making mode; true when it wrote the picture.
bool ExtractIconInChild(const std::string& spec, const std::string& pngPath)
{
    const std::wstring program = ToWide(State().programFolder + Globals().app.GetProgramFileNameA());
    const std::u16string arguments =
        QuoteArgument("createCacheIcon") + u" " + QuoteArgument(spec) + u" " + QuoteArgument(pngPath);
    const std::wstring parameters(arguments.begin(), arguments.end());
    const std::wstring folder = ToWide(State().programFolder);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_DDEWAIT | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_HIDE;
    if (!StartWithShell(info) || !info.hProcess)
        return false;
    DWORD exitCode = 1;
    const bool ended = WaitForSingleObject(info.hProcess, kIconChildWaitMs) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(info.hProcess, &exitCode);
    CloseHandle(info.hProcess);
    return ended && exitCode == 0 && FileExists(pngPath);
}

// The picture into the file, from a spec that names one; the file's folder is made when missing.
bool MakeCacheIcon(const std::string& spec, const std::string& pngPath)
{
    EnsureDirectory(pngPath.substr(0, pngPath.rfind('\\') + 1));
    std::string source = spec;
    std::replace(source.begin(), source.end(), '/', '\\');
    return ExtractIconToCache(source, pngPath);
}

void PlaceMadeIcons();

IconMaker& BackgroundIcons()
{
    // Never destroyed, as the process-wide objects: its thread may be in a making as the process ends.
    static IconMaker* maker = new IconMaker([](const IconJob& job) { return MakeCacheIcon(job.spec, job.Output()); },
                                            [] { HandToUiThread(PlaceMadeIcons); });
    return *maker;
}

void TellPage(const std::vector<std::string>& askAgain, const std::vector<std::string>& noPicture)
{
    const std::string script = IconNoticeScript(askAgain, noPicture);
    if (!script.empty())
        Globals().mainWebView.RunScript(script);
}

// On the UI thread: the pictures made go into the cache, and the page hears of all the items in
// one script, as running a script waits for the page.
void PlaceMadeIcons()
{
    std::vector<std::string> askAgain;
    std::vector<std::string> noPicture;
    for (const EndedIconJob& ended : BackgroundIcons().TakeEnded()) {
        const std::wstring output = ToWide(ended.job.Output());
        const bool placed =
            ended.end.keep && MoveFileExW(output.c_str(), ToWide(ended.job.target).c_str(), MOVEFILE_REPLACE_EXISTING);
        if (!placed)
            DeleteFileW(output.c_str());
        switch (ended.end.Notice(placed)) {
        case IconNotice::AskAgain: askAgain.push_back(ended.job.id); break;
        case IconNotice::NoPicture: noPicture.push_back(ended.job.id); break;
        case IconNotice::None: break;
        }
    }
    TellPage(askAgain, noPicture);
}

// "$" sources have pictures of their own, and a web item without an icon has none to make.
bool HasIconToMake(const std::string& spec)
{
    return !(spec.starts_with('$') || IsBareWebIconSpec(spec));
}

}  // namespace

std::optional<std::string> IconCacheFile(std::string_view id)
{
    if (!IsItemId(id))
        return std::nullopt;
    return IconCacheFolder() + std::string(id) + ".png";
}

bool CreateIconCache(const std::string& id, const std::string& spec)
{
    if (!spec.empty() && spec[0] == '$')
        return true;
    const std::optional<std::string> pngPath = IconCacheFile(id);
    if (!pngPath || !HasIconToMake(spec))
        return false;
    BackgroundIcons().Forget(id);
    return MakeCacheIcon(spec, *pngPath);
}

IconRequest RequestIconCache(const std::string& id, const std::string& spec)
{
    const std::optional<std::string> pngPath = IconCacheFile(id);
    if (!pngPath || !HasIconToMake(spec)) {
        // No picture, told after the answer as a making's end is, so the page need not tell the
        // two apart.
        HandToUiThread([id] { TellPage({}, {id}); });
        return IconRequest::Failed;
    }
    BackgroundIcons().Request(id, spec, *pngPath);
    return IconRequest::Queued;
}

bool ExtractIconToCache(const std::string& spec, const std::string& pngPath)
{
    const IconSpecParts parts = SplitIconSpec(spec);
    if (NeedsIconChild(GetFileSize64(parts.iconFile.empty() ? parts.path : parts.iconFile)))
        return ExtractIconInChild(spec, pngPath);
    const ByteArray png = GetIconPng(spec);
    return !png.empty() && fileseam::WriteFileReplacing(codepage::ToUtf16(pngPath), png.data(), png.size());
}

void DeleteIconCache(const std::string& id)
{
    if (const std::optional<std::string> pngPath = IconCacheFile(id)) {
        BackgroundIcons().Forget(id);
        DeleteFileW(ToWide(*pngPath).c_str());
    }
}
