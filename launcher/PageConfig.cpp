/*
 * Turns settings into the JSON text the page reads, decides when a new-version check is due, and
 * converts the page's data between UTF-16 and the bytes of its file. Saving and loading hang
 * together through GuessTextEncoding: EncodeDataText puts its own output to the guess that
 * DataLoadReply will make later, and falls back to pure ASCII when the answer is in doubt. A
 * failed load is answered with a quoted reason in place of the data.
 */
#include "launcher/PageConfig.h"

#include "app/GbkText.h"
#include "core/CodePage.h"
#include "core/TextEncoding.h"
#include "json/JsonDocument.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::int32_t kUpdateCheckDays = 3;

enum class Form { Bool, Int };

// The name is the page's spelling and may differ from the field's, as disableDoubleClickRun does.
// The form decides whether the number goes out as it is or as true for anything but zero. The
// value is a plain function pointer, so a lambda in the table may capture nothing.
struct PageMember {
    const char* name;
    Form form;
    std::int32_t (*value)(const ConfigRecord&);
};

// Each field gets its own function at compile time, which lets the table hold members of the
// record and computed values alike.
template <RelaxedInt ConfigRecord::*field>
std::int32_t Field(const ConfigRecord& config)
{
    return config.*field;
}

// The members between "getTitle" and "soList", in the page's order.
constexpr PageMember kPageMembers[] = {
    {"listType", Form::Int, Field<&ConfigRecord::listType>},
    {"layoutType", Form::Int, Field<&ConfigRecord::layoutType>},
    {"listTypeIcon", Form::Int, Field<&ConfigRecord::listTypeIcon>},
    {"tipTool", Form::Bool, Field<&ConfigRecord::tipTool>},
    {"tipToolName", Form::Bool, Field<&ConfigRecord::tipToolName>},
    {"tipToolPath", Form::Bool, Field<&ConfigRecord::tipToolPath>},
    {"tipToolParam", Form::Bool, Field<&ConfigRecord::tipToolParam>},
    {"tipToolKey", Form::Bool, Field<&ConfigRecord::tipToolKey>},
    {"tipToolPriority", Form::Bool, Field<&ConfigRecord::tipToolPriority>},
    {"tipToolRemark", Form::Bool, Field<&ConfigRecord::tipToolRemark>},
    {"disableDoubleClickRun", Form::Bool, Field<&ConfigRecord::disableDoubleClick>},
    {"mouseMiddleRunAll", Form::Bool, Field<&ConfigRecord::mouseMiddleRunAll>},
    // The setting switches groups on hover; the page's member means the opposite.
    {"disableTabHover", Form::Bool, [](const ConfigRecord& c) -> std::int32_t { return c.disableTabHover == 0; }},
    {"mouseWheelTab", Form::Bool, Field<&ConfigRecord::mouseWheelTab>},
    {"winOpacity", Form::Int, Field<&ConfigRecord::winOpacity>},
    {"enableTabHoverDelay", Form::Bool, Field<&ConfigRecord::enableTabHoverDelay>},
    {"tabHoverDelay", Form::Int, [](const ConfigRecord& c) { return std::max<std::int32_t>(c.tabHoverDelay, 0); }},
    {"rightDoublelclickHide", Form::Bool, Field<&ConfigRecord::rightDoublelclickHide>},
    {"layoutLeftWidth", Form::Int, Field<&ConfigRecord::layoutLeftWidth>},
    {"dblclickNewCategory", Form::Bool, Field<&ConfigRecord::dblclickNewCategory>},
    {"dblclickReName", Form::Bool, Field<&ConfigRecord::dblclickReName>},
    {"topGroupTip", Form::Bool, Field<&ConfigRecord::topGroupTip>},
    {"topBtnSearch", Form::Bool, Field<&ConfigRecord::topBtnSearch>},
    {"topBtnMenu", Form::Bool, Field<&ConfigRecord::topBtnMenu>},
    {"topBtnClose", Form::Bool, Field<&ConfigRecord::topBtnClose>},
    {"fullScreenMode", Form::Bool, Field<&ConfigRecord::fullScreenMode>},
    {"layouNameLine", Form::Int, Field<&ConfigRecord::layouNameLine>},
    {"searchPath", Form::Bool, Field<&ConfigRecord::searchPath>},
    {"searchRemark", Form::Bool, Field<&ConfigRecord::searchRemark>},
    {"searchCondFirstLetter", Form::Bool, Field<&ConfigRecord::searchCondFirstLetter>},
    {"searchCondPinyin", Form::Bool, Field<&ConfigRecord::searchCondPinyin>},
};

// One element per line of exactly five parts: key|name|encode|ico|url.
void AppendSearchEngines(JsonDocument& page, const std::string& setting)
{
    // Made before the early return, so the page finds an array even when no engine is set.
    page.MakeArray("soList");
    if (setting.empty())
        return;
    for (const std::string& line : GbkSplit(setting, '\n')) {
        // In code page 936 the second byte of a character can be 0x7C, the byte of '|', so the
        // split must go by characters and not by bytes.
        const std::vector<std::string> parts = GbkSplit(line, '|');
        // A line with four or six parts is left out without notice, and the lines after it are
        // still read.
        if (parts.size() != 5)
            continue;
        JsonNode engine = page.AppendNew("soList");
        engine.SetText("key", parts[0]);
        engine.SetText("name", parts[1]);
        engine.SetBool("encode", GbkEqualsNoCase(parts[2], "true"));
        engine.SetText("ico", parts[3]);
        engine.SetText("url", parts[4]);
    }
}

