// Which encoding an 8-bit text from outside the program is in: what an editor wrote (UTF-8,
// with or without its mark) or what the program itself and its earlier versions wrote (code
// page 936). The one place where that is guessed.
#pragma once

#include <cstddef>
#include <string_view>

enum class TextEncoding { Utf8, Gbk, Neither };

struct TextEncodingGuess {
    TextEncoding encoding;
    // Bytes of a UTF-8 mark before the text (0 or 3).
    std::size_t markSize;
};

// A UTF-8 mark followed by well-formed UTF-8 is UTF-8. Bytes that are well-formed in only one
// of the two encodings are in that one. Bytes well-formed in both are UTF-8 only when every run
// of characters above ASCII reads, as UTF-8, as ordinary text: Chinese and other common
// characters of three or four bytes, or letters of one script (Latin touching an ASCII letter,
// Greek, Cyrillic) with the usual signs. Code page 936 text read as UTF-8 gives rare
// characters and mixed scripts instead ("系统" would be "ϵͳ").
TextEncodingGuess GuessTextEncoding(std::string_view bytes);
