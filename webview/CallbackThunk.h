// Call adapters: the engine calls a static trampoline of the callback's own signature with the
// adapter as the registration's parameter; the trampoline calls the native handler with the
// user parameter in the parameter's place and the engine's other arguments unchanged, in
// order, and hands the handler's result back unchanged.
#pragma once

#include "webview/EngineTypes.h"

#include <cstddef>
#include <memory>

class CallbackThunk {
public:
    CallbackThunk(const CallbackThunk&) = delete;
    CallbackThunk& operator=(const CallbackThunk&) = delete;
    virtual ~CallbackThunk();

    // Adapters allocated and not yet freed, in the whole process.
    static std::size_t LiveCount();

protected:
    CallbackThunk();

    // Held by a trampoline while its handler runs: an adapter freed meanwhile (its handler
    // registered the event anew, or destroyed the view) goes only when the handler returns.
    class Running {
    public:
        explicit Running(CallbackThunk& thunk) : thunk_(thunk) { ++thunk_.running_; }
        ~Running()
        {
            if (--thunk_.running_ == 0 && thunk_.released_)
                delete &thunk_;
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        CallbackThunk& thunk_;
    };

private:
    friend void FreeCallbackThunk(CallbackThunk* thunk);

    int running_ = 0;
    bool released_ = false;
};

// Releases an adapter; one whose handler is running is released when the handler returns.
void FreeCallbackThunk(CallbackThunk* thunk);

struct CallbackThunkFree {
    void operator()(CallbackThunk* thunk) const { FreeCallbackThunk(thunk); }
};
using CallbackThunkPtr = std::unique_ptr<CallbackThunk, CallbackThunkFree>;

template <typename EngineCallback>
class TypedCallbackThunk;

template <typename R, typename... A>
class TypedCallbackThunk<R(ENGINE_CALL*)(EngineView*, void*, A...)> : public CallbackThunk {
public:
    using Callback = R(ENGINE_CALL*)(EngineView*, void*, A...);
    using Handler = R (*)(EngineView* view, void* parameter, A...);

    TypedCallbackThunk(Handler handler, void* parameter) : handler_(handler), parameter_(parameter) {}

    // What the engine is given: the trampoline, and this adapter as its parameter.
    static Callback Trampoline() { return &Call; }
    void* EngineParameter() { return this; }

private:
    static R ENGINE_CALL Call(EngineView* view, void* adapter, A... args)
    {
        auto& self = *static_cast<TypedCallbackThunk*>(adapter);
        Running running(self);
        return self.handler_(view, self.parameter_, args...);
    }

    Handler handler_;
    void* parameter_;
};

// A new adapter for a handler of the engine callback's signature; the caller owns it.
template <typename EngineCallback>
std::unique_ptr<TypedCallbackThunk<EngineCallback>, CallbackThunkFree> MakeCallbackThunk(
    typename TypedCallbackThunk<EngineCallback>::Handler handler, void* parameter)
{
    return std::unique_ptr<TypedCallbackThunk<EngineCallback>, CallbackThunkFree>(
        new TypedCallbackThunk<EngineCallback>(handler, parameter));
}
