/*
 * Edits, walks and searches an XML tree through one raw node pointer. The 8-bit and UTF-16 forms
 * of an operation convert their arguments and then meet in the same record functions or private
 * helpers: Adopt for new nodes, Move for existing ones, AdoptAttribute for attributes, SetText,
 * FindAll and Select. Children and attributes both sit in circular lists, so a walk ends on coming
 * back to the first record, and a null place to insert at stands for the end. Nearly all methods
 * are const because they change the records and not the handle; DestroyNode is the one here that
 * resets the pointer.
 */
#include "xml/XmlNodeRef.h"

#include "core/TextConvert.h"
#include "xml/XmlParser.h"
#include "xml/XmlQuery.h"
#include "xml/XmlStrings.h"
#include "xml/XmlTextBuffer.h"
#include "xml/XmlWriter.h"

#include <new>

namespace {

// A zero-length array means that no text was given. Any other array, even one holding just its
// NUL, counts as given, so a caller can ask for an empty text as distinct from none.
std::optional<std::u16string_view> GivenText(const ByteArray& text)
{
    if (text.empty())
        return std::nullopt;
    return WideView(text);
}

// The place before which a node goes: null is the end of the ring.
XmlNodeRecord* PlaceAfter(const XmlNodeRecord* reference)
{
    // The last child's next is the first child, so without the test a node meant for the end would
    // land at the front. With children A, B, C the place after B is C, and the place after C is
    // null, not A.
    return reference && !reference->IsLastChild() ? reference->nextSibling : nullptr;
}

// Compares records by address, not by name, so an equally named attribute of another node does not
// pass.
bool HoldsAttribute(const XmlNodeRecord* node, const XmlAttributeRecord* attribute)
{
    const XmlAttributeRecord* first = node->firstAttribute;
    if (!first)
        return false;
    const XmlAttributeRecord* at = first;
    // The end mark is the first record itself, so the test has to follow the step; a plain while
    // loop would stop before looking at anything.
    do {
        if (at == attribute)
            return true;
        at = at->next;
    } while (at != first);
    return false;
}

// A document's content goes with its arena, any other node's only out of its tree.
void ReleaseChildren(XmlNodeRecord* node)
{
    if (node->type == XmlNodeType::Document)
        XmlClearDocument(static_cast<XmlDocumentRecord*>(node));
    else
        XmlReleaseChildren(node);
}

// The arena comes from the record being changed, which in SetText may be a child and not the
// handle's own node.
bool StoreValue(XmlNodeRecord* node, std::u16string_view text)
{
    return XmlStoreText(node->arena, node->value, text);
}

}  // namespace

XmlNodeRecord* XmlNodeRef::NewNode(XmlNodeType type) const
{
    return node_ ? XmlNewFreeNode(node_, type) : nullptr;
}

void XmlNodeRef::DestroyNode()
{
    // Releasing a node that still has a parent would leave the parent's ring pointing at a dead
    // record. In these cases the handle also keeps its node, so a caller can tell a refusal by
    // GetRecord staying non-null.
    if (!node_ || node_->Parent() || node_->type == XmlNodeType::Document)
        return;
    XmlReleaseNode(node_);
    node_ = nullptr;
}

bool XmlNodeRef::ParseChildrenW(const ByteArray& text, bool skipProcessingInstructions) const
{
    if (!node_)
        return false;
    // The old children go before the new text is read: a false answer does not bring them back,
    // and handles on them dangle either way.
    ReleaseChildren(node_);
    return XmlParse(node_, WideView(text), skipProcessingInstructions) == kXmlOk;
}

bool XmlNodeRef::ParseChildren(std::string_view text, bool skipProcessingInstructions) const
{
    if (!node_)
        return false;
    ReleaseChildren(node_);
    // The converted string is a temporary that lives to the end of the full expression, so the
    // view of it holds for the whole call. The other 8-bit methods that convert inside a call rely
    // on the same rule.
    return XmlParse(node_, XmlFromText(text), skipProcessingInstructions) == kXmlOk;
}

// Takes over a newly made child: it ends up either linked under this node or released, so callers
// have nothing to clean up. A null child, from a creation that failed, gives an empty handle.
XmlNodeRef XmlNodeRef::Adopt(XmlNodeRecord* child, XmlNodeRecord* before) const
{
    if (!child)
        return {};
    if (!XmlLinkChild(node_, child, before)) {
        XmlReleaseNode(child);
        return {};
    }
    return XmlNodeRef(child);
}

