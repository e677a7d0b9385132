#include "xml/XmlArena.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

XmlArena* XmlArena::Create()
{
    return new (std::nothrow) XmlArena();
}

XmlArena::~XmlArena()
{
    while (Block* block = blocks_) {
        blocks_ = block->next;
        ::operator delete(block);
    }
}

void XmlArena::Release()
{
    if (--refs_ == 0)
        delete this;
}

char16_t* XmlArena::AllocateUnits(std::size_t count)
{
    if (count > SIZE_MAX / sizeof(char16_t))
        return nullptr;
    return static_cast<char16_t*>(Take(count * sizeof(char16_t), alignof(char16_t)));
}

void* XmlArena::Take(std::size_t bytes, std::size_t alignment)
{
    void* at = next_;
    std::size_t room = static_cast<std::size_t>(end_ - next_);
    if (next_ && std::align(alignment, bytes, at, room)) {
        next_ = static_cast<char*>(at) + bytes;
        return at;
    }
    return AllocateFromNewBlock(bytes);
}

void* XmlArena::AllocateFromNewBlock(std::size_t bytes)
{
    // A request larger than half a block gets a block of its own behind the current one, so
    // the room left in the current one is not lost.
    const bool own = bytes > nextBlockSize_ / 2;
    const std::size_t size = own ? bytes : nextBlockSize_;
    if (size > SIZE_MAX - sizeof(Block))
        return nullptr;
    auto* block = static_cast<Block*>(::operator new(sizeof(Block) + size, std::nothrow));
    if (!block)
        return nullptr;
    block->size = size;
    char* start = reinterpret_cast<char*>(block + 1);
    if (own && blocks_) {
        block->next = blocks_->next;
        blocks_->next = block;
        return start;
    }
    block->next = blocks_;
    blocks_ = block;
    next_ = start + bytes;
    end_ = start + size;
    nextBlockSize_ = std::min(2 * nextBlockSize_, kLargestBlockSize);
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
