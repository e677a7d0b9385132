#include "xml/XmlArena.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

namespace {

// A block of the largest size with its header: 2 MB, so a large tree takes few blocks.
constexpr std::size_t kLargestBlockBytes = std::size_t{2} << 20;
// Its room.
constexpr std::size_t kLargestBlockSize = kLargestBlockBytes - 2 * sizeof(void*);

}  // namespace

// Blocks of the largest size that arenas let go, kept for the arenas made after them up to a
// bound. A process that parses one document after another then reuses memory it has touched:
// a fresh page costs a fault on its first touch, and the heap may hand blocks this large back
// to the system once they are freed, so each parse would touch fresh pages.
class XmlArena::SpareBlocks {
public:
    static SpareBlocks& Shared()
    {
        // Never destroyed: arenas may go after every static object has.
        static SpareBlocks* const shared = new SpareBlocks;
        return *shared;
    }

    void FreeAll()
    {
        std::lock_guard<std::mutex> hold(lock_);
        while (Block* block = first_) {
            first_ = block->next;
            std::free(block);
        }
        count_ = 0;
    }

    // A kept block, or null.
    Block* Take()
    {
        std::lock_guard<std::mutex> hold(lock_);
        Block* block = first_;
        if (block) {
            first_ = block->next;
            --count_;
        }
        return block;
    }

    // Keeps a block of the largest size while there is room; false when the caller frees it.
    bool Keep(Block* block)
    {
        if (block->size != kLargestBlockSize)
            return false;
        std::lock_guard<std::mutex> hold(lock_);
        if (count_ == kKeptBlocks)
            return false;
        block->next = first_;
        first_ = block;
        ++count_;
        return true;
    }

private:
    static constexpr std::size_t kKeptBlocks = (std::size_t{32} << 20) / kLargestBlockBytes;

    std::mutex lock_;
    Block* first_ = nullptr;
    std::size_t count_ = 0;
};

void XmlArena::ReleaseSpareBlocks()
{
    SpareBlocks::Shared().FreeAll();
}

XmlArena* XmlArena::Create()
{
    return new (std::nothrow) XmlArena();
}

XmlArena::~XmlArena()
{
    while (Block* block = blocks_) {
        blocks_ = block->next;
        if (!SpareBlocks::Shared().Keep(block))
            std::free(block);
    }
}

void XmlArena::Release()
{
    if (--refs_ == 0)
        delete this;
}

XmlArena::Block* XmlArena::NewLargestBlock()
{
    static_assert(sizeof(Block) + kLargestBlockSize == kLargestBlockBytes);
    if (Block* block = SpareBlocks::Shared().Take())
        return block;
    return static_cast<Block*>(std::malloc(kLargestBlockBytes));
}

void* XmlArena::AllocateFromNewBlock(std::size_t bytes, bool record)
{
    // A request larger than half a block gets a block of its own behind the current one, so
    // the room left in the current one is not lost.
    const bool own = bytes > nextBlockSize_ / 2;
    const std::size_t size = own ? bytes : nextBlockSize_;
    if (size > SIZE_MAX - sizeof(Block))
        return nullptr;
    Block* block =
        size == kLargestBlockSize ? NewLargestBlock() : static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (!block)
        return nullptr;
    block->size = size;
    char* start = reinterpret_cast<char*>(block + 1);
    // Never the current one: a text given back there would leave room below an unaligned top.
    if (own) {
        Block*& before = blocks_ ? blocks_->next : blocks_;
        block->next = before;
        before = block;
        return start;
    }
    block->next = blocks_;
    blocks_ = block;
    nextBlockSize_ = std::min(2 * nextBlockSize_, kLargestBlockSize);
    next_ = start;
    top_ = start + size;
    if (record)
        return top_ -= bytes;
    next_ += bytes;
    return start;
}

XmlArenaSet::XmlArenaSet(XmlArena* arena) : arenas_{arena}
{
    arena->AddRef();
}

XmlArenaSet::~XmlArenaSet()
{
    for (XmlArena* arena : arenas_)
        arena->Release();
}

bool XmlArenaSet::Merge(const XmlArenaSet& other)
{
    try {
        arenas_.reserve(arenas_.size() + other.arenas_.size());
    } catch (const std::exception&) {
        return false;
    }
    for (XmlArena* arena : other.arenas_) {
        if (std::find(arenas_.begin(), arenas_.end(), arena) == arenas_.end()) {
            arena->AddRef();
            arenas_.push_back(arena);
        }
    }
    return true;
}

XmlArenaSet* XmlArenaSet::Copy() const
{
    auto* copy = new (std::nothrow) XmlArenaSet();
    if (copy && !copy->Merge(*this)) {
        delete copy;
        return nullptr;
    }
    return copy;
}
