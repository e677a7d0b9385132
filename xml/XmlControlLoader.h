// The XML control loader: a picture box built from the document element of an XML
// description, read with the framework reader. Its entry point is PictureBox::CreateFromXml;
// the steps below are its parts. Attribute names are the description's own ("左边", "图片" ...).
#pragma once

#include "core/ByteArray.h"
#include "graphics/IconObject.h"
#include "graphics/Image.h"
#include "window/PictureBox.h"
#include "xml/XmlNodeRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

class WindowState;

// Bits of ControlDescription::given: the attributes present.
namespace control_given {
inline constexpr std::int32_t kLeft = 1;
inline constexpr std::int32_t kTop = 2;
inline constexpr std::int32_t kWidth = 4;
inline constexpr std::int32_t kHeight = 8;
inline constexpr std::int32_t kCaption = 16;
inline constexpr std::int32_t kId = 32;
inline constexpr std::int32_t kStyle = 64;
inline constexpr std::int32_t kExStyle = 128;
}  // namespace control_given

// What the document element says before the control exists.
struct ControlDescription {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t style = 0;
    std::int32_t exStyle = 0;
    ByteArray caption;  // UTF-16, empty until "标题" is read
    std::int32_t id = 0;
    std::int32_t given = 0;
};

// A decimal integer with an optional leading minus, read up to the first other character and
// wrapped to 32 bits as the description's numbers are (so colours at or above 0x80000000 come
// out whole); 0 without digits or without a value.
std::int32_t ControlNumber(std::u16string_view value);

// The value of the first attribute whose name equals `name` ignoring case; null when there is
// none or it has no value.
const XmlText* FindAttributeValue(const XmlNodeRecord* element, std::u16string_view name);

void ReadControlDescription(const XmlNodeRecord* element, ControlDescription& description);
// Creates and dresses the control and registers it with its top-level window: the control's
// state, held by the registration; null when it was not created or not registered (a window
// that was created is then destroyed, so none is left pointing at a freed object).
WindowState* CreateControlFromElement(WindowRef parent, ControlDescription& description, XmlNodeRecord* element);
void ApplyControlAttributes(PictureBox& control, XmlNodeRecord* element);
void ApplyPictureBoxAttributes(PictureBox& control, XmlNodeRecord* element);

// A cursor or picture value: "文件名:" and a path, "资源名:" and the name of a base64 resource
// of the same document ("鼠标指针" or "图像" element), "系统:" and a system cursor id; without
// a known prefix the whole value is a path.
bool LoadPointerResource(XmlNodeRecord* element, std::u16string_view value, IconObject& cursor);
bool LoadPictureValue(XmlNodeRecord* element, std::u16string_view value, Image& image);

// The control's state entered in its top-level window's "Controls" under its "名称" (its
// window handle in decimal without one), holding one reference; null when the top-level window
// is no framework window or the name is taken.
WindowState* RegisterNamedControl(PictureBox& control, const XmlNodeRecord* element);

// The bytes of base64 text; empty when it does not decode.
ByteArray Base64Decode(std::u16string_view text);
