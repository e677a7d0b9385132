// Feeds arbitrary bytes to the shortcut reader: it must read only inside them, and a target
// it finds must be a piece of them.
#include "desktop/ShortcutReader.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ShortcutInfo info = ParseShortcut({data, size});
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!info.targetPath.empty() && bytes.find(info.targetPath) == std::string_view::npos)
        std::abort();
    return 0;
}
