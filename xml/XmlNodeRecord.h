// The records of an XML tree: nodes in circular sibling rings below their parent, attributes in
// a circular ring per node, texts in UTF-16. Records and texts lie in arenas and have nothing
// to destroy: a record taken out of its tree is only unlinked, and its memory goes with its
// arena. The topmost node of every tree (its document, or a free node) holds the set of arenas
// that the tree's records and texts lie in, so a node moved to another tree keeps its memory
// as long as that tree does. Only the document record is shared, by reference count, between
// the document objects that hold it.
#pragma once

#include "xml/XmlArena.h"
#include "xml/XmlLimits.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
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

// A text of a record, in an arena the record's tree keeps. A value may be none, which is not
// the empty text; a name is never none, only empty. Records may share a text (a parse stores
// each name once): a stored text is never written in place, only replaced. A text is one
// pointer: its size lies in the two units before its first, so records stay small.
class XmlText {
public:
    XmlText() = default;

    // Seals room from XmlStoreRoom, filled with `size` units (no more than the room), as a
    // text; the size is written in front of the units. No text is sealed empty: the room may be
    // the empty text's own, which is never written.
    static XmlText Seal(char16_t* units, std::size_t size)
    {
        if (size == 0)
            return Empty();
        const auto stored = static_cast<std::uint32_t>(size);
        std::memcpy(units - kSizeUnits, &stored, sizeof stored);
        return XmlText(units);
    }
    // The empty text, which is not none; it lies in no arena.
    static XmlText Empty() { return XmlText(kEmpty + kSizeUnits); }

    bool has_value() const { return units_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    std::u16string_view operator*() const { return {units_, size()}; }
    operator std::u16string_view() const { return {units_, size()}; }
    bool empty() const { return size() == 0; }
    std::size_t size() const
    {
        std::uint32_t stored = 0;
        if (units_)
            std::memcpy(&stored, units_ - kSizeUnits, sizeof stored);
        return stored;
    }
    const char16_t* begin() const { return units_; }
    const char16_t* end() const { return units_ + size(); }
    void reset() { *this = XmlText(); }

    friend bool operator==(const XmlText& text, std::u16string_view units) { return *text == units; }

    // The units in front of a text that hold its size.
    static constexpr std::size_t kSizeUnits = sizeof(std::uint32_t) / sizeof(char16_t);

private:
    explicit XmlText(const char16_t* units) : units_(units) {}

    static constexpr char16_t kEmpty[kSizeUnits + 1] = {};

    const char16_t* units_ = nullptr;
};

struct XmlAttributeRecord {
    explicit XmlAttributeRecord(XmlArena* in) : arena(in) {}

    XmlArena* arena;                       // where the record lies; new texts go there too
    XmlText name;                          // never empty
    XmlText value;                         // none until one is stored
    XmlAttributeRecord* previous = this;
    XmlAttributeRecord* next = this;
};

struct XmlNodeRecord {
    XmlNodeRecord(XmlNodeType kind, XmlArena* in) : type(kind), arena(in) {}
    XmlNodeRecord(const XmlNodeRecord&) = delete;
    XmlNodeRecord& operator=(const XmlNodeRecord&) = delete;

    XmlNodeType type;
private:
    bool top_ = false;                     // the link upward holds what the tree keeps
public:
    XmlArena* arena;                       // where the record lies; new texts and nodes go there
    XmlText name;                          // elements and processing instructions
    XmlText value;                         // documents, CDATA, comments and texts
    XmlNodeRecord* nextSibling = this;     // a free node is its own neighbour
    XmlNodeRecord* previousSibling = this;
    XmlNodeRecord* firstChild = nullptr;
    XmlAttributeRecord* firstAttribute = nullptr;

    XmlNodeRecord* Parent() const { return top_ ? nullptr : up_.parent; }
    // Linking a node lets go of what it kept: a node has a parent or keeps, never both.
    void SetParent(XmlNodeRecord* parent)
    {
        top_ = false;
        up_.parent = parent;
    }
    // Only on the topmost node of a tree: every arena the tree's records and texts lie in.
    XmlArenaSet* Keeps() const { return top_ ? up_.keeps : nullptr; }
    // On a node with no parent; the set it kept before, if any, is the caller's to free.
    void SetKeeps(XmlArenaSet* keeps)
    {
        top_ = keeps != nullptr;
        up_.keeps = keeps;
    }

