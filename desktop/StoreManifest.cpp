#include "desktop/StoreManifest.h"

#include "core/CodePage.h"
#include "xml/XmlLoader.h"
#include "xml/XmlResult.h"

#include <string>

namespace {

constexpr std::u16string_view kLogoAttributes[] = {u"Square44x44Logo",   u"Square30x30Logo", u"Square150x150Logo",
                                                   u"Square310x310Logo", u"Square70x70Logo", u"Square71x71Logo"};

// The query of the application at the child position.
std::u16string ApplicationAt(int index)
{
    const std::string digits = std::to_string(index);
    return u"/Package/Applications/Application[" + std::u16string(digits.begin(), digits.end()) + u"]";
}

}  // namespace

StoreManifestReader::StoreManifestReader()
    : displayName_(u"/Package/Properties/DisplayName"),
      logo_(u"/Package/Properties/Logo"),
      applications_(u"/Package/Applications")
{
    document_.New();
}

// Read as the package format has it: in the encoding its mark names, else the one its
// declaration names, else UTF-8, which is also what a declaration naming UTF-16 over 8-bit
// bytes and zeros after the text come with from packaging tools.
bool StoreManifestReader::Parse(std::string_view bytes)
{
    return XmlLoadBytes(document_.GetRecord(), bytes, static_cast<std::int32_t>(codepage::kUtf8), XmlFlaws::Forgiven) ==
           kXmlOk;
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
        const std::u16string application = ApplicationAt(i);
        ManifestApplication& entry = manifest.applications.emplace_back();
        entry.id = document.SelectNode(XmlCompiledQuery(application)).AttributeView(u"Id");
        const XmlNodeRef visuals = document.SelectNode(XmlCompiledQuery(application + u"/uap:VisualElements"));
        for (std::u16string_view attribute : kLogoAttributes) {
            if (entry.logo.empty())
                entry.logo = visuals.AttributeView(attribute);
        }
        if (entry.logo.empty())
            entry.logo = manifest.packageLogo;
    }
    return manifest;
}
