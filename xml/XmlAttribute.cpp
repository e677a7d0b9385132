/*
 * Reads and changes XML attributes, either through a handle to one record or by name on a node.
 * Setters on both paths end in StoreName or StoreValue, which store text with the arena recorded
 * in the attribute itself. 8-bit texts are turned into UTF-16 first, so lookups and storage work
 * on UTF-16 alone. Adding goes another way: it builds a new record and links it to the node.
 */
#include "xml/XmlAttribute.h"

#include "core/TextConvert.h"
#include "xml/XmlStrings.h"


namespace {

bool StoreName(XmlAttributeRecord* record, std::u16string_view name)
{
    return record && !name.empty() && XmlStoreText(record->arena, record->name, name);
}

// A missing value and an empty one are different states: nullopt resets the field, while an empty
// view is stored as text of length 0.
bool StoreValue(XmlAttributeRecord* record, std::optional<std::u16string_view> value)
{
    if (!record)
        return false;
    if (value)
        return XmlStoreText(record->arena, record->value, *value);
    record->value.reset();
    return true;
}

}  // namespace

ByteArray XmlAttribute::GetNameW() const
{
    return XmlToWide(record_ ? std::u16string_view(record_->name) : std::u16string_view());
}

std::string XmlAttribute::GetName() const
{
    return record_ ? XmlToText(std::u16string_view(record_->name)) : std::string();
}

ByteArray XmlAttribute::GetValueW() const
{
    return record_ ? XmlValueToWide(record_->value) : XmlToWide(std::u16string_view());
}

std::string XmlAttribute::GetValue() const
{
    return record_ ? XmlValueToText(record_->value) : std::string();
}

bool XmlAttribute::SetNameW(const ByteArray& name)
{
    return StoreName(record_, WideView(name));
}

bool XmlAttribute::SetName(std::string_view name)
{
    return StoreName(record_, XmlFromText(name));
}

bool XmlAttribute::SetValueW(const ByteArray& value)
{
    if (value.empty())
        return StoreValue(record_, std::nullopt);
    return StoreValue(record_, WideView(value));
}

bool XmlAttribute::SetValue(std::string_view value)
{
    return StoreValue(record_, std::u16string_view(XmlFromText(value)));
}

XmlAttribute XmlAttribute::Next() const
{
    // An empty handle steps to another empty handle. From a record on a ring the end is never
    // marked by an empty one, so a loop must stop when it meets the record it began with.
    return XmlAttribute(record_ ? record_->next : nullptr);
}

XmlAttribute XmlAttribute::Previous() const
{
    return XmlAttribute(record_ ? record_->previous : nullptr);
}

XmlAttributeRecord* XmlFindAttribute(const XmlNodeRecord* node, std::u16string_view name, bool ignoreCase)
{
    if (!node || !node->firstAttribute)
        return nullptr;
    XmlAttributeRecord* attribute = node->firstAttribute;
    // The test stands at the bottom because the start is also the stopping mark; tested at the
    // top, the loop would end before the first compare.
    do {
        if (ignoreCase ? XmlEqualsIgnoringCase(attribute->name, name) : attribute->name == name)
            return attribute;
        attribute = attribute->next;
    } while (attribute != node->firstAttribute);
    return nullptr;
}

bool XmlHasAttribute(const XmlNodeRecord* node, std::string_view name)
{
    return XmlFindAttribute(node, XmlFromText(name), false) != nullptr;
}

bool XmlSetAttributeValue(XmlNodeRecord* node, std::string_view name, std::string_view value)
{
    XmlAttributeRecord* attribute = XmlFindAttribute(node, XmlFromText(name), true);
    return attribute && StoreValue(attribute, std::u16string_view(XmlFromText(value)));
}

bool XmlAddAttribute(XmlNodeRecord* node, std::string_view name, std::string_view value)
{
    if (!node)
        return false;
    XmlAttributeRecord* attribute = XmlNewAttribute(node, XmlFromText(name), std::u16string_view(XmlFromText(value)));
    return attribute && XmlAppendAttribute(node, attribute);
}
