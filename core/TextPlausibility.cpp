#include "core/TextPlausibility.h"

#include "core/CodePage.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

// What a character is to the words around it. Letters make words with the letters beside
// them; marks join the letter before them; ideographs and syllables stand each for itself.
enum class Kind : std::uint8_t { Sign, Letter, Mark, Ideograph, Syllable };

enum class Script : std::uint8_t {
    None, Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic, Syriac, Thaana, Nko, Devanagari, Bengali,
    Gurmukhi, Gujarati, Oriya, Tamil, Telugu, Kannada, Malayalam, Sinhala, Thai, Lao, Tibetan, Myanmar,
    Georgian, Ethiopic, Khmer, Mongolian, Other,
};

struct Range {
    char32_t first;
    char32_t last;
    Kind kind;
    Script script;
    // How common the characters are where they belong, 100 for everyday text; for ideographs
    // the weight of those outside the national standards' character sets.
    std::int8_t weight;
};

constexpr Kind S = Kind::Sign, L = Kind::Letter, M = Kind::Mark, I = Kind::Ideograph, Y = Kind::Syllable;
using enum Script;

// Above ASCII, in order; what lies between the ranges is a sign of weight 0.
constexpr Range kRanges[] = {
    {0x0080, 0x009F, S, None, -100},     // C1 controls
    {0x00A0, 0x00A0, S, None, 30},       {0x00A1, 0x00BF, S, None, 100},   // © ° ± £ ¥ « »
    {0x00C0, 0x00D6, L, Latin, 100},     {0x00D7, 0x00D7, S, None, 100},
    {0x00D8, 0x00F6, L, Latin, 100},     {0x00F7, 0x00F7, S, None, 100},
    {0x00F8, 0x017F, L, Latin, 100},     // Latin-1 and Extended-A letters
    {0x0180, 0x018E, L, Latin, 30},      {0x018F, 0x018F, L, Latin, 100},  // Ə
    {0x0190, 0x019F, L, Latin, 30},      {0x01A0, 0x01A1, L, Latin, 100},  // Ơ ơ
    {0x01A2, 0x01AE, L, Latin, 30},      {0x01AF, 0x01B0, L, Latin, 100},  // Ư ư
    {0x01B1, 0x01CC, L, Latin, 30},      {0x01CD, 0x01DC, L, Latin, 100},  // pinyin ǎ ǐ ǒ ǔ ǖ ǘ ǚ ǜ
    {0x01DD, 0x0217, L, Latin, 30},      {0x0218, 0x021B, L, Latin, 100},  // Ș ș Ț ț
    {0x021C, 0x024F, L, Latin, 30},      {0x0250, 0x0258, L, Latin, 10},
    {0x0259, 0x0259, L, Latin, 70},      {0x025A, 0x02AF, L, Latin, 10},   // IPA
    {0x02B0, 0x02FF, S, None, 10},       // spacing modifiers
    {0x0300, 0x036F, M, None, 60},       // combining diacritics
    {0x0370, 0x0385, L, Greek, 10},      {0x0386, 0x0386, L, Greek, 100},
    {0x0387, 0x0387, S, None, 30},       {0x0388, 0x038A, L, Greek, 100},
    {0x038B, 0x038B, S, None, 0},        {0x038C, 0x038C, L, Greek, 100},
    {0x038D, 0x038D, S, None, 0},        {0x038E, 0x03A1, L, Greek, 100},
    {0x03A2, 0x03A2, S, None, 0},        {0x03A3, 0x03CE, L, Greek, 100},
    {0x03CF, 0x03FF, L, Greek, 10},      // archaic letters and symbols
    {0x0400, 0x045F, L, Cyrillic, 100},  {0x0460, 0x048F, L, Cyrillic, 10},
    {0x0490, 0x0491, L, Cyrillic, 100},  // Ґ ґ
    {0x0492, 0x04FF, L, Cyrillic, 40},   {0x0500, 0x052F, L, Cyrillic, 10},
    {0x0531, 0x0556, L, Armenian, 100},  {0x0559, 0x055F, S, None, 40},
    {0x0561, 0x0587, L, Armenian, 100},  {0x0589, 0x058A, S, None, 40},
    {0x0591, 0x05C7, M, None, 60},       // Hebrew points
    {0x05D0, 0x05EA, L, Hebrew, 100},    {0x05F0, 0x05F4, L, Hebrew, 60},
    {0x0600, 0x060B, S, None, 20},       {0x060C, 0x060C, S, None, 70},    // ،
    {0x060D, 0x061F, S, None, 20},
    {0x0620, 0x064A, L, Arabic, 100},    {0x064B, 0x065F, M, None, 60},
    {0x0660, 0x0669, S, None, 80},       {0x066A, 0x066D, S, None, 60},
    {0x066E, 0x06D3, L, Arabic, 90},     {0x06D4, 0x06EF, L, Arabic, 30},  // Persian, Urdu
    {0x06F0, 0x06F9, S, None, 80},       {0x06FA, 0x06FF, L, Arabic, 30},
    {0x0700, 0x074F, L, Syriac, 30},     {0x0750, 0x077F, L, Arabic, 30},
    {0x0780, 0x07BF, L, Thaana, 30},     {0x07C0, 0x07FF, L, Nko, 30},
    {0x0800, 0x085F, L, Other, 10},      {0x0860, 0x08FF, L, Arabic, 20},
    {0x0900, 0x097F, L, Devanagari, 100}, {0x0980, 0x09FF, L, Bengali, 100},
    {0x0A00, 0x0A7F, L, Gurmukhi, 100},  {0x0A80, 0x0AFF, L, Gujarati, 100},
    {0x0B00, 0x0B7F, L, Oriya, 100},     {0x0B80, 0x0BFF, L, Tamil, 100},
    {0x0C00, 0x0C7F, L, Telugu, 100},    {0x0C80, 0x0CFF, L, Kannada, 100},
    {0x0D00, 0x0D7F, L, Malayalam, 100}, {0x0D80, 0x0DFF, L, Sinhala, 100},
    {0x0E00, 0x0E7F, L, Thai, 100},      {0x0E80, 0x0EFF, L, Lao, 80},
    {0x0F00, 0x0FFF, L, Tibetan, 60},    {0x1000, 0x109F, L, Myanmar, 80},
    {0x10A0, 0x10FF, L, Georgian, 100},  {0x1100, 0x11FF, L, Other, 10},   // Hangul jamo
    {0x1200, 0x139F, L, Ethiopic, 80},   {0x13A0, 0x177F, L, Other, 20},
    {0x1780, 0x17FF, L, Khmer, 80},      {0x1800, 0x18AF, L, Mongolian, 60},
    {0x18B0, 0x1DBF, L, Other, 10},      {0x1DC0, 0x1DFF, M, None, 30},
    {0x1E00, 0x1E9F, L, Latin, 50},      {0x1EA0, 0x1EF9, L, Latin, 100},  // Vietnamese
    {0x1EFA, 0x1EFF, L, Latin, 30},      {0x1F00, 0x1FFF, L, Greek, 40},   // polytonic Greek
    {0x2000, 0x200A, S, None, 30},       {0x200B, 0x200F, S, None, 20},
    {0x2010, 0x2027, S, None, 70},       // dashes, quotation marks, bullet, ellipsis
    {0x2028, 0x2029, S, None, 20},       {0x202A, 0x202E, S, None, 10},
    {0x202F, 0x202F, S, None, 30},       {0x2030, 0x205E, S, None, 60},
    {0x205F, 0x206F, S, None, 10},       {0x2070, 0x209F, S, None, 30},
    {0x20A0, 0x20AB, S, None, 40},       {0x20AC, 0x20AC, S, None, 80},    // €
    {0x20AD, 0x20CF, S, None, 40},       {0x20D0, 0x20FF, M, None, 30},
    {0x2100, 0x214F, S, None, 60},       {0x2150, 0x21FF, S, None, 50},    // ℃ № ™, Ⅻ, arrows
    {0x2200, 0x23FF, S, None, 40},       {0x2400, 0x245F, S, None, 20},
    {0x2460, 0x24FF, S, None, 60},       {0x2500, 0x259F, S, None, 30},    // ①, box drawing
    {0x25A0, 0x27BF, S, None, 60},       {0x27C0, 0x2BFF, S, None, 20},    // shapes, symbols, dingbats
    {0x2C00, 0x2E7F, L, Other, 10},      {0x2E80, 0x2FFF, S, None, 0},     // radicals
    {0x3000, 0x3000, S, None, 80},       {0x3001, 0x3003, S, None, 90},    // 、。
    {0x3004, 0x3007, S, None, 60},       {0x3008, 0x3011, S, None, 90},    // 《》「」【】
    {0x3012, 0x303F, S, None, 50},       {0x3041, 0x30FF, Y, None, 100},   // kana
    {0x3100, 0x312F, S, None, 40},       {0x3130, 0x318F, Y, None, 40},    // bopomofo, jamo
    {0x3190, 0x31FF, S, None, 20},       {0x3200, 0x32FF, S, None, 50},
    {0x3300, 0x33FF, S, None, 30},       {0x3400, 0x4DBF, I, None, 10},    // Extension A
    {0x4E00, 0x9FFF, I, None, 20},       {0xA000, 0xA4CF, L, Other, -50},  // Yi
    {0xAC00, 0xD7A3, Y, None, 100},      // Hangul syllables
    {0xE000, 0xF8FF, S, None, -100},     // private use
    {0xF900, 0xFAFF, I, None, 0},        {0xFB00, 0xFDFF, L, Other, 30},
    {0xFE00, 0xFE0F, S, None, 60},       {0xFE10, 0xFE1F, S, None, 40},
    {0xFE20, 0xFE2F, M, None, 30},       {0xFE30, 0xFE6F, S, None, 40},
    {0xFE70, 0xFEFE, L, Arabic, 30},     {0xFEFF, 0xFEFF, S, None, -50},
    {0xFF01, 0xFF5E, S, None, 80},       {0xFF5F, 0xFF9F, S, None, 50},    // fullwidth, halfwidth kana
    {0xFFA0, 0xFFDF, S, None, 20},       {0xFFE0, 0xFFE6, S, None, 70},
    {0xFFE8, 0xFFEF, S, None, 30},       {0xFFF0, 0xFFFF, S, None, -100},  // specials
    {0x10000, 0x1F0FF, S, None, 0},      {0x1F100, 0x1F2FF, S, None, 50},
    {0x1F300, 0x1FAFF, S, None, 80},     // emoji
    {0x20000, 0x3FFFF, I, None, 10},     {0xF0000, 0x10FFFF, S, None, -100},
};

constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        if (kRanges[i].first > kRanges[i].last || (i > 0 && kRanges[i].first <= kRanges[i - 1].last))
            return false;
    }
    return true;
}
static_assert(InOrder(), "the ranges are searched by their first characters");

constexpr Range kNoRange{0, 0, S, None, 0};

const Range& RangeOf(char32_t point)
{
    const auto after = std::upper_bound(std::begin(kRanges), std::end(kRanges), point,
                                        [](char32_t p, const Range& r) { return p < r.first; });
    if (after == std::begin(kRanges))
        return kNoRange;
    const Range& range = *(after - 1);
    return point <= range.last ? range : kNoRange;
}

// The Chinese characters of everyday text: the first levels of the national standards of
// simplified and of traditional Chinese and of Japanese, and the second level of the
// simplified one. The
// simplified standard orders its characters by sound, a row to each few syllables; the letters
// of one alphabet in UTF-8 read as 936 are characters of one row whose second bytes are UTF-8
// trail bytes, three of which in a row Chinese rarely has.
class CommonIdeographs {
public:
    CommonIdeographs()
    {
        Mark(codepage::kGbk, 0xB0, 0xD7, 0xA1, 0xFE, [&](std::size_t at, int) { firstLevel_.set(at); });
        Mark(950, 0xA4, 0xC6, 0x40, 0xFE, [&](std::size_t at, int) { firstLevel_.set(at); });
        Mark(932, 0x88, 0x98, 0x40, 0xFC, [&](std::size_t at, int) { firstLevel_.set(at); });
        Mark(codepage::kGbk, 0xD8, 0xF7, 0xA1, 0xFE, [&](std::size_t at, int) { secondLevel_.set(at); });
        Mark(codepage::kGbk, 0xC2, 0xDF, 0xA1, 0xBF, [&](std::size_t at, int lead) { rows_[at] = static_cast<std::uint8_t>(lead); });
    }

