/*
 * Guesses the encoding of outside bytes, reads them by that guess and writes text back in a chosen
 * encoding. GuessTextEncoding takes the certain signs first (marks, then well-formedness) and
 * weighs whole readings against each other only when two encodings remain possible. Its result
 * goes to ReadGuessedText together with the same bytes and the same other code page, since the
 * guess names that page only as OtherCodePage. WriteInEncoding adds no mark, so a caller that
 * wants one back puts it there itself.
 */
#include "core/TextEncoding.h"

#include "core/CodePage.h"
#include "core/TextPlausibility.h"
#include "core/Utf8.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

// Readings whose plausibility differs by less are alike: the guess is doubtful. One character
// is little to go by: its readings must differ by more.
constexpr double kClearMargin = 15;
constexpr double kClearMarginOfOneCharacter = 50;

bool HasNonAscii(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::u16string Utf8Reading(std::string_view bytes)
{
    // One unit for each byte is room enough: UTF-8 never gives more units than it has bytes (a
    // four-byte sequence gives two). The resize then cuts the unused rest.
    std::u16string units(bytes.size(), u'\0');
    units.resize(utf8::ToUtf16(bytes.data(), bytes.size(), units.data()));
    return units;
}

struct Reading {
    double plausibility;
    // One character above ASCII, however often it stands there.
    bool oneCharacter;
};

// `first` stays 0 until a unit above ASCII turns up, so a reading without one counts as true as
// well.
bool HoldsOneCharacter(std::u16string_view reading)
{
    char16_t first = 0;
    for (char16_t unit : reading) {
        if (unit >= 0x80 && first && unit != first)
            return false;
        if (unit >= 0x80)
            first = unit;
    }
    return true;
}

// A code page that cannot read the bytes back as they are gives no reading to weigh.
Reading ReadingIn(std::string_view bytes, unsigned codePage)
{
    const std::u16string reading = codePage == codepage::kUtf8 ? Utf8Reading(bytes) : codepage::ToUtf16(bytes, codePage);
    // UTF-8 needs no such test: it is weighed only after the bytes were found well-formed. The low
    // score makes the other reading win.
    if (codePage != codepage::kUtf8 && codepage::FromUtf16(reading, codePage) != bytes)
        return {-1000, false};
    return {TextPlausibility(reading), HoldsOneCharacter(reading)};
}

// The first encoding, unless the second's reading is the more plausible; doubtful when they
// are alike.
TextEncodingGuess Likelier(std::string_view bytes, TextEncoding first, unsigned firstPage, TextEncoding second,
                           unsigned secondPage)
{
    const Reading one = ReadingIn(bytes, firstPage), other = ReadingIn(bytes, secondPage);
    // The wide margin applies only when both readings come down to one character. Scores of 60 and
    // 40 are then alike (20 is below 50), while for longer text they are clear (20 is not below
    // 15).
    const double margin = one.oneCharacter && other.oneCharacter ? kClearMarginOfOneCharacter : kClearMargin;
    const bool alike = std::abs(one.plausibility - other.plausibility) < margin;
    // Equal scores keep `first`, so the order of the arguments settles a tie.
    return {other.plausibility > one.plausibility ? second : first, 0, alike};
}

TextEncodingGuess Utf16(std::string_view bytes, TextEncoding encoding)
{
    // UTF-16 takes two bytes a unit, so an odd count means the text was cut or damaged.
    return {encoding, 2, bytes.size() % 2 != 0};
}

std::u16string Utf16Text(std::string_view bytes, bool bigEndian)
{
    // An odd last byte gets no unit and is left out.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]), second = static_cast<unsigned char>(bytes[2 * i + 1]);
        // The bytes 2D 4E give 0x4E2D in little-endian order and 0x2D4E in big-endian.
        units[i] = static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return units;
}

}  // namespace