// Whether the code page holds the character as it stands (a best fit is not enough).
bool GbkHolds(std::u16string_view text)
{
    // The text goes to bytes and back and has to come out equal. A conversion that fails in either
    // direction also counts as not held.
    std::string bytes;
    std::u16string back;
    return codepage::FromUtf16(codepage::kGbk, text.data(), text.size(), bytes) &&
           codepage::ToUtf16(codepage::kGbk, bytes.data(), bytes.size(), back) && back == text;
}

// A JSON string: no store, so the page reports the text as the reason it found the file damaged.
std::u16string FaultReply(const std::string& why)
{
    // The reason is put between the quotes unescaped, so it must hold no quote, backslash or
    // control character. The callers pass fixed words and numbers.
    return codepage::ToUtf16("\"" + why + "\"");
}

std::string UnicodeEscapes(std::u16string_view units)
{
    std::string escapes;
    for (char16_t unit : units) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
        escapes += escape;
    }
    return escapes;
}

// Every unit above ASCII written as an escape where the code page cannot hold it, or everywhere
// when `all`.
std::string EscapedText(std::u16string_view pageText, bool all)
{
    // Remembers the answer for each unit, so a repeated character is tried only once.
    std::unordered_map<char16_t, bool> held;
    std::string text;
    std::size_t plainFrom = 0;
    for (std::size_t at = 0; at < pageText.size(); ++at) {
        const char16_t unit = pageText[at];
        if (unit < 0x80)
            continue;
        if (!all) {
            auto known = held.find(unit);
            if (known == held.end())
                known = held.emplace(unit, GbkHolds(pageText.substr(at, 1))).first;
            if (known->second)
                continue;
        }
        text += codepage::FromUtf16(pageText.substr(plainFrom, at - plainFrom)) + UnicodeEscapes(pageText.substr(at, 1));
        plainFrom = at + 1;
    }
    return text + codepage::FromUtf16(pageText.substr(plainFrom));
}

bool HasNonAscii(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::string BuildPageConfigJson(const ConfigRecord& config, bool isAdmin, std::string_view addressToken)
{
    JsonDocument page;
    page.Load();
    page.SetBool("isAdmin", isAdmin);
    page.SetText("getTitle", config.winName);
    for (const PageMember& member : kPageMembers) {
        if (member.form == Form::Int)
            page.SetInt(member.name, member.value(config));
        else
            page.SetBool(member.name, member.value(config) != 0);
    }
    AppendSearchEngines(page, config.soList);
    page.SetText("addressToken", std::string(addressToken));
    return page.ToText("");
}

bool IsUpdateCheckAllowed(std::int32_t today, std::int32_t lastCheck)
{
    // The sum is made in 64 bits: a last check of 2147483647 gives 2147483650 instead of
    // overflowing. A last check of 0 makes any present date due.
    return static_cast<std::int64_t>(today) >= static_cast<std::int64_t>(lastCheck) + kUpdateCheckDays;
}

std::string EncodeDataText(std::u16string_view pageText)
{
    // A text that survives the round trip whole is converted in one go; otherwise only the units
    // the code page cannot hold become escapes.
    std::string text = GbkHolds(pageText) ? codepage::FromUtf16(pageText) : EscapedText(pageText, false);
    // Bytes a load would not surely read as 936 go with every character above ASCII as an
    // escape: then the file reads back the same in any encoding.
    if (HasNonAscii(text)) {
        // Pure ASCII does not get here, as its bytes are the same in UTF-8 and 936. The fallback
        // below is pure ASCII too, so it needs no second guess.
        const TextEncodingGuess guess = GuessTextEncoding(text);
        if (guess.encoding != TextEncoding::Gbk || guess.doubtful)
            text = EscapedText(pageText, true);
    }
    return text;
}

DataLoad DataLoadReply(std::string_view fileBytes)
{
    const TextEncodingGuess guess = GuessTextEncoding(fileBytes);
    const std::u16string text = ReadGuessedText(fileBytes, guess);
    // In UTF-16 a zero byte is an ordinary half of a character ("A" is 41 00), so there the zero
    // is looked for in the decoded text, and in the raw bytes otherwise.
    const bool wide = guess.encoding == TextEncoding::Utf16LittleEndian || guess.encoding == TextEncoding::Utf16BigEndian;
    if (wide) {
        // The offset is in bytes of the file: unit 10 after a two-byte mark gives 22.
        if (const std::size_t zero = text.find(u'\0'); zero != std::u16string::npos)
            return {FaultReply("the data file holds a zero character at offset " + std::to_string(2 * zero + guess.markSize))};
    } else if (const std::size_t zero = fileBytes.find('\0'); zero != std::string_view::npos) {
        return {FaultReply("the data file holds a zero byte at offset " + std::to_string(zero))};
    }
    // Tested after the zeros, so a file with a zero byte gets the more exact reason with its
    // offset.
    if (guess.encoding == TextEncoding::Neither)
        return {FaultReply("the data file is neither UTF-8 nor code page 936 text")};
    return {text, guess.doubtful};
}

std::u16string UnreadableDataReply()
{
    return FaultReply("the data file cannot be read");
}
