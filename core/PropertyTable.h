// A typed hash table of copied keys and values: a window object's named properties
// (text keys, integer values), the map from window handles to window objects, and
// a window's named child controls.
#pragma once

#include "core/HashTableCore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class InnerObject;

class PropertyTable : public HashTableCore {
public:
    // Null for a negative bucket count, one whose bucket array would not fit a block, or a load
    // factor not above 1e-7 (NaN included); a bucket count of 0 takes the default, so lookups
    // never divide by zero.
    static std::unique_ptr<PropertyTable> Create(ItemType keyType, ItemType valueType,
                                                 std::optional<std::int32_t> bucketCount = std::nullopt,
                                                 std::optional<float> loadFactor = std::nullopt);

    // A copy of the key's value; a missing key gives the empty value of the value type
    // (0, or a null item).
    HashItem Get(const HashItemRef& key) const;
    // The value of an integer-valued table without any copy; 0 when missing.
    std::intptr_t GetInteger(const HashItemRef& key) const;
    // Copies of every value in entry order.
    std::vector<HashItem> Values() const;

private:
    PropertyTable(ItemType keyType, ItemType valueType, std::int32_t buckets, float factor)
        : HashTableCore(keyType, valueType, buckets, factor)
    {
    }
};

// Named properties of an object whose data is a PropertyTable with text keys.
std::intptr_t GetProperty(const InnerObject* object, std::string_view name);
// PropertyTable::Put's result (0 inserted, 1 replaced); 2 for a null object.
int SetProperty(InnerObject* object, std::string_view name, std::intptr_t value);
// 1 when the name is present, whatever its value; 0 otherwise or for a null object.
int HasProperty(const InnerObject* object, std::string_view name);
int RemoveProperty(InnerObject* object, std::string_view name);
