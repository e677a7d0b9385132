#include "core/TypedHashTable.h"

#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kArrayHeaderSize = 8;
constexpr char kMarker[4] = {'h', 'a', 's', 'h'};

bool IsTableType(std::int32_t code)
{
    return code == 3 || code == 10 || code == 11;
}

std::int32_t ReadWord(const std::uint8_t* at)
{
    std::uint32_t word = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return static_cast<std::int32_t>(word);
}

void WriteWord(std::uint8_t* at, std::int64_t value)
{
    auto word = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

// Integers are signed 32-bit numbers in this table, texts end at their first NUL, and a null
// byte array is the empty one.
HashItemRef Normalised(ItemType type, const HashItemRef& item)
{
    if (type == ItemType::Integer)
        return HashItemRef::Integer(static_cast<std::int32_t>(item.number));
    std::size_t size = item.size;
    if (type == ItemType::Text && item.data)
        if (const void* nul = std::memchr(item.data, 0, size))
            size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - item.data);
    return HashItemRef::Bytes(item.data, size);
}

// Bytes an item takes in the data area.
std::size_t ItemSize(ItemType type, const HashItem& item)
{
    switch (type) {
    case ItemType::Text:
        return item.bytes.size() + 1;
    case ItemType::ByteArray:
        return item.bytes.size() + kArrayHeaderSize;
    default:
        return 0;
    }
}

// Writes the item's word at `word` and its bytes at `data`; the bytes it wrote.
std::size_t WriteItem(ItemType type, const HashItem& item, std::uint8_t* blob, std::size_t word,
                      std::size_t data)
{
    if (type == ItemType::Integer) {
        WriteWord(blob + word, item.number);
        return 0;
    }
    WriteWord(blob + word, static_cast<std::int64_t>(data));
    std::uint8_t* at = blob + data;
    if (type == ItemType::ByteArray) {
        WriteWord(at, 1);
        WriteWord(at + 4, static_cast<std::int64_t>(item.bytes.size()));
        at += kArrayHeaderSize;
    }
    if (!item.bytes.empty())
        std::memcpy(at, item.bytes.data(), item.bytes.size());
    return ItemSize(type, item);
}

// The item that an entry word names, checked to lie whole inside the blob.
std::optional<HashItemRef> ReadItem(ItemType type, std::int32_t word, const std::uint8_t* blob,
                                    std::size_t size)
{
    if (type == ItemType::Integer)
        return HashItemRef::Integer(word);
    if (word < 0 || static_cast<std::size_t>(word) >= size)
        return std::nullopt;
    auto offset = static_cast<std::size_t>(word);
    const std::uint8_t* at = blob + offset;
    std::size_t room = size - offset;
    if (type == ItemType::Text) {
        const void* nul = std::memchr(at, 0, room);
        if (!nul)
            return std::nullopt;
        return HashItemRef::Bytes(at, static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - at));
    }
    if (room < kArrayHeaderSize)
        return std::nullopt;
    std::int32_t length = ReadWord(at + 4);
    if (length < 0 || static_cast<std::size_t>(length) > room - kArrayHeaderSize)
        return std::nullopt;
    return HashItemRef::Bytes(at + kArrayHeaderSize, static_cast<std::size_t>(length));
}

}  // namespace

std::shared_ptr<HashTableCore> TypedHashTable::NewHashStore(ItemType keyType, ItemType valueType,
                                                            std::int32_t bucketCount, float loadFactor)
{
    if (!IsTableType(static_cast<std::int32_t>(keyType)) ||
        !IsTableType(static_cast<std::int32_t>(valueType)) || bucketCount < 0 ||
        !(static_cast<double>(loadFactor) > 1e-7))
        return nullptr;
    return std::make_shared<HashTableCore>(keyType, valueType, bucketCount == 0 ? 1 : bucketCount,
                                           loadFactor);
}

int TypedHashTable::Create(ItemType keyType, ItemType valueType, std::optional<std::int32_t> bucketCount,
                           std::optional<float> loadFactor)
{
    auto store = NewHashStore(keyType, valueType, bucketCount.value_or(HashTableCore::kDefaultBuckets),
                              loadFactor.value_or(HashTableCore::kDefaultLoadFactor));
    if (!store)
        return 0;
    store_ = std::move(store);
    return 1;
}

