/*
 * Builds, moves and drops the records of an XML tree, where letting go of a node means changing
 * links and arena sets, not destroying the record. Constructors put a record and its texts into
 * the owner's arena, or into a new arena that the free node holds. Moves do what can fail first,
 * gathering the arenas to be kept, and change links only afterwards, so a lack of memory leaves
 * the tree as it was. Walks over children and attributes end when they meet the first item again,
 * as the rings have no null end.
 */
#include "xml/XmlNodeRecord.h"

#include "core/Utf8.h"
#include "xml/XmlLimits.h"
#include "xml/XmlParser.h"
#include "xml/XmlStrings.h"

#include <cstring>
#include <new>
#include <utility>

namespace {

// A free node's own arena, which only the node keeps.
XmlArena* OwnArena()
{
    return XmlArena::Create();
}

// A node record in the owner's arena, or a free node of its own when there is no owner.
XmlNodeRecord* NewRecord(const XmlNodeRecord* owner, XmlNodeType type)
{
    XmlArena* arena = owner ? owner->arena : OwnArena();
    if (!arena)
        return nullptr;
    XmlNodeRecord* node = XmlNewNodeIn(arena, type);
    if (!owner) {
        if (node)
            node->SetKeeps(new (std::nothrow) XmlArenaSet(arena));
        arena->Release();  // the set holds it now, or nothing does
        if (node && !node->Keeps())
            return nullptr;
    }
    return node;
}

// Lets go of what a free node keeps; the node's own memory may go with it.
void DropKeeps(XmlNodeRecord* node)
{
    // The set is read out and the link cleared before the delete: the node may lie in an arena
    // that goes with the set, and must not be touched after that.
    XmlArenaSet* keeps = node->Keeps();
    node->SetKeeps(nullptr);
    delete keeps;
}

}  // namespace

bool XmlStoreText(XmlArena* arena, XmlText& field, std::u16string_view text)
{
    XmlText stored;
    char16_t* units = XmlStoreRoom(arena, stored, text.size());
    if (!units)
        return false;
    // An empty view may have a null pointer, and the room for it is the shared empty text, which
    // must not be written.
    if (!text.empty())
        std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
    field = stored;
    return true;
}

// For "é", two bytes of UTF-8, the room is two units; the conversion fills one, the other goes
// back to the arena as two bytes, and the text is sealed with size 1.
bool XmlStoreText(XmlArena* arena, XmlText& field, std::string_view utf8)
{
    // Never more units than bytes: the room is the byte count, and what the text leaves of it
    // goes back. Only a text too long to hold by its bytes is counted first.
    const std::size_t room = utf8.size() > kXmlMaxTextUnits ? utf8::Utf16Length(utf8.data(), utf8.size()) : utf8.size();
    XmlText stored;
    char16_t* units = XmlStoreRoom(arena, stored, room);
    if (!units)
        return false;
    if (room == 0) {
        field = stored;
        return true;
    }
    const std::size_t size = utf8::ToUtf16(utf8.data(), utf8.size(), units);
    arena->GiveBack(units + size, (room - size) * sizeof(char16_t));
    // Sealed a second time because XmlStoreRoom wrote the size of the room in front of the units,
    // which can be more than the text fills.
    field = XmlText::Seal(units, size);
    return true;
}

long XmlDocumentRecord::Release()
{
    long count = --refs;
    if (count == 0) {
        // The set goes first, since only this record points to it. The record itself lies on the
        // heap, outside the arenas the set lets go.
        delete Keeps();
        delete this;
    }
    return count;
}

// The record is made on the heap rather than in its arena, so XmlClearDocument can exchange the
// arena beneath it. It starts with one reference, the caller's.
XmlDocumentRecord* XmlNewDocumentRecord()
{
    XmlArena* arena = OwnArena();
    if (!arena)
        return nullptr;
    auto* document = new (std::nothrow) XmlDocumentRecord(arena);
    if (document) {
        document->SetKeeps(new (std::nothrow) XmlArenaSet(arena));
        if (!document->Keeps()) {
            delete document;
            document = nullptr;
        }
    }
    arena->Release();
    return document;
}

void XmlClearDocument(XmlDocumentRecord* document)
{
    // Done before anything can fail: without memory for a fresh arena the document is still empty,
    // and goes on using its old arena.
    document->firstChild = nullptr;
    // A fresh arena when one can be had, so the old records go once nothing else keeps them;
    // the document's own value moves along.
    XmlArena* fresh = OwnArena();
    if (!fresh)
        return;
    auto* keeps = new (std::nothrow) XmlArenaSet(fresh);
    fresh->Release();
    XmlText value;
    // The value lies in an old arena, so it is copied before the old set is deleted. If the copy
    // fails, the new set goes and the document stays with the old one.
    if (!keeps || (document->value && !XmlStoreText(fresh, value, *document->value))) {
        delete keeps;
        return;
    }
    delete document->Keeps();
    document->SetKeeps(keeps);
    document->arena = fresh;
    document->value = value;
}

