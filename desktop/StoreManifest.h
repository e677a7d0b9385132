// What the Store-app list reads of a package manifest: its text in its own encoding, and the
// display name, logos and application ids it names.
#pragma once

#include "xml/XmlDocument.h"
#include "xml/XmlQuery.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One child position of the manifest's applications: the id of the application there and its
// first visual logo, else the package logo (both empty where the position holds no application).
struct ManifestApplication {
    std::u16string id;
    std::u16string logo;
};

struct ManifestApps {
    std::u16string displayName;
    std::u16string packageLogo;
    std::vector<ManifestApplication> applications;
};

// Reads manifests one after another into one document, the queries that every manifest is
// asked compiled once; those of each application position are compiled as they are asked.
class StoreManifestReader {
public:
    StoreManifestReader();
    StoreManifestReader(const StoreManifestReader&) = delete;
    StoreManifestReader& operator=(const StoreManifestReader&) = delete;

    // Nothing when the bytes are not text of their encoding or not well-formed XML.
    std::optional<ManifestApps> Read(std::string_view bytes);

private:
    bool Parse(std::string_view bytes);

    XmlDocument document_;
    XmlCompiledQuery displayName_;
    XmlCompiledQuery logo_;
    XmlCompiledQuery applications_;
};
