// The one clipboard of the engine's pages is the system's, as in the engine they stand in for:
// the browser's own clipboard lives in the browser's process, out of reach of every other
// program, and it refuses a paste that script asks for. Copy and cut put the page's selected
// text on the system clipboard; paste types the system clipboard's text into the page.
#pragma once

#include "engine/chromium/Browser.h"

#include <optional>
#include <string>

namespace rig {

// The system clipboard's text with its line ends as the page has them (line feeds); nothing
// when it holds no text.
std::optional<std::wstring> ReadClipboardText();
// Puts the page's text (line feeds) on the system clipboard with the system's line ends.
bool WriteClipboardText(const std::wstring& text);

// The selection of the page (of its focused field, when one has the focus) onto the clipboard
// once the page answers; with `cut`, the selection is deleted as well. An empty selection and
// a password field leave the clipboard as it is.
void CopySelection(EngineView& view, bool cut);
// Types the clipboard's text at the page's caret, in place of its selection.
void PasteClipboard(EngineView& view);
// Copy, cut and paste by their keys (Ctrl with C, X, V or Insert; Shift with Insert or Delete)
// with the modifiers held now: whether the key was one of them and is done.
bool ClipboardKey(EngineView& view, unsigned virtualKey);

}  // namespace rig
