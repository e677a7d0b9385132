// A non-owning handle to one value of a JSON tree. Every method addresses its value by a
// JsonPath relative to the handle's value. Methods ending in W take and give UTF-16 byte
// arrays; their twins take and give 8-bit text in code page 936.
//
// Reading methods use the read walk and change nothing; changing methods create their path
// first (JsonMakePath). A handle is valid while the value it points at exists.
#pragma once

#include "core/ByteArray.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonDocument;

// Orders two values: above 0 when the first belongs after the second, below 0 before, 0 equal.
using JsonComparator = std::int32_t (*)(JsonValue* first, JsonValue* second, std::intptr_t user);

class JsonNode {
public:
    JsonNode() = default;
    explicit JsonNode(JsonValue* value) : value_(value) {}

    bool IsValid() const { return value_ != nullptr; }
    JsonValue* GetRoot() const { return value_; }
    void SetRoot(JsonValue* value) { value_ = value; }

    // Writer. The empty text (00 00 for ToTextW) when the path finds nothing. A text that cannot
    // be had whole is a failed write: ToTextW then answers no bytes at all, ToText the empty
    // text, and both set `failed` when given, so that no caller saves it as the document.
    ByteArray ToTextW(const ByteArray& path, bool pretty = false, bool escape = true, int initialSize = 1024,
                      bool* failed = nullptr) const;
    std::string ToText(std::string_view path, bool pretty = false, bool escape = true, int initialSize = 1024,
                       bool* failed = nullptr) const;

    // Queries and removal.
    JsonType GetType(std::string_view path) const;
    JsonType GetTypeW(const ByteArray& path) const;
    JsonNode GetParent(std::string_view path) const;
    JsonNode GetParentW(const ByteArray& path) const;
    std::int32_t GetCount(std::string_view path) const;
    std::int32_t GetCountW(const ByteArray& path) const;
    bool RemoveKeyW(const ByteArray& path, const ByteArray& key);
    bool RemoveKey(std::string_view path, std::string_view key);
    bool RemoveAt(std::string_view path, std::int32_t index);
    bool RemoveAtW(const ByteArray& path, std::int32_t index);
    void Clear(std::string_view path);
    void ClearW(const ByteArray& path);

    // Creation and setters.
    // A detached value on the heap of the handle's value; it lives at most as long as that
    // value's tree. Null for a code outside 0..6 or a handle without value.
    JsonValue* NewValue(JsonType type) const;
    JsonNode AddNewMember(std::string_view path, std::string_view key, JsonType type = JsonType::Null);
    JsonNode AddNewMemberW(const ByteArray& path, const ByteArray& key, JsonType type = JsonType::Null);
    bool PutMemberCopy(std::string_view path, std::string_view key, const JsonNode& other);
    bool PutMemberCopyW(const ByteArray& path, const ByteArray& key, const JsonNode& other);
    JsonNode InsertNewMemberW(const ByteArray& path, std::int32_t position, const ByteArray& key,
                              JsonType type = JsonType::Null);
    JsonNode InsertNewMember(std::string_view path, std::int32_t position, std::string_view key,
                             JsonType type = JsonType::Null);
    bool SetMemberCopy(std::string_view path, std::string_view key, const JsonNode& other);
    bool SetMemberCopyW(const ByteArray& path, const ByteArray& key, const JsonNode& other);
    JsonNode GetMember(std::string_view path, std::string_view key) const;
    JsonNode GetMemberW(const ByteArray& path, const ByteArray& key) const;
    ByteArray GetKeyW(const ByteArray& path) const;
    std::string GetKey(std::string_view path) const;
    JsonNode AppendNew(std::string_view path, JsonType type = JsonType::Null);
    JsonNode AppendNewW(const ByteArray& path, JsonType type = JsonType::Null);
    bool AppendCopy(std::string_view path, const JsonNode& other);
    bool AppendCopyW(const ByteArray& path, const JsonNode& other);
    JsonNode InsertNew(std::string_view path, std::int32_t index, JsonType type = JsonType::Null);
    JsonNode InsertNewW(const ByteArray& path, std::int32_t index, JsonType type = JsonType::Null);
    JsonNode GetElement(std::string_view path, std::int32_t index) const;
    JsonNode GetElementW(const ByteArray& path, std::int32_t index) const;
    bool SetElementCopy(std::string_view path, std::int32_t index, const JsonNode& other);
    bool SetElementCopyW(const ByteArray& path, std::int32_t index, const JsonNode& other);
    bool ExistsW(const ByteArray& path) const;
    bool Exists(std::string_view path) const;
    // A node on the value at the path, or an empty node: it creates nothing.
    JsonNode GetNode(std::string_view path) const;
    JsonNode GetNodeW(const ByteArray& path) const;
    bool MakeObject(std::string_view path, std::int32_t bucketCount = 0);
    bool MakeObjectW(const ByteArray& path, std::int32_t bucketCount = 0);
    bool MakeArray(std::string_view path, std::int32_t capacity = 0);
    bool MakeArrayW(const ByteArray& path, std::int32_t capacity = 0);
    bool SetText(std::string_view path, std::string_view text);
    bool SetTextW(const ByteArray& path, const ByteArray& text);
    bool SetNullW(const ByteArray& path);
    bool SetNull(std::string_view path);
    bool SetBoolW(const ByteArray& path, bool value);
    bool SetBool(std::string_view path, bool value);
    bool SetNumberW(const ByteArray& path, double value);
    bool SetNumber(std::string_view path, double value);
    bool SetLongW(const ByteArray& path, std::int64_t value);
    bool SetLong(std::string_view path, std::int64_t value);
    bool SetIntW(const ByteArray& path, std::int32_t value);
    bool SetInt(std::string_view path, std::int32_t value);

