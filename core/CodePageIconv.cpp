#include "core/CodePage.h"

#include "core/Utf8.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>

namespace codepage {
namespace {

std::atomic<unsigned> g_systemCodePage{kGbk};

// iconv's names for the Windows code-page numbers that differ from "CPnnn".
std::string IconvName(unsigned codePage)
{
    switch (codePage) {
    case kUtf8: return "UTF-8";
    case 54936: return "GB18030";
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 51932: case 20932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 50220: return "ISO-2022-JP";
    case 52936: return "HZ";
    default: break;
    }
    if (codePage >= 28591 && codePage <= 28606) {
        return "ISO-8859-" + std::to_string(codePage - 28590);
    }
    return "CP" + std::to_string(codePage);
}

unsigned Resolve(unsigned codePage)
{
    return codePage == kSystem ? g_systemCodePage.load() : codePage;
}

// One open converter per thread, direction and code page: opening is not free.
class Converter {
public:
    static iconv_t Get(unsigned codePage, bool toUtf16)
    {
        thread_local Cache cache;
        auto key = std::make_pair(codePage, toUtf16);
        auto it = cache.map.find(key);
        if (it != cache.map.end())
            return it->second;
        std::string name = IconvName(codePage);
        iconv_t cd = toUtf16 ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
        cache.map.emplace(key, cd);
        return cd;
    }

private:
    struct Cache {
        std::map<std::pair<unsigned, bool>, iconv_t> map;
        ~Cache()
        {
            for (auto& entry : map)
                if (entry.second != reinterpret_cast<iconv_t>(-1))
                    iconv_close(entry.second);
        }
    };
};

bool Unsupported(unsigned codePage)
{
    return codePage == 1200 || codePage == 1201;
}

// Runs `cd` over all of `in` straight into `out`, which grows when iconv says it is full: a
// small staging buffer would cost more calls than the conversion itself. Input it cannot
// convert costs one input unit of `inUnit` bytes and becomes `replacement`.
template <class Text>
void Convert(iconv_t cd, const char* data, std::size_t inLeft, std::size_t inUnit, std::size_t estimate,
             std::basic_string_view<typename Text::value_type> replacement, Text& out)
{
    using Unit = typename Text::value_type;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(data);
    std::size_t used = 0;
    out.resize(estimate + replacement.size());
    while (inLeft >= inUnit) {
        char* outPtr = reinterpret_cast<char*>(out.data() + used);
        std::size_t outLeft = (out.size() - used) * sizeof(Unit);
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft / sizeof(Unit);
        if (r != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut at the end.
        if (out.size() - used < replacement.size())
            out.resize(used + replacement.size());
        replacement.copy(out.data() + used, replacement.size());
        used += replacement.size();
        in += inUnit;
        inLeft -= inUnit;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
}

// UTF-8 is the common case and simple enough to convert by our own code, faster than iconv's
// two steps through UCS-4, with the same U+FFFD for each byte that begins no sequence.
void Utf8ToUtf16(const char* data, std::size_t size, std::u16string& out)
{
    out.resize(size);  // never more units than bytes
    out.resize(utf8::ToUtf16(data, size, out.data()));
}

// The code point at `i`, moving `i` past a surrogate pair; a unit that is not part of one
// stands for U+FFFD.
char32_t CodePointAt(const char16_t* data, std::size_t size, std::size_t& i)
{
    char32_t c = data[i];
    if (c < 0xD800 || c > 0xDFFF)
        return c;
    const bool paired = c <= 0xDBFF && i + 1 < size && data[i + 1] >= 0xDC00 && data[i + 1] <= 0xDFFF;
    return paired ? 0x10000 + ((c - 0xD800) << 10) + (data[++i] - 0xDC00) : 0xFFFD;
}

// Sized exactly first: the text may be most of a large document.
void Utf16ToUtf8(const char16_t* data, std::size_t size, std::string& out)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < size; ++i)
        bytes += utf8::PointLength(CodePointAt(data, size, i));
    out.resize(bytes);
    char* o = out.data();
    for (std::size_t i = 0; i < size; ++i)
        o += utf8::PutPoint(CodePointAt(data, size, i), o);
}

}  // namespace

bool ToUtf16(unsigned codePage, const char* data, std::size_t size, std::u16string& out)
{
    out.clear();
    codePage = Resolve(codePage);
    if (Unsupported(codePage))
        return false;
    iconv_t cd = Converter::Get(codePage, true);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    if (size == 0)
        return true;
    if (!data)
        return false;
    if (codePage == kUtf8) {
        Utf8ToUtf16(data, size, out);
        return true;
    }
    // A byte of these code pages makes at most one unit, so one pass nearly always suffices.
    Convert(cd, data, size, 1, size, std::u16string_view(u"?"), out);
    return true;
}

bool FromUtf16(unsigned codePage, const char16_t* data, std::size_t size, std::string& out)
{
    out.clear();
    codePage = Resolve(codePage);
    if (Unsupported(codePage))
        return false;
    iconv_t cd = Converter::Get(codePage, false);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    if (size == 0)
        return true;
    if (!data)
        return false;
    if (codePage == kUtf8) {
        Utf16ToUtf8(data, size, out);
        return true;
    }
    // A lone surrogate or a character the code page lacks costs one unit.
    Convert(cd, reinterpret_cast<const char*>(data), size * sizeof(char16_t), sizeof(char16_t), size * 2,
            std::string_view("?"), out);
    return true;
}

unsigned SystemCodePage()
{
    return g_systemCodePage.load();
}

void SetSystemCodePage(unsigned codePage)
{
    g_systemCodePage.store(codePage == kSystem ? kGbk : codePage);
}

}  // namespace codepage