    int Weight(char32_t point, int otherwise) const
    {
        if (!Holds(point))
            return otherwise;
        const std::size_t at = point - kFirst;
        return firstLevel_[at] ? 100 : secondLevel_[at] ? 60 : otherwise;
    }
    // The lead byte of the character in code page 936 when its bytes could be a character of
    // UTF-8 too, else 0.
    int Row(char32_t point) const { return Holds(point) ? rows_[point - kFirst] : 0; }

private:
    static constexpr char32_t kFirst = 0x4E00, kLast = 0x9FFF;
    static constexpr std::size_t kCount = kLast - kFirst + 1;

    static bool Holds(char32_t point) { return point >= kFirst && point <= kLast; }

    template <typename Found>
    static void Mark(unsigned codePage, int leadFrom, int leadTo, int trailFrom, int trailTo, Found found)
    {
        std::u16string unit;
        for (int lead = leadFrom; lead <= leadTo; ++lead) {
            for (int trail = trailFrom; trail <= trailTo; ++trail) {
                const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (codepage::ToUtf16(codePage, pair, 2, unit) && unit.size() == 1 && Holds(unit[0]))
                    found(unit[0] - kFirst, lead);
            }
        }
    }

    std::bitset<kCount> firstLevel_, secondLevel_;
    std::vector<std::uint8_t> rows_ = std::vector<std::uint8_t>(kCount, 0);
};

