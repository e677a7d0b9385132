// Parse, write, parse again, compare. The first byte picks the parse options (bits 0-1) and
// what the rest is: 8-bit text in code page 936 through the launcher's 8-bit entry points
// (bit 3), else UTF-16 (bit 2) or UTF-8. A parsed tree is written compact and indented; both
// texts must parse back, and the trees must be equal, unless the first tree holds what a
// write-and-read legitimately changes: a lone LF (read back as CR LF), a number token with
// characters at or below U+0020 (its text shrinks to the counted run), or, written as 8-bit
// text, a character code page 936 lacks (written as "?"). Left out are a bare top-level string
// holding "{" or "[" (outside containers those open containers, so such a text reads back only
// by the luck of what follows its brackets) and a tree with an empty member name (a name of
// "\u0000" escapes alone decodes to nothing, and the reader refuses the "" written for it).
#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "json/JsonDocument.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Comparable(const JsonValue* root)
{
    std::vector<const JsonValue*> pending{root};
    auto hasLoneLf = [](std::u16string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
                return true;
        return false;
    };
    while (!pending.empty()) {
        const JsonValue* value = pending.back();
        pending.pop_back();
        if (hasLoneLf(value->Key()) || hasLoneLf(value->String()))
            return false;
        char16_t buffer[32];
        if (value->type == JsonType::Number || value->type == JsonType::Long)
            for (char16_t c : value->Text(buffer))
                if (c <= 0x20)
                    return false;
        for (std::int32_t i = 0; i < JsonChildCount(value); ++i)
            pending.push_back(JsonChildAt(value, i));
    }
    return true;
}

// Every key and string reads back from its code page 936 form unchanged.
bool FitsCodePage936(const JsonValue* root)
{
    std::vector<const JsonValue*> pending{root};
    auto fits = [](std::u16string_view text) {
        return codepage::ToUtf16(codepage::FromUtf16(text)) == text;
    };
    while (!pending.empty()) {
        const JsonValue* value = pending.back();
        pending.pop_back();
        if (!fits(value->Key()) || (value->type == JsonType::String && !fits(value->String())))
            return false;
        for (std::int32_t i = 0; i < JsonChildCount(value); ++i)
            pending.push_back(JsonChildAt(value, i));
    }
    return true;
}

bool Equal(const JsonValue* a, const JsonValue* b)
{
    std::vector<std::pair<const JsonValue*, const JsonValue*>> pending{{a, b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (x->type != y->type || x->Key() != y->Key())
            return false;
        switch (x->type) {
        case JsonType::Bool:
            if (x->payload.boolean != y->payload.boolean)
                return false;
            break;
        case JsonType::Number:
        case JsonType::Long:
            if (char16_t bx[32], by[32]; x->Text(bx) != y->Text(by))
                return false;
            break;
        case JsonType::String:
            if (x->String() != y->String())
                return false;
            break;
        default:
            break;
        }
        if (JsonChildCount(x) != JsonChildCount(y))
            return false;
        for (std::int32_t i = 0; i < JsonChildCount(x); ++i)
            pending.emplace_back(JsonChildAt(x, i), JsonChildAt(y, i));
    }
    return true;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The written forms of the tree parse back, equal to it when it is comparable; what a write
// makes, written again, parses back too.
template <class Write, class Read>
void RoundTrips(const JsonDocument& first, bool comparable, std::size_t size, Write write, Read read)
{
    for (bool pretty : {false, true}) {
        if (pretty && size > 2048)
            break;  // indentation grows with the square of the depth
        bool failed = false;
        const auto written = write(first, pretty, failed);
        Check(!failed);
        JsonDocument second;
        Check(read(second, written));
        if (comparable)
            Check(Equal(first.GetRoot(), second.GetRoot()));
        JsonDocument third;
        Check(read(third, write(second, pretty, failed)));
    }
}

// What no write reads back, by the reader's own rules (see the top).
bool LeftOut(const JsonValue* root)
{
    if (root->type == JsonType::String && root->String().find_first_of(u"{[") != std::u16string_view::npos)
        return true;
    std::vector<const JsonValue*> pending{root};
    while (!pending.empty()) {
        const JsonValue* value = pending.back();
        pending.pop_back();
        for (std::int32_t i = 0; i < JsonChildCount(value); ++i) {
            const JsonValue* child = JsonChildAt(value, i);
            if (value->type == JsonType::Object && child->Key().empty())
                return true;
            pending.push_back(child);
        }
    }
    return false;
}

void RoundTripsAsUtf16(const ByteArray& text, int options, std::size_t size)
{
    JsonDocument first;
    if (!first.LoadW(text, options) || LeftOut(first.GetRoot()))
        return;
    RoundTrips(
        first, Comparable(first.GetRoot()), size,
        [](const JsonDocument& document, bool pretty, bool& failed) {
            return document.ToTextW(ByteArray(), pretty, true, 1024, &failed);
        },
        [](JsonDocument& document, const ByteArray& written) { return document.LoadW(written); });
}

// The entry points the launcher reads and writes its files with: 8-bit text in code page 936.
void RoundTripsInCodePage936(std::string_view text, int options, std::size_t size)
{
    JsonDocument first;
    if (!first.Load(text, options) || LeftOut(first.GetRoot()))
        return;
    RoundTrips(
        first, Comparable(first.GetRoot()) && FitsCodePage936(first.GetRoot()), size,
        [](const JsonDocument& document, bool pretty, bool& failed) {
            return document.ToText("", pretty, true, 1024, &failed);
        },
        [](JsonDocument& document, const std::string& written) { return document.Load(written); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int options = data[0] & 3;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 8)
        RoundTripsInCodePage936(rest, options, size);
    else if (data[0] & 4)
        RoundTripsAsUtf16(ByteArray(data + 1, data + size), options, size);
    else
        RoundTripsAsUtf16(WideBytes(codepage::ToUtf16(rest, codepage::kUtf8)), options, size);
    return 0;
}