XmlNodeRef XmlNodeRef::AppendChild(XmlNodeType type) const
{
    return node_ ? Adopt(XmlNewNode(node_, type), nullptr) : XmlNodeRef();
}

// Every test comes before the unlinking, so a move refused by them leaves both trees as they were.
// A null `reference` pointer means append; a pointer to an empty handle means the front or the
// end, as `after` tells.
bool XmlNodeRef::Move(XmlNodeRecord* node, const XmlNodeRef* reference, bool after) const
{
    // A node put under itself or one of its own descendants would form a loop cut off from the
    // rest of the tree.
    if (!node_ || !node || node->type == XmlNodeType::Document || XmlIsSelfOrAncestor(node, node_) ||
        !node_->TakesChildren())
        return false;
    XmlNodeRecord* anchor = reference ? reference->node_ : nullptr;
    // The anchor must be a child of this node and not the moved node, whose own place is gone once
    // it is unlinked. XmlKeepAlong stands last so that it runs just for moves that passed the
    // other tests.
    if ((anchor && (anchor == node || anchor->Parent() != node_)) || !XmlKeepAlong(node_, node))
        return false;
    // Unlink first, then look for the place, because the node may be its own neighbour. With
    // children A, B, C, moving B after A finds C once B is out; looked up earlier, the place would
    // be B itself. The same holds for firstChild when the first child is moved to the front.
    XmlUnlinkNode(node);
    // No reference gives null, the end. With `after`, an empty handle also gives null through
    // PlaceAfter; without it, an empty handle gives the present first child, which is null again
    // when there are no children.
    XmlNodeRecord* before = !reference ? nullptr : after ? PlaceAfter(anchor) : anchor ? anchor : node_->firstChild;
    return XmlLinkChild(node_, node, before);
}

bool XmlNodeRef::AppendNode(const XmlNodeRef& node) const
{
    return Move(node.node_, nullptr, false);
}

bool XmlNodeRef::InsertBefore(const XmlNodeRef& node, const XmlNodeRef& reference) const
{
    // The address is passed even for an empty handle; that is what sets "before the first child"
    // apart from AppendNode's null pointer.
    return Move(node.node_, &reference, false);
}

bool XmlNodeRef::InsertAfter(const XmlNodeRef& node, const XmlNodeRef& reference) const
{
    return Move(node.node_, &reference, true);
}

XmlNodeRef XmlNodeRef::InsertNewBefore(XmlNodeType type, const XmlNodeRef& reference) const
{
    // The reference is checked before the node is made, so a refusal here creates nothing that
    // would need releasing.
    if (!node_ || (reference.node_ && reference.node_->Parent() != node_))
        return {};
    XmlNodeRecord* before = reference.node_ ? reference.node_ : node_->firstChild;
    return Adopt(XmlNewNode(node_, type), before);
}

XmlNodeRef XmlNodeRef::InsertNewAfter(XmlNodeType type, const XmlNodeRef& reference) const
{
    if (!node_ || (reference.node_ && reference.node_->Parent() != node_))
        return {};
    // An empty reference makes PlaceAfter answer null, which appends.
    return Adopt(XmlNewNode(node_, type), PlaceAfter(reference.node_));
}

XmlNodeRef XmlNodeRef::AppendProcessingInstructionW(const ByteArray& name, const ByteArray& attributes) const
{
    return node_ ? Adopt(XmlNewProcessingInstruction(node_, WideView(name), WideView(attributes)), nullptr) : XmlNodeRef();
}

XmlNodeRef XmlNodeRef::AppendProcessingInstruction(std::string_view name, std::string_view attributes) const
{
    return node_ ? Adopt(XmlNewProcessingInstruction(node_, XmlFromText(name), XmlFromText(attributes)), nullptr)
                 : XmlNodeRef();
}

XmlNodeRef XmlNodeRef::AppendElementW(const ByteArray& name, const ByteArray& text) const
{
    return node_ ? Adopt(XmlNewElement(node_, WideView(name), GivenText(text)), nullptr) : XmlNodeRef();
}

