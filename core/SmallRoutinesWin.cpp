/*
 * Asks the shell whether a path is a directory; null answers false.
 */
#include "core/SmallRoutines.h"

#include <windows.h>
#include <shlwapi.h>

bool IsDirectory(const char* path)
{
    return path && PathIsDirectoryA(path) == FILE_ATTRIBUTE_DIRECTORY;
}
