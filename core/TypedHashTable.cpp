/*
 * Keeps a hash table whose key and value types are fixed when it is made, and turns it into a byte
 * blob and back. The operations go through store_, which is null when there is no table, and items
 * from callers are first normalised by the store's types. Save runs WriteBlob twice, to measure
 * and to write; Load has the whole blob checked before a new store is built. A blob is a 16-byte
 * header, an 8-byte entry for each pair, then the texts and byte arrays, named by their offsets
 * from the blob's start.
 */
#include "core/TypedHashTable.h"

#include "core/Exhaustion.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kArrayHeaderSize = 8;
constexpr char kMarker[4] = {'h', 'a', 's', 'h'};

// The type codes a table may have. A code read from a blob must pass here before it is cast to
// ItemType.
bool IsTableType(std::int32_t code)
{
    return code == 3 || code == 10 || code == 11;
}

// Words are little-endian and put together byte by byte, so `at` needs no alignment and the
// machine's byte order does not matter.
std::int32_t ReadWord(const std::uint8_t* at)
{
    std::uint32_t word = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return static_cast<std::int32_t>(word);
}

// Keeps the low 32 bits, so a negative number survives the round trip: -2 is written as FE FF FF
// FF and ReadWord gives -2 again.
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
    // The search stays within the given size, so a text without a NUL keeps its full length.
    if (type == ItemType::Text && item.data)
        if (const void* nul = std::memchr(item.data, 0, size))
            size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - item.data);
    return HashItemRef::Bytes(item.data, size);
}

// Bytes an item of `length` bytes takes in the data area.
std::size_t ItemSize(ItemType type, std::size_t length)
{
    // A text is followed by its NUL and a byte array preceded by its header; an integer takes
    // nothing here, as its entry word holds the value itself.
    switch (type) {
    case ItemType::Text:
        return length + 1;
    case ItemType::ByteArray:
        return length + kArrayHeaderSize;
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
    // The data pointer of an empty array may be null, which memcpy must not be given even for no
    // bytes. The NUL after a text is counted in the returned size but not written, so the
    // destination must be zeroed beforehand.
    if (!item.bytes.empty())
        std::memcpy(at, item.bytes.data(), item.bytes.size());
    return ItemSize(type, item.bytes.size());
}

// The item that an entry word names, checked to lie whole inside the blob.
std::optional<HashItemRef> ReadItem(ItemType type, std::int32_t word, const std::uint8_t* blob,
                                    std::size_t size)
{
    if (type == ItemType::Integer)
        return HashItemRef::Integer(word);
    // An offset must name a byte inside the blob, which leaves `room` at 1 or more below.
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
    // The header is known to fit, so the subtraction cannot wrap, and no sum with an unchecked
    // length is formed. With a room of 12, lengths up to 4 pass.
    if (length < 0 || static_cast<std::size_t>(length) > room - kArrayHeaderSize)
        return std::nullopt;
    return HashItemRef::Bytes(at + kArrayHeaderSize, static_cast<std::size_t>(length));
}

// Where an item lies in the blob.
struct Extent {
    std::size_t start;
    std::size_t size;
};

// A saved table gives each entry's text or byte array bytes of its own. Items that share bytes
// would be copied once per entry, so a small blob could ask for any amount of memory; with no
// sharing, all copies together take no more bytes than the blob itself.
bool Overlap(std::vector<Extent>& extents)
{
    // Once sorted by start, comparing neighbours is enough. Extents of 3 bytes at 24 and 12 at 27
    // only touch and pass; a second one at 26 would overlap. Two items at the same start also
    // count, since no extent is empty: a text has its NUL and an array its header.
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) { return a.start < b.start; });
    for (std::size_t i = 1; i < extents.size(); ++i)
        if (extents[i].start < extents[i - 1].start + extents[i - 1].size)
            return true;
    return false;
}

using BlobEntries = std::vector<std::pair<HashItemRef, HashItemRef>>;

// The key and value of every entry, each checked to lie whole inside the blob on bytes of its
// own; none when one does not.
std::optional<BlobEntries> ReadEntries(const std::uint8_t* blob, std::size_t size, ItemType keyType,
                                       ItemType valueType, std::int32_t count)
{
    // The items point into the blob, so they are valid only as long as it is.
    BlobEntries entries;
    std::vector<Extent> extents;
    entries.reserve(static_cast<std::size_t>(count));
    // Called only after ReadItem has accepted the word, so the offset is not negative when cast.
    // Integers occupy no data and get no extent.
    auto place = [&](ItemType type, std::int32_t word, const HashItemRef& item) {
        if (type != ItemType::Integer)
            extents.push_back({static_cast<std::size_t>(word), ItemSize(type, item.size)});
    };
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = blob + kHeaderSize + kEntrySize * static_cast<std::size_t>(i);
        std::int32_t keyWord = ReadWord(entry);
        std::int32_t valueWord = ReadWord(entry + 4);
        auto key = ReadItem(keyType, keyWord, blob, size);
        auto value = ReadItem(valueType, valueWord, blob, size);
        if (!key || !value)
            return std::nullopt;
        place(keyType, keyWord, *key);
        place(valueType, valueWord, *value);
        entries.emplace_back(*key, *value);
    }
    if (Overlap(extents))
        return std::nullopt;
    return entries;
}

}  // namespace

