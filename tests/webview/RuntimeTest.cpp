#include "webview/WebViewRuntime.h"

#include "EngineTestSupport.h"
#include "webview/Engine.h"
#include "webview/WebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Runtime : public ::testing::Test {
protected:
    void SetUp() override { mbtestReset(); }
};

// The engine's builds read the settings block differently: a bit that one reads nothing for,
// another reads a text pointer past the block for.
class RuntimeOnEachGeneration : public Runtime, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Runtime::SetUp();
        mbtestSetGeneration(GetParam());
    }
    void TearDown() override { mbtestReset(); }
};

TEST_P(RuntimeOnEachGeneration, StartsTheEngineOnceWithASettingsBlockItReadsWithin)
{
    InitWebViewRuntime(true, 0, "", false);
    const HHOOK hook = TabKeyHook();
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(engine::wkeIsInitialize());
    InitWebViewRuntime(true, 0, "", false);
    InitWebViewRuntime(false, 0, "", false);
    EXPECT_EQ(EngineLog("wkeInitialize"), (std::vector<std::string>{"wkeInitializeEx 0"}));
    EXPECT_EQ(TabKeyHook(), hook);
    EXPECT_TRUE(InstallTabKeyHook());
    EXPECT_EQ(TabKeyHook(), hook);
}

INSTANTIATE_TEST_SUITE_P(Generations, RuntimeOnEachGeneration, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param ? "Builds2019" : "CurrentBuilds"); });

TEST_F(Runtime, StartsWithoutSettingsWhenNotAskedTo)
{
    InitWebViewRuntime(false, 0, "", false);
    EXPECT_EQ(EngineLog("wkeInitialize"), (std::vector<std::string>{"wkeInitialize"}));
}

TEST(EngineBinding, AMissingFunctionAnswersTheNeutralValue)
{
    const engine::Function<int(int)> missing{"mbNoSuchFunction"};
    EXPECT_EQ(missing.Get(), nullptr);
    EXPECT_EQ(missing(5), 0);
}

// Bound functions, called as a page calls them.

std::vector<std::string> receivedArguments;

ScriptValue ReadSixArguments(ScriptState state)
{
    receivedArguments.clear();
    for (int i = 0; i < 6; ++i)
        receivedArguments.push_back(JsArgText(state, JsGetArg(state, i)));
    return JsReturnText(state, "\xD6\xD0");  // 中 in code page 936
}

ScriptValue AnswerTrue(ScriptState)
{
    return JsReturnTrue();
}

ScriptValue AnswerFalse(ScriptState)
{
    return JsReturnFalse();
}

ScriptValue AnswerEmptyText(ScriptState state)
{
    return JsReturnText(state, "");
}

ScriptValue CallBound(const char* name, std::vector<const wchar_t*> arguments)
{
    return mbtestCallBound(nullptr, name, static_cast<int>(arguments.size()), arguments.data());
}

TEST_F(Runtime, MissingArgumentsArriveAsUndefined)
{
    BindJsFunction("sendMessage", ReadSixArguments, 6);
    EXPECT_EQ(EngineLog("wkeJsBindFunction"),
              (std::vector<std::string>{"wkeJsBindFunction sendMessage 6"}));
    CallBound("sendMessage", {L"listIcon", L"RUN", L"\u4e2d"});
    EXPECT_EQ(receivedArguments, (std::vector<std::string>{"listIcon", "RUN", "\xD6\xD0",
                                                           "undefined", "undefined", "undefined"}));
}

TEST_F(Runtime, ATextResultArrivesAsAScriptString)
{
    BindJsFunction("sendMessage", ReadSixArguments, 6);
    const ScriptValue result = CallBound("sendMessage", {});
    EXPECT_EQ(mbtestValueKind(result), kMbString);
    EXPECT_STREQ(mbtestValueText(result), L"\u4e2d");
    // The value's high word is set: the 64-bit result came through whole.
    EXPECT_NE(static_cast<std::uint64_t>(result) >> 32, 0u);
}

TEST_F(Runtime, AnEmptyTextResultIsAnEmptyScriptString)
{
    BindJsFunction("empty", AnswerEmptyText, 0);
    const ScriptValue result = CallBound("empty", {});
    EXPECT_EQ(mbtestValueKind(result), kMbString);
    EXPECT_STREQ(mbtestValueText(result), L"");
}