const CommonIdeographs& Common()
{
    static const CommonIdeographs common;
    return common;
}

bool IsAsciiLetter(char32_t point)
{
    return (point | 0x20) >= 'a' && (point | 0x20) <= 'z';
}

// Scripts whose words hold a vowel letter: a word of two letters without one is rarely a word.
bool IsVowel(char32_t point)
{
    static constexpr std::u32string_view kVowels =
        U"αεηιουωάέήίόύώϊϋΐΰΑΕΗΙΟΥΩΆΈΉΊΌΎΏΪΫ"
        U"аеёиоуыэюяіїєАЕЁИОУЫЭЮЯІЇЄ"
        U"աեէըիոօԱԵԷԸԻՈՕ";
    return kVowels.find(point) != std::u32string_view::npos;
}

bool HasVowelLetters(Script script)
{
    return script == Greek || script == Cyrillic || script == Armenian;
}

// Hebrew letters of the forms that end a word.
bool IsFinalForm(char32_t point)
{
    return point == 0x05DA || point == 0x05DD || point == 0x05DF || point == 0x05E3 || point == 0x05E5;
}

// Capitals of the Latin letters.
bool IsUpper(char32_t point)
{
    if (point < 0x80)
        return point >= 'A' && point <= 'Z';
    if (point >= 0x00C0 && point <= 0x00DE)
        return point != 0x00D7;
    if (point == 0x0178)
        return true;
    // Extended-A pairs its capitals with the small letters after them, from Ĺ and Ź on odd.
    const bool oddCapitals = (point >= 0x0139 && point <= 0x0148) || (point >= 0x0179 && point <= 0x017E);
    return point >= 0x0100 && point <= 0x017E && point != 0x0138 && point != 0x0149 &&
           point % 2 == (oddCapitals ? 1u : 0u);
}

