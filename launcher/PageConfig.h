// What the panel page asks of native code besides its data: the page configuration, the
// new-version check's throttle, and the data file's text in both directions.
#pragma once

#include "launcher/ConfigRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

// The settings the panel page reads, as compact JSON text in the page's member order.
std::string BuildPageConfigJson(const ConfigRecord& config, bool isAdmin);

// Dates are yyyyMMdd read as numbers: a new check is due three or more days after the last.
bool IsUpdateCheckAllowed(std::int32_t today, std::int32_t lastCheck);

// The page's data text in code page 936; a character that code page cannot hold is written as
// a JSON "\u" escape (its UTF-16 units), which only occurs inside JSON strings.
std::string EncodeDataText(std::u16string_view pageText);
// The reply to a load of the file's text: the text itself, except that a short text that is
// not JSON is padded with blanks to the length of the shortest store, so that the page
// reports it instead of taking it for a missing file and saving its empty store over it.
std::string DataLoadReply(const std::string& fileText);
