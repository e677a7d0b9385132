/*
 * Builds a picture box from XML text: the document element is read into a description, gaps get
 * defaults, the window is created, and then cursor, font, picture and other attributes are
 * applied. The last step enters the control's state in a table kept by its top-level window, and
 * that entry keeps the state alive after the local control object is gone. Attributes are read
 * either by a walk over the whole ring, where later duplicates are applied too, or by a lookup
 * that stops at the first match.
 */
#include "xml/XmlControlLoader.h"

#include "core/PropertyTable.h"
#include "core/TextConvert.h"
#include "core/WideTextBuilder.h"
#include "graphics/Font.h"
#include "window/GlobalWindowTable.h"
#include "window/WindowProperties.h"
#include "window/WindowState.h"
#include "xml/FrameworkXmlReader.h"
#include "xml/XmlResult.h"
#include "xml/XmlStrings.h"

#include <wincrypt.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

namespace reader = FrameworkXmlReader;

constexpr std::int32_t kDefaultSize = 120;
constexpr int kKeyboardFlagBits = 7;

struct ReleaseDocument {
    void operator()(XmlDocumentRecord* document) const { reader::XmlReleaseDocument(document); }
};
using ReaderDocument = std::unique_ptr<XmlDocumentRecord, ReleaseDocument>;

// Sums in unsigned arithmetic, where overflow wraps instead of being undefined, and negates the
// same way. "-12px" skips the sign, reaches 12, stops at "p" and gives -12; "4294967295" gives -1,
// the same 32 bits. A leading space or plus sign ends the loop at once and gives 0.
template <class Char>
std::int32_t DecimalNumber(std::basic_string_view<Char> text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == Char('-');
    i += negative;
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= Char('0') && text[i] <= Char('9'); ++i)
        value = value * 10 + static_cast<std::uint32_t>(text[i] - Char('0'));
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::int32_t NumberOf(const XmlText& value)
{
    return value ? ControlNumber(*value) : 0;
}

const wchar_t* WidePointer(const std::u16string& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// One row ties an attribute name to the member it fills and the bit that records it, so a further
// numeric attribute needs a row here, not another branch.
struct NumberField {
    std::u16string_view name;
    std::int32_t ControlDescription::*field;
    std::int32_t bit;
};

constexpr NumberField kNumberFields[] = {
    {u"左边", &ControlDescription::left, control_given::kLeft},
    {u"顶边", &ControlDescription::top, control_given::kTop},
    {u"宽度", &ControlDescription::width, control_given::kWidth},
    {u"高度", &ControlDescription::height, control_given::kHeight},
    {u"窗口风格", &ControlDescription::style, control_given::kStyle},
    {u"扩展风格", &ControlDescription::exStyle, control_given::kExStyle},
};

// The bit in given is set even when the attribute has no value, so a width without one counts as 0
// and keeps the default of 120 away. Only "id" is matched ignoring case. A repeated attribute
// overwrites the earlier one.
void ReadAttribute(const XmlAttributeRecord& attribute, ControlDescription& description)
{
    if (attribute.name == u"标题") {
        description.caption = WideBytes(attribute.value ? std::u16string_view(*attribute.value) : u"");
        description.given |= control_given::kCaption;
        return;
    }
    if (XmlEqualsIgnoringCase(attribute.name, u"id")) {
        description.id = NumberOf(attribute.value);
        description.given |= control_given::kId;
        return;
    }
    for (const NumberField& row : kNumberFields) {
        if (attribute.name == row.name) {
            description.*row.field = NumberOf(attribute.value);
            description.given |= row.bit;
            return;
        }
    }
}

// Visits each attribute once in ring order; the visitor cannot stop the walk. The element must not
// be null, and the visitor must not unlink records, since the next step is read from the current
// one.
template <class Visit>
void ForEachAttribute(const XmlNodeRecord* element, Visit visit)
{
    const XmlAttributeRecord* first = element->firstAttribute;
    if (!first)
        return;
    const XmlAttributeRecord* attribute = first;
    do {
        visit(*attribute);
        attribute = attribute->next;
    } while (attribute != first);
}

// A face name, then optionally a size in points and the GDI+ style bits, joined by ",".
void ApplyFont(PictureBox& control, std::u16string_view value)
{
    WideTextBuilder text;
    text.AppendWide(reinterpret_cast<const wchar_t*>(value.data()), static_cast<std::int32_t>(value.size()));
    std::vector<std::string> parts;
    text.SplitByText(",", parts);
    const Font current = control.GetFont();
    Font font;
    bool made = false;
    // One to three parts describe a font: "Arial,12,1" gives 12 points and style 1, bold, while
    // "Arial" alone keeps the current size with style 0. Other counts fall through to a copy of
    // the current font.
    if (parts.size() >= 1 && parts.size() <= 3) {
        const float size = parts.size() >= 2 ? std::strtof(parts[1].c_str(), nullptr) : current.GetSize();
        const int style = parts.size() == 3 ? DecimalNumber(std::string_view(parts[2])) : 0;
        made = font.FromFamilyName(parts[0].c_str(), size, style, gdip::UnitPoint);
    } else {
        font = current.Clone();
        made = font.GetNative() != nullptr;
    }
    // A face the system cannot make leaves the control's font alone.
    if (made)
        control.SetFont(font);
}

enum class ValueKind { Cursor, Picture };

// A resource's base64 bytes: the CDATA section that is the first child of the first resource
// element of that name, anywhere in the document.
ByteArray ResourceBytes(XmlNodeRecord* element, ValueKind kind, std::u16string_view name)
{
    std::u16string query = kind == ValueKind::Cursor ? u"//鼠标指针[@名称='" : u"//图像[@名称='";
    query.append(name);
    query.append(u"']/cdata()[0]");
    XmlNodeRecord* section = reader::XmlSelectFirst(element, WideBytes(query));
    return section ? Base64Decode(WideView(reader::XmlNodeText(section))) : ByteArray();
}

bool LoadFile(ValueKind kind, std::u16string_view path, IconObject* cursor, Image* image)
{
    // The view may end in the middle of a longer text; the copy supplies the NUL that a plain
    // pointer needs to mark the end.
    const std::u16string text(path);
    return kind == ValueKind::Cursor ? cursor->LoadFromFile(WidePointer(text), true, 0, 0)
                                     : image->LoadFromFile(WidePointer(text));
}

bool LoadValue(XmlNodeRecord* element, std::u16string_view value, ValueKind kind, IconObject* cursor, Image* image)
{
    // Only the first colon splits, so a path keeps its drive colon: "文件名:C:\a.png" leaves
    // "C:\a.png". A bare "C:\a.png" yields the prefix "C", matches no branch and reaches the last
    // line, which loads the whole value as a path.
    const std::size_t colon = value.find(u':');
    const std::u16string_view prefix = colon == std::u16string_view::npos ? u"文件名" : value.substr(0, colon);
    const std::u16string_view rest = colon == std::u16string_view::npos ? value : value.substr(colon + 1);
    if (prefix == u"文件名")
        return LoadFile(kind, rest, cursor, image);
    if (prefix == u"资源名") {
        const ByteArray bytes = ResourceBytes(element, kind, rest);
        // A resource that is absent and one that does not decode both arrive as an empty array,
        // and both fail here without trying the name as a path.
        if (bytes.empty())
            return false;
        return kind == ValueKind::Cursor ? cursor->FromIcoBytes(bytes, 0, 0, 0) : image->LoadFromBytes(bytes);
    }
    if (prefix == u"系统" && kind == ValueKind::Cursor)
        return cursor->LoadSystemCursor(ControlNumber(rest));
    return LoadFile(kind, value, cursor, image);
}

}  // namespace