XmlNodeRecord* XmlNewNode(const XmlNodeRecord* owner, XmlNodeType type)
{
    // A document is refused because XmlReleaseNode casts that type to XmlDocumentRecord, which a
    // plain node record is not.
    switch (type) {
    case XmlNodeType::Element:
    case XmlNodeType::CData:
    case XmlNodeType::Comment:
    case XmlNodeType::ProcessingInstruction:
    case XmlNodeType::Text:
        return NewRecord(owner, type);
    default:
        return nullptr;
    }
}

XmlNodeRecord* XmlNewElement(const XmlNodeRecord* owner, std::u16string_view name,
                             std::optional<std::u16string_view> text)
{
    XmlNodeRecord* element = XmlNewWithText(owner, XmlNodeType::Element, &XmlNodeRecord::name, name);
    // An empty text still makes a text child; only an absent one leaves the element without
    // children. The child is made in the element's arena and keeps nothing itself, so linking it
    // needs no merge of sets.
    if (element && text) {
        XmlNodeRecord* child = XmlNewText(element, *text);
        if (!child) {
            XmlReleaseNode(element);
            return nullptr;
        }
        XmlAppendChild(element, child);
    }
    return element;
}

XmlNodeRecord* XmlNewText(const XmlNodeRecord* owner, std::u16string_view text)
{
    return XmlNewWithText(owner, XmlNodeType::Text, &XmlNodeRecord::value, text);
}

XmlNodeRecord* XmlNewCData(const XmlNodeRecord* owner, std::u16string_view text)
{
    return XmlNewWithText(owner, XmlNodeType::CData, &XmlNodeRecord::value, text);
}

XmlNodeRecord* XmlNewComment(const XmlNodeRecord* owner, std::u16string_view text)
{
    return XmlNewWithText(owner, XmlNodeType::Comment, &XmlNodeRecord::value, text);
}

XmlNodeRecord* XmlNewProcessingInstruction(const XmlNodeRecord* owner, std::u16string_view name,
                                           std::u16string_view attributes)
{
    XmlNodeRecord* node = XmlNewWithText(owner, XmlNodeType::ProcessingInstruction, &XmlNodeRecord::name, XmlTrimSpaces(name));
    if (node && !attributes.empty())
        XmlParseAttributes(node, attributes);
    return node;
}

XmlAttributeRecord* XmlNewAttribute(const XmlNodeRecord* node, std::u16string_view name,
                                    std::optional<std::u16string_view> value)
{
    if (name.empty() || !node)
        return nullptr;
    XmlText stored;
    if (!XmlStoreText(node->arena, stored, name))
        return nullptr;
    XmlAttributeRecord* attribute = XmlNewAttribute(node, stored);
    if (!attribute || (value && !XmlStoreText(attribute->arena, attribute->value, *value)))
        return nullptr;
    return attribute;
}

XmlNodeRecord* XmlNewFreeNode(const XmlNodeRecord* owner, XmlNodeType type)
{
    XmlNodeRecord* node = XmlNewNode(owner, type);
    // Without an owner the node already holds a set for its own arena. With one, it gets a set of
    // its own on the owner's arena, so it can outlive the owner's tree.
    if (node && !node->Keeps())
        node->SetKeeps(new (std::nothrow) XmlArenaSet(node->arena));
    return node && node->Keeps() ? node : nullptr;
}

bool XmlTakeOverKeeps(XmlNodeRecord* parent, XmlNodeRecord* child)
{
    XmlNodeRecord* top = XmlRootOf(parent);
    // The child's set is dropped only after the merge, so its arenas are held throughout. The
    // child must have a set: callers check Keeps() first.
    if (!top->Keeps() || !top->Keeps()->Merge(*child->Keeps()))
        return false;
    DropKeeps(child);
    return true;
}

bool XmlUnlinkNode(XmlNodeRecord* node)
{
    if (!node)
        return false;
    // The parent is corrected while the node's links are still intact. Taking the first of two
    // children makes the second first; an only child is its own neighbour and leaves null.
    if (XmlNodeRecord* parent = node->Parent(); parent && parent->firstChild == node)
        parent->firstChild = node->nextSibling == node ? nullptr : node->nextSibling;
    node->previousSibling->nextSibling = node->nextSibling;
    node->nextSibling->previousSibling = node->previousSibling;
    // Parent and set share one word, so clearing the parent of a free node would lose its set.
    if (!node->Keeps())
        node->SetParent(nullptr);
    node->nextSibling = node->previousSibling = node;
    return true;
}

