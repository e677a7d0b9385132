// A handle to one node of an XML tree. It owns nothing: it is valid while its node lives (for
// a tree node while its document is held; for a free node until it is linked or destroyed).
// The operations ending in W take and give UTF-16 byte arrays with their NUL; the others 8-bit
// text in code page 936, whatever the document's own code page. On an empty handle every
// operation answers its empty result and changes nothing.
#pragma once

#include "core/ByteArray.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlNodeRecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XmlCompiledQuery;
class XmlNodeRef;

// Called for each child visited; answering true stops the walk of that child's sibling list.
using XmlVisitRoutine = bool (*)(XmlNodeRecord* node, void* user);

class XmlNodeRef {
public:
    XmlNodeRef() = default;
    explicit XmlNodeRef(XmlNodeRecord* record) : node_(record) {}

    // Handle and free nodes.
    // A new free node of type 1 to 5, owned by the caller until it is linked; null otherwise.
    XmlNodeRecord* NewNode(XmlNodeType type) const;
    // Destroys a free node (no parent, not a document) with its subtree and empties the handle.
    void DestroyNode();
    void Attach(XmlNodeRecord* record) { node_ = record; }
    XmlNodeRecord* GetRecord() const { return node_; }

    // Building: every new or moved node becomes a child of this node, which must be a document
    // or an element. A refused move leaves the node where it was.
    bool ParseChildrenW(const ByteArray& text, bool skipProcessingInstructions) const;
    bool ParseChildren(std::string_view text, bool skipProcessingInstructions) const;
    XmlNodeRef AppendChild(XmlNodeType type) const;
    bool AppendNode(const XmlNodeRef& node) const;
    // An empty reference stands before the first child, or after the last.
    bool InsertBefore(const XmlNodeRef& node, const XmlNodeRef& reference) const;
    bool InsertAfter(const XmlNodeRef& node, const XmlNodeRef& reference) const;
    XmlNodeRef InsertNewBefore(XmlNodeType type, const XmlNodeRef& reference) const;
    XmlNodeRef InsertNewAfter(XmlNodeType type, const XmlNodeRef& reference) const;
    XmlNodeRef AppendProcessingInstructionW(const ByteArray& name, const ByteArray& attributes) const;
    XmlNodeRef AppendProcessingInstruction(std::string_view name, std::string_view attributes) const;
    // With a text child when text is given: an array of length 0, or an empty 8-bit text, is none.
    XmlNodeRef AppendElementW(const ByteArray& name, const ByteArray& text = {}) const;
    XmlNodeRef AppendElement(std::string_view name, std::string_view text = {}) const;
    XmlNodeRef AppendTextW(const ByteArray& text) const;
    XmlNodeRef AppendText(std::string_view text) const;
    XmlNodeRef AppendCommentW(const ByteArray& text) const;
    XmlNodeRef AppendComment(std::string_view text) const;
    XmlNodeRef AppendCDataW(const ByteArray& text) const;
    XmlNodeRef AppendCData(std::string_view text) const;
    // Destroys every child: handles on them dangle.
    void RemoveChildren() const;
    // The node leaves its parent and becomes free.
    bool Detach() const;

    // Navigation; the sibling ring is circular: the next of the last child is the first.
    XmlNodeRef GetDocumentElement() const;
    XmlNodeRef GetRoot() const;
    XmlNodeRef FirstChild() const;
    XmlNodeRef LastChild() const;
    XmlNodeRef NextSibling() const;
    XmlNodeRef PreviousSibling() const;
    XmlNodeRef Parent() const;
    // Children in order, each followed by its own children unless only direct ones are asked.
    void VisitChildren(XmlVisitRoutine routine, void* user, bool directChildrenOnly) const;

    // Kind, name, value and text.
    std::int32_t GetType() const;  // -1 on an empty handle
    ByteArray GetNameW() const;
    std::string GetName() const;
    // Elements and processing instructions only; never an empty name.
    bool SetNameW(const ByteArray& name) const;
    bool SetName(std::string_view name) const;
    // An element's value is its first child's.
    ByteArray GetValueW() const;
    std::string GetValue() const;
    // The value itself, valid until it changes or the node goes.
    std::u16string_view ValueView() const;
    // Stored raw: an element's text child, a processing instruction's attributes, else its own.
    // False when the value could not be stored, or a processing instruction's text does not
    // read whole as attributes.
    bool SetValueW(const ByteArray& text) const;
    bool SetValue(std::string_view text) const;
    // The node's value and every descendant's in document order, comments left out.
    ByteArray GetInnerTextW() const;
    std::string GetInnerText() const;
    // Empty, not even the NUL, when the text could not be built.
    ByteArray ToTextW(bool indent) const;
    std::string ToText(bool indent) const;
    // The same, telling a failed write from an empty text: false, with `text` empty.
    bool ToText(bool indent, std::string& text) const;
    std::int32_t GetChildCount() const;

