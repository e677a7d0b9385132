#include "desktop/StoreManifest.h"

#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlLoader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::u16string_view kLogoAttributes[] = {u"Square44x44Logo",   u"Square30x30Logo", u"Square150x150Logo",
                                                   u"Square310x310Logo", u"Square70x70Logo", u"Square71x71Logo"};

// The bytes after the mark and the encoding they read in: UTF-16 (kXmlUtf16Le or kXmlUtf16Be)
// or an 8-bit code page.
struct ManifestEncoding {
    std::string_view text;
    std::int32_t codePage;
};

ManifestEncoding EncodingOf(std::string_view bytes)
{
    const ByteArray head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 3)));
    XmlBom bom = XmlDetectBom(head);
    bytes.remove_prefix(XmlBomSize(bom));
    if (bom == XmlBom::None)
        bom = XmlDetectUnmarkedUtf16(head);
    if (bom == XmlBom::Utf16Le || bom == XmlBom::Utf16Be)
        return {bytes, bom == XmlBom::Utf16Le ? kXmlUtf16Le : kXmlUtf16Be};
    std::int32_t codePage = bom == XmlBom::Utf8 ? static_cast<std::int32_t>(codepage::kUtf8) : XmlSniffEncoding(bytes);
    // Named UTF-16 in 8-bit text, or not named at all: what packaging tools write, UTF-8.
    if (codePage == 0 || codePage == kXmlUtf16Le || codePage == kXmlUtf16Be)
        codePage = static_cast<std::int32_t>(codepage::kUtf8);
    return {bytes, codePage};
}

// The query of the application at the child position.
std::u16string ApplicationAt(int index)
{
    const std::string digits = std::to_string(index);
    return u"/Package/Applications/Application[" + std::u16string(digits.begin(), digits.end()) + u"]";
}

}  // namespace

std::optional<std::u16string> ManifestText(std::string_view bytes)
{
    const ManifestEncoding encoding = EncodingOf(bytes);
    if (encoding.codePage == kXmlUtf16Le || encoding.codePage == kXmlUtf16Be) {
        if (encoding.text.size() % 2 != 0)
            return std::nullopt;
        std::u16string units(encoding.text.size() / 2, u'\0');
        std::memcpy(units.data(), encoding.text.data(), encoding.text.size());
        if (encoding.codePage == kXmlUtf16Be)
            XmlSwapBytes(units);
        return units;
    }
    std::u16string units;
    if (!XmlConvertExactly(encoding.text, encoding.codePage, units))
        return std::nullopt;
    return units;
}

StoreManifestReader::Position::Position(int index)
    : application(ApplicationAt(index)), visuals(ApplicationAt(index) + u"/uap:VisualElements")
{
}

StoreManifestReader::StoreManifestReader()
    : displayName_(u"/Package/Properties/DisplayName"),
      logo_(u"/Package/Properties/Logo"),
      applications_(u"/Package/Applications")
{
    document_.New();
}

const StoreManifestReader::Position& StoreManifestReader::PositionAt(int index)
{
    while (static_cast<int>(positions_.size()) <= index)
        positions_.emplace_back(static_cast<int>(positions_.size()));
    return positions_[static_cast<std::size_t>(index)];
}

// UTF-8, the usual manifest, is parsed as its bytes; the tree is the one its UTF-16 text
// gives, which ends at its first NUL and must hold nothing else after it.
bool StoreManifestReader::Parse(std::string_view bytes)
{
    const ManifestEncoding encoding = EncodingOf(bytes);
    if (encoding.codePage != static_cast<std::int32_t>(codepage::kUtf8)) {
        const std::optional<std::u16string> text = ManifestText(bytes);
        return text && document_.ParseTextW(WideBytes(*text));
    }
    XmlDocumentRecord* record = document_.GetRecord();
    if (!record)
        return false;
    // Trailing NULs go; a NUL still left has text after it, which the parse refuses.
    const std::string_view text = encoding.text.substr(0, encoding.text.find_last_not_of('\0') + 1);
    record->codePage = static_cast<std::int32_t>(codepage::kUtf8);
    return document_.ParseText(text);
}

std::optional<ManifestApps> StoreManifestReader::Read(std::string_view bytes)
{
    if (!Parse(bytes))
        return std::nullopt;
    const XmlNodeRef document = document_.GetDocumentNode();
    ManifestApps manifest;
    manifest.displayName = document.SelectNode(displayName_).ValueView();
    manifest.packageLogo = document.SelectNode(logo_).ValueView();
    const int count = document.SelectNode(applications_).GetChildCount();
    manifest.applications.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Position& position = PositionAt(i);
        ManifestApplication& entry = manifest.applications.emplace_back();
        entry.id = document.SelectNode(position.application).AttributeView(u"Id");
        const XmlNodeRef visuals = document.SelectNode(position.visuals);
        for (std::u16string_view attribute : kLogoAttributes) {
            if (entry.logo.empty())
                entry.logo = visuals.AttributeView(attribute);
        }
        if (entry.logo.empty())
            entry.logo = manifest.packageLogo;
    }
    return manifest;
}