    // Parsing into a value, copying, typed getters and child lists.
    bool ParseAt(std::string_view path, std::string_view text, int options = kJsonDefaultParseOptions);
    bool ParseAtW(const ByteArray& path, const ByteArray& text, int options = kJsonDefaultParseOptions);
    bool CopyFrom(std::string_view path, const JsonNode& source);
    bool CopyFromW(const ByteArray& path, const JsonNode& source);
    std::string GetRawText(std::string_view path) const;
    ByteArray GetRawTextW(const ByteArray& path) const;
    std::string GetText(std::string_view path) const;
    ByteArray GetTextW(const ByteArray& path) const;
    bool GetBoolW(const ByteArray& path) const;
    bool GetBool(std::string_view path) const;
    double GetNumberW(const ByteArray& path) const;
    double GetNumber(std::string_view path) const;
    std::int64_t GetLongW(const ByteArray& path) const;
    std::int64_t GetLong(std::string_view path) const;
    std::int32_t GetIntW(const ByteArray& path) const;
    std::int32_t GetInt(std::string_view path) const;
    std::int32_t GetKeysW(const ByteArray& path, std::vector<ByteArray>& keys) const;
    std::int32_t GetKeys(std::string_view path, std::vector<std::string>& keys) const;
    std::int32_t GetChildrenW(const ByteArray& path, std::vector<JsonNode>& children) const;
    std::int32_t GetChildren(std::string_view path, std::vector<JsonNode>& children) const;
    // A detached deep copy of the value at the path, owned by the returned document; an empty
    // document when the path finds nothing.
    JsonDocument CloneAtW(const ByteArray& path) const;
    JsonDocument CloneAt(std::string_view path) const;

    // Sorting and merging.
    bool SortByKeyW(const ByteArray& path, bool descending = false, bool ignoreCase = false);
    bool SortByKey(std::string_view path, bool descending = false, bool ignoreCase = false);
    void SortWithW(const ByteArray& path, JsonComparator comparator, std::intptr_t user = 0);
    void SortWith(std::string_view path, JsonComparator comparator, std::intptr_t user = 0);
    bool MergeTextW(const ByteArray& path, const ByteArray& text, int options = kJsonDefaultParseOptions,
                    bool addNew = false);
    bool MergeText(std::string_view path, std::string_view text, int options = kJsonDefaultParseOptions,
                   bool addNew = false);
    bool MergeMembers(std::string_view path, const JsonNode& source);
    bool AppendElements(std::string_view path, const JsonNode& source);

protected:
    JsonValue* value_ = nullptr;
};
