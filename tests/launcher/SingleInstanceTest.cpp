/*
 * Checks how a second start notices a copy that is already running and how its message gets there.
 * Detection rests on a named event whose handle InstanceExists leaves in Globals().instanceEvent.
 * Messaging is checked at three points: which windows are picked, which bytes SystemApiWin
 * delivers through WM_COPYDATA, and how the panel answers a tag and a text. The events and windows
 * are real, so each test closes or destroys what it makes.
 */
#include "LauncherFixture.h"
#include "app/SystemApiWin.h"
#include "app/WideText.h"
#include "launcher/Crc32.h"
#include "launcher/InstanceMessage.h"
#include "launcher/SingleInstance.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A main window of a program named "OrviFake" (the real class belongs to the panel tests)
// whose procedure keeps what WM_COPYDATA brought.
class FakeLauncherWindow {
public:
    explicit FakeLauncherWindow(const wchar_t* title)
    {
        // Registered once per process: a second RegisterClassW with the same name would fail and
        // return 0, and one test alone makes three of these windows.
        static const ATOM windowClass = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = Proc;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"OrviFakeLauncher";
            return RegisterClassW(&description);
        }();
        window = CreateWindowExW(0, MAKEINTATOM(windowClass), title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    }
    ~FakeLauncherWindow() { DestroyWindow(window); }
    FakeLauncherWindow(const FakeLauncherWindow&) = delete;
    FakeLauncherWindow& operator=(const FakeLauncherWindow&) = delete;

    // Shared by all windows of the class and kept from test to test, so a test that reads it has
    // to clear it first.
    static std::vector<std::string>& Received()
    {
        static std::vector<std::string> received;
        return received;
    }

    HWND window;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            char tag[16];
            std::snprintf(tag, sizeof tag, "%X", static_cast<unsigned>(data->dwData));
            // The length comes from cbData and not from a NUL, so a NUL sent with the text stays
            // in the string. The copy is needed because lpData is valid only while the message is
            // handled.
            Received().push_back(std::string(tag) + " " +
                                 std::string(static_cast<const char*>(data->lpData), data->cbData));
            return 1;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

using SingleInstance = LauncherFixture;

TEST_F(SingleInstance, TheFirstStartCreatesTheEventAndASecondFindsIt)
{
    // Named events are visible to other processes, so the process id keeps a parallel run of this
    // program from looking like a running copy.
    const std::string name = "OrviTest_" + State().folderCrcHex + "_" + std::to_string(GetCurrentProcessId());
    EXPECT_FALSE(InstanceExists(name));
    HANDLE first = Globals().instanceEvent;
    EXPECT_NE(first, nullptr);
    // The first handle is still open and keeps the event alive, so a second call finds it even
    // within one process.
    EXPECT_TRUE(InstanceExists(name));
    EXPECT_EQ(Globals().instanceEvent, first);
    CloseHandle(first);
    // An event goes away with its last handle. A false here therefore also shows that the second
    // call left no handle of its own open.
    EXPECT_FALSE(InstanceExists(name));
    CloseHandle(Globals().instanceEvent);
}

// As an elevated copy's event is to a copy that is not: a descriptor whose empty list grants
// nobody anything.
TEST_F(SingleInstance, AnEventThisProcessMayNotOpenIsAnotherCopy)
{
    const std::string name = "OrviTest_Denied_" + std::to_string(GetCurrentProcessId());
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ACL list;
    ASSERT_TRUE(InitializeAcl(&list, sizeof list, ACL_REVISION));
    // TRUE with an empty list denies everyone. A null list in its place would grant everyone full
    // access.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, &list, FALSE));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    const HANDLE elevated = CreateEventW(&attributes, FALSE, FALSE, ToWide(name).c_str());
    ASSERT_NE(elevated, nullptr);
    // Cleared so that the error read below can only come from the CreateEventW that follows.
    SetLastError(ERROR_SUCCESS);
    // Tests the precondition first: a plain create under the same name must fail with access
    // denied, or the check of InstanceExists would prove nothing.
    const HANDLE opened = CreateEventW(nullptr, FALSE, FALSE, ToWide(name).c_str());
    ASSERT_EQ(opened, nullptr) << "this system grants what the descriptor denies";
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    Globals().instanceEvent = nullptr;
    EXPECT_TRUE(InstanceExists(name));
    EXPECT_EQ(Globals().instanceEvent, nullptr);
    CloseHandle(elevated);
}

TEST_F(SingleInstance, TheShowMessageGoesToEveryOtherMainWindowOfTheProgram)
{
    State().programName = "OrviFake";
    FakeLauncherWindow running(L"OrviFake");
    FakeLauncherWindow renamed(L"Other");
    FakeLauncherWindow own(L"OrviFake");
    State().mainWindow = own.window;
    // One line is expected for three windows of one class: own is left out because it is
    // State().mainWindow, and renamed has another title.
    SendInstanceMessage(kShowCommand);
    State().mainWindow = nullptr;
    // 18 is the byte count: 17 characters of @Orva-IPC:WinShow and the closing NUL.
    const std::string line = "SendCopyData other 0x" + State().folderCrcHex + " [@Orva-IPC:WinShow] 18";
    EXPECT_THAT(system.Lines("SendCopyData"), ElementsAre(line));
}

TEST_F(SingleInstance, TheProductSendsTheTextWithItsNul)
{
    FakeLauncherWindow running(L"OrviFake");
    FakeLauncherWindow::Received().clear();
    SystemApiWin product;
    // No messages are pumped between this call and the check, so the window procedure must have
    // run by the time SendCopyData returns.
    product.SendCopyData(running.window, 0xABCDEF01u, BuildInstanceText(kShowCommand));
    // The length is given because a string built from the bare literal would stop at the NUL: 8
    // tag digits, a blank, 17 characters and the NUL make 27.
    EXPECT_THAT(FakeLauncherWindow::Received(), ElementsAre(std::string("ABCDEF01 @Orva-IPC:WinShow\0", 27)));
}

class InstanceReceiver : public LauncherFixture {
protected:
    // The settings have to stand before CreatePanel. They leave the panel hidden, so a visible
    // panel later is the work of a message.
    InstanceReceiver()
    {
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
        window = CreatePanel();
    }
    LRESULT Send(ULONG_PTR tag, const std::string& text)
    {
        COPYDATASTRUCT data{tag, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
        return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }

    HWND window = nullptr;
};

TEST_F(InstanceReceiver, AnotherFoldersMessageIsIgnoredAndOursShowsThePanel)
{
    const auto own = static_cast<ULONG_PTR>(InstanceMessageTag(State().folderCrc));
    Send(own + 1, BuildInstanceText(kShowCommand));
    EXPECT_FALSE(IsWindowVisible(window));
    // The panel is hidden already. The answer 1 shows that the matching tag is enough for the
    // message to count as handled, while the text decides whether the panel appears.
    EXPECT_EQ(Send(own, BuildInstanceText("WinHide")), 1);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(Send(own, BuildInstanceText(kShowCommand)), 1);
    EXPECT_TRUE(IsWindowVisible(window));
}

}  // namespace
