/*
 * Keeps entries in singly linked chains, one per bucket, whose order is what callers see when they
 * list the table. A lookup hashes the key and walks its chain, until an insert meets a long chain
 * and builds a second index over the same nodes. From then on Put and Remove keep chains and index
 * in step, while the chains alone own the nodes. Index keys are views into those nodes, so an
 * index entry must go before its node does.
 */
#include "core/HashTableCore.h"

#include "core/BlockSize.h"
#include "core/KeyedHash.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

// UTF-16 items count up to their first NUL unit.
std::size_t SignificantSize(ItemType type, const HashItemRef& item)
{
    if (type != ItemType::WideText)
        return item.size;
    // Works in whole units, so an odd last byte is ignored: 5 bytes without a NUL unit give 4.
    std::size_t units = item.size / 2;
    for (std::size_t i = 0; i < units; ++i)
        if (item.data[2 * i] == 0 && item.data[2 * i + 1] == 0)
            return 2 * i;
    return 2 * units;
}

// A key as the index compares it: what Equal compares, and nothing else.
struct IndexKey {
    std::intptr_t number;
    std::string_view bytes;
    // Keeps the null item apart from an empty one, which has the same number and bytes.
    bool null;

    bool operator==(const IndexKey&) const = default;
};

// The result only views the item's bytes, so a key stored in the index must be made from a node's
// own copy, not from the caller's data.
IndexKey IndexKeyOf(ItemType type, const HashItemRef& item)
{
    if (type == ItemType::Integer)
        return {item.number, {}, false};
    if (item.IsNull())
        return {0, {}, true};
    return {0, {reinterpret_cast<const char*>(item.data), SignificantSize(type, item)}, false};
}

// Integer keys hash their number, the others their bytes (their number is 0).
struct IndexHash {
    std::size_t operator()(const IndexKey& key) const
    {
        if (key.null)
            return 0;
        // Empty byte keys land here too and hash the number 0.
        if (key.bytes.empty())
            return static_cast<std::size_t>(KeyedHash(&key.number, sizeof key.number));
        return static_cast<std::size_t>(KeyedHash(key.bytes.data(), key.bytes.size()));
    }
};

}  // namespace

// Every node under its key; the keys are views of the nodes' own key copies.
class HashTableCore::KeyIndex : public std::unordered_map<IndexKey, Node*, IndexHash> {};

bool IsItemType(std::int32_t code)
{
    switch (static_cast<ItemType>(code)) {
    case ItemType::Integer:
    case ItemType::Text:
    case ItemType::ByteArray:
    case ItemType::Block:
    case ItemType::WideText:
        return true;
    }
    return false;
}

HashItem::HashItem(ItemType type, const HashItemRef& ref)
{
    if (type == ItemType::Integer) {
        number = ref.number;
        null = false;
        return;
    }
    if (ref.IsNull())
        return;
    // Copies every byte, including those after a wide text's first NUL unit; only hashing and
    // comparing stop there.
    bytes.assign(reinterpret_cast<const char*>(ref.data), ref.size);
    null = false;
}

// Arithmetic wraps at 32 bits. The text "ab" gives 97 * 31 + 98 = 3105. An integer keeps its low
// 32 bits, so in a 64-bit build different numbers can share a hash, and Equal must still compare
// them whole.
std::int32_t HashTableCore::Hash(ItemType type, const HashItemRef& item)
{
    if (type == ItemType::Integer)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(item.number));
    if (item.IsNull())
        return 0;
    std::uint32_t h = 0;
    std::size_t size = SignificantSize(type, item);
    for (std::size_t i = 0; i < size; ++i)
        h = h * 31u + item.data[i];
    return static_cast<std::int32_t>(h);
}

// Must agree with Hash and IndexKeyOf: items equal here need the same hash and the same index key,
// or lookups would miss them. Null equals only null.
bool HashTableCore::Equal(ItemType type, const HashItemRef& a, const HashItemRef& b)
{
    if (type == ItemType::Integer)
        return a.number == b.number;
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    std::size_t sizeA = SignificantSize(type, a);
    std::size_t sizeB = SignificantSize(type, b);
    return sizeA == sizeB && (sizeA == 0 || std::memcmp(a.data, b.data, sizeA) == 0);
}

