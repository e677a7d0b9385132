#include "xml/XmlNodeRecord.h"

#include "xml/XmlLimits.h"
#include "xml/XmlParser.h"

#include <new>
#include <stdexcept>

namespace {

// A new record whose name or value field holds a copy of the text; null when either fails.
template <class Field>
XmlNodeRecord* NewWithText(XmlNodeType type, Field XmlNodeRecord::*field, std::u16string_view text)
{
    auto* node = new (std::nothrow) XmlNodeRecord(type);
    if (node && !XmlStoreText(node->*field, text)) {
        delete node;
        return nullptr;
    }
    return node;
}

XmlNodeRecord* NewValued(XmlNodeType type, std::u16string_view text)
{
    return NewWithText(type, &XmlNodeRecord::value, text);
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

bool XmlStoreText(std::u16string& field, std::u16string_view text)
{
    if (text.size() > kXmlMaxTextUnits)
        return false;
    try {
        field.assign(text);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {  // a text longer than a string holds
        return false;
    }
}

bool XmlStoreText(std::optional<std::u16string>& field, std::u16string_view text)
{
    std::u16string copy;
    if (!XmlStoreText(copy, text))
        return false;
    field = std::move(copy);
    return true;
}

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
    XmlNodeRecord* element = NewWithText(XmlNodeType::Element, &XmlNodeRecord::name, name);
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
    XmlNodeRecord* node = NewWithText(XmlNodeType::ProcessingInstruction, &XmlNodeRecord::name, TrimSpaces(name));
    if (node && !attributes.empty())
        XmlParseAttributes(node, attributes);
    return node;
}

XmlAttributeRecord* XmlNewAttribute(std::u16string_view name, std::optional<std::u16string_view> value)
{
    if (name.empty())
        return nullptr;
    auto* attribute = new (std::nothrow) XmlAttributeRecord();
    if (attribute && (!XmlStoreText(attribute->name, name) || (value && !XmlStoreText(attribute->value, *value)))) {
        delete attribute;
        return nullptr;
    }
    return attribute;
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
