// A keyed hash for tables whose keys come from outside: SipHash-1-3 under a key drawn once
// per process, so that nobody can choose keys that collide. The tables' own hashes stay as
// they are (they decide saved forms and orders); this one only resolves lookups once a
// table's chains have grown long.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint64_t KeyedHash(const void* data, std::size_t size);
