/*
 * Loads JSON text into a tree whose values live in a heap owned by the document. The Load methods
 * build a second heap and swap it in only on success, while the LoadInto methods parse straight
 * into the present root, making an empty object first if there is none. Text loads run inside
 * Guarded, which turns exhausted memory into a result code. `value_` points into `heap_`, so the
 * two are always changed together.
 */
#include "json/JsonDocument.h"

#include "core/Exhaustion.h"
#include "json/JsonText.h"

namespace {

void Report(JsonParseResult code, std::int32_t stop, JsonParseResult* result, std::int32_t* stopPosition)
{
    if (result)
        *result = code;
    if (stopPosition)
        *stopPosition = stop;
}

// A load of outside text: memory that runs out around the parse (the text's conversion, the
// new tree's heap) answers false with -3, the document as the failed step left it.
template <class Load>
bool Guarded(Load load, JsonParseResult* result)
{
    // Cleared only once `load` has returned, which tells a load cut short from one that answered
    // false and has already reported its own code.
    bool exhausted = true;
    bool loaded = RefuseOnExhaustion(
        [&] {
            bool answer = load();
            exhausted = false;
            return answer;
        },
        false);
    if (exhausted && result)
        *result = JsonParseResult::NoMemory;
    return loaded;
}

}  // namespace

// `heap` must not be null. Its maximum is kept apart so that a later Replace can size a new heap
// even after Free.
JsonDocument::JsonDocument(std::unique_ptr<JsonHeap> heap, JsonValue* root)
    : JsonNode(root), heap_(std::move(heap)), heapMaximum_(heap_->MaximumSize())
{
}

JsonDocument::JsonDocument(JsonDocument&& other) noexcept
    : JsonNode(other.value_), heap_(std::move(other.heap_)), heapMaximum_(other.heapMaximum_)
{
    // The source is left with neither heap nor root but keeps its maximum, so it can be loaded
    // again.
    other.value_ = nullptr;
}

JsonDocument& JsonDocument::operator=(JsonDocument&& other) noexcept
{
    if (this != &other) {
        // Drops the old heap, so node pointers into this document's former tree end here.
        heap_ = std::move(other.heap_);
        value_ = other.value_;
        heapMaximum_ = other.heapMaximum_;
        other.value_ = nullptr;
    }
    return *this;
}

bool JsonDocument::Replace(std::u16string_view text, bool hasText, int options, JsonParseResult* result,
                           std::int32_t* stopPosition)
{
    // The new tree is built beside the old one, which stays whole until the new one stands.
    auto heap = std::make_unique<JsonHeap>(heapMaximum_);
    JsonValue* root = JsonNewValue(heap.get(), JsonType::Object);
    // An object root without its member table counts as out of memory as well. Returning drops the
    // new heap and leaves the document alone.
    if (!root || !root->payload.members) {
        if (result)
            *result = JsonParseResult::NoMemory;
        return false;
    }
    if (hasText) {
        std::int32_t stop = 0;
        JsonParseResult code = JsonParse(root, text, options, &stop);
        Report(code, stop, result, stopPosition);
        // The code and stop position are already reported; the half-built tree goes with its local
        // heap.
        if (code != JsonParseResult::Success)
            return false;
    }
    // The old heap is released here, so nodes taken from the earlier tree must not be used after a
    // successful load.
    heap_ = std::move(heap);
    value_ = root;
    return true;
}

bool JsonDocument::Load()
{
    return Replace({}, false, kJsonDefaultParseOptions, nullptr, nullptr);
}

bool JsonDocument::Load(std::string_view text, int options, JsonParseResult* result, std::int32_t* stopPosition)
{
    return Guarded([&] { return Replace(JsonWiden(text), true, options, result, stopPosition); }, result);
}

bool JsonDocument::LoadW()
{
    return Load();
}

bool JsonDocument::LoadW(const ByteArray& text, int options, JsonParseResult* result, std::int32_t* stopPosition)
{
    // An empty array is refused with NoText before anything is built, so the present tree stays.
    if (text.empty()) {
        Report(JsonParseResult::NoText, 0, result, stopPosition);
        return false;
    }
    return Guarded([&] { return Replace(WideView(text), true, options, result, stopPosition); }, result);
}

void JsonDocument::Free()
{
    value_ = nullptr;
    heap_.reset();
}

// Parses into the live root with no second heap, so nothing here undoes what a failing parse has
// already added.
bool JsonDocument::ParseIntoRoot(std::u16string_view text, int options, JsonParseResult* result,
                                 std::int32_t* stopPosition)
{
    if (!value_ && !Replace({}, false, options, nullptr, nullptr)) {
        Report(JsonParseResult::NoText, 0, result, stopPosition);
        return false;
    }
    std::int32_t stop = 0;
    JsonParseResult code = JsonParse(value_, text, options, &stop);
    Report(code, stop, result, stopPosition);
    return code == JsonParseResult::Success;
}

bool JsonDocument::LoadIntoW(const ByteArray& text, int options, JsonParseResult* result, std::int32_t* stopPosition)
{
    if (text.empty()) {
        // Even without text, a document that has no root gets an empty object, though the answer
        // is still NoText and false.
        if (!value_)
            Replace({}, false, options, nullptr, nullptr);
        Report(JsonParseResult::NoText, 0, result, stopPosition);
        return false;
    }
    return Guarded([&] { return ParseIntoRoot(WideView(text), options, result, stopPosition); }, result);
}

bool JsonDocument::LoadInto(std::string_view text, int options, JsonParseResult* result, std::int32_t* stopPosition)
{
    return Guarded([&] { return ParseIntoRoot(JsonWiden(text), options, result, stopPosition); }, result);
}
