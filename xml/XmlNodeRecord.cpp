#include "xml/XmlNodeRecord.h"

#include "xml/XmlParser.h"

#include <new>

namespace {

// Records are made by code that reports failure by result, never by exception.
template <class Make>
auto NoThrow(Make make) -> decltype(make())
{
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

XmlNodeRecord* NewValued(XmlNodeType type, std::u16string_view text)
{
    return NoThrow([&] {
        auto* node = new XmlNodeRecord(type);
        try {
            node->value.emplace(text);
        } catch (...) {
            delete node;
            throw;
        }
        return node;
    });
}

void FreeRecord(XmlNodeRecord* node)
{
    if (node->type == XmlNodeType::Document)
        delete static_cast<XmlDocumentRecord*>(node);
    else
        delete node;
}

// The node's own parts: its attributes and its texts go with it; it has no children left.
void FreeLeaf(XmlNodeRecord* node)
{
    XmlUnlinkNode(node);
    XmlReleaseAttributes(node);
    FreeRecord(node);
}

std::u16string_view TrimSpaces(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

long XmlDocumentRecord::Release()
{
    long count = --refs;
    if (count == 0) {
        XmlReleaseChildren(this);
        XmlReleaseAttributes(this);
        delete this;
    }
    return count;
}

XmlDocumentRecord* XmlNewDocumentRecord()
{
    return new (std::nothrow) XmlDocumentRecord();
}

XmlNodeRecord* XmlNewNode(XmlNodeType type)
{
    switch (type) {
    case XmlNodeType::Element:
    case XmlNodeType::CData:
    case XmlNodeType::Comment:
    case XmlNodeType::ProcessingInstruction:
    case XmlNodeType::Text:
        return new (std::nothrow) XmlNodeRecord(type);
    default:
        return nullptr;
    }
}

XmlNodeRecord* XmlNewElement(std::u16string_view name, std::optional<std::u16string_view> text)
{
    XmlNodeRecord* element = NoThrow([&] {
        auto* node = new XmlNodeRecord(XmlNodeType::Element);
        try {
            node->name.assign(name);
        } catch (...) {
            delete node;
            throw;
        }
        return node;
    });
    if (element && text) {
        XmlNodeRecord* child = XmlNewText(*text);
        if (!child) {
            XmlReleaseNode(element);
            return nullptr;
        }
        XmlAppendChild(element, child);
    }
    return element;
}

XmlNodeRecord* XmlNewText(std::u16string_view text)
{
    return NewValued(XmlNodeType::Text, text);
}

XmlNodeRecord* XmlNewCData(std::u16string_view text)
{
    return NewValued(XmlNodeType::CData, text);
}

XmlNodeRecord* XmlNewComment(std::u16string_view text)
{
    return NewValued(XmlNodeType::Comment, text);
}

XmlNodeRecord* XmlNewProcessingInstruction(std::u16string_view name, std::u16string_view attributes)
{
    XmlNodeRecord* node = NoThrow([&] {
        auto* pi = new XmlNodeRecord(XmlNodeType::ProcessingInstruction);
        try {
            pi->name.assign(TrimSpaces(name));
        } catch (...) {
            delete pi;
            throw;
        }
        return pi;
    });
    if (node && !attributes.empty())
        XmlParseAttributes(node, attributes);
    return node;
}

XmlAttributeRecord* XmlNewAttribute(std::u16string_view name, std::optional<std::u16string_view> value)
{
    if (name.empty())
        return nullptr;
    return NoThrow([&] {
        auto* attribute = new XmlAttributeRecord();
        try {
            attribute->name.assign(name);
            if (value)
                attribute->value.emplace(*value);
        } catch (...) {
            delete attribute;
            throw;
        }
        return attribute;
    });
}

bool XmlLinkChild(XmlNodeRecord* parent, XmlNodeRecord* child, XmlNodeRecord* before)
{
    if (!parent || !child || !parent->TakesChildren())
        return false;
    child->parent = parent;
    XmlNodeRecord* first = parent->firstChild;
    if (!first) {
        child->nextSibling = child->previousSibling = child;
        parent->firstChild = child;
        return true;
    }
    XmlNodeRecord* next = before ? before : first;
    child->nextSibling = next;
    child->previousSibling = next->previousSibling;
    next->previousSibling->nextSibling = child;
    next->previousSibling = child;
    if (before == first)
        parent->firstChild = child;
    return true;
}

bool XmlLinkAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute, XmlAttributeRecord* before)
{
    if (!node || !attribute || !node->TakesAttributes())
        return false;
    XmlAttributeRecord* first = node->firstAttribute;
    if (!first) {
        attribute->next = attribute->previous = attribute;
        node->firstAttribute = attribute;
        return true;
    }
    XmlAttributeRecord* next = before ? before : first;
    attribute->next = next;
    attribute->previous = next->previous;
    next->previous->next = attribute;
    next->previous = attribute;
    if (before == first)
        node->firstAttribute = attribute;
    return true;
}

bool XmlUnlinkNode(XmlNodeRecord* node)
{
    if (!node)
        return false;
    if (XmlNodeRecord* parent = node->parent; parent && parent->firstChild == node)
        parent->firstChild = node->nextSibling == node ? nullptr : node->nextSibling;
    node->previousSibling->nextSibling = node->nextSibling;
    node->nextSibling->previousSibling = node->previousSibling;
    node->parent = nullptr;
    node->nextSibling = node->previousSibling = node;
    return true;
}

void XmlReleaseNode(XmlNodeRecord* node)
{
    if (!node)
        return;
    if (node->type == XmlNodeType::Document) {
        XmlUnlinkNode(node);
        static_cast<XmlDocumentRecord*>(node)->Release();
        return;
    }
    XmlReleaseChildren(node);
    FreeLeaf(node);
}

void XmlReleaseChildren(XmlNodeRecord* node)
{
    if (!node)
        return;
    // Last child first, each subtree from its deepest last node up.
    XmlNodeRecord* current = node;
    while (true) {
        if (current->firstChild) {
            current = current->LastChild();
            continue;
        }
        if (current == node)
            return;
        XmlNodeRecord* parent = current->parent;
        FreeLeaf(current);
        current = parent;
    }
}

bool XmlReleaseAttributes(XmlNodeRecord* node)
{
    if (!node)
        return false;
    XmlAttributeRecord* first = node->firstAttribute;
    if (!first)
        return true;
    for (XmlAttributeRecord* attribute = first->previous; attribute != first;) {
        XmlAttributeRecord* previous = attribute->previous;
        delete attribute;
        attribute = previous;
    }
    delete first;
    node->firstAttribute = nullptr;
    return true;
}

void XmlRemoveAttribute(XmlNodeRecord* node, XmlAttributeRecord* attribute)
{
    if (node->firstAttribute == attribute)
        node->firstAttribute = attribute->next == attribute ? nullptr : attribute->next;
    attribute->previous->next = attribute->next;
    attribute->next->previous = attribute->previous;
    delete attribute;
}

XmlNodeRecord* XmlRootOf(XmlNodeRecord* node)
{
    if (!node)
        return nullptr;
    while (node->parent)
        node = node->parent;
    return node;
}

XmlNodeRecord* XmlFindDocumentElement(XmlNodeRecord* node)
{
    XmlNodeRecord* top = XmlRootOf(node);
    if (!top || !top->firstChild)
        return nullptr;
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
    while (node && node != root) {
        if (!node->IsLastChild())
            return node->nextSibling;
        node = node->parent;
    }
    return nullptr;
}

bool XmlIsSelfOrAncestor(const XmlNodeRecord* node, const XmlNodeRecord* of)
{
    for (const XmlNodeRecord* at = of; at; at = at->parent)
        if (at == node)
            return true;
    return false;
}
