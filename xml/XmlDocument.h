// A document object: it holds one counted reference to a document record, with the record's
// code page, and is the entry point for loading, parsing, saving and serializing. Copies share
// the record; the tree is freed when the last object holding it lets it go.
#pragma once

#include "core/ByteArray.h"
#include "xml/XmlNodeRecord.h"
#include "xml/XmlNodeRef.h"

#include <cstdint>
#include <string>
#include <string_view>

class XmlDocument {
public:
    XmlDocument() = default;
    ~XmlDocument();
    XmlDocument(const XmlDocument& other);
    XmlDocument& operator=(const XmlDocument& other);
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;

    // Takes over the caller's reference; false for null, nothing changed.
    bool Attach(XmlDocumentRecord* record);
    XmlDocumentRecord* GetRecord() const { return record_; }
    // Adds a reference to the record before letting the held one go.
    void AttachShared(XmlDocumentRecord* record);
    // Holds the record (null allowed) without adding a reference.
    void Replace(XmlDocumentRecord* record);
    void Clear();
    // A new empty document in place of the held one.
    bool New();

    // Loading and parsing replace the whole content; each needs a held record.
    bool LoadFileW(const ByteArray& path);
    bool LoadFile(std::string_view path);
    // The code page becomes 1200. The units end at the array's NUL; any but NULs after it fail.
    bool ParseTextW(const ByteArray& text);
    // In the document's code page; one named by the text's declaration when none is set yet.
    // A zero byte anywhere in the text fails, as in a file.
    bool ParseText(std::string_view text);

    std::int32_t GetCodePage() const;
    // Stores the code page and names it in the declaration, which is made when there is none.
    bool SetCodePage(std::int32_t codePage);

    bool SaveFileW(const ByteArray& path, bool indent) const;
    bool SaveFile(std::string_view path, bool indent) const;
    // In the document's code page; empty when a character cannot be written in it.
    std::string ToText(bool indent) const;
    // The same, telling a failed write from an empty document: false, with `text` empty, when
    // the text could not be built or converted.
    bool ToText(bool indent, std::string& text) const;
    // Empty, not even the NUL, when the text could not be built.
    ByteArray ToTextW(bool indent) const;

    XmlNodeRef GetDocumentNode() const { return XmlNodeRef(record_); }
    XmlNodeRef GetDocumentElement() const;
    // A new free node of type 1 to 5, to be linked or destroyed through its handle.
    XmlNodeRef CreateNode(XmlNodeType type) const;

private:
    XmlDocumentRecord* record_ = nullptr;
};