struct Point {
    char32_t value;
    const Range* range;  // null for ASCII
};

std::vector<Point> PointsOf(std::u16string_view text)
{
    std::vector<Point> points;
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (point >= 0xD800 && point <= 0xDFFF)
            point = 0xFFFF;  // a lone surrogate: no text holds one
        points.push_back({point, point < 0x80 ? nullptr : &RangeOf(point)});
    }
    return points;
}

bool Joins(const Point& point)
{
    return point.range ? point.range->kind == Kind::Letter || point.range->kind == Kind::Mark
                       : IsAsciiLetter(point.value);
}

bool AboveAscii(const std::vector<Point>& points, std::size_t at)
{
    return at < points.size() && points[at].range;
}

// Whether a character next to the one at `at` is above ASCII.
bool BesideOthers(const std::vector<Point>& points, std::size_t from, std::size_t to)
{
    return (from > 0 && AboveAscii(points, from - 1)) || AboveAscii(points, to);
}

// The sum of the weights of the characters above ASCII of the word from `from` to `to` (a run
// of ASCII letters, letters and marks that begins with a letter).
double WordWeight(const std::vector<Point>& points, std::size_t from, std::size_t to)
{
    Script script = None;
    bool mixed = false, ascii = false, vowel = false, finalBefore = false, accented = false;
    std::size_t letters = 0, capitals = 0;
    for (std::size_t i = from; i < to; ++i) {
        const Point& point = points[i];
        if (point.range && point.range->kind == Kind::Mark)
            continue;
        ++letters;
        const Script own = point.range ? point.range->script : Latin;
        ascii = ascii || !point.range;
        mixed = mixed || (script != None && own != script);
        script = own;
        vowel = vowel || IsVowel(point.value);
        // A final form ends a Hebrew word.
        mixed = mixed || finalBefore;
        finalBefore = IsFinalForm(point.value);
        capitals += IsUpper(point.value);
        accented = accented || (own == Latin && point.range);
    }
    // A word of accented Latin letters is in small letters, capitalised, or in capitals.
    const bool firstCapital = IsUpper(points[from].value);
    const bool shaped = capitals == 0 || capitals == letters || (capitals == 1 && firstCapital);
    mixed = mixed || (accented && !shaped);
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        const Point& point = points[i];
        if (!point.range)
            continue;
        int weight = point.range->weight;
        if (mixed)
            weight = -50;
        else if (point.range->kind == Kind::Mark)
            weight = std::min(weight, 60);
        else if (letters == 1 && BesideOthers(points, from, to))
            weight = 10;  // a letter alone among other characters
        else if (script == Latin)
            // An accented letter belongs to a word of plain letters, or is a word of its own;
            // few words are accented letters alone.
            weight = ascii || letters == 1 ? weight : std::min(weight, 60);
        else if (letters == 1)
            weight = std::min(weight, 70);
        else if (letters == 2)
            weight = std::min(weight, HasVowelLetters(script) && !vowel ? 50 : 90);
        sum += weight;
    }
    return sum;
}

