// Feeds arbitrary bytes to the data file's reader, and the same bytes read as the page's UTF-16
// to its writer: a load must stay inside the bytes, and every save must load back as the text
// saved, never in doubt.
#include "launcher/PageConfig.h"

#include <cstdlib>
#include <string>

namespace {

// The text as the page reads it: every "\u" escape decoded (the page's text holds no "\").
std::u16string PageReading(std::u16string_view text)
{
    std::u16string read;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'\\' && at + 6 <= text.size() && text[at + 1] == u'u') {
            read += static_cast<char16_t>(std::stoul(std::string(text.begin() + at + 2, text.begin() + at + 6), nullptr, 16));
            at += 5;
        } else {
            read += text[at];
        }
    }
    return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DataLoadReply({reinterpret_cast<const char*>(data), size});
    std::u16string page;
    for (std::size_t at = 0; at + 1 < size; at += 2) {
        const auto unit = static_cast<char16_t>(data[at] | data[at + 1] << 8);
        page += unit == u'\\' || unit == 0 ? u'x' : unit;
    }
    const DataLoad load = DataLoadReply(EncodeDataText(page));
    if (load.doubtful || PageReading(load.reply) != page)
        std::abort();
    return 0;
}
