#include "core/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>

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
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char16_t replacement = codePage == kUtf8 ? u'\uFFFD' : u'?';
    char* in = const_cast<char*>(data);
    std::size_t inLeft = size;
    char16_t buffer[512];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, (sizeof buffer - outLeft) / sizeof(char16_t));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut at the end): one byte becomes one replacement.
            out.push_back(replacement);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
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
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const char* replacement = codePage == kUtf8 ? "\xEF\xBF\xBD" : "?";
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(data));
    std::size_t inLeft = size * sizeof(char16_t);
    char buffer[1024];
    while (inLeft >= sizeof(char16_t)) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // A character the code page lacks, or a lone surrogate: one unit, one replacement.
            out.append(replacement);
            in += sizeof(char16_t);
            inLeft -= sizeof(char16_t);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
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
