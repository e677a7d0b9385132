/*
 * Copies the text into a global memory block and offers it to the clipboard, freeing the block
 * when that fails.
 */
#include "core/Clipboard.h"

#include <windows.h>

#include <cstring>

namespace clipboard {

bool PutText(const std::wstring& text)
{
    // Counts the terminating zero too: with 2-byte units, "ab" takes 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* block = memory ? GlobalLock(memory) : nullptr;
    if (!block) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(block, text.c_str(), bytes);
    GlobalUnlock(memory);
    bool put = false;
    if (OpenClipboard(nullptr)) {
        put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    if (!put)
        GlobalFree(memory);  // the clipboard owns it only once it took it
    return put;
}

}  // namespace clipboard
