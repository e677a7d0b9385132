// Which encoding a text from outside the program is in: what an editor wrote (UTF-8 with or
// without its mark, UTF-16 with its mark), what the program itself and its earlier versions
// wrote (code page 936), or, where a caller names one, the system's own code page. The one
// place where that is guessed, for every outside text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Gbk, OtherCodePage, Neither };

struct TextEncodingGuess {
    TextEncoding encoding;
    // Bytes of a mark before the text (0, 2 or 3).
    std::size_t markSize;
    // Another reading was about as plausible, or the text is damaged for its mark: whoever
    // saves over it keeps the bytes aside first.
    bool doubtful = false;
};

// A mark decides (a UTF-8 mark only before well-formed UTF-8). Bytes well-formed in only one
// of UTF-8 and 936 are in that one. Bytes well-formed in both are read in the encoding whose
// reading is the more plausible as a whole (TextPlausibility), UTF-8 where they are alike, so
// no one run decides. `otherCodePage`, when not 0, is an 8-bit code page the text may be in as
// well (the system's, on a system of another code page than 936): text that is not UTF-8 and
// whose 936 reading is less plausible than its reading in that code page is in that one.
TextEncodingGuess GuessTextEncoding(std::string_view bytes, unsigned otherCodePage = 0);

// The text without its mark in the guessed encoding; bytes that encoding cannot read become
// U+FFFD (UTF-8, UTF-16) or what the code page makes of them. Text of neither encoding is read
// as 936.
std::u16string ReadGuessedText(std::string_view bytes, const TextEncodingGuess& guess, unsigned otherCodePage = 0);

// The text in the encoding, without a mark: what a writer of a file in that encoding adds;
// nothing when the encoding cannot hold every character. Neither is 936.
std::optional<std::string> WriteInEncoding(std::u16string_view text, TextEncoding encoding, unsigned otherCodePage = 0);

// Whether every byte belongs to a character of code page 936: a byte up to 0x80 alone, or a
// lead byte 0x81-0xFE with a second byte 0x40-0x7E or 0x80-0xFE.
bool GbkIsWellFormed(std::string_view text);
