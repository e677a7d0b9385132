/*
 * Adds lookups that answer an empty value for a missing key to the typed hash table, and by-name
 * access to the integers kept on a window object. Reads go through Find, so a caller that must
 * tell a missing name from a stored 0 asks HasProperty. The free functions reach the table through
 * TableOf, which casts the object's data pointer without checking what it points to.
 */
#include "core/PropertyTable.h"

#include "core/InnerObject.h"


std::unique_ptr<PropertyTable> PropertyTable::Create(ItemType keyType, ItemType valueType,
                                                     std::optional<std::int32_t> bucketCount,
                                                     std::optional<float> loadFactor)
{
    std::int32_t buckets = bucketCount.value_or(kDefaultBuckets);
    float factor = loadFactor.value_or(kDefaultLoadFactor);
    if (!Accepts(buckets, factor))
        return nullptr;
    // Replaced only after Accepts has seen the caller's own number, and before the constructor
    // sizes the table.
    if (buckets == 0)
        buckets = kDefaultBuckets;
    return std::unique_ptr<PropertyTable>(new PropertyTable(keyType, valueType, buckets, factor));
}

HashItem PropertyTable::Get(const HashItemRef& key) const
{
    const HashItem* value = Find(key);
    if (value)
        return *value;
    HashItem empty;
    if (ValueType() == ItemType::Integer)
        empty.null = false;
    return empty;
}

std::intptr_t PropertyTable::GetInteger(const HashItemRef& key) const
{
    const HashItem* value = Find(key);
    // A table of another value type answers 0 even for a key it holds, since `number` means
    // nothing there.
    return value && ValueType() == ItemType::Integer ? value->number : 0;
}

std::vector<HashItem> PropertyTable::Values() const
{
    std::vector<HashItem> values;
    values.reserve(static_cast<std::size_t>(EntryCount()));
    ForEach([&](const Node& node) { values.push_back(node.value); });
    return values;
}

namespace {

PropertyTable* TableOf(const InnerObject* object)
{
    return object ? static_cast<PropertyTable*>(object->Data()) : nullptr;
}

}  // namespace

std::intptr_t GetProperty(const InnerObject* object, std::string_view name)
{
    PropertyTable* table = TableOf(object);
    return table ? table->GetInteger(HashItemRef::Text(name)) : 0;
}

int SetProperty(InnerObject* object, std::string_view name, std::intptr_t value)
{
    PropertyTable* table = TableOf(object);
    // TableOf takes null, so the two failures are told apart here: 2 without an object, -1 for an
    // object without a table.
    if (!object)
        return 2;
    if (!table)
        return -1;
    return table->Put(HashItemRef::Text(name), HashItemRef::Integer(value));
}

int HasProperty(const InnerObject* object, std::string_view name)
{
    PropertyTable* table = TableOf(object);
    return table && table->Contains(HashItemRef::Text(name)) ? 1 : 0;
}

int RemoveProperty(InnerObject* object, std::string_view name)
{
    PropertyTable* table = TableOf(object);
    return table && table->Remove(HashItemRef::Text(name)) ? 1 : 0;
}
