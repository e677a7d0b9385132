#include "window/GlobalWindowTable.h"

#include "core/PropertyTable.h"

#include <memory>

namespace {

std::unique_ptr<PropertyTable>& Table()
{
    static std::unique_ptr<PropertyTable> table;
    return table;
}

HashItemRef Key(HWND hwnd)
{
    return HashItemRef::Integer(reinterpret_cast<std::intptr_t>(hwnd));
}

}  // namespace

void GlobalWindowTable::Create()
{
    if (!Table())
        Table() = PropertyTable::Create(ItemType::Integer, ItemType::Integer);
}

WindowState* GlobalWindowTable::Find(HWND hwnd)
{
    const auto& table = Table();
    if (!table || !hwnd)
        return nullptr;
    return reinterpret_cast<WindowState*>(table->GetInteger(Key(hwnd)));
}

void GlobalWindowTable::Enter(HWND hwnd, WindowState* state)
{
    if (Table())
        Table()->Put(Key(hwnd), HashItemRef::Integer(reinterpret_cast<std::intptr_t>(state)));
}

void GlobalWindowTable::Remove(HWND hwnd)
{
    if (Table())
        Table()->Remove(Key(hwnd));
}
