/*
 * Hashes a run of bytes to 64 bits by mixing it, eight bytes at a time, into four state words
 * seeded from a key. The first call draws the key and later calls share it, so equal bytes hash
 * alike within one process but can differ in the next; results must not be saved.
 */
#include "core/KeyedHash.h"

#include <chrono>
#include <random>

namespace {

struct SipKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

// `bits` must be 1 to 63: 0 would shift by 64, which is undefined.
std::uint64_t Rotate(std::uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

// One SipRound over the four state words.
void Round(std::uint64_t (&v)[4])
{
    v[0] += v[1];
    v[1] = Rotate(v[1], 13) ^ v[0];
    v[0] = Rotate(v[0], 32);
    v[2] += v[3];
    v[3] = Rotate(v[3], 16) ^ v[2];
    v[0] += v[3];
    v[3] = Rotate(v[3], 21) ^ v[0];
    v[2] += v[1];
    v[1] = Rotate(v[1], 17) ^ v[2];
    v[2] = Rotate(v[2], 32);
}

std::uint64_t LoadLittleEndian(const unsigned char* at, std::size_t count)
{
    // Going byte by byte needs no alignment and gives the same word on any byte order: 01 02 gives
    // 0x0201.
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i)
        word |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return word;
}

SipKey DrawKey()
{
    // The clock and an address join the device's words, in case the device is a fixed sequence.
    std::uint64_t mix = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        reinterpret_cast<std::uintptr_t>(&mix);
    std::uint64_t words[2] = {mix, Rotate(mix, 29) ^ 0x9E3779B97F4A7C15ull};
    try {
        std::random_device device;
        for (std::uint64_t& word : words)
            word ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No device: the clock and the address alone.
    }
    return {words[0], words[1]};
}

const SipKey& ProcessKey()
{
    // A local static is initialised once even when threads race to it, so they all get the same
    // key.
    static const SipKey key = DrawKey();
    return key;
}

}  // namespace

std::uint64_t KeyedHash(const void* data, std::size_t size)
{
    const SipKey& key = ProcessKey();
    std::uint64_t v[4] = {key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
                          key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull};
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t whole = size - size % 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t m = LoadLittleEndian(bytes + i, 8);
        v[3] ^= m;
        Round(v);
        v[0] ^= m;
    }
    std::uint64_t tail = size % 8 ? LoadLittleEndian(bytes + whole, size % 8) : 0;
    // The size modulo 256 fills the top byte and the tail at most the seven below, so they never
    // overlap; 11 bytes leave a tail of 3.
    std::uint64_t last = (static_cast<std::uint64_t>(size) << 56) | tail;
    v[3] ^= last;
    Round(v);
    v[0] ^= last;
    v[2] ^= 0xFF;
    for (int i = 0; i < 3; ++i)
        Round(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}
