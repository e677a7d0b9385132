#include "webview/CallbackThunk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    EngineView* view = nullptr;
    void* parameter = nullptr;
    std::vector<int> values;
};
Seen seen;

void RecordPaint(EngineView* view, void* parameter, HDC, int x, int y, int width, int height)
{
    seen = {view, parameter, {x, y, width, height}};
}

EngineView* AnswerCreatedView(EngineView* view, void*, int, const EngineString*, const void*)
{
    return view;
}

CallbackThunkPtr held;
int reentered = 0;

bool FreeItselfWhileRunning(EngineView*, void*, const EngineString*)
{
    held.reset();
    ++reentered;
    return true;
}

TEST(CallbackThunk, PassesTheUserParameterAndTheEngineArgumentsInOrder)
{
    auto thunk = MakeCallbackThunk<PaintUpdatedFn>(RecordPaint, reinterpret_cast<void*>(0x77));
    auto* view = reinterpret_cast<EngineView*>(0x1234);
    thunk->Trampoline()(view, thunk->EngineParameter(), nullptr, 1, -2, 3, 4);
    EXPECT_EQ(seen.view, view);
    EXPECT_EQ(seen.parameter, reinterpret_cast<void*>(0x77));
    EXPECT_EQ(seen.values, (std::vector<int>{1, -2, 3, 4}));
}

TEST(CallbackThunk, HandsTheResultBackUnchanged)
{
    auto thunk = MakeCallbackThunk<CreateViewFn>(AnswerCreatedView, nullptr);
    auto* view = reinterpret_cast<EngineView*>(0x7FFF12345678);
    EXPECT_EQ(thunk->Trampoline()(view, thunk->EngineParameter(), 0, nullptr, nullptr), view);
}

TEST(CallbackThunk, CountsLiveAdapters)
{
    const std::size_t before = CallbackThunk::LiveCount();
    {
        auto first = MakeCallbackThunk<PaintUpdatedFn>(RecordPaint, nullptr);
        CallbackThunkPtr second = MakeCallbackThunk<CreateViewFn>(AnswerCreatedView, nullptr);
        EXPECT_EQ(CallbackThunk::LiveCount(), before + 2);
    }
    EXPECT_EQ(CallbackThunk::LiveCount(), before);
}

TEST(CallbackThunk, FreedWhileItsHandlerRunsGoesWhenTheHandlerReturns)
{
    const std::size_t before = CallbackThunk::LiveCount();
    auto thunk = MakeCallbackThunk<ConfirmBoxFn>(FreeItselfWhileRunning, nullptr);
    auto call = thunk->Trampoline();
    void* adapter = thunk->EngineParameter();
    held = std::move(thunk);
    reentered = 0;
    EXPECT_TRUE(call(nullptr, adapter, nullptr));
    EXPECT_EQ(reentered, 1);
    EXPECT_EQ(CallbackThunk::LiveCount(), before);
}

}  // namespace
