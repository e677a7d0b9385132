// A shared typed hash table (integer, 8-bit text or byte-array keys and values) with a saved
// form, the HashBlob: "hash", key type, value type, entry count, one key and one value word
// per entry (the integer itself, else the offset of the item), then the items in entry order
// (texts with their NUL, byte arrays as int32 1, int32 length, bytes). Copies of a table share
// one store; reads hand out copies.
#pragma once

#include "core/ByteArray.h"
#include "core/HashTableCore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TypedHashTable {
public:
    // 1 when made; 0, keeping the current table, for a type other than 3, 10 or 11, a negative
    // bucket count or one whose bucket array would not fit a block, or a load factor not above
    // 1e-7. A bucket count of 0 starts with one bucket.
    int Create(ItemType keyType, ItemType valueType,
               std::optional<std::int32_t> bucketCount = std::nullopt,
               std::optional<float> loadFactor = std::nullopt);
    // 1 when the blob was read whole; 0, keeping the current table, for anything malformed,
    // for entries that share stored bytes, and when memory runs out while reading.
    int Load(const ByteArray& blob);
    int Load(const std::uint8_t* blob, std::size_t size);
    void Free();

    std::int32_t Count() const;
    // 1 when the key was present and its value replaced, 0 when added, -1 without a table.
    int Set(const HashItemRef& key, const HashItemRef& value);
    // A copy of the key's value; the empty value of the value type when absent.
    HashItem Get(const HashItemRef& key) const;
    int ContainsValue(const HashItemRef& value) const;
    int ContainsKey(const HashItemRef& key) const;
    int Remove(const HashItemRef& key);
    // Copies of every key (value) in entry order into `out`; the count. `out` stays as it was
    // without a table.
    std::int32_t Keys(std::vector<HashItem>& out) const;
    std::int32_t Values(std::vector<HashItem>& out) const;
    void Clear();
    // The table as a HashBlob; the empty byte array without a table.
    ByteArray Save() const;

    std::int32_t BucketCount() const;

private:
    static std::shared_ptr<HashTableCore> NewHashStore(ItemType keyType, ItemType valueType,
                                                       std::int32_t bucketCount, float loadFactor);
    static std::shared_ptr<HashTableCore> ReadBlob(const std::uint8_t* blob, std::size_t size);
    // The blob's size; the blob itself too when `destination` holds that many bytes.
    static std::uint64_t WriteBlob(const HashTableCore& store, std::uint8_t* destination);

    std::shared_ptr<HashTableCore> store_;
};