std::shared_ptr<HashTableCore> TypedHashTable::ReadBlob(const std::uint8_t* blob, std::size_t size)
{
    if (!blob || size < kHeaderSize || std::memcmp(blob, kMarker, sizeof kMarker) != 0)
        return nullptr;
    std::int32_t keyCode = ReadWord(blob + 4);
    std::int32_t valueCode = ReadWord(blob + 8);
    std::int32_t count = ReadWord(blob + 12);
    if (!IsTableType(keyCode) || !IsTableType(valueCode) || count < 0 ||
        static_cast<std::uint64_t>(count) > (size - kHeaderSize) / kEntrySize ||
        count > std::numeric_limits<std::int32_t>::max() - HashTableCore::kDefaultBuckets)
        return nullptr;
    auto keyType = static_cast<ItemType>(keyCode);
    auto valueType = static_cast<ItemType>(valueCode);
    auto store = NewHashStore(keyType, valueType, count + HashTableCore::kDefaultBuckets,
                              HashTableCore::kDefaultLoadFactor);
    if (!store)
        return nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = blob + kHeaderSize + kEntrySize * static_cast<std::size_t>(i);
        auto key = ReadItem(keyType, ReadWord(entry), blob, size);
        auto value = ReadItem(valueType, ReadWord(entry + 4), blob, size);
        if (!key || !value)
            return nullptr;
        store->Put(*key, *value);
    }
    return store;
}

int TypedHashTable::Load(const std::uint8_t* blob, std::size_t size)
{
    auto store = ReadBlob(blob, size);
    if (!store)
        return 0;
    store_ = std::move(store);
    return 1;
}

int TypedHashTable::Load(const ByteArray& blob)
{
    return Load(BytesData(blob), blob.size());
}

void TypedHashTable::Free()
{
    store_.reset();
}

std::int32_t TypedHashTable::Count() const
{
    return store_ ? store_->EntryCount() : 0;
}

int TypedHashTable::Set(const HashItemRef& key, const HashItemRef& value)
{
    if (!store_)
        return -1;
    return store_->Put(Normalised(store_->KeyType(), key), Normalised(store_->ValueType(), value));
}

HashItem TypedHashTable::Get(const HashItemRef& key) const
{
    if (store_)
        if (const HashItem* value = store_->Find(Normalised(store_->KeyType(), key)))
            return *value;
    HashItem empty;
    empty.null = false;
    return empty;
}

int TypedHashTable::ContainsValue(const HashItemRef& value) const
{
    return store_ && store_->ContainsValue(Normalised(store_->ValueType(), value)) ? 1 : 0;
}

int TypedHashTable::ContainsKey(const HashItemRef& key) const
{
    return store_ && store_->Contains(Normalised(store_->KeyType(), key)) ? 1 : 0;
}

int TypedHashTable::Remove(const HashItemRef& key)
{
    return store_ && store_->Remove(Normalised(store_->KeyType(), key)) ? 1 : 0;
}

std::int32_t TypedHashTable::Keys(std::vector<HashItem>& out) const
{
    if (!store_)
        return 0;
    out.clear();
    store_->ForEach([&](const HashTableCore::Node& node) { out.push_back(node.key); });
    return store_->EntryCount();
}

std::int32_t TypedHashTable::Values(std::vector<HashItem>& out) const
{
    if (!store_)
        return 0;
    out.clear();
    store_->ForEach([&](const HashTableCore::Node& node) { out.push_back(node.value); });
    return store_->EntryCount();
}

void TypedHashTable::Clear()
{
    if (store_)
        store_->Clear();
}

std::size_t TypedHashTable::WriteBlob(const HashTableCore& store, std::uint8_t* destination)
{
    ItemType keyType = store.KeyType();
    ItemType valueType = store.ValueType();
    std::size_t entries = static_cast<std::size_t>(store.EntryCount());
    std::size_t size = kHeaderSize + kEntrySize * entries;
    store.ForEach([&](const HashTableCore::Node& node) {
        size += ItemSize(keyType, node.key) + ItemSize(valueType, node.value);
    });
    if (!destination)
        return size;
    std::memcpy(destination, kMarker, sizeof kMarker);
    WriteWord(destination + 4, static_cast<std::int32_t>(keyType));
    WriteWord(destination + 8, static_cast<std::int32_t>(valueType));
    WriteWord(destination + 12, store.EntryCount());
    std::size_t word = kHeaderSize;
    std::size_t data = kHeaderSize + kEntrySize * entries;
    store.ForEach([&](const HashTableCore::Node& node) {
        data += WriteItem(keyType, node.key, destination, word, data);
        data += WriteItem(valueType, node.value, destination, word + 4, data);
        word += kEntrySize;
    });
    return size;
}

ByteArray TypedHashTable::Save() const
{
    if (!store_)
        return {};
    std::size_t size = WriteBlob(*store_, nullptr);
    // Offsets are 32-bit words: a larger table has no saved form.
    if (size > std::numeric_limits<std::int32_t>::max())
        return {};
    ByteArray blob(size, 0);
    WriteBlob(*store_, blob.data());
    return blob;
}

std::int32_t TypedHashTable::BucketCount() const
{
    return store_ ? store_->BucketCount() : 0;
}
