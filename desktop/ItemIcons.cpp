/*
 * Makes an item's picture from its icon source. The source is split and expanded, then an image
 * file is read as it is, an icon is extracted from the icon file, or the shell's icon is taken
 * from the system image list. Icons end up as PNG bytes and are destroyed after encoding.
 */
#include "desktop/ItemIcons.h"

#include "app/ComPtr.h"
#include "app/ComScope.h"
#include "app/FsRedirectionScope.h"
#include "app/WideText.h"
#include "core/FileSeam.h"
#include "desktop/IconSpec.h"
#include "desktop/PathPlaceholders.h"
#include "graphics/GdipImage.h"

#include <shlobj.h>

namespace {

constexpr UINT kIconPixels = 48;
// The interface id of IImageList, "{46EB5926-582E-4017-9FDF-E8998DAA0950}", which the import
// libraries do not define.
constexpr GUID kImageListId{0x46EB5926, 0x582E, 0x4017, {0x9F, 0xDF, 0xE8, 0x99, 0x8D, 0xAA, 0x09, 0x50}};

int ImageListKind(int sizeClass)
{
    switch (sizeClass) {
    case 0:
        return SHIL_SMALL;
    case 2:
        return SHIL_EXTRALARGE;
    case 3:
        return SHIL_JUMBO;
    default:
        return SHIL_LARGE;
    }
}

HICON ExtractFileIcon(const std::string& iconFile, int index)
{
    HICON large = nullptr;
    // The size's low word asks for the large icon only. A call that succeeds without finding an
    // icon leaves `large` null, which the caller treats like a failure.
    if (FAILED(SHDefExtractIconW(ToWide(iconFile).c_str(), index, 0, &large, nullptr, kIconPixels)))
        return nullptr;
    return large;
}

// The icon of the source, with COM and redirection set for the shell's calls; or the bytes
// of an image file, which are taken as they are.
HICON MakeIcon(const std::string& spec, ByteArray& imageBytes)
{
    // Both scopes last until the function returns, so they cover the path expansion, the file read
    // and the shell calls alike.
    ComScope com(COINIT_APARTMENTTHREADED);
    FsRedirectionScope redirection;
    const IconSpecParts parts = SplitIconSpec(spec);
    std::string source = ExpandItemPath(parts.path);
    const std::string iconFile = ExpandItemPath(parts.iconFile);
    if (!iconFile.empty()) {
        const std::string extension = PathExtension(iconFile);
        if (IsPictureExtension(extension)) {
            fileseam::ReadWholeFile(codepage::ToUtf16(iconFile), imageBytes);
            // Null together with filled bytes tells GetIconPng to pass the bytes on without
            // encoding.
            return nullptr;
        }
        // The shell's picture of the icon file replaces that of the target here. In the other case
        // a failed extraction falls through to the target's own icon.
        if (UsesIconFileShellIcon(spec, extension))
            source = iconFile;
        else if (HICON icon = ExtractFileIcon(iconFile, parts.index))
            return icon;
    }
    return ExtractSystemImageListIcon(source, 2);
}

// Takes over the icon and destroys it whether or not the encoding worked; the bytes stay empty
// when it did not.
ByteArray EncodePng(HICON icon)
{
    GdipImage image;
    ByteArray png;
    if (image.FromHIconKeepAlpha(icon))
        png = image.SaveToBytes(GdipImage::kPngFormat);
    image.Dispose();
    DestroyIcon(icon);
    return png;
}

}  // namespace

ByteArray GetIconPng(const std::string& spec)
{
    ByteArray imageBytes;
    const HICON icon = MakeIcon(spec, imageBytes);
    return icon ? EncodePng(icon) : imageBytes;
}

HICON ExtractSystemImageListIcon(const std::string& path, int sizeClass, int* index)
{
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(ToWide(path).c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                        SHGFI_ICON | SHGFI_SYSICONINDEX | SHGFI_SHELLICONSIZE | SHGFI_TYPENAME | SHGFI_DISPLAYNAME))
        return nullptr;
    // SHGFI_ICON hands over an icon that must be destroyed. Only the index is used, as it is the
    // same in the system image list of every size.
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    const ComPtr<IImageList> list = GetSystemImageList(ImageListKind(sizeClass));
    HICON icon = nullptr;
    if (!list || FAILED(list->GetIcon(info.iIcon, ILD_NORMAL, &icon)))
        return nullptr;
    // Written only on success; after a null result the caller's variable is unchanged.
    if (index)
        *index = info.iIcon;
    return icon;
}

ComPtr<IImageList> GetSystemImageList(int kind)
{
    ComPtr<IImageList> list;
    if (FAILED(SHGetImageList(kind, kImageListId, list.OutVoid())))
        return {};
    return list;
}

std::uint64_t GetFileSize64(const std::string& path)
{
    DWORD high = 0;
    // 0xFFFFFFFF is both the failure value and a possible low half of a real size. Only the last
    // error tells them apart, so it is cleared before the call.
    SetLastError(NO_ERROR);
    const DWORD low = GetCompressedFileSizeW(ToWide(path).c_str(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return 0;
    // A high half of 1 and a low half of 5 give 4294967301.
    return (static_cast<std::uint64_t>(high) << 32) | low;
}