XmlNodeRef XmlNodeRef::AppendElement(std::string_view name, std::string_view text) const
{
    if (!node_)
        return {};
    // `given` is just a view, so the converted text needs a named string that outlives the call
    // below; a view of a temporary would dangle by then.
    std::u16string units = XmlFromText(text);
    std::optional<std::u16string_view> given;
    // An empty 8-bit text cannot be told from a missing one, so it makes no text child. To ask for
    // an empty one, use the wide form with an array that holds just the NUL.
    if (!units.empty())
        given = units;
    return Adopt(XmlNewElement(node_, XmlFromText(name), given), nullptr);
}

XmlNodeRef XmlNodeRef::AppendTextW(const ByteArray& text) const
{
    return node_ ? Adopt(XmlNewText(node_, WideView(text)), nullptr) : XmlNodeRef();
}

XmlNodeRef XmlNodeRef::AppendText(std::string_view text) const
{
    return node_ ? Adopt(XmlNewText(node_, XmlFromText(text)), nullptr) : XmlNodeRef();
}

XmlNodeRef XmlNodeRef::AppendCommentW(const ByteArray& text) const
{
    return node_ ? Adopt(XmlNewComment(node_, WideView(text)), nullptr) : XmlNodeRef();
}

XmlNodeRef XmlNodeRef::AppendComment(std::string_view text) const
{
    return node_ ? Adopt(XmlNewComment(node_, XmlFromText(text)), nullptr) : XmlNodeRef();
}

XmlNodeRef XmlNodeRef::AppendCDataW(const ByteArray& text) const
{
    return node_ ? Adopt(XmlNewCData(node_, WideView(text)), nullptr) : XmlNodeRef();
}

XmlNodeRef XmlNodeRef::AppendCData(std::string_view text) const
{
    return node_ ? Adopt(XmlNewCData(node_, XmlFromText(text)), nullptr) : XmlNodeRef();
}

// Calls XmlReleaseChildren for a document too, where the parse methods go through
// XmlClearDocument.
void XmlNodeRef::RemoveChildren() const
{
    XmlReleaseChildren(node_);
}

bool XmlNodeRef::Detach() const
{
    return XmlDetachNode(node_);
}

XmlNodeRef XmlNodeRef::GetDocumentElement() const
{
    return XmlNodeRef(XmlFindDocumentElement(node_));
}

XmlNodeRef XmlNodeRef::GetRoot() const
{
    return XmlNodeRef(XmlRootOf(node_));
}

XmlNodeRef XmlNodeRef::FirstChild() const
{
    return XmlNodeRef(node_ ? node_->firstChild : nullptr);
}

XmlNodeRef XmlNodeRef::LastChild() const
{
    return XmlNodeRef(node_ ? node_->LastChild() : nullptr);
}

// For a linked node null is not the end mark: a loop over the children has to stop when it is back
// at the first child, or it runs forever.
XmlNodeRef XmlNodeRef::NextSibling() const
{
    return XmlNodeRef(node_ ? node_->nextSibling : nullptr);
}

XmlNodeRef XmlNodeRef::PreviousSibling() const
{
    return XmlNodeRef(node_ ? node_->previousSibling : nullptr);
}

XmlNodeRef XmlNodeRef::Parent() const
{
    return XmlNodeRef(node_ ? node_->Parent() : nullptr);
}

// Walks depth first without recursion, climbing back through the parent links, so deep trees cost
// no stack. The routine sees a node before its children.
void XmlNodeRef::VisitChildren(XmlVisitRoutine routine, void* user, bool directChildrenOnly) const
{
    if (!node_ || !routine || !node_->firstChild)
        return;
    XmlNodeRecord* at = node_->firstChild;
    while (at) {
        // The links of `at` are read after the call, so the routine must not release or unlink the
        // node it is given.
        bool stop = routine(at, user);
        if (!stop && !directChildrenOnly && at->firstChild) {
            at = at->firstChild;
            continue;
        }
        // A stop ends this sibling list; the list one level up goes on.
        while (at != node_ && (stop || at->IsLastChild())) {
            // Clearing `stop` after one step up limits it to the list it was raised in. With
            // children A (holding a1, a2) and B, a stop at a1 skips a2, climbs to A and goes on
            // with B; a stop at A climbs to the start node and ends the walk, with neither a1 nor
            // B visited.
            at = at->Parent();
            stop = false;
        }
        // Reaching the start node ends the walk before its own siblings could be entered.
        // Otherwise `at` is not a last child, so its next is a real successor and not the wrap to
        // the first.
        at = at == node_ ? nullptr : at->nextSibling;
    }
}

std::int32_t XmlNodeRef::GetType() const
{
    return node_ ? static_cast<std::int32_t>(node_->type) : -1;
}

