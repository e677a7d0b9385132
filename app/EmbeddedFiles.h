// Files the program carries inside itself (the pages, their scripts and style sheets, the
// language tables), looked up by name: "index.html", "ui/main.js", "language/zh-CN.json" ...
// The build lists them in one place (launcher/EmbeddedFiles.cmake) and links them in as
// resources: an index of the names (resource 1, one name a line) and each file under 100 + its
// line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The bytes stay valid for the life of the process; nothing for a name the program lacks.
std::optional<std::span<const std::uint8_t>> FindEmbeddedFile(std::string_view name);
