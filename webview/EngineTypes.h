// The web engine's binary interface ("mb.dll"): its handles, script values, records and the
// callback signatures of its events. Every engine function and every engine callback uses the
// caller-cleans convention, ENGINE_CALL.
#pragma once

#include <windows.h>

#include <cstdint>

#define ENGINE_CALL __cdecl

struct EngineView;      // one view
struct EngineFrame;     // one frame of a view's page
struct EngineJob;       // one resource request
struct EngineString;    // an engine-owned UTF-16 text
struct ScriptExec;      // one script execution

using ScriptState = ScriptExec*;
// Native code never looks inside a script value; it only hands it back to the js* functions.
using ScriptValue = std::int64_t;

// The settings block of wkeInitializeEx: no proxy and no setting bit. Bit 4 named a paint
// thread in early builds, nothing in 2019-era ones and a text pointer past these 212 bytes in
// current ones; no bit is safe on all of them.
struct EngineSettings {
    std::uint8_t proxy[208];
    std::uint32_t mask;
};
static_assert(sizeof(EngineSettings) == 212);

// The block of wkeSetViewProxy; texts are UTF-8, NUL-padded.
#pragma pack(push, 1)
struct ProxyRecord {
    std::int32_t type;
    char host[100];
    std::uint16_t port;
    char user[50];
    char password[50];
    std::uint8_t reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(ProxyRecord) == 208);

struct EngineRect {
    int x;
    int y;
    int w;
    int h;
};

// A function bound into the pages: the execution and the binding's parameter.
using BoundFunctionFn = ScriptValue(ENGINE_CALL*)(ScriptState state, void* parameter);

// Event callbacks: the view and the registration's parameter first, then the event's values.
using PaintUpdatedFn = void(ENGINE_CALL*)(EngineView*, void*, HDC dc, int x, int y, int width,
                                          int height);
using TitleChangedFn = void(ENGINE_CALL*)(EngineView*, void*, const EngineString* title);
using UrlChangedFn = void(ENGINE_CALL*)(EngineView*, void*, const EngineString* url);
using UrlChanged2Fn = void(ENGINE_CALL*)(EngineView*, void*, EngineFrame* frame,
                                         const EngineString* url);
using AlertBoxFn = void(ENGINE_CALL*)(EngineView*, void*, const EngineString* message);
using ConfirmBoxFn = bool(ENGINE_CALL*)(EngineView*, void*, const EngineString* message);
using PromptBoxFn = bool(ENGINE_CALL*)(EngineView*, void*, const EngineString* message,
                                       const EngineString* defaultText, EngineString* result);
using NavigationFn = bool(ENGINE_CALL*)(EngineView*, void*, int navigationType, EngineString* url);
using CreateViewFn = EngineView*(ENGINE_CALL*)(EngineView*, void*, int navigationType,
                                               const EngineString* url, const void* features);
using DocumentReadyFn = void(ENGINE_CALL*)(EngineView*, void*);
using DocumentReady2Fn = void(ENGINE_CALL*)(EngineView*, void*, EngineFrame* frame);
using LoadingFinishFn = void(ENGINE_CALL*)(EngineView*, void*, const EngineString* url, int result,
                                           const EngineString* failedReason);
using DownloadFn = bool(ENGINE_CALL*)(EngineView*, void*, const char* url);
using ConsoleFn = void(ENGINE_CALL*)(EngineView*, void*, int level, const EngineString* message,
                                     const EngineString* sourceName, unsigned sourceLine,
                                     const EngineString* stackTrace);
using LoadUrlBeginFn = bool(ENGINE_CALL*)(EngineView*, void*, const char* url, EngineJob* job);
using LoadUrlEndFn = void(ENGINE_CALL*)(EngineView*, void*, const char* url, EngineJob* job,
                                        void* data, int length);
using DidCreateScriptContextFn = void(ENGINE_CALL*)(EngineView*, void*, EngineFrame* frame,
                                                    void* context, int extensionGroup, int worldId);
using WillReleaseScriptContextFn = void(ENGINE_CALL*)(EngineView*, void*, EngineFrame* frame,
                                                      void* context, int worldId);
using NetResponseFn = bool(ENGINE_CALL*)(EngineView*, void*, const char* url, EngineJob* job);
using MouseOverUrlChangedFn = void(ENGINE_CALL*)(EngineView*, void*, const EngineString* url);
using WillMediaLoadFn = void(ENGINE_CALL*)(EngineView*, void*, const char* url, void* info);
using DevtoolsFn = void(ENGINE_CALL*)(EngineView* devtools, void*);
