// What the panel page asks of native code besides its data: the page configuration, the
// new-version check's throttle, and the data file's text in both directions.
#pragma once

#include "app/ConfigRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

// The settings the panel page reads, as compact JSON text in the page's member order, and last
// the run's address token (AddressToken), which the page's icon and local picture addresses carry.
std::string BuildPageConfigJson(const ConfigRecord& config, bool isAdmin, std::string_view addressToken);

// Dates are yyyyMMdd read as numbers: a new check is due three or more days after the last.
bool IsUpdateCheckAllowed(std::int32_t today, std::int32_t lastCheck);

// The page's data text in code page 936; a character that code page cannot hold is written as
// a JSON "\u" escape (its UTF-16 units), which only occurs inside JSON strings. Where a load
// would not surely read the bytes as 936 (GuessTextEncoding), every character above ASCII is
// written so, so that a save always loads back as the text saved.
std::string EncodeDataText(std::u16string_view pageText);

struct DataLoad {
    std::u16string reply;
    // The reading may not be the text that was written: the file is kept before it is saved over.
    bool doubtful = false;
};
// The reply to a load of the file's bytes: their text, in the encoding GuessTextEncoding finds
// (a mark dropped). Bytes that cannot be read as a text whole (a zero byte or UTF-16 zero
// character, or neither UTF-8 nor 936) answer a JSON string that says why, which the page
// reports as a damaged store instead of saving over it.
DataLoad DataLoadReply(std::string_view fileBytes);
// The reply for a data file that is there but cannot be read.
std::u16string UnreadableDataReply();
