// The chained hash table behind PropertyTable and TypedHashTable: typed keys and values,
// the h * 31 + byte hash, buckets (hash AND 0x7FFFFFFF) mod n, new keys at a chain's head,
// and growth from n to 2n + 1 buckets before an insert once the entry count reaches the
// threshold (n x load factor, truncated). Whatever goes in is copied; the table frees it.
//
// Those rules fix the order in which entries are listed and saved, so keys chosen to share a
// chain cannot be spread by another hash. Instead, once a chain grows past kLongChain, every
// key is also indexed under a keyed hash (KeyedHash.h) and lookups go through that index; the
// chains keep the order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Item type codes, shared by keys and values.
enum class ItemType : std::int32_t {
    Integer = 3,     // pointer-sized integer, stored as is
    Text = 10,       // 8-bit text; its bytes without the NUL
    ByteArray = 11,  // counted bytes
    Block = 20,      // length-prefixed block; its data bytes
    WideText = 21,   // UTF-16 byte array; compared and hashed up to its first NUL unit
};

bool IsItemType(std::int32_t code);

// A key or value handed to the table: a number, or bytes (null data is the null item).
struct HashItemRef {
    std::intptr_t number = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    static HashItemRef Integer(std::intptr_t value) { return {value, nullptr, 0}; }
    static HashItemRef Bytes(const void* bytes, std::size_t count)
    {
        static const std::uint8_t empty = 0;
        return {0, bytes ? static_cast<const std::uint8_t*>(bytes) : &empty, count};
    }
    static HashItemRef Text(std::string_view text) { return Bytes(text.data(), text.size()); }
    static HashItemRef Null() { return {}; }

    bool IsNull() const { return data == nullptr; }
    std::string_view View() const
    {
        return data ? std::string_view(reinterpret_cast<const char*>(data), size) : std::string_view();
    }
};

// A key or value as the table holds it; reads hand out copies of these.
struct HashItem {
    std::intptr_t number = 0;
    std::string bytes;
    bool null = true;

    HashItem() = default;
    HashItem(ItemType type, const HashItemRef& ref);

    HashItemRef Ref() const
    {
        if (null)
            return HashItemRef::Integer(number);
        return HashItemRef{number, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    }
};

class HashTableCore {
public:
    static constexpr std::int32_t kDefaultBuckets = 11;
    static constexpr float kDefaultLoadFactor = 0.75f;
    // A chain this long does not happen by chance at the load factors in use.
    static constexpr std::int32_t kLongChain = 16;

    struct Node {
        std::int32_t hash;
        HashItem key;
        HashItem value;
        Node* next;
    };

    // Whether a table can be made: a bucket count of 0 or more whose bucket array fits a block,
    // and a load factor above 1e-7 (NaN is not).
    static bool Accepts(std::int32_t bucketCount, float loadFactor);

    // The caller has checked the arguments with Accepts.
    HashTableCore(ItemType keyType, ItemType valueType, std::int32_t bucketCount, float loadFactor);
    ~HashTableCore();
    HashTableCore(const HashTableCore&) = delete;
    HashTableCore& operator=(const HashTableCore&) = delete;

    // 1 when an equal key was present and its value replaced, 0 when a new entry was added.
    int Put(const HashItemRef& key, const HashItemRef& value);
    // The stored value of the key, or null.
    const HashItem* Find(const HashItemRef& key) const;
    bool Contains(const HashItemRef& key) const { return Find(key) != nullptr; }
    bool ContainsValue(const HashItemRef& value) const;
    bool Remove(const HashItemRef& key);
    // Empties the table; the bucket count, threshold and load factor stay.
    void Clear();

    // Every entry in entry order: bucket 0 first, each chain from its head.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const Node* head : buckets_)
            for (const Node* node = head; node; node = node->next)
                visit(*node);
    }

    ItemType KeyType() const { return keyType_; }
    ItemType ValueType() const { return valueType_; }
    std::int32_t BucketCount() const { return static_cast<std::int32_t>(buckets_.size()); }
    std::int32_t EntryCount() const { return entryCount_; }
    std::int32_t Threshold() const { return threshold_; }
    float LoadFactor() const { return loadFactor_; }
    std::int32_t ChangeCount() const { return changeCount_; }

    static std::int32_t Hash(ItemType type, const HashItemRef& item);
    static bool Equal(ItemType type, const HashItemRef& a, const HashItemRef& b);
    static std::int32_t BucketOf(std::int32_t hash, std::int32_t bucketCount)
    {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(hash) & 0x7FFFFFFFu) %
                                         static_cast<std::uint32_t>(bucketCount));
    }
    static std::int32_t ThresholdFor(std::int32_t bucketCount, float loadFactor);

    // Whether lookups go through the keyed index.
    bool Indexed() const { return index_ != nullptr; }

private:
    class KeyIndex;

    // The link that holds the key's node, or null; `walked` gets the length of the chain walked.
    Node** FindLink(std::int32_t hash, const HashItemRef& key, std::int32_t* walked = nullptr) const;
    Node* FindNode(std::int32_t hash, const HashItemRef& key, std::int32_t* walked = nullptr) const;
    void Grow();
    void BuildIndex();
    void FreeAll();

    std::vector<Node*> buckets_;
    std::unique_ptr<KeyIndex> index_;
    std::int32_t entryCount_ = 0;
    std::int32_t threshold_ = 0;
    float loadFactor_;
    std::int32_t changeCount_ = 0;
    ItemType keyType_;
    ItemType valueType_;
};
