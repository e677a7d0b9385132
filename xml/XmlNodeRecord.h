// The records of an XML tree: nodes in circular sibling rings below their parent, attributes in
// a circular ring per node, texts in UTF-16. A parent owns its children and a node its
// attributes; only the document record is shared, by reference count, between the document
// objects that hold it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class XmlNodeType : std::int32_t {
    Document = 0,
    Element = 1,
    CData = 2,
    Comment = 3,
    ProcessingInstruction = 4,
    Text = 5,
};

struct XmlAttributeRecord {
    std::u16string name;                   // never empty
    std::optional<std::u16string> value;   // none until one is stored
    XmlAttributeRecord* previous = this;
    XmlAttributeRecord* next = this;
};

struct XmlNodeRecord {
    explicit XmlNodeRecord(XmlNodeType kind) : type(kind) {}
    XmlNodeRecord(const XmlNodeRecord&) = delete;
    XmlNodeRecord& operator=(const XmlNodeRecord&) = delete;

    XmlNodeType type;
    std::u16string name;                   // elements and processing instructions
    std::optional<std::u16string> value;   // documents, CDATA, comments and texts
    XmlNodeRecord* parent = nullptr;
    XmlNodeRecord* nextSibling = this;     // a free node is its own neighbour
    XmlNodeRecord* previousSibling = this;
    XmlNodeRecord* firstChild = nullptr;
    XmlAttributeRecord* firstAttribute = nullptr;

    XmlNodeRecord* LastChild() const { return firstChild ? firstChild->previousSibling : nullptr; }
    bool IsLastChild() const { return !parent || nextSibling == parent->firstChild; }
    bool TakesChildren() const { return type == XmlNodeType::Document || type == XmlNodeType::Element; }
    bool TakesAttributes() const
    {
        return type == XmlNodeType::Element || type == XmlNodeType::ProcessingInstruction;
    }
};

// The root of a document's tree, with the code page it is loaded and saved in (0: not set).
struct XmlDocumentRecord : XmlNodeRecord {
    XmlDocumentRecord() : XmlNodeRecord(XmlNodeType::Document) {}

    long AddRef() { return ++refs; }
    // Frees the record with its whole tree when the last reference goes.
    long Release();
    long RefCount() const { return refs.load(); }

    std::int32_t codePage = 0;

private:
    std::atomic<long> refs{1};
};

// Copies a text into a record's field; false, the field as it was, when it cannot be held (no
// memory, or more units than a string holds).
bool XmlStoreText(std::u16string& field, std::u16string_view text);
bool XmlStoreText(std::optional<std::u16string>& field, std::u16string_view text);

// Constructors; each answers null when it cannot allocate or hold a text. Every text is copied.
XmlDocumentRecord* XmlNewDocumentRecord();
// A node of type 1 to 5 with no name and no value; null for any other type.
XmlNodeRecord* XmlNewNode(XmlNodeType type);
// An element, with a first text child holding `text` when one is given.
XmlNodeRecord* XmlNewElement(std::u16string_view name, std::optional<std::u16string_view> text = std::nullopt);
XmlNodeRecord* XmlNewText(std::u16string_view text);
XmlNodeRecord* XmlNewCData(std::u16string_view text);
XmlNodeRecord* XmlNewComment(std::u16string_view text);
// The name is trimmed of spaces; name="value" pairs in `attributes` become its attributes.
XmlNodeRecord* XmlNewProcessingInstruction(std::u16string_view name, std::u16string_view attributes = {});
// Null for an empty name.
XmlAttributeRecord* XmlNewAttribute(std::u16string_view name, std::optional<std::u16string_view> value);

// Links a free child into the parent's ring before `before`, or as the last child when
// `before` is null; before the first child it becomes the first. False when the parent takes
// no children (a document or element does).
bool XmlLinkChild(XmlNodeRecord* parent, XmlNodeRecord* child, XmlNodeRecord* before = nullptr);
inline bool XmlAppendChild(XmlNodeRecord* parent, XmlNodeRecord* child)
{
    return XmlLinkChild(parent, child, nullptr);
}
// The same for attributes; only elements and processing instructions take them.
bool XmlLinkAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute, XmlAttributeRecord* before = nullptr);
inline bool XmlAppendAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute)
{
    return XmlLinkAttribute(node, attribute, nullptr);
}

// Takes the node out of its parent and ring; it becomes free. False only for null.
bool XmlUnlinkNode(XmlNodeRecord* node);
// Unlinks and frees a node record with its subtree and attributes (a document by its count).
void XmlReleaseNode(XmlNodeRecord* node);
// Frees every child and its subtree, without recursion, so depth costs no stack.
void XmlReleaseChildren(XmlNodeRecord* node);
// Frees every attribute; false only for null.
bool XmlReleaseAttributes(XmlNodeRecord* node);
// Takes one attribute out of the node's ring and frees it.
void XmlRemoveAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute);

// The first element child of the topmost ancestor, or null.
XmlNodeRecord* XmlFindDocumentElement(XmlNodeRecord* node);
// The topmost node above `node`; the node itself when it has no parent.
XmlNodeRecord* XmlRootOf(XmlNodeRecord* node);
// The number of children of every type.
std::int32_t XmlChildCount(const XmlNodeRecord* node);
std::int32_t XmlAttributeCount(const XmlNodeRecord* node);
// The node after `node` in document order within the subtree of `root` (which it never
// leaves), or null at the end; with `enter` false the children of `node` are skipped.
XmlNodeRecord* XmlNextInSubtree(const XmlNodeRecord* node, const XmlNodeRecord* root, bool enter = true);
// True when `node` is `of` or one of its ancestors.
bool XmlIsSelfOrAncestor(const XmlNodeRecord* node, const XmlNodeRecord* of);