std::int32_t ControlNumber(std::u16string_view value)
{
    return DecimalNumber(value);
}

// The pointer leads into the attribute record, so it must not outlive the document. The search
// ends at the first matching name: if that one has no value the result is null, even when a later
// duplicate has one.
const XmlText* FindAttributeValue(const XmlNodeRecord* element, std::u16string_view name)
{
    const XmlAttributeRecord* first = element ? element->firstAttribute : nullptr;
    if (!first)
        return nullptr;
    const XmlAttributeRecord* attribute = first;
    do {
        if (XmlEqualsIgnoringCase(attribute->name, name))
            return attribute->value ? &attribute->value : nullptr;
        attribute = attribute->next;
    } while (attribute != first);
    return nullptr;
}

void ReadControlDescription(const XmlNodeRecord* element, ControlDescription& description)
{
    ForEachAttribute(element, [&](const XmlAttributeRecord& attribute) { ReadAttribute(attribute, description); });
}

// Fills the gaps in the caller's own description, so the defaults are visible there afterwards.
// Position and styles simply keep their initial 0, and an automatic id is drawn only when none was
// given. The element is used again after creation, so its document must stay alive throughout the
// call.
WindowState* CreateControlFromElement(WindowRef parent, ControlDescription& description, XmlNodeRecord* element)
{
    PictureBox control;
    if (!(description.given & control_given::kCaption))
        description.caption = WideBytes(u"图片框");
    if (!(description.given & control_given::kWidth))
        description.width = kDefaultSize;
    if (!(description.given & control_given::kHeight))
        description.height = kDefaultSize;
    if (!(description.given & control_given::kId))
        description.id = NextAutoControlId();
    PictureBoxCreateArgs args;
    args.position = POINT{description.left, description.top};
    args.size = SizeRecord{description.width, description.height};
    args.id = description.id;
    args.style = static_cast<DWORD>(description.style);
    args.exStyle = static_cast<DWORD>(description.exStyle);
    if (!control.Create(parent, description.caption, args))
        return nullptr;
    ApplyControlAttributes(control, element);
    ApplyPictureBoxAttributes(control, element);
    WindowState* registered = RegisterNamedControl(control, element);
    // Unregistered, the state goes with this object: its window goes first.
    if (!registered)
        DestroyWindow(control.GetHwnd());
    return registered;
}

