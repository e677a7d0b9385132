// What the real engine does to the addresses, texts and blocks it is handed, shared by both
// stand-ins so that each models it the same way. Each rule names the engine's source file it
// follows. The engine's builds differ in a few of them: MB_ENGINE_GENERATION chooses the
// generation a stand-in models ("2019" for the 2019-era builds, anything else the current ones).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace enginerules {

enum class Generation { Early, Current };

Generation GenerationOfRun();

// wke/wkeWebView.cpp (trimPath, trimPathBody, checkIsFileUrl): the text a load keeps as the
// view's address until it commits. "file:///" is cut off the front; a file load, and in current
// builds every load whose text holds "file:" (and no "http:"), gets the folder in front of a
// path whose second character is not ':'. Empty when the engine does not load at all.
std::string LoadText(std::string_view url, bool fileLoad, Generation generation, std::string_view folder);

// The folder trimPathBody puts in front (UTF-8, ending with "\"): the program's in 2019-era
// builds (the lines now commented out there), the current directory in current ones.
std::string LoadFolder(Generation generation);

// What the engine's URL parser makes of a load's text: a Windows path becomes a file address
// with "/" and the characters a path may not hold escaped; anything else stays as it is.
std::string ParsedAddress(std::string_view text);

// net/WebURLLoaderManager.cpp: current builds decode the escapes of a "file:" address once
// before wkeOnLoadUrlBegin sees it.
std::string RequestAddress(std::string_view url, Generation generation);

// wke/wkeJsBind.cpp (jsToStringW): the text goes through UTF-8, which loses a lone surrogate
// and ends at U+0000.
std::wstring ThroughUtf8(std::wstring_view text);

// wke/wkedefine.h, wke/wke.cpp (wkeInitializeEx): whether the engine reads only the 212 bytes of
// the block it is given. Current builds read a text pointer after them for mask bit 4
// (WKE_SETTING_EXTENSION); 2019-era builds read nothing for that bit.
bool SettingsReadWithinBlock(std::uint32_t mask, Generation generation);

// wke/wkeWebView.cpp (runJS): wkeRunJS and wkeRunJSW run the text inside a function, so only
// a return statement gives a value.
std::string InClosure(std::string_view script);

}  // namespace enginerules