ByteArray XmlNodeRef::GetNameW() const
{
    // An empty handle also goes through XmlToWide, so its answer has the same form as an empty
    // name; ToTextW answers a zero-length array instead.
    return XmlToWide(node_ ? std::u16string_view(node_->name) : std::u16string_view());
}

std::string XmlNodeRef::GetName() const
{
    return node_ ? XmlToText(std::u16string_view(node_->name)) : std::string();
}

bool XmlNodeRef::SetNameW(const ByteArray& name) const
{
    std::u16string_view units = WideView(name);
    // TakesAttributes serves as the test for the kinds of node that carry a name to set.
    if (!node_ || units.empty() || !node_->TakesAttributes())
        return false;
    return XmlStoreText(node_->arena, node_->name, units);
}

bool XmlNodeRef::SetName(std::string_view name) const
{
    // Goes back through the wide form so that both share its checks on the kind of node and the
    // empty name.
    return node_ && SetNameW(XmlToWide(XmlFromText(name)));
}

ByteArray XmlNodeRef::GetValueW() const
{
    return XmlToWide(ValueView());
}

std::u16string_view XmlNodeRef::ValueView() const
{
    return XmlNodeValue(node_);
}

std::string XmlNodeRef::GetValue() const
{
    return XmlToText(XmlNodeValue(node_));
}

bool XmlNodeRef::SetText(std::u16string_view text) const
{
    if (!node_)
        return false;
    switch (node_->type) {
    case XmlNodeType::ProcessingInstruction:
        // The old attributes are dropped before the text is read, so a false answer does not
        // restore them.
        XmlReleaseAttributes(node_);
        return XmlParseAttributes(node_, text) == kXmlOk;
    case XmlNodeType::Element: {
        XmlNodeRecord* first = node_->firstChild;
        // Looks at the first child alone. For an element holding b and then the text x, setting y
        // leaves x as it is and puts a new text in front, giving y, b, x. A leading CDATA section
        // is not reused either.
        if (first && first->type == XmlNodeType::Text)
            return StoreValue(first, text);
        XmlNodeRecord* child = XmlNewText(node_, text);
        // `first` is null for a childless element, which makes the new text its sole child.
        return child && XmlLinkChild(node_, child, first);
    }
    default:
        return StoreValue(node_, text);
    }
}

bool XmlNodeRef::SetValueW(const ByteArray& text) const
{
    return SetText(WideView(text));
}

bool XmlNodeRef::SetValue(std::string_view text) const
{
    return SetText(XmlFromText(text));
}

std::u16string XmlNodeRef::InnerText() const
{
    if (!node_)
        return {};
    // A node may have no value at all, so this test must come before each dereference. It also
    // applies to the start node: asking a comment for its inner text gives an empty string.
    auto counts = [](const XmlNodeRecord* node) { return node->value && node->type != XmlNodeType::Comment; };
    // A node without children needs no buffer, as its own value is the whole answer.
    if (!node_->firstChild)
        return counts(node_) ? std::u16string(*node_->value) : std::u16string();
    XmlTextBuffer buffer;
    if (counts(node_))
        buffer.Append(*node_->value);
    for (const XmlNodeRecord* at = node_->firstChild; at; at = XmlNextInSubtree(at, node_))
        if (counts(at))
            buffer.Append(*at->value);
    // A failed append empties the whole answer, so a caller does not get a text cut short. For x,
    // a comment and an element holding y, a good run gives xy.
    return buffer.Failed() ? std::u16string() : std::u16string(buffer.View());
}

ByteArray XmlNodeRef::GetInnerTextW() const
{
    return XmlToWide(InnerText());
}

std::string XmlNodeRef::GetInnerText() const
{
    return XmlToText(InnerText());
}

ByteArray XmlNodeRef::ToTextW(bool indent) const
{
    return node_ ? XmlSerializeToBytes(node_, indent) : ByteArray();
}

std::string XmlNodeRef::ToText(bool indent) const
{
    std::string text;
    // The result is dropped here, so a failure looks like an empty text; callers who need the
    // difference use the other overload.
    ToText(indent, text);
    return text;
}

