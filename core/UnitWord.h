// Four UTF-16 units tested at once, loaded as one 64-bit word with the first unit in the lowest
// bits: long texts are measured and scanned this way rather than a unit a step.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace unitword {

static_assert(std::endian::native == std::endian::little, "units are loaded as little-endian words");

// The value 1 in each of the four units; times a unit, that unit in each.
constexpr std::uint64_t kEachUnit = 0x0001000100010001;

// The four units at `units`, which need no alignment.
inline std::uint64_t Load(const void* units)
{
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// Writes the four units of the word at `units`, which need no alignment.
inline void Store(void* units, std::uint64_t word)
{
    std::memcpy(units, &word, sizeof word);
}

// The high bit set in each unit that is zero. Exact for the lowest zero unit; those above it
// may be flagged wrongly after a borrow, so only "any" and "the first" are answers.
constexpr std::uint64_t ZeroUnits(std::uint64_t word)
{
    return (word - kEachUnit) & ~word & (kEachUnit * 0x8000);
}

// Where the first flagged unit of non-zero flags is, counted in units.
constexpr std::size_t FirstFlagged(std::uint64_t flags)
{
    return static_cast<std::size_t>(std::countr_zero(flags)) / 16;
}

}  // namespace unitword
