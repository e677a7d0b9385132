// How much a reading of outside bytes looks like what people write: the measure on which the
// encoding of a text is guessed, the same for every reading, whatever encoding gave it.
#pragma once

#include <string_view>

// The mean, over the characters above ASCII, of how common each is where it stands: 100 for
// the characters of everyday text (the first-level Chinese characters, letters of one script in
// a word of that script, the usual signs), less for rarer ones, below 0 for what no written
// text holds (controls, private use, letters of two scripts in one word, a Chinese character
// inside a Latin word). 100 for a text without such characters.
double TextPlausibility(std::u16string_view reading);