    XmlNodeRecord* LastChild() const { return firstChild ? firstChild->previousSibling : nullptr; }
    bool IsLastChild() const
    {
        const XmlNodeRecord* parent = Parent();
        return !parent || nextSibling == parent->firstChild;
    }
    bool TakesChildren() const { return type == XmlNodeType::Document || type == XmlNodeType::Element; }
    bool TakesAttributes() const
    {
        return type == XmlNodeType::Element || type == XmlNodeType::ProcessingInstruction;
    }

private:
    // A topmost node has no parent, so one word holds either.
    union Up {
        XmlNodeRecord* parent = nullptr;
        XmlArenaSet* keeps;
    } up_;
};

// A parse makes records by the million: they are kept to a few pointers.
static_assert(sizeof(XmlText) == sizeof(void*));
static_assert(sizeof(XmlAttributeRecord) == 5 * sizeof(void*));
static_assert(sizeof(XmlNodeRecord) == 8 + 8 * sizeof(void*));

// The root of a document's tree, with the code page it is loaded and saved in (0: not set).
struct XmlDocumentRecord : XmlNodeRecord {
    explicit XmlDocumentRecord(XmlArena* own) : XmlNodeRecord(XmlNodeType::Document, own) {}

    long AddRef() { return ++refs; }
    // Frees the record with its whole tree when the last reference goes.
    long Release();
    long RefCount() const { return refs.load(); }

    std::int32_t codePage = 0;

private:
    std::atomic<long> refs{1};
};

// Copies a text into the arena for a record's field; false, the field as it was, when it
// cannot be held (no memory, or more units than the module holds). A text it replaces stays in
// the arena until the arena goes.
bool XmlStoreText(XmlArena* arena, XmlText& field, std::u16string_view text);
// The same for well-formed UTF-8, converted straight into the arena.
bool XmlStoreText(XmlArena* arena, XmlText& field, std::string_view utf8);
// Room for a text of `size` units in the arena, stored in `field` before the caller fills it;
// null, the field as it was, when it cannot be held.
inline char16_t* XmlStoreRoom(XmlArena* arena, XmlText& field, std::size_t size)
{
    if (size > kXmlMaxTextUnits)
        return nullptr;
    if (size == 0) {
        field = XmlText::Empty();
        return const_cast<char16_t*>(field.begin());
    }
    char16_t* room = arena->AllocateUnits(XmlText::kSizeUnits + size);
    if (!room)
        return nullptr;
    field = XmlText::Seal(room + XmlText::kSizeUnits, size);
    return room + XmlText::kSizeUnits;
}

// Constructors; each answers null when it cannot allocate or hold a text. Every text is copied.
XmlDocumentRecord* XmlNewDocumentRecord();
// Every other constructor makes its record in the arena of `owner`, and the caller links it
// into the owner's tree; a null owner gives the record an arena of its own, which the free node
// holds.
// A node of type 1 to 5 with no name and no value; null for any other type.
XmlNodeRecord* XmlNewNode(const XmlNodeRecord* owner, XmlNodeType type);
// The same in a tree's arena, for a type known to be 1 to 5 (a parse makes every node so).
inline XmlNodeRecord* XmlNewNodeIn(XmlArena* arena, XmlNodeType type)
{
    void* room = arena->Allocate(sizeof(XmlNodeRecord));
    return room ? new (room) XmlNodeRecord(type, arena) : nullptr;
}
// An element, with a first text child holding `text` when one is given.
XmlNodeRecord* XmlNewElement(const XmlNodeRecord* owner, std::u16string_view name,
                             std::optional<std::u16string_view> text = std::nullopt);
XmlNodeRecord* XmlNewText(const XmlNodeRecord* owner, std::u16string_view text);
XmlNodeRecord* XmlNewCData(const XmlNodeRecord* owner, std::u16string_view text);
XmlNodeRecord* XmlNewComment(const XmlNodeRecord* owner, std::u16string_view text);
// The name is trimmed of spaces; name="value" pairs in `attributes` become its attributes.
XmlNodeRecord* XmlNewProcessingInstruction(const XmlNodeRecord* owner, std::u16string_view name,
                                           std::u16string_view attributes = {});
// In the arena of the node it is made for; null for an empty name.
XmlAttributeRecord* XmlNewAttribute(const XmlNodeRecord* node, std::u16string_view name,
                                    std::optional<std::u16string_view> value);
// The same with a name already stored in the node's arena, and no value.
inline XmlAttributeRecord* XmlNewAttribute(const XmlNodeRecord* node, const XmlText& storedName)
{
    if (storedName.empty() || !node)
        return nullptr;
    void* room = node->arena->Allocate(sizeof(XmlAttributeRecord));
    if (!room)
        return nullptr;
    auto* attribute = new (room) XmlAttributeRecord(node->arena);
    attribute->name = storedName;
    return attribute;
}
// A node of type 1 to 5 in the owner's arena, free and keeping that arena; null for any other
// type or when there is no memory.
XmlNodeRecord* XmlNewFreeNode(const XmlNodeRecord* owner, XmlNodeType type);
// Empties a document for new content; its old records go with their arenas once nothing else
// keeps them.
void XmlClearDocument(XmlDocumentRecord* document);

// Children and attributes are rings with a first item: puts item before `before`, or last when it is null.
template <class Record, Record* Record::*Next, Record* Record::*Previous>
inline void XmlRingInsert(Record*& first, Record* item, Record* before)
{
    if (!first) {
        item->*Next = item->*Previous = item;
        first = item;
        return;
    }
    Record* next = before ? before : first;
    item->*Next = next;
    item->*Previous = next->*Previous;
    (next->*Previous)->*Next = item;
    next->*Previous = item;
    if (before == first)
        first = item;
}

// The parent's tree takes over what a free child keeps, before the child is linked; false when
// there is no memory.
bool XmlTakeOverKeeps(XmlNodeRecord* parent, XmlNodeRecord* child);
// The link itself, for a child that keeps nothing below a parent that takes children.
inline void XmlInsertChild(XmlNodeRecord* parent, XmlNodeRecord* child, XmlNodeRecord* before)
{
    child->SetParent(parent);
    XmlRingInsert<XmlNodeRecord, &XmlNodeRecord::nextSibling, &XmlNodeRecord::previousSibling>(
        parent->firstChild, child, before);
}
// Links a free child into the parent's ring before `before`, or as the last child when
// `before` is null; before the first child it becomes the first. False when the parent takes
// no children (a document or element does), or when the parent's tree cannot take over what
// a free node of its own keeps. Inline: a parse links every node it makes.
inline bool XmlLinkChild(XmlNodeRecord* parent, XmlNodeRecord* child, XmlNodeRecord* before = nullptr)
{
    if (!parent || !child || !parent->TakesChildren())
        return false;
    if (child->Keeps() && !XmlTakeOverKeeps(parent, child))
        return false;
    XmlInsertChild(parent, child, before);
    return true;
}
inline bool XmlAppendChild(XmlNodeRecord* parent, XmlNodeRecord* child)
{
    return XmlLinkChild(parent, child, nullptr);
}
// The link itself, for an attribute of a node that takes attributes.
inline void XmlInsertAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute, XmlAttributeRecord* before)
{
    XmlRingInsert<XmlAttributeRecord, &XmlAttributeRecord::next, &XmlAttributeRecord::previous>(
        node->firstAttribute, attribute, before);
}
// The same for attributes; only elements and processing instructions take them.
inline bool XmlLinkAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute, XmlAttributeRecord* before = nullptr)
{
    if (!node || !attribute || !node->TakesAttributes())
        return false;
    XmlInsertAttribute(node, attribute, before);
    return true;
}
inline bool XmlAppendAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute)
{
    return XmlLinkAttribute(node, attribute, nullptr);
}

