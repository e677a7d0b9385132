/*
 * Creates the missing folders of a path from the outermost inwards, since CreateDirectoryW makes
 * only the last level.
 */
#include "app/Folders.h"

#include "app/WideText.h"

#include <windows.h>

#include <string>

bool EnsureDirectory(std::string_view path)
{
    std::wstring folder = ToWide(path);
    if (folder.empty())
        return false;
    if (folder.back() != L'\\')
        folder += L'\\';
    // Each prefix that ends before a separator, past the drive or the server and share.
    std::size_t from = folder.rfind(L"\\\\", 0) == 0 ? folder.find(L'\\', folder.find(L'\\', 2) + 1) : 2;
    // For "C:\a\b\" this tries "C:\a", then "C:\a\b".
    for (std::size_t at = folder.find(L'\\', from + 1); at != std::wstring::npos; at = folder.find(L'\\', at + 1)) {
        if (folder[at - 1] != L'\\')
            CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
    }
    // Creation results are ignored because existing levels fail too; this check decides.
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
