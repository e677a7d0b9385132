/*
 * Counts live adapters in their constructor and destructor and frees them on request, putting off
 * the delete while a handler inside one still runs.
 */
#include "webview/CallbackThunk.h"

namespace {

std::size_t liveThunks = 0;  // UI thread only, like every adapter

}  // namespace

CallbackThunk::CallbackThunk()
{
    ++liveThunks;
}

CallbackThunk::~CallbackThunk()
{
    --liveThunks;
}

std::size_t CallbackThunk::LiveCount()
{
    return liveThunks;
}

void FreeCallbackThunk(CallbackThunk* thunk)
{
    if (!thunk)
        return;
    if (thunk->running_ > 0)
        thunk->released_ = true;
    else
        delete thunk;
}