void ApplyControlAttributes(PictureBox& control, XmlNodeRecord* element)
{
    if (const XmlText* value = FindAttributeValue(element, u"鼠标指针")) {
        IconObject cursor;
        if (LoadPointerResource(element, *value, cursor))
            control.SetCursor(cursor);
    }
    if (const XmlText* value = FindAttributeValue(element, u"字体"))
        ApplyFont(control, *value);
    if (const XmlText* value = FindAttributeValue(element, u"边框"))
        control.Border(ControlNumber(*value));
    if (const XmlText* value = FindAttributeValue(element, u"KJ窗口风格")) {
        // Clearing first makes the attribute replace the three lowest flags; added alone, its
        // number would merge with those already set.
        control.RemoveKeyboardFlags(kKeyboardFlagBits);
        control.AddKeyboardFlags(ControlNumber(*value));
    }
}

// Works in ring order, so repeated attributes are applied one after another. A picture that fails
// to load is skipped and the rest still apply. A colour is a COLORREF, with red in the low byte:
// "16711680" is 0xFF0000, pure blue.
void ApplyPictureBoxAttributes(PictureBox& control, XmlNodeRecord* element)
{
    ForEachAttribute(element, [&](const XmlAttributeRecord& attribute) {
        if (attribute.name == u"图片") {
            Image image;
            if (attribute.value && LoadPictureValue(element, *attribute.value, image))
                control.BackImage(&image);
        } else if (attribute.name == u"图片显示方式") {
            control.ShowImageType(NumberOf(attribute.value));
        } else if (attribute.name == u"背景色") {
            control.BackColor(static_cast<COLORREF>(NumberOf(attribute.value)));
        } else if (attribute.name == u"播放动画") {
            control.PlayGif(NumberOf(attribute.value) == 1);
        }
    });
}

bool LoadPointerResource(XmlNodeRecord* element, std::u16string_view value, IconObject& cursor)
{
    return LoadValue(element, value, ValueKind::Cursor, &cursor, nullptr);
}

bool LoadPictureValue(XmlNodeRecord* element, std::u16string_view value, Image& image)
{
    return LoadValue(element, value, ValueKind::Picture, nullptr, &image);
}

WindowState* RegisterNamedControl(PictureBox& control, const XmlNodeRecord* element)
{
    const HWND hwnd = control.GetHwnd();
    const HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    WindowState* owner = root ? GlobalWindowTable::Find(root) : nullptr;
    WindowState* state = control.GetInnerObject();
    if (!owner || !state)
        return nullptr;
    const XmlText* given = FindAttributeValue(element, u"名称");
    const std::string name =
        given ? XmlToText(*given) : std::to_string(reinterpret_cast<std::uintptr_t>(hwnd));
    control.SetName(name);
    auto* controls = reinterpret_cast<PropertyTable*>(owner->Get(prop::Controls));
    if (!controls) {
        controls = PropertyTable::Create(ItemType::Text, ItemType::Integer).release();
        if (!controls)
            return nullptr;
        // The owner's property holds the table as a raw pointer, which is why the smart pointer
        // gave it up above.
        owner->Set(prop::Controls, reinterpret_cast<std::intptr_t>(controls));
    }
    const HashItemRef key = HashItemRef::Text(name);
    if (controls->Contains(key))
        return nullptr;
    AddRefObject(state);
    // The entry owns the reference added just before. The state is stored as an InnerObject
    // pointer, so code that reads the entry must cast the integer back to that type and not
    // straight to WindowState.
    controls->Put(key, HashItemRef::Integer(reinterpret_cast<std::intptr_t>(static_cast<InnerObject*>(state))));
    return state;
}

ByteArray Base64Decode(std::u16string_view text)
{
    // A length of 0 would make the system read up to a NUL.
    if (text.empty() || text.size() > MAXDWORD)
        return {};
    const auto* units = reinterpret_cast<LPCWSTR>(text.data());
    const auto length = static_cast<DWORD>(text.size());
    DWORD size = 0;
    // The first call, with no buffer, only reports the size needed; the second decodes. "QUJD"
    // needs 3 bytes and gives 41 42 43 in hexadecimal.
    if (!CryptStringToBinaryW(units, length, CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr))
        return {};
    ByteArray bytes(size);
    if (!CryptStringToBinaryW(units, length, CRYPT_STRING_BASE64, BytesData(bytes), &size, nullptr, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

int PictureBox::CreateFromXml(WindowRef parent, std::string_view xml)
{
    // Owns the parsed tree for the whole function: the element and the attribute values looked up
    // through it live in this document, and every return path releases it.
    const ReaderDocument document(reader::XmlNewDocument());
    if (!document || reader::XmlLoadText(document.get(), xml) != kXmlOk)
        return 0;
    XmlNodeRecord* element = reader::XmlDocumentElement(document.get());
    if (!element)
        return 0;
    ControlDescription description;
    ReadControlDescription(element, description);
    WindowState* control = CreateControlFromElement(parent, description, element);
    return control && SetInnerObject(control) ? 1 : 0;
}
