// A handle to one attribute of a node; it owns nothing and is valid while the attribute lives.
// The attributes of a node form a ring: the next of the last is the first.
#pragma once

#include "core/ByteArray.h"
#include "xml/XmlNodeRecord.h"

#include <string>
#include <string_view>

class XmlAttribute {
public:
    XmlAttribute() = default;
    explicit XmlAttribute(XmlAttributeRecord* record) : record_(record) {}

    void Attach(XmlAttributeRecord* record) { record_ = record; }
    XmlAttributeRecord* GetRecord() const { return record_; }

    ByteArray GetNameW() const;
    std::string GetName() const;
    ByteArray GetValueW() const;
    std::string GetValue() const;
    // A name is never emptied: an empty one is refused.
    bool SetNameW(const ByteArray& name);
    bool SetName(std::string_view name);
    // An array of length 0 clears the value; an empty text stores an empty one.
    bool SetValueW(const ByteArray& value);
    bool SetValue(std::string_view value);

    XmlAttribute Next() const;
    XmlAttribute Previous() const;

private:
    XmlAttributeRecord* record_ = nullptr;
};

// The first attribute of the node whose name equals `name`, exactly or ignoring case; null when
// none does.
XmlAttributeRecord* XmlFindAttribute(const XmlNodeRecord* node, std::u16string_view name, bool ignoreCase);

// By-name operations on 8-bit texts (code page 936); false for a null node.
// Whether an attribute has exactly that name.
bool XmlHasAttribute(const XmlNodeRecord* node, std::string_view name);
// Sets the value of the first attribute whose name matches ignoring case; false when none does.
bool XmlSetAttributeValue(XmlNodeRecord* node, std::string_view name, std::string_view value);
// Adds an attribute at the end, even when one of that name exists.
bool XmlAddAttribute(XmlNodeRecord* node, std::string_view name, std::string_view value);