struct BooleanCase {
    BoundHandler handler;
    const wchar_t* text;
};

class BooleanResults : public Runtime, public ::testing::WithParamInterface<BooleanCase> {};

TEST_P(BooleanResults, ArriveAsScriptBooleans)
{
    BindJsFunction("answer", GetParam().handler, 6);
    const ScriptValue result = CallBound("answer", {L"a"});
    EXPECT_EQ(mbtestValueKind(result), kMbBoolean);
    EXPECT_STREQ(mbtestValueText(result), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(TrueAndFalse, BooleanResults,
                         ::testing::Values(BooleanCase{AnswerTrue, L"true"},
                                           BooleanCase{AnswerFalse, L"false"}));

TEST_F(Runtime, ADispatchWithoutHandlerAnswersUndefined)
{
    EXPECT_EQ(mbtestValueKind(DispatchBoundCall(nullptr, nullptr)), kMbUndefined);
}

struct TextCase {
    int kind;
    double number;
    const char* text;
};

class ArgumentTexts : public Runtime, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ArgumentTexts, FollowScript)
{
    const ScriptValue value = mbtestMakeValue(GetParam().kind, GetParam().number, nullptr);
    EXPECT_EQ(JsArgText(nullptr, value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, ArgumentTexts,
                         ::testing::Values(TextCase{kMbUndefined, 0, "undefined"},
                                           TextCase{kMbNull, 0, "null"},
                                           TextCase{kMbBoolean, 1, "true"},
                                           TextCase{kMbNumber, 42, "42"},
                                           TextCase{kMbNumber, -1.5, "-1.5"},
                                           TextCase{kMbNumber, 1e21, "1e+21"}));

TEST_F(Runtime, AValueWithoutTextGivesTheEmptyText)
{
    EXPECT_EQ(JsArgText(nullptr, 0x1234), "");
}

// The Tab-key hook.

class TabKeyHookTest : public Runtime {
protected:
    void SetUp() override
    {
        Runtime::SetUp();
        ASSERT_TRUE(view.Create(host.Handle(), false));
        PumpMessages();
        mbtestReset();
    }

    // Runs the message loop over the posted message and answers what the loop saw.
    UINT LoopOver(HWND window, UINT message, WPARAM key)
    {
        PostMessageW(window, message, key, 0);
        MSG msg{};
        GetMessageW(&msg, nullptr, 0, 0);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        PumpMessages();
        return msg.message;
    }

    TestHost host;
    WebView view;
};

TEST_F(TabKeyHookTest, DeliversTabToTheHostOnceAndBeforeTheLoop)
{
    EXPECT_EQ(LoopOver(host.Handle(), WM_KEYDOWN, VK_TAB), static_cast<UINT>(WM_NULL));
    EXPECT_EQ(EngineLog("wkeFireKeyDownEvent"),
              (std::vector<std::string>{"wkeFireKeyDownEvent 9 0 0"}));
}

struct PassingKey {
    UINT message;
    WPARAM key;
    const char* engineCall;
};

class KeysTheHookLeaves : public TabKeyHookTest, public ::testing::WithParamInterface<PassingKey> {};

TEST_P(KeysTheHookLeaves, ReachTheLoopUnchanged)
{
    EXPECT_EQ(LoopOver(host.Handle(), GetParam().message, GetParam().key), GetParam().message);
    EXPECT_EQ(EngineLog(GetParam().engineCall).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(KeyUpAndOtherKeys, KeysTheHookLeaves,
                         ::testing::Values(PassingKey{WM_KEYUP, VK_TAB, "wkeFireKeyUpEvent 9"},
                                           PassingKey{WM_KEYDOWN, 'A', "wkeFireKeyDownEvent 65"}));

TEST_F(TabKeyHookTest, IgnoresMessagesThatAreOnlyPeekedAt)
{
    PostMessageW(host.Handle(), WM_KEYDOWN, VK_TAB, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, host.Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_TRUE(EngineLog("wkeFireKeyDownEvent").empty());
    PumpMessages();
}

TEST_F(TabKeyHookTest, LeavesTabForOtherWindowsToTheLoop)
{
    TestHost other;
    EXPECT_EQ(LoopOver(other.Handle(), WM_KEYDOWN, VK_TAB), static_cast<UINT>(WM_KEYDOWN));
    EXPECT_TRUE(EngineLog("wkeFireKeyDownEvent").empty());
}

}  // namespace
