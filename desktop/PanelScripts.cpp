/*
 * Composes script texts and leaves running them to the caller. Free text sits between single
 * quotes after escaping, while ids must pass a character check, because some of them are written
 * without quotes or inside a selector. A builder whose id fails the check returns an empty string,
 * never a partial script.
 */
#include "desktop/PanelScripts.h"

#include "desktop/JsEscape.h"

#include <algorithm>
#include <utility>

namespace {

bool IsDigit(char c)
{
    // Compared by range because the standard isdigit is undefined for negative char values, which
    // bytes of Chinese text can be.
    return c >= '0' && c <= '9';
}

bool IsElementIdChar(char c)
{
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '-';
}

bool IsDecimalId(std::string_view text)
{
    // all_of is true for an empty range, so emptiness needs its own test.
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsElementId(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsElementIdChar);
}

}  // namespace

std::string AddIconItemScript(const DroppedItem& item)
{
    std::string script = "javascript:Fn.h.addIconItem({";
    script += "n: '" + JsEscapeText(item.n) + "',";
    script += "u: '" + JsEscapeText(item.u) + "',";
    script += "p: '" + JsEscapeText(item.p) + "',";
    script += "d: '" + JsEscapeText(item.d) + "',";
    script += "t: '" + JsEscapeText(item.t) + "',";
    script += "ico: '" + JsEscapeText(item.ico) + "'";
    return script + "},true);";
}

std::string RunItemScript(std::string_view cid, std::string_view id, bool noHide)
{
    if (!IsDecimalId(cid) || !IsDecimalId(id))
        return {};
    // The ids become bare number literals: cid "3" and id "12" give "{ cid: 3, id: 12, noHide:
    // false }" when noHide is off.
    return "javascript:Fn.menu.right.run({ cid: " + std::string(cid) + ", id: " + std::string(id) +
           ", noHide: " + (noHide ? "true" : "false") + " });";
}

std::string IconNoticeScript(const std::vector<std::string>& askAgain, const std::vector<std::string>& noPicture)
{
    std::string script;
    // The pairs hold pointers, so the lists are not copied. With askAgain {"4", "x", "7"} and an
    // empty noPicture the result is "javascript:Fn.c.iconMade('4','7');", since a list without
    // valid ids adds no call.
    for (const auto& [function, ids] :
         {std::pair{"Fn.c.iconMade", &askAgain}, std::pair{"Fn.c.iconFailed", &noPicture}}) {
        std::string list;
        for (const std::string& id : *ids) {
            if (IsDecimalId(id))
                list += (list.empty() ? "'" : ",'") + id + "'";
        }
        if (!list.empty())
            script += std::string(function) + "(" + list + ");";
    }
    return script.empty() ? std::string() : "javascript:" + script;
}

std::string KeyCaptureScript(std::string_view elementId, std::string_view hotKeyText)
{
    if (!IsElementId(elementId))
        return {};
    return "javascript:$('#" + std::string(elementId) + "').val('" + JsEscapeText(hotKeyText) + "');";
}

std::string SettingsKeyCaptureScript(std::string_view hotKeyText)
{
    return "javascript:$('input[name=\"HotKey\"]').val('" + JsEscapeText(hotKeyText) + "');";
}
