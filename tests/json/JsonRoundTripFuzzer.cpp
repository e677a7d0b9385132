// Parse, write, parse again, compare. The first byte picks the parse options (bits 0-1) and
// whether the rest is UTF-16 (bit 2) or UTF-8. A parsed tree is written compact and indented;
// both texts must parse back, and the trees must be equal, unless the first tree holds what a
// write-and-read legitimately changes: a lone LF (read back as CR LF) or a number token with
// characters at or below U+0020 (its text shrinks to the counted run). A bare top-level string
// holding "{" or "[" is left out: outside containers those open containers, so such a text
// reads back only by the luck of what follows its brackets.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    int options = data[0] & 3;
    ByteArray text;
    if (data[0] & 4) {
        text.assign(data + 1, data + size);
    } else {
        std::u16string units = codepage::ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
                                                 codepage::kUtf8);
        text = WideBytes(units);
    }
    JsonDocument first;
    if (!first.LoadW(text, options))
        return 0;
    const JsonValue* root = first.GetRoot();
    if (root->type == JsonType::String && root->String().find_first_of(u"{[") != std::u16string_view::npos)
        return 0;
    bool comparable = Comparable(root);
    for (bool pretty : {false, true}) {
        if (pretty && size > 2048)
            break;  // indentation grows with the square of the depth
        ByteArray written = first.ToTextW(ByteArray(), pretty);
        JsonDocument second;
        Check(second.LoadW(written));
        if (comparable)
            Check(Equal(first.GetRoot(), second.GetRoot()));
        // The second tree is what a write makes; writing it again gives a text that reads back.
        JsonDocument third;
        Check(third.LoadW(second.ToTextW(ByteArray(), pretty)));
    }
    return 0;
}