std::int32_t HashTableCore::ThresholdFor(std::int32_t bucketCount, float loadFactor)
{
    double threshold = static_cast<double>(bucketCount) * static_cast<double>(loadFactor);
    // Written as a negation so that NaN also gives 0.
    if (!(threshold > 0))
        return 0;
    // Converting a double beyond the integer's range is undefined, so large products are capped.
    if (threshold >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(threshold);
}

bool HashTableCore::Accepts(std::int32_t bucketCount, float loadFactor)
{
    return FitsBlock(bucketCount, sizeof(Node*)) && static_cast<double>(loadFactor) > 1e-7;
}

HashTableCore::HashTableCore(ItemType keyType, ItemType valueType, std::int32_t bucketCount,
                             float loadFactor)
    : buckets_(static_cast<std::size_t>(bucketCount > 0 ? bucketCount : 0), nullptr),
      threshold_(ThresholdFor(bucketCount, loadFactor)),
      loadFactor_(loadFactor),
      keyType_(keyType),
      valueType_(valueType)
{
}

HashTableCore::~HashTableCore()
{
    FreeAll();
}

void HashTableCore::FreeAll()
{
    // The index goes before the nodes whose bytes its keys view, and with it gone a refilled table
    // starts on plain chains again.
    index_.reset();
    for (Node*& head : buckets_) {
        Node* node = head;
        while (node) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        head = nullptr;
    }
    entryCount_ = 0;
}

// Returns the address of the pointer to the node, so that Remove can unlink a chain's head and an
// inner node alike. On a miss, `walked` is the whole length of the chain.
HashTableCore::Node** HashTableCore::FindLink(std::int32_t hash, const HashItemRef& key, std::int32_t* walked) const
{
    if (walked)
        *walked = 0;
    if (buckets_.empty())
        return nullptr;
    auto* link = const_cast<Node**>(&buckets_[static_cast<std::size_t>(BucketOf(hash, BucketCount()))]);
    for (; *link; link = &(*link)->next) {
        if ((*link)->hash == hash && Equal(keyType_, (*link)->key.Ref(), key))
            return link;
        if (walked)
            ++*walked;
    }
    return nullptr;
}

HashTableCore::Node* HashTableCore::FindNode(std::int32_t hash, const HashItemRef& key, std::int32_t* walked) const
{
    if (walked)
        *walked = 0;
    // `walked` stays 0 on this path, as no chain is walked.
    if (index_) {
        auto found = index_->find(IndexKeyOf(keyType_, key));
        return found != index_->end() ? found->second : nullptr;
    }
    Node** link = FindLink(hash, key, walked);
    return link ? *link : nullptr;
}

const HashItem* HashTableCore::Find(const HashItemRef& key) const
{
    Node* node = FindNode(Hash(keyType_, key), key);
    return node ? &node->value : nullptr;
}

int HashTableCore::Put(const HashItemRef& key, const HashItemRef& value)
{
    std::int32_t hash = Hash(keyType_, key);
    std::int32_t walked = 0;
    if (Node* found = FindNode(hash, key, &walked)) {
        // The node stays where it is, so replacing a value changes neither the listing order nor
        // the change count.
        found->value = HashItem(valueType_, value);
        return 1;
    }
    // Grow counts the change itself, so an insert counts once either way. With 11 buckets and load
    // factor 0.75 the threshold is 8, so the ninth new key first grows the table to 23 buckets.
    if (entryCount_ >= threshold_)
        Grow();
    else
        ++changeCount_;
    if (buckets_.empty())
        return 0;  // cannot happen: growth always leaves at least one bucket
    // The bucket is chosen only now, because Grow may have replaced the array and changed the
    // count.
    auto& head = buckets_[static_cast<std::size_t>(BucketOf(hash, BucketCount()))];
    head = new Node{hash, HashItem(keyType_, key), HashItem(valueType_, value), head};
    ++entryCount_;
    // The new node is already linked, so BuildIndex picks it up as well. `walked` was measured
    // before any growth.
    if (index_)
        index_->emplace(IndexKeyOf(keyType_, head->key.Ref()), head);
    else if (walked >= kLongChain)
        BuildIndex();
    return 0;
}

void HashTableCore::BuildIndex()
{
    auto index = std::make_unique<KeyIndex>();
    index->reserve(static_cast<std::size_t>(entryCount_));
    for (Node* head : buckets_)
        for (Node* node = head; node; node = node->next)
            index->emplace(IndexKeyOf(keyType_, node->key.Ref()), node);
    // Installed only once complete: if memory runs out while filling it, the table goes on with
    // its chains.
    index_ = std::move(index);
}

void HashTableCore::Grow()
{
    ++changeCount_;
    // Computed in 64 bits, as doubling could overflow 32. Growth runs 11, 23, 47.
    std::int64_t grown = 2 * static_cast<std::int64_t>(BucketCount()) + 1;
    if (!FitsBlock(grown, sizeof(Node*)))
        return;  // as large as it gets: chains simply grow longer
    std::vector<Node*> buckets(static_cast<std::size_t>(grown), nullptr);
    for (Node* head : buckets_) {
        Node* node = head;
        while (node) {
            Node* next = node->next;
            Node*& target = buckets[static_cast<std::size_t>(BucketOf(node->hash, static_cast<std::int32_t>(grown)))];
            // Nodes are pushed at the head of their new chain, so two neighbours that land in the
            // same bucket swap order. Listings depend on this. The nodes themselves do not move,
            // which keeps the index valid.
            node->next = target;
            target = node;
            node = next;
        }
    }
    buckets_.swap(buckets);
    threshold_ = ThresholdFor(static_cast<std::int32_t>(grown), loadFactor_);
}

bool HashTableCore::Remove(const HashItemRef& key)
{
    // Walks the chain even when an index exists, since the index gives the node but not the link
    // to it.
    Node** link = FindLink(Hash(keyType_, key), key);
    if (!link)
        return false;
    Node* node = *link;
    // Erased while the node still lives, because the lookup compares against bytes the node owns.
    if (index_)
        index_->erase(IndexKeyOf(keyType_, node->key.Ref()));
    *link = node->next;
    delete node;
    --entryCount_;
    ++changeCount_;
    return true;
}

void HashTableCore::Clear()
{
    FreeAll();
}

// Values are not indexed, so this scans the entries until one matches, comparing by the value
// type's rules.
bool HashTableCore::ContainsValue(const HashItemRef& value) const
{
    for (const Node* head : buckets_)
        for (const Node* node = head; node; node = node->next)
            if (Equal(valueType_, node->value.Ref(), value))
                return true;
    return false;
}
