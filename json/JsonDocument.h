// The owner of one JSON tree and of the heap it lives on. Every JsonNode method works on a
// document too (on its root). Documents move but are not copied: no two share a tree.
#pragma once

#include "json/JsonHeap.h"
#include "json/JsonNode.h"

#include <cstddef>
#include <memory>
#include <string_view>

class JsonDocument : public JsonNode {
public:
    JsonDocument() = default;
    // A document whose heaps hold at most `heapMaximumSize` bytes (0: growable).
    explicit JsonDocument(std::size_t heapMaximumSize) : heapMaximum_(heapMaximumSize) {}
    ~JsonDocument() = default;
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    JsonDocument(JsonDocument&& other) noexcept;
    JsonDocument& operator=(JsonDocument&& other) noexcept;

    // A new tree whose root is an empty object, then the text parsed into it when one is given.
    // A failed parse keeps the previous tree whole; the result code and stop position are
    // written when a text is given.
    bool Load();
    bool Load(std::string_view text, int options = kJsonDefaultParseOptions, JsonParseResult* result = nullptr,
              std::int32_t* stopPosition = nullptr);
    bool LoadW();
    bool LoadW(const ByteArray& text, int options = kJsonDefaultParseOptions, JsonParseResult* result = nullptr,
               std::int32_t* stopPosition = nullptr);
    // Frees the tree; the document has no root until the next load.
    void Free();
    // Parses into the existing root (made when missing); handles on the root stay valid.
    bool LoadIntoW(const ByteArray& text, int options = kJsonDefaultParseOptions, JsonParseResult* result = nullptr,
                   std::int32_t* stopPosition = nullptr);
    bool LoadInto(std::string_view text, int options = kJsonDefaultParseOptions, JsonParseResult* result = nullptr,
                  std::int32_t* stopPosition = nullptr);

    // The root belongs to the document's heap: a document takes no foreign value.
    void SetRoot(JsonValue*) = delete;

private:
    friend class JsonNode;
    // Adopts a detached value of `heap` as the root (a clone).
    JsonDocument(std::unique_ptr<JsonHeap> heap, JsonValue* root);

    bool Replace(std::u16string_view text, bool hasText, int options, JsonParseResult* result,
                 std::int32_t* stopPosition);
    bool ParseIntoRoot(std::u16string_view text, int options, JsonParseResult* result, std::int32_t* stopPosition);

    std::unique_ptr<JsonHeap> heap_;
    std::size_t heapMaximum_ = 0;
};