bool XmlNodeRef::ToText(bool indent, std::string& text) const
{
    text.clear();
    if (!node_)
        return false;
    XmlTextBuffer buffer;
    XmlSerialize(node_, buffer, indent);
    // Failure comes in two ways: the buffer records its own in a flag, while the conversion below
    // throws. Both end as false with `text` empty.
    if (buffer.Failed())
        return false;
    try {
        text = XmlToText(buffer.View());
        return true;
    } catch (const std::bad_alloc&) {
        text.clear();
        return false;
    }
}

std::int32_t XmlNodeRef::GetChildCount() const
{
    return XmlChildCount(node_);
}

XmlAttribute XmlNodeRef::FirstAttribute() const
{
    return XmlAttribute(node_ ? node_->firstAttribute : nullptr);
}

// Uses `node_` without a test, so callers must refuse an empty handle first. A null attribute,
// from a creation that failed, gives an empty result.
XmlAttribute XmlNodeRef::AdoptAttribute(XmlAttributeRecord* attribute, const XmlAttribute& reference, bool after) const
{
    if (!attribute)
        return {};
    XmlAttributeRecord* anchor = reference.GetRecord();
    XmlAttributeRecord* before = nullptr;
    bool linked = false;
    // A reference that belongs to another node is refused, since linking beside it would mix two
    // rings. No reference is fine and means the front or the end.
    if (!anchor || HoldsAttribute(node_, anchor)) {
        XmlAttributeRecord* first = node_->firstAttribute;
        if (after)
            before = anchor && anchor->next != first ? anchor->next : nullptr;
        else
            before = anchor ? anchor : first;
        linked = XmlLinkAttribute(node_, attribute, before);
    }
    if (!linked)
        return {};
    return XmlAttribute(attribute);
}

XmlAttribute XmlNodeRef::AddAttribute(std::string_view name, std::string_view value) const
{
    if (!node_)
        return {};
    // The explicit view makes the value count as given even when empty, whereas the wide form
    // passes none for a zero-length array. The empty reference with `after` true appends.
    return AdoptAttribute(XmlNewAttribute(node_, XmlFromText(name), std::u16string_view(XmlFromText(value))), {}, true);
}

XmlAttribute XmlNodeRef::AddAttributeW(const ByteArray& name, const ByteArray& value) const
{
    return node_ ? AdoptAttribute(XmlNewAttribute(node_, WideView(name), GivenText(value)), {}, true) : XmlAttribute();
}

XmlAttribute XmlNodeRef::InsertAttributeBefore(std::string_view name, std::string_view value,
                                               const XmlAttribute& reference) const
{
    if (!node_)
        return {};
    return AdoptAttribute(XmlNewAttribute(node_, XmlFromText(name), std::u16string_view(XmlFromText(value))), reference,
                          false);
}

XmlAttribute XmlNodeRef::InsertAttributeBeforeW(const ByteArray& name, const ByteArray& value,
                                                const XmlAttribute& reference) const
{
    return node_ ? AdoptAttribute(XmlNewAttribute(node_, WideView(name), GivenText(value)), reference, false)
                 : XmlAttribute();
}

XmlAttribute XmlNodeRef::InsertAttributeAfter(std::string_view name, std::string_view value,
                                              const XmlAttribute& reference) const
{
    if (!node_)
        return {};
    return AdoptAttribute(XmlNewAttribute(node_, XmlFromText(name), std::u16string_view(XmlFromText(value))), reference,
                          true);
}

XmlAttribute XmlNodeRef::InsertAttributeAfterW(const ByteArray& name, const ByteArray& value,
                                               const XmlAttribute& reference) const
{
    return node_ ? AdoptAttribute(XmlNewAttribute(node_, WideView(name), GivenText(value)), reference, true)
                 : XmlAttribute();
}

bool XmlNodeRef::RemoveAllAttributes() const
{
    return XmlReleaseAttributes(node_);
}

std::int32_t XmlNodeRef::GetAttributeCount() const
{
    return XmlAttributeCount(node_);
}

ByteArray XmlNodeRef::GetAttributeW(const ByteArray& name) const
{
    // The last argument asks for a match that ignores case; HasAttributeW passes false, so it can
    // deny a name that this method finds.
    XmlAttributeRecord* attribute = XmlFindAttribute(node_, WideView(name), true);
    return attribute ? XmlValueToWide(attribute->value) : XmlToWide(std::u16string_view());
}

std::string XmlNodeRef::GetAttribute(std::string_view name) const
{
    XmlAttributeRecord* attribute = XmlFindAttribute(node_, XmlFromText(name), true);
    return attribute ? XmlValueToText(attribute->value) : std::string();
}

