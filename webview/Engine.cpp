#include "webview/Engine.h"

namespace engine {

ExportedFunction Lookup(const char* name)
{
    // Found by the system's ordinary search on the first call, or the copy already loaded.
    static const HMODULE library = LoadLibraryW(L"mb.dll");
    if (!library)
        return nullptr;
    return reinterpret_cast<ExportedFunction>(GetProcAddress(library, name));
}

}  // namespace engine