// Null when a type, the bucket count or the load factor is refused. A bucket count of 0 becomes 1,
// after Accepts has judged the number as given.
std::shared_ptr<HashTableCore> TypedHashTable::NewHashStore(ItemType keyType, ItemType valueType,
                                                            std::int32_t bucketCount, float loadFactor)
{
    if (!IsTableType(static_cast<std::int32_t>(keyType)) ||
        !IsTableType(static_cast<std::int32_t>(valueType)) || !HashTableCore::Accepts(bucketCount, loadFactor))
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
    // Replaced only now that the new store exists: a refused Create leaves the old table in place.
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
    // Dividing the space avoids a product that could overflow: a blob of 40 bytes has room for (40
    // - 16) / 8 = 3 entries. This also bounds the memory ReadEntries reserves by the blob's size.
    // The last test keeps the bucket count computed below within 32 bits.
    if (!IsTableType(keyCode) || !IsTableType(valueCode) || count < 0 ||
        static_cast<std::uint64_t>(count) > (size - kHeaderSize) / kEntrySize ||
        count > std::numeric_limits<std::int32_t>::max() - HashTableCore::kDefaultBuckets)
        return nullptr;
    auto keyType = static_cast<ItemType>(keyCode);
    auto valueType = static_cast<ItemType>(valueCode);
    auto entries = ReadEntries(blob, size, keyType, valueType, count);
    if (!entries)
        return nullptr;
    auto store = NewHashStore(keyType, valueType, count + HashTableCore::kDefaultBuckets,
                              HashTableCore::kDefaultLoadFactor);
    if (!store)
        return nullptr;
    for (const auto& [key, value] : *entries)
        store->Put(key, value);
    return store;
}

int TypedHashTable::Load(const std::uint8_t* blob, std::size_t size)
{
    // The empty pointer passed as the second argument means the same as a refusal by ReadBlob, so
    // one test covers both, and the current table stays when loading fails.
    auto store = RefuseOnExhaustion([&] { return ReadBlob(blob, size); }, std::shared_ptr<HashTableCore>());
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

// Returns -1 without a table, otherwise what Put returns.
int TypedHashTable::Set(const HashItemRef& key, const HashItemRef& value)
{
    if (!store_)
        return -1;
    return store_->Put(Normalised(store_->KeyType(), key), Normalised(store_->ValueType(), value));
}

// A missing key and a missing table give the same empty item, marked as not null; ContainsKey
// tells whether the key is there.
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
    // Without a table `out` keeps its old contents; otherwise they are replaced.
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
    // The store itself stays, so Set still has a table to put into, whereas after Free it returns
    // -1.
    if (store_)
        store_->Clear();
}

// With a null destination only measures. Otherwise the destination must hold the measured size,
// and the store must not change between the two calls.
std::uint64_t TypedHashTable::WriteBlob(const HashTableCore& store, std::uint8_t* destination)
{
    ItemType keyType = store.KeyType();
    ItemType valueType = store.ValueType();
    std::size_t entries = static_cast<std::size_t>(store.EntryCount());
    // Summed in 64 bits so that Save can compare the total with the 32-bit limit.
    std::uint64_t size = kHeaderSize + kEntrySize * static_cast<std::uint64_t>(entries);
    store.ForEach([&](const HashTableCore::Node& node) {
        size += ItemSize(keyType, node.key.bytes.size()) + ItemSize(valueType, node.value.bytes.size());
    });
    if (!destination)
        return size;
    std::memcpy(destination, kMarker, sizeof kMarker);
    WriteWord(destination + 4, static_cast<std::int32_t>(keyType));
    WriteWord(destination + 8, static_cast<std::int32_t>(valueType));
    WriteWord(destination + 12, store.EntryCount());
    std::size_t word = kHeaderSize;
    std::size_t data = kHeaderSize + kEntrySize * entries;
    // `word` steps through the entries while `data` steps through the area behind them, key before
    // value. For one pair, the text "ab" and an array of 4 bytes, the key goes to 16 + 8 = 24 and
    // takes 3 bytes, the value goes to 27 and takes 12, and the blob is 39 bytes long.
    store.ForEach([&](const HashTableCore::Node& node) {
        data += WriteItem(keyType, node.key, destination, word, data);
        data += WriteItem(valueType, node.value, destination, word + 4, data);
        word += kEntrySize;
    });
    return size;
}

ByteArray TypedHashTable::Save() const
{
    // No table gives an empty result, while a table without entries still gives the 16-byte
    // header.
    if (!store_)
        return {};
    std::uint64_t size = WriteBlob(*store_, nullptr);
    // Offsets are 32-bit words: a larger table has no saved form.
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return {};
    // The zero fill supplies the NUL behind each text, which WriteItem leaves out.
    ByteArray blob(static_cast<std::size_t>(size), 0);
    WriteBlob(*store_, blob.data());
    return blob;
}

std::int32_t TypedHashTable::BucketCount() const
{
    return store_ ? store_->BucketCount() : 0;
}