// A missing attribute and one with an empty value both give an empty view.
std::u16string_view XmlNodeRef::AttributeView(std::u16string_view name) const
{
    XmlAttributeRecord* attribute = XmlFindAttribute(node_, name, true);
    return attribute ? std::u16string_view(attribute->value) : std::u16string_view();
}

// Changes an existing attribute and adds none: a null record, meaning that the lookup found
// nothing, answers false. AddAttribute is the way to create one.
bool XmlNodeRef::SetAttributeValue(XmlAttributeRecord* attribute, std::u16string_view value) const
{
    return attribute && XmlStoreText(attribute->arena, attribute->value, value);
}

bool XmlNodeRef::SetAttributeW(const ByteArray& name, const ByteArray& value) const
{
    return SetAttributeValue(XmlFindAttribute(node_, WideView(name), true), WideView(value));
}

bool XmlNodeRef::SetAttribute(std::string_view name, std::string_view value) const
{
    return SetAttributeValue(XmlFindAttribute(node_, XmlFromText(name), true), XmlFromText(value));
}

// Tests the handle itself, so the index methods need no check of their own. Each call counts from
// the first attribute, so a loop over all indexes takes quadratic time; following the ring from
// FirstAttribute does not.
XmlAttributeRecord* XmlNodeRef::AttributeAt(std::int32_t index) const
{
    if (!node_ || !node_->firstAttribute || index < 0)
        return nullptr;
    XmlAttributeRecord* attribute = node_->firstAttribute;
    for (std::int32_t i = 0; i < index; ++i) {
        attribute = attribute->next;
        // Being back at the first record means the index is past the end. With three attributes,
        // index 2 takes two steps to the third, while the third step for index 3 lands on the
        // first and gives null.
        if (attribute == node_->firstAttribute)
            return nullptr;
    }
    return attribute;
}

ByteArray XmlNodeRef::GetAttributeValueAtW(std::int32_t index) const
{
    XmlAttributeRecord* attribute = AttributeAt(index);
    return attribute ? XmlValueToWide(attribute->value) : XmlToWide(std::u16string_view());
}

std::string XmlNodeRef::GetAttributeValueAt(std::int32_t index) const
{
    XmlAttributeRecord* attribute = AttributeAt(index);
    return attribute ? XmlValueToText(attribute->value) : std::string();
}

bool XmlNodeRef::SetAttributeValueAtW(std::int32_t index, const ByteArray& value) const
{
    return SetAttributeValue(AttributeAt(index), WideView(value));
}

bool XmlNodeRef::SetAttributeValueAt(std::int32_t index, std::string_view value) const
{
    return SetAttributeValue(AttributeAt(index), XmlFromText(value));
}

ByteArray XmlNodeRef::GetAttributeNameAtW(std::int32_t index) const
{
    XmlAttributeRecord* attribute = AttributeAt(index);
    return XmlToWide(attribute ? std::u16string_view(attribute->name) : std::u16string_view());
}

std::string XmlNodeRef::GetAttributeNameAt(std::int32_t index) const
{
    XmlAttributeRecord* attribute = AttributeAt(index);
    return attribute ? XmlToText(std::u16string_view(attribute->name)) : std::string();
}

bool XmlNodeRef::RemoveAttributeW(const ByteArray& name) const
{
    XmlAttributeRecord* attribute = XmlFindAttribute(node_, WideView(name), true);
    if (!attribute)
        return false;
    XmlRemoveAttribute(node_, attribute);
    return true;
}

bool XmlNodeRef::RemoveAttribute(std::string_view name) const
{
    return node_ && RemoveAttributeW(XmlToWide(XmlFromText(name)));
}

bool XmlNodeRef::RemoveAttributeAt(std::int32_t index) const
{
    XmlAttributeRecord* attribute = AttributeAt(index);
    if (!attribute)
        return false;
    // The attributes behind the removed one move down an index, so a loop that removes several
    // should run from the highest index to the lowest.
    XmlRemoveAttribute(node_, attribute);
    return true;
}

bool XmlNodeRef::HasAttributeW(const ByteArray& name) const
{
    return XmlFindAttribute(node_, WideView(name), false) != nullptr;
}

bool XmlNodeRef::HasAttribute(std::string_view name) const
{
    // Passes the 8-bit name on unconverted, unlike the other 8-bit lookups here.
    return XmlHasAttribute(node_, name);
}