// An ideograph or syllable between plain letters is rare; beside one it is usual in names.
int StandaloneWeight(const std::vector<Point>& points, std::size_t at)
{
    const Range& range = *points[at].range;
    if (range.kind == Kind::Mark)
        return -100;  // a mark on no letter
    int weight = range.kind == Kind::Ideograph ? Common().Weight(points[at].value, range.weight) : range.weight;
    // The signs of Latin-1 stand among plain text: in a run of other characters they are what
    // another code page's text reads as.
    if (points[at].value <= 0xFF)
        return BesideOthers(points, at, at + 1) ? std::min(weight, 10) : weight;
    if (range.kind != Kind::Ideograph && range.kind != Kind::Syllable)
        return weight;
    const bool before = at > 0 && IsAsciiLetter(points[at - 1].value);
    const bool after = at + 1 < points.size() && IsAsciiLetter(points[at + 1].value);
    if (before && after)
        return -50;
    // Katakana write words of their own: one alone beside a Chinese character is rare.
    const auto is = [&](std::size_t k, char32_t first, char32_t last) {
        return k < points.size() && points[k].value >= first && points[k].value <= last;
    };
    if (is(at, 0x30A1, 0x30FA) && !is(at - 1, 0x3041, 0x30FF) && !is(at + 1, 0x3041, 0x30FF) &&
        (is(at - 1, 0x4E00, 0x9FFF) || is(at + 1, 0x4E00, 0x9FFF)))
        return 50;
    return weight;
}

// Which points stand in three or more different ideographs of one row in a row.
std::vector<bool> RowRuns(const std::vector<Point>& points)
{
    std::vector<bool> inRun(points.size(), false);
    for (std::size_t i = 0; i < points.size();) {
        const int row = points[i].range && points[i].range->kind == Kind::Ideograph ? Common().Row(points[i].value) : 0;
        std::size_t end = i + 1;
        bool alike = true;
        while (row && end < points.size() && points[end].range && points[end].range->kind == Kind::Ideograph &&
               Common().Row(points[end].value) == row) {
            alike = alike && points[end].value == points[i].value;
            ++end;
        }
        if (end - i >= 3 && !alike)
            std::fill(inRun.begin() + static_cast<std::ptrdiff_t>(i), inRun.begin() + static_cast<std::ptrdiff_t>(end), true);
        i = end;
    }
    return inRun;
}

struct Score {
    double sum = 0;
    std::size_t counted = 0;
};

Score ScoreOf(std::u16string_view reading)
{
    const std::vector<Point> points = PointsOf(reading);
    const std::vector<bool> rowRuns = RowRuns(points);
    double sum = 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < points.size();) {
        if (Joins(points[i]) && !(points[i].range && points[i].range->kind == Kind::Mark)) {
            std::size_t end = i + 1;
            while (end < points.size() && Joins(points[end]))
                ++end;
            sum += WordWeight(points, i, end);
            for (std::size_t k = i; k < end; ++k)
                counted += points[k].range != nullptr;
            i = end;
            continue;
        }
        if (points[i].range) {
            sum += rowRuns[i] ? -50 : StandaloneWeight(points, i);
            ++counted;
        }
        ++i;
    }
    return {sum, counted};
}

// The first piece of a long text to weigh alone: up to its last ASCII blank within reach, which
// no word, run or neighbour crosses; a text without one for so long is cut where it stands, but
// not inside a surrogate pair.
std::size_t PieceLength(std::u16string_view text)
{
    constexpr std::size_t kReach = 1 << 14;
    if (text.size() <= kReach)
        return text.size();
    const std::size_t blank = text.substr(0, kReach).find_last_of(u" \t\r\n");
    if (blank != std::u16string_view::npos)
        return blank + 1;
    return text[kReach - 1] >= 0xD800 && text[kReach - 1] <= 0xDBFF ? kReach - 1 : kReach;
}

}  // namespace

// Weighed a piece at a time, so that a long text takes little room.
double TextPlausibility(std::u16string_view reading)
{
    Score total;
    while (!reading.empty()) {
        const std::size_t length = PieceLength(reading);
        const Score piece = ScoreOf(reading.substr(0, length));
        total.sum += piece.sum;
        total.counted += piece.counted;
        reading.remove_prefix(length);
    }
    return total.counted ? total.sum / static_cast<double>(total.counted) : 100;
}
