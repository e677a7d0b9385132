#include "desktop/IconCache.h"

#include "app/Folders.h"
#include "app/Globals.h"
#include "app/WideText.h"
#include "core/FileSeam.h"
#include "core/SmallRoutines.h"
#include "desktop/IconSpec.h"
#include "desktop/ItemIcons.h"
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
    if (!pngPath || IsBareWebIconSpec(spec))
        return false;
    if (!IsDirectory(IconCacheFolder().c_str()))
        EnsureDirectory(IconCacheFolder());
    std::string source = spec;
    std::replace(source.begin(), source.end(), '/', '\\');
    return ExtractIconToCache(source, *pngPath);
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
    if (const std::optional<std::string> pngPath = IconCacheFile(id))
        DeleteFileW(ToWide(*pngPath).c_str());
}