XmlNodeRef XmlNodeRef::FindElementW(const ByteArray& name, const ByteArray& attributeName,
                                    const ByteArray& attributeValue, bool directChildrenOnly) const
{
    return XmlNodeRef(
        XmlFindElement(node_, WideView(name), WideView(attributeName), WideView(attributeValue), directChildrenOnly));
}

XmlNodeRef XmlNodeRef::FindElement(std::string_view name, std::string_view attributeName,
                                   std::string_view attributeValue, bool directChildrenOnly) const
{
    return XmlNodeRef(XmlFindElement(node_, XmlFromText(name), XmlFromText(attributeName),
                                     XmlFromText(attributeValue), directChildrenOnly));
}

std::int32_t XmlNodeRef::FindAll(std::vector<XmlNodeRef>& found, std::u16string_view name,
                                 std::u16string_view attributeName, std::u16string_view attributeValue,
                                 bool directChildrenOnly) const
{
    // Returns before `found` is touched, so on an empty handle it may still hold earlier results;
    // go by the count, not by its size.
    if (!node_)
        return 0;
    try {
        std::vector<XmlNodeRecord*> matches =
            XmlFindAllElements(node_, name, attributeName, attributeValue, directChildrenOnly);
        found.clear();
        // With the room reserved, adding the handles does not reallocate, so memory can run out
        // here or in the search but not halfway through the copy.
        found.reserve(matches.size());
        for (XmlNodeRecord* match : matches)
            found.emplace_back(match);
    } catch (const std::bad_alloc&) {
        // Running out of memory gives 0 and an empty vector, the same as no match.
        found.clear();
    }
    return static_cast<std::int32_t>(found.size());
}

std::int32_t XmlNodeRef::FindElementsW(std::vector<XmlNodeRef>& found, const ByteArray& name,
                                       const ByteArray& attributeName, const ByteArray& attributeValue,
                                       bool directChildrenOnly) const
{
    return FindAll(found, WideView(name), WideView(attributeName), WideView(attributeValue), directChildrenOnly);
}

std::int32_t XmlNodeRef::FindElements(std::vector<XmlNodeRef>& found, std::string_view name,
                                      std::string_view attributeName, std::string_view attributeValue,
                                      bool directChildrenOnly) const
{
    return FindAll(found, XmlFromText(name), XmlFromText(attributeName), XmlFromText(attributeValue),
                   directChildrenOnly);
}

// All the SelectNodes forms end here. Like FindAll, it collects plain records first and then wraps
// each in a handle, keeping the order in which the query gave them.
std::int32_t XmlNodeRef::Select(const XmlCompiledQuery& query, std::vector<XmlNodeRef>& found) const
{
    if (!node_)
        return 0;
    std::vector<XmlNodeRecord*> matches;
    query.SelectAll(node_, matches);
    try {
        found.clear();
        found.reserve(matches.size());
        for (XmlNodeRecord* match : matches)
            found.emplace_back(match);
    } catch (const std::bad_alloc&) {
        found.clear();
    }
    return static_cast<std::int32_t>(found.size());
}

XmlNodeRef XmlNodeRef::SelectNodeW(const ByteArray& query) const
{
    // The query is compiled anew on each call and dropped afterwards. To run the same one many
    // times, compile it once and use the overload that takes it.
    return SelectNode(XmlCompiledQuery(WideView(query)));
}

XmlNodeRef XmlNodeRef::SelectNode(std::string_view query) const
{
    return SelectNode(XmlCompiledQuery(XmlFromText(query)));
}

XmlNodeRef XmlNodeRef::SelectNode(const XmlCompiledQuery& query) const
{
    // The empty handle is tested here, so the two text forms can forward without a check, though
    // they compile the query even then.
    return XmlNodeRef(node_ ? query.FirstOfAll(node_) : nullptr);
}

std::int32_t XmlNodeRef::SelectNodesW(const ByteArray& query, std::vector<XmlNodeRef>& found) const
{
    return Select(XmlCompiledQuery(WideView(query)), found);
}

std::int32_t XmlNodeRef::SelectNodes(std::string_view query, std::vector<XmlNodeRef>& found) const
{
    return Select(XmlCompiledQuery(XmlFromText(query)), found);
}

std::int32_t XmlNodeRef::SelectNodes(const XmlCompiledQuery& query, std::vector<XmlNodeRef>& found) const
{
    return Select(query, found);
}