    // Attributes; names look up ignoring case, except HasAttribute; indexes count from 0.
    XmlAttribute FirstAttribute() const;
    XmlAttribute AddAttribute(std::string_view name, std::string_view value) const;
    XmlAttribute AddAttributeW(const ByteArray& name, const ByteArray& value) const;
    // An empty reference stands before the first attribute, or after the last.
    XmlAttribute InsertAttributeBefore(std::string_view name, std::string_view value, const XmlAttribute& reference) const;
    XmlAttribute InsertAttributeBeforeW(const ByteArray& name, const ByteArray& value, const XmlAttribute& reference) const;
    XmlAttribute InsertAttributeAfter(std::string_view name, std::string_view value, const XmlAttribute& reference) const;
    XmlAttribute InsertAttributeAfterW(const ByteArray& name, const ByteArray& value, const XmlAttribute& reference) const;
    bool RemoveAllAttributes() const;
    std::int32_t GetAttributeCount() const;
    ByteArray GetAttributeW(const ByteArray& name) const;
    std::string GetAttribute(std::string_view name) const;
    // The value itself, valid until it changes or the node goes; empty when there is none.
    std::u16string_view AttributeView(std::u16string_view name) const;
    bool SetAttributeW(const ByteArray& name, const ByteArray& value) const;
    bool SetAttribute(std::string_view name, std::string_view value) const;
    ByteArray GetAttributeValueAtW(std::int32_t index) const;
    std::string GetAttributeValueAt(std::int32_t index) const;
    bool SetAttributeValueAtW(std::int32_t index, const ByteArray& value) const;
    bool SetAttributeValueAt(std::int32_t index, std::string_view value) const;
    ByteArray GetAttributeNameAtW(std::int32_t index) const;
    std::string GetAttributeNameAt(std::int32_t index) const;
    bool RemoveAttributeW(const ByteArray& name) const;
    bool RemoveAttribute(std::string_view name) const;
    bool RemoveAttributeAt(std::int32_t index) const;
    bool HasAttributeW(const ByteArray& name) const;
    bool HasAttribute(std::string_view name) const;

    // Search below the node; an empty text is no condition.
    XmlNodeRef FindElementW(const ByteArray& name, const ByteArray& attributeName, const ByteArray& attributeValue,
                            bool directChildrenOnly) const;
    XmlNodeRef FindElement(std::string_view name, std::string_view attributeName, std::string_view attributeValue,
                           bool directChildrenOnly) const;
    // The number of matches; `found` is replaced by one handle per match (left alone on an
    // empty handle).
    std::int32_t FindElementsW(std::vector<XmlNodeRef>& found, const ByteArray& name, const ByteArray& attributeName,
                               const ByteArray& attributeValue, bool directChildrenOnly) const;
    std::int32_t FindElements(std::vector<XmlNodeRef>& found, std::string_view name, std::string_view attributeName,
                              std::string_view attributeValue, bool directChildrenOnly) const;
    XmlNodeRef SelectNodeW(const ByteArray& query) const;
    XmlNodeRef SelectNode(std::string_view query) const;
    XmlNodeRef SelectNode(const XmlCompiledQuery& query) const;
    std::int32_t SelectNodesW(const ByteArray& query, std::vector<XmlNodeRef>& found) const;
    std::int32_t SelectNodes(std::string_view query, std::vector<XmlNodeRef>& found) const;
    std::int32_t SelectNodes(const XmlCompiledQuery& query, std::vector<XmlNodeRef>& found) const;

private:
    XmlNodeRef Adopt(XmlNodeRecord* child, XmlNodeRecord* before) const;
    XmlAttribute AdoptAttribute(XmlAttributeRecord* attribute, const XmlAttribute& reference, bool after) const;
    bool Move(XmlNodeRecord* node, const XmlNodeRef* reference, bool after) const;
    XmlAttributeRecord* AttributeAt(std::int32_t index) const;
    bool SetText(std::u16string_view text) const;
    bool SetAttributeValue(XmlAttributeRecord* attribute, std::u16string_view value) const;
    std::u16string InnerText() const;
    std::int32_t Select(const XmlCompiledQuery& query, std::vector<XmlNodeRef>& found) const;
    std::int32_t FindAll(std::vector<XmlNodeRef>& found, std::u16string_view name, std::u16string_view attributeName,
                         std::u16string_view attributeValue, bool directChildrenOnly) const;

    XmlNodeRecord* node_ = nullptr;
};
