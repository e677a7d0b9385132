/*
 * Turns script values into handles and back. Whatever the page or an evaluation sends becomes a
 * kind and a text, which MakeValue appends to one shared queue; the handle it returns packs a tag,
 * the kind and a running serial. FindValue maps a handle to its entry, and ValueToPage uses it to
 * write the value out again.
 */
#include "engine/chromium/ScriptValues.h"

#include "engine/chromium/BridgeAnswer.h"
#include "engine/chromium/EngineText.h"
#include "engine/EngineRules.h"

#include <cstdint>
#include <deque>

namespace rig {

namespace {

constexpr std::uint64_t kTag = 0x4D420000;
constexpr std::size_t kHeldValues = 4096;
// The position of a letter is the number of its ValueKind ('d' is 3, Number), and both directions
// index by it, so the letters and the enum must keep the same order.
constexpr char kKindLetters[] = "unbdso";

std::deque<HeldValue> held;
std::uint32_t firstSerial = 0;

ValueKind KindOfLetter(std::string_view letter)
{
    const std::string_view letters(kKindLetters);
    const std::size_t index = letter.size() == 1 ? letters.find(letter[0]) : std::string_view::npos;
    return index == std::string_view::npos ? ValueKind::Undefined : static_cast<ValueKind>(index);
}

}  // namespace

ScriptValue MakeValue(ValueKind kind, std::wstring text)
{
    if (kind == ValueKind::Undefined)
        return 0;
    // Dropping the front and raising firstSerial together keeps held[0] at serial firstSerial, so
    // the handles of the remaining values still resolve.
    if (held.size() >= kHeldValues) {
        held.pop_front();
        ++firstSerial;
    }
    std::wstring passed = enginerules::ThroughUtf8(text);
    held.push_back(HeldValue {kind, std::move(text), std::move(passed)});
    const std::uint32_t serial = firstSerial + static_cast<std::uint32_t>(held.size() - 1);
    // A first value that is a number gives 0x4D42000300000000. The tag keeps a made handle from
    // being 0, which stands for undefined.
    return static_cast<ScriptValue>((kTag | static_cast<std::uint64_t>(kind)) << 32 | serial);
}

const HeldValue* FindValue(ScriptValue value)
{
    static const HeldValue undefinedValue {ValueKind::Undefined, L"undefined", L"undefined"};
    if (value == 0)
        return &undefinedValue;
    const auto bits = static_cast<std::uint64_t>(value);
    const std::uint32_t serial = static_cast<std::uint32_t>(bits);
    // The kind byte is masked off before the tag is compared. The subtraction is unsigned: with
    // firstSerial 10, the dropped serial 9 wraps to 0xFFFFFFFF and fails the size test.
    if ((bits >> 32 & ~std::uint64_t {0xFF}) != kTag || serial - firstSerial >= held.size())
        return nullptr;
    return &held[serial - firstSerial];
}

ScriptValue ValueFromPage(const ProtocolMessage& message, const std::string& path)
{
    return MakeValue(KindOfLetter(message.Text(path + ".k")), WideOf(message.Text(path + ".s")));
}

std::string ValueToPage(ScriptValue value)
{
    // A handle that is no longer held goes to the page as undefined with an empty text.
    const HeldValue* found = FindValue(value);
    const ValueKind kind = found ? found->kind : ValueKind::Undefined;
    const std::u16string_view text = found
        ? std::u16string_view(reinterpret_cast<const char16_t*>(found->text.data()), found->text.size())
        : std::u16string_view();
    return ValueJson(kKindLetters[static_cast<int>(kind)], text);
}

ScriptValue ValueFromEvaluation(const ProtocolMessage& reply)
{
    if (reply.Has("result.exceptionDetails"))
        return 0;
    const std::string type = reply.Text("result.result.type");
    if (type == "string")
        return MakeValue(ValueKind::String, WideOf(reply.Text("result.result.value")));
    if (type == "boolean")
        return MakeValue(
            ValueKind::Boolean, reply.Bool("result.result.value") ? L"true" : L"false");
    if (type == "number") {
        // NaN and the infinities have no JSON number, so the protocol sends them as text in this
        // field.
        const std::string special = reply.Text("result.result.unserializableValue");
        return MakeValue(ValueKind::Number,
            WideOf(special.empty() ? reply.Text("result.result.description") : special));
    }
    if (type == "object" && reply.Text("result.result.subtype") == "null")
        return MakeValue(ValueKind::Null, L"null");
    if (type == "object" || type == "function" || type == "symbol" || type == "bigint")
        return MakeValue(ValueKind::Object, WideOf(reply.Text("result.result.description")));
    return 0;
}

}  // namespace rig
