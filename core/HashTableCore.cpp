#include "core/HashTableCore.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// UTF-16 items count up to their first NUL unit.
std::size_t SignificantSize(ItemType type, const HashItemRef& item)
{
    if (type != ItemType::WideText)
        return item.size;
    std::size_t units = item.size / 2;
    for (std::size_t i = 0; i < units; ++i)
        if (item.data[2 * i] == 0 && item.data[2 * i + 1] == 0)
            return 2 * i;
    return 2 * units;
}

}  // namespace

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
    bytes.assign(reinterpret_cast<const char*>(ref.data), ref.size);
    null = false;
}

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
    if (!(threshold > 0))
        return 0;
    if (threshold >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(threshold);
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

HashTableCore::Node* const* HashTableCore::FindSlot(std::int32_t hash, const HashItemRef& key) const
{
    if (buckets_.empty())
        return nullptr;
    Node* const* link = &buckets_[static_cast<std::size_t>(BucketOf(hash, BucketCount()))];
    for (; *link; link = &(*link)->next)
        if ((*link)->hash == hash && Equal(keyType_, (*link)->key.Ref(), key))
            return link;
    return nullptr;
}

const HashItem* HashTableCore::Find(const HashItemRef& key) const
{
    Node* const* link = FindSlot(Hash(keyType_, key), key);
    return link ? &(*link)->value : nullptr;
}

int HashTableCore::Put(const HashItemRef& key, const HashItemRef& value)
{
    std::int32_t hash = Hash(keyType_, key);
    if (Node* const* link = FindSlot(hash, key)) {
        (*link)->value = HashItem(valueType_, value);
        return 1;
    }
    if (entryCount_ >= threshold_)
        Grow();
    else
        ++changeCount_;
    if (buckets_.empty())
        return 0;  // cannot happen: growth always leaves at least one bucket
    auto& head = buckets_[static_cast<std::size_t>(BucketOf(hash, BucketCount()))];
    head = new Node{hash, HashItem(keyType_, key), HashItem(valueType_, value), head};
    ++entryCount_;
    return 0;
}

void HashTableCore::Grow()
{
    ++changeCount_;
    std::int32_t n = BucketCount();
    if (n > (std::numeric_limits<std::int32_t>::max() - 1) / 2)
        return;  // as large as it gets: chains simply grow longer
    std::int32_t grown = 2 * n + 1;
    std::vector<Node*> buckets(static_cast<std::size_t>(grown), nullptr);
    for (Node* head : buckets_) {
        Node* node = head;
        while (node) {
            Node* next = node->next;
            Node*& target = buckets[static_cast<std::size_t>(BucketOf(node->hash, grown))];
            node->next = target;
            target = node;
            node = next;
        }
    }
    buckets_.swap(buckets);
    threshold_ = ThresholdFor(grown, loadFactor_);
}

bool HashTableCore::Remove(const HashItemRef& key)
{
    Node* const* found = FindSlot(Hash(keyType_, key), key);
    if (!found)
        return false;
    Node** link = const_cast<Node**>(found);
    Node* node = *link;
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

bool HashTableCore::ContainsValue(const HashItemRef& value) const
{
    for (const Node* head : buckets_)
        for (const Node* node = head; node; node = node->next)
            if (Equal(valueType_, node->value.Ref(), value))
                return true;
    return false;
}
