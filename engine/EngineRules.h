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

// wke/wkeNetHook.cpp (wkeNetSetData): an answer of no bytes sets nothing; the job holds no
// answer after it.
bool KeepsAnswer(int length);

// What the engine does with a request once its wkeOnLoadUrlBegin handler has returned.
enum class AfterLoadUrlBegin {
    Answer,           // with the bytes the handler set
    LoadItself,       // the engine loads the address itself
    LoadThreadFault,  // the engine hands its load thread the job without its request
    Cancelled,        // the request ends with nothing loaded
};

// net/WebURLLoaderManager.cpp (initializeHandleOnMainThread, addAsynchronousJob, continueJob):
// a job whose handler set bytes is answered with them. Current builds do not read the handler's
// answer: they load any other job themselves. 2019-era builds take an answer of false as leaving
// the job to them, and pass a job answered true without bytes on to the load thread with no
// request, where the engine fails at once. This is the way of an asynchronous request; a
// synchronous one (dispatchSynchronousJob) answered true without bytes ends with none. A job the
// handler cancelled (wke/wkeNetHook.cpp, wkeNetCancelRequest) is ended on either generation with
// nothing loaded, whatever the handler returned (WkeAsynTask, BlackListCancelTask).
AfterLoadUrlBegin AfterHandler(bool handlerAnswer, bool answerSet, bool cancelled, Generation generation);

// net/WebURLLoaderManager.cpp (isLocalFileNotExist, preInitializeHandleOnMainThread): the file that
// a "file:" address the engine loads itself reads (UTF-8): the address without "file:///", its
// query and its fragment, with "\" for "/". The engine fails the request when none lies there.
std::string LocalFileOfAddress(std::string_view url);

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
