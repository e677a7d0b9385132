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
