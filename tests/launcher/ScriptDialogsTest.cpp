/*
 * Checks the answers given to a page's alert, confirm and prompt, and the prompt window behind the
 * last of them. The first group calls the engine callbacks directly with engine strings; the
 * fixture's system object supplies the user's answer and logs which box was asked for, with which
 * owner and text. The second group creates a real PromptBox and posts keys or a close message to
 * it before entering its modal loop. Both groups use text beyond the program's code page, so a
 * narrowing step would show.
 */
#include "LauncherFixture.h"
#include "app/Languages.h"
#include "app/PromptBox.h"
#include "launcher/ScriptDialogs.h"
#include "webview/Engine.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

// Characters outside code page 936 prove that the texts are not narrowed on the way.
const std::wstring kWide = L"Stra\u00DFe \u2713 \U0001F600";
// The same text in UTF-8, as the log shows it. The literal is split before the "e" because that
// letter is a hex digit and would otherwise be read as part of the \x9F escape.
const std::string kWideUtf8 = "Stra\xC3\x9F" "e \xE2\x9C\x93 \xF0\x9F\x98\x80";

// Gives the callbacks a main window to own their boxes; the expected log lines name it "main".
class ScriptDialogs : public LauncherFixture {
protected:
    ScriptDialogs()
    {
        State().mainWindow = owner;
        LoadLanguage();
    }
    ~ScriptDialogs() override
    {
        // Cleared before the window is destroyed, so the shared state does not keep a dead handle.
        State().mainWindow = nullptr;
        DestroyWindow(owner);
    }

    static EngineString* Text(const std::wstring& text) { return engine::wkeCreateStringW(text.c_str(), text.size()); }
    static std::wstring Read(const EngineString* text) { return engine::wkeGetStringW(text); }

    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
};

// 0x40000 is MB_TOPMOST, with a plain OK box as its button set. The second pair of brackets is
// empty because the box has no title.
TEST_F(ScriptDialogs, AnAlertShowsThePagesTextWhole)
{
    OnAlertBox(nullptr, nullptr, Text(kWide));
    EXPECT_THAT(system.log, ElementsAre("MessageBox main [" + kWideUtf8 + "] [] 0x40000"));
}

// The button the message box reports, and what the page's confirm() must then return.
struct ConfirmCase {
    int button;
    bool answer;
};

class Confirm : public ScriptDialogs, public ::testing::WithParamInterface<ConfirmCase> {};

// The flags are MB_TOPMOST with MB_YESNO, 0x40000 + 4. A result of 0, which is what MessageBox
// returns when it fails, must count as a refusal just as No does.
TEST_P(Confirm, IsTrueOnlyForYes)
{
    system.messageBoxAnswer = GetParam().button;
    EXPECT_EQ(OnConfirmBox(nullptr, nullptr, Text(L"Delete?")), GetParam().answer);
    EXPECT_THAT(system.log, ElementsAre("MessageBox main [Delete?] [] 0x40004"));
}

// IDCANCEL is what a box closed with Esc answers.
INSTANTIATE_TEST_SUITE_P(Buttons, Confirm,
                         ::testing::Values(ConfirmCase{IDYES, true}, ConfirmCase{IDNO, false},
                                           ConfirmCase{IDCANCEL, false}, ConfirmCase{0, false}));

// The result string already exists and holds other text, so the test shows that the callback
// replaces its content in place.
TEST_F(ScriptDialogs, APromptShowsItsDefaultAndHandsBackTheEnteredText)
{
    system.promptAnswer = kWide;
    EngineString* result = Text(L"untouched");
    EXPECT_TRUE(OnPromptBox(nullptr, nullptr, Text(L"Name \u2713"), Text(L"default \u00DF"), result));
    EXPECT_THAT(system.log, ElementsAre("PromptBox main [请输入：] [Name \xE2\x9C\x93] [default \xC3\x9F]"));
    EXPECT_EQ(Read(result), kWide);
}

// An empty text is still an answer: the callback must return true and clear the result, and must
// not take emptiness for a cancel.
TEST_F(ScriptDialogs, AnEmptyConfirmedFieldGivesAnEmptyText)
{
    system.promptAnswer = L"";
    EngineString* result = Text(L"untouched");
    EXPECT_TRUE(OnPromptBox(nullptr, nullptr, Text(L"?"), Text(L"x"), result));
    EXPECT_EQ(Read(result), L"");
}

// With no promptAnswer set, the prompt counts as cancelled. The false return tells the engine so,
// and the string keeps what it held.
TEST_F(ScriptDialogs, ACancelledPromptLeavesTheResultAlone)
{
    EngineString* result = Text(L"untouched");
    EXPECT_FALSE(OnPromptBox(nullptr, nullptr, Text(L"?"), Text(L"x"), result));
    EXPECT_EQ(Read(result), L"untouched");
}

// Needs no launcher state: the tests here create the real box over a plain owner window.
class PromptBoxWindow : public ::testing::Test {
protected:
    ~PromptBoxWindow() override { DestroyWindow(owner); }
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
};

std::wstring FieldText(HWND field)
{
    wchar_t text[256] = {};
    GetWindowTextW(field, text, 256);
    return text;
}

TEST_F(PromptBoxWindow, ShowsTheDefaultTextInItsField)
{
    PromptBox box(owner, L"Title", L"Prompt", kWide);
    ASSERT_TRUE(box.Create());
    EXPECT_EQ(FieldText(box.EditField()), kWide);
}

// The key is posted before RunModal, so it waits in the thread's queue and the modal loop finds it
// at once; without it the loop would wait for a user. After the cancel the owner must be enabled
// again and the box's handle cleared.
TEST_F(PromptBoxWindow, EscCancelsAndGivesTheOwnerBack)
{
    PromptBox box(owner, L"Title", L"Prompt", L"default");
    ASSERT_TRUE(box.Create());
    PostMessageW(box.EditField(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(box.RunModal(), std::nullopt);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(box.Handle(), nullptr);
}

// The field is changed after Create, so the result can match only if it is read from the field at
// Enter and not taken from the default text.
TEST_F(PromptBoxWindow, EnterConfirmsTheFieldsText)
{
    PromptBox box(owner, L"Title", L"Prompt", L"default");
    ASSERT_TRUE(box.Create());
    SetWindowTextW(box.EditField(), kWide.c_str());
    PostMessageW(box.EditField(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(box.RunModal(), kWide);
}

// Closing by the window's own close message must end the loop with no value, the same result as
// Esc.
TEST_F(PromptBoxWindow, ClosingTheBoxCancels)
{
    PromptBox box(owner, L"Title", L"Prompt", L"default");
    ASSERT_TRUE(box.Create());
    PostMessageW(box.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(box.RunModal(), std::nullopt);
}

}  // namespace
