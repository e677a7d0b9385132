/*
 * Draws random numbers and names from one generator per thread, so threads share no state and need
 * no lock. RandomText makes every choice through RandomInt.
 */
#include "desktop/RandomText.h"

#include <climits>
#include <random>

namespace {

// Seeded once per thread from the system's entropy: names made in a row must not repeat.
std::mt19937& Generator()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

char RandomIn(char first, char last)
{
    return static_cast<char>(RandomInt(first, last));
}

}  // namespace

int RandomInt(int min, int max)
{
    if (max == 0)
        max = INT_MAX;
    // The standard distribution requires min <= max, so a reversed range yields min without a
    // draw.
    if (max < min)
        return min;
    return std::uniform_int_distribution<int>(min, max)(Generator());
}

std::string RandomText(std::string_view prefix, int mode, std::optional<int> length)
{
    std::string text(prefix);
    // Counts rounds, not characters: the prefix "tmp" and the default 10 leave 7. A prefix as long
    // as the length or longer leaves none and is returned whole.
    const int rounds = length.value_or(10) - static_cast<int>(prefix.size());
    for (int round = 0; round < rounds; ++round) {
        if (mode == 1) {
            // A round adds one digit, two letters or nothing, so 7 rounds give between 0 and 14
            // characters.
            switch (RandomInt(1, 3)) {
            case 1:
                text += RandomIn('0', '9');
                break;
            case 2:
                text += RandomIn('A', 'Z');
                text += RandomIn('a', 'z');
                break;
            default:
                break;
            }
        } else {
            text += RandomInt(1, 2) == 1 ? RandomIn('0', '9') : RandomIn('a', 'z');
        }
    }
    return text;
}
