#include "window/GlobalWindowTable.h"

#include "core/PropertyTable.h"

namespace {

// Made once and never freed: a plain pointer has no destructor, so window objects with static
// storage still find the table when they unbind at exit, whatever the order of destruction.
PropertyTable* g_table = nullptr;

HashItemRef Key(HWND hwnd)
{
    return HashItemRef::Integer(reinterpret_cast<std::intptr_t>(hwnd));
}

}  // namespace

void GlobalWindowTable::Create()
{
    if (!g_table)
        g_table = PropertyTable::Create(ItemType::Integer, ItemType::Integer).release();
}

WindowState* GlobalWindowTable::Find(HWND hwnd)
{
    if (!g_table || !hwnd)
        return nullptr;
    return reinterpret_cast<WindowState*>(g_table->GetInteger(Key(hwnd)));
}

void GlobalWindowTable::Enter(HWND hwnd, WindowState* state)
{
    if (g_table)
        g_table->Put(Key(hwnd), HashItemRef::Integer(reinterpret_cast<std::intptr_t>(state)));
}

void GlobalWindowTable::Remove(HWND hwnd)
{
    if (g_table)
        g_table->Remove(Key(hwnd));
}
