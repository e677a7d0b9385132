/*
 * Copying runs a script in the page and fills the clipboard from the reply handler, so it finishes
 * after CopySelection has returned; pasting reads the clipboard at once and sends the text as a
 * command. ClipboardKey chooses between them by key and modifiers. Line ends change only at the
 * clipboard: CRLF there, LF in the page.
 */
#include "engine/chromium/Clipboard.h"

#include "core/Clipboard.h"
#include "engine/chromium/EngineText.h"

#include <windows.h>

namespace rig {

namespace {

// The selected text, read and, for a cut, deleted in one step, so that nothing runs between.
constexpr char kSelectionScript[] =
    "(function (cut) {\n"
    "  var field = document.activeElement, text;\n"
    "  if (field && (field.tagName === 'INPUT' || field.tagName === 'TEXTAREA') &&\n"
    "      typeof field.selectionStart === 'number') {\n"
    "    if (field.type === 'password') return '';\n"
    "    text = field.value.substring(field.selectionStart, field.selectionEnd);\n"
    "  } else {\n"
    "    text = String(window.getSelection());\n"
    "  }\n"
    "  if (cut && text) document.execCommand('delete');\n"
    "  return text;\n"
    "})";

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    // The search resumes after the inserted text, so a line feed just written is not found again:
    // "a\nb" becomes "a\r\nb" and the search goes on at 3, the "b". `from` must not be empty.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::wstring::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

bool Held(int virtualKey)
{
    // The high bit, which makes the value negative, means down; the low bit is only the toggle
    // state.
    return GetKeyState(virtualKey) < 0;
}

}  // namespace

std::optional<std::wstring> ReadClipboardText()
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::wstring> text;
    // The clipboard keeps ownership of the handle, so it is unlocked but not freed, and the text
    // is copied before that.
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = ReplaceAll(units, L"\r\n", L"\n");
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

bool WriteClipboardText(const std::wstring& text)
{
    return clipboard::PutText(ReplaceAll(text, L"\n", L"\r\n"));
}

// Asked without waiting: a page whose script waits for native code (the edit menu opens from
// the page's own call) answers once it goes on.
void CopySelection(EngineView& view, bool cut)
{
    ProtocolMessage evaluate;
    evaluate.SetText("params.expression", std::string(kSelectionScript) + (cut ? "(true)" : "(false)"))
        .SetBool("params.returnByValue", true);
    // The handler captures nothing, so it does not depend on the view still existing when the
    // reply comes.
    Browser::Get().Send(view, "Runtime.evaluate", std::move(evaluate), [](const ProtocolMessage& reply) {
        const std::string text = reply.Text("result.result.value");
        if (!reply.Has("result.exceptionDetails") && !text.empty())
            WriteClipboardText(WideOf(text));
    });
}

void PasteClipboard(EngineView& view)
{
    const std::optional<std::wstring> text = ReadClipboardText();
    if (!text || text->empty())
        return;
    ProtocolMessage insert;
    insert.SetText("params.text", Utf8Of(*text));
    Browser::Get().Send(view, "Input.insertText", std::move(insert));
}

bool ClipboardKey(EngineView& view, unsigned virtualKey)
{
    // AltGr shows up as Ctrl with Alt, so typing a character with it must not count as a shortcut.
    if (Held(VK_MENU))
        return false;
    const bool control = Held(VK_CONTROL);
    const bool shift = Held(VK_SHIFT);
    // Ctrl+Shift+Insert matches neither copy nor paste and goes back to the caller.
    if ((control && virtualKey == 'C') || (control && !shift && virtualKey == VK_INSERT))
        CopySelection(view, false);
    else if ((control && virtualKey == 'X') || (shift && !control && virtualKey == VK_DELETE))
        CopySelection(view, true);
    else if ((control && virtualKey == 'V') || (shift && !control && virtualKey == VK_INSERT))
        PasteClipboard(view);
    else
        return false;
    return true;
}

}  // namespace rig
