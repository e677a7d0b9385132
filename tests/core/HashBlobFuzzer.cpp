// Feeds arbitrary bytes to the memory-cache loader: it must refuse or load without reading
// outside the blob, and whatever it loads must save and load again to the same entries.
#include "core/TypedHashTable.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TypedHashTable table;
    if (!table.Load(data, size))
        return 0;
    ByteArray saved = table.Save();
    TypedHashTable again;
    if (!again.Load(saved) || again.Count() != table.Count() || again.Save().size() != saved.size())
        std::abort();
    std::vector<HashItem> keys;
    table.Keys(keys);
    for (const HashItem& key : keys)
        if (again.Get(key.Ref()).bytes != table.Get(key.Ref()).bytes)
            std::abort();
    return 0;
}