TextEncodingGuess GuessTextEncoding(std::string_view bytes, unsigned otherCodePage)
{
    // These marks can go first without a look at the rest: FE and FF occur nowhere in well-formed
    // UTF-8.
    if (bytes.starts_with(kUtf16LittleEndianMark))
        return Utf16(bytes, TextEncoding::Utf16LittleEndian);
    if (bytes.starts_with(kUtf16BigEndianMark))
        return Utf16(bytes, TextEncoding::Utf16BigEndian);
    const bool marked = bytes.starts_with(kUtf8Mark);
    const bool utf8 = utf8::IsWellFormed(bytes.data(), bytes.size());
    if (utf8 && marked)
        return {TextEncoding::Utf8, kUtf8Mark.size()};
    // Plain ASCII, empty text included, reads the same in UTF-8 and 936, so there is nothing to
    // doubt.
    if (!HasNonAscii(bytes))
        return {TextEncoding::Utf8, 0};
    // D6 D0 is well-formed in 936 alone, as D0 cannot continue a UTF-8 sequence. C2 A9 is
    // well-formed in both and goes on to be weighed.
    const bool gbk = GbkIsWellFormed(bytes);
    if (utf8 && !gbk)
        return {TextEncoding::Utf8, 0};
    if (utf8)
        return Likelier(bytes, TextEncoding::Utf8, codepage::kUtf8, TextEncoding::Gbk, codepage::kGbk);
    if (gbk && otherCodePage)
        return Likelier(bytes, TextEncoding::Gbk, codepage::kGbk, TextEncoding::OtherCodePage, otherCodePage);
    // `marked` here means a UTF-8 mark before bytes that are not UTF-8, hence the doubt. The mark
    // size of 0 leaves those three bytes in the text.
    if (gbk)
        return {TextEncoding::Gbk, 0, marked};
    if (otherCodePage)
        return {TextEncoding::OtherCodePage, 0, marked};
    return {TextEncoding::Neither, 0, true};
}

std::u16string ReadGuessedText(std::string_view bytes, const TextEncodingGuess& guess, unsigned otherCodePage)
{
    // substr throws for a start past the end, so the mark is limited to the bytes there are.
    const std::string_view text = bytes.substr(std::min(guess.markSize, bytes.size()));
    switch (guess.encoding) {
    case TextEncoding::Utf8:
        return Utf8Reading(text);
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
        return Utf16Text(text, guess.encoding == TextEncoding::Utf16BigEndian);
    case TextEncoding::OtherCodePage:
        return codepage::ToUtf16(text, otherCodePage);
    case TextEncoding::Gbk:
    case TextEncoding::Neither:
        break;
    }
    return codepage::ToUtf16(text, codepage::kGbk);
}

std::optional<std::string> WriteInEncoding(std::u16string_view text, TextEncoding encoding, unsigned otherCodePage)
{
    std::string bytes;
    switch (encoding) {
    case TextEncoding::Utf8:
        return codepage::FromUtf16(text, codepage::kUtf8);
    case TextEncoding::Utf16LittleEndian:
    case TextEncoding::Utf16BigEndian:
        for (char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += encoding == TextEncoding::Utf16BigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    case TextEncoding::OtherCodePage:
    case TextEncoding::Gbk:
    case TextEncoding::Neither:
        break;
    }
    const unsigned codePage = encoding == TextEncoding::OtherCodePage ? otherCodePage : codepage::kGbk;
    bytes = codepage::FromUtf16(text, codePage);
    // A character the code page lacks comes back changed, so reading the bytes again shows whether
    // anything was lost.
    if (codepage::ToUtf16(bytes, codePage) != text)
        return std::nullopt;
    return bytes;
}

bool GbkIsWellFormed(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte <= 0x80)
            continue;
        // The increment steps onto the second byte, and a lead byte at the very end fails here. D6
        // D0 passes as one character; D6 20 fails below, because 0x20 is under 0x40.
        if (byte == 0xFF || ++at == text.size())
            return false;
        const auto second = static_cast<unsigned char>(text[at]);
        if (second < 0x40 || second == 0x7F || second == 0xFF)
            return false;
    }
    return true;
}