bool XmlDetachNode(XmlNodeRecord* node)
{
    if (!node)
        return false;
    XmlNodeRecord* top = XmlRootOf(node);
    if (top == node)
        return true;
    // The whole set is copied, not just the node's arena, because records and texts below the node
    // may lie in any arena of the tree. This comes before the unlinking, which cuts the way to the
    // top.
    XmlArenaSet* keeps = top->Keeps() ? top->Keeps()->Copy() : new (std::nothrow) XmlArenaSet(node->arena);
    if (!keeps)
        return false;
    XmlUnlinkNode(node);
    node->SetKeeps(keeps);
    return true;
}

bool XmlKeepAlong(XmlNodeRecord* parent, const XmlNodeRecord* node)
{
    const XmlNodeRecord* from = XmlRootOf(const_cast<XmlNodeRecord*>(node));
    XmlNodeRecord* to = XmlRootOf(parent);
    // Nothing to merge when the node is free, as XmlLinkChild takes over its set, or when both are
    // in one tree already.
    if (from == node || from == to || !from->Keeps())
        return true;
    return to->Keeps() && to->Keeps()->Merge(*from->Keeps());
}

void XmlReleaseNode(XmlNodeRecord* node)
{
    if (!node)
        return;
    // Unlinking leaves a free node's set in place for the test below. A node that was inside a
    // tree has none, so its memory stays until its arena goes.
    XmlUnlinkNode(node);
    if (node->type == XmlNodeType::Document)
        static_cast<XmlDocumentRecord*>(node)->Release();
    else if (node->Keeps())
        DropKeeps(node);
}

void XmlReleaseChildren(XmlNodeRecord* node)
{
    if (node)
        node->firstChild = nullptr;
}

bool XmlReleaseAttributes(XmlNodeRecord* node)
{
    if (!node)
        return false;
    node->firstAttribute = nullptr;
    return true;
}

void XmlRemoveAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute)
{
    if (node->firstAttribute == attribute)
        node->firstAttribute = attribute->next == attribute ? nullptr : attribute->next;
    // The removed attribute's own links stay as they were; XmlRingInsert sets both if it is linked
    // again.
    attribute->previous->next = attribute->next;
    attribute->next->previous = attribute->previous;
}

XmlNodeRecord* XmlRootOf(XmlNodeRecord* node)
{
    if (!node)
        return nullptr;
    while (XmlNodeRecord* parent = node->Parent())
        node = parent;
    return node;
}

XmlNodeRecord* XmlFindDocumentElement(XmlNodeRecord* node)
{
    XmlNodeRecord* top = XmlRootOf(node);
    if (!top || !top->firstChild)
        return nullptr;
    // Only children of the topmost node are looked at, so a free element at the top is not itself
    // the answer.
    XmlNodeRecord* child = top->firstChild;
    do {
        if (child->type == XmlNodeType::Element)
            return child;
        child = child->nextSibling;
    } while (child != top->firstChild);
    return nullptr;
}

std::int32_t XmlChildCount(const XmlNodeRecord* node)
{
    if (!node || !node->firstChild)
        return 0;
    std::int32_t count = 0;
    const XmlNodeRecord* child = node->firstChild;
    do {
        ++count;
        child = child->nextSibling;
    } while (child != node->firstChild);
    return count;
}

std::int32_t XmlAttributeCount(const XmlNodeRecord* node)
{
    if (!node || !node->firstAttribute)
        return 0;
    std::int32_t count = 0;
    const XmlAttributeRecord* attribute = node->firstAttribute;
    do {
        ++count;
        attribute = attribute->next;
    } while (attribute != node->firstAttribute);
    return count;
}

XmlNodeRecord* XmlNextInSubtree(const XmlNodeRecord* node, const XmlNodeRecord* root, bool enter)
{
    if (enter && node->firstChild)
        return node->firstChild;
    // Climbs until a node has a next sibling. With root r holding a and c, and b inside a, the
    // walk from r gives a, b, then c by way of a, then null on reaching r. The siblings of the
    // root are never visited.
    while (node && node != root) {
        if (!node->IsLastChild())
            return node->nextSibling;
        node = node->Parent();
    }
    return nullptr;
}

bool XmlIsSelfOrAncestor(const XmlNodeRecord* node, const XmlNodeRecord* of)
{
    for (const XmlNodeRecord* at = of; at; at = at->Parent())
        if (at == node)
            return true;
    return false;
}