// Takes the node out of its parent and ring; it becomes free. False only for null. A node
// taken out of a tree that is to live on as a free node is detached instead.
bool XmlUnlinkNode(XmlNodeRecord* node);
// Takes the node out of its tree as a free node that keeps what its tree kept; false for null
// or when there is no memory, nothing changed.
bool XmlDetachNode(XmlNodeRecord* node);
// Before a node of another tree is unlinked to go below `parent`: the parent's tree takes on
// keeping what the node's tree keeps. False when there is no memory; a free node hands over
// what it keeps as it is linked.
bool XmlKeepAlong(XmlNodeRecord* parent, const XmlNodeRecord* node);
// Unlinks a node record with its subtree and attributes; a free node lets go of what it keeps
// (a document of its count).
void XmlReleaseNode(XmlNodeRecord* node);
// A node of type 1 to 5 with `text` (UTF-16, or well-formed UTF-8) stored in `field`, its
// name or its value; null as XmlNewNode, or when the text cannot be held.
template <class Text>
XmlNodeRecord* XmlNewWithText(const XmlNodeRecord* owner, XmlNodeType type, XmlText XmlNodeRecord::*field, Text text)
{
    XmlNodeRecord* node = XmlNewNode(owner, type);
    if (node && !XmlStoreText(node->arena, node->*field, text)) {
        XmlReleaseNode(node);
        return nullptr;
    }
    return node;
}
// Lets every child and its subtree go at once.
void XmlReleaseChildren(XmlNodeRecord* node);
// Lets every attribute go; false only for null.
bool XmlReleaseAttributes(XmlNodeRecord* node);
// Takes one attribute out of the node's ring.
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
