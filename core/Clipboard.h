// The system clipboard, for the program and for the stand-in engine alike.
#pragma once

#include <string>

namespace clipboard {

// Puts the text on the system clipboard as Unicode text, in place of what it held; false when
// the clipboard is busy or no memory could be had for the text.
bool PutText(const std::wstring& text);

}  // namespace clipboard
