/*
 * Shows a small input window and runs its own message loop until the user answers. Create builds
 * the hidden window and its controls; RunModal then shows it and pumps messages. The window
 * procedure leads a button or close to Finish, which stores the answer and sets done_, and that
 * flag ends the loop. RunModal destroys the window on its way out.
 */
#include "app/PromptBox.h"

namespace {

constexpr wchar_t kClassName[] = L"OrviPromptBox";
constexpr int kWidth = 380;
constexpr int kHeight = 160;

ATOM RegisterPromptClass(WNDPROC procedure)
{
    // Registration runs on the first call only and its result is kept, so a failure (0) is
    // returned again by later calls.
    static const ATOM atom = [procedure] {
        WNDCLASSW description{};
        description.lpfnWndProc = procedure;
        description.hInstance = GetModuleHandleW(nullptr);
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        description.lpszClassName = kClassName;
        return RegisterClassW(&description);
    }();
    return atom;
}

// Centred on the owner when there is one, else on the screen.
POINT Origin(HWND owner)
{
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner && IsWindowVisible(owner))
        GetWindowRect(owner, &area);
    // An owner from x = 100 to 900 puts the box at 100 + (800 - 380) / 2 = 310.
    return {area.left + (area.right - area.left - kWidth) / 2, area.top + (area.bottom - area.top - kHeight) / 2};
}

}  // namespace

PromptBox::PromptBox(HWND owner, std::wstring title, std::wstring prompt, std::wstring defaultText)
    : owner_(owner), title_(std::move(title)), prompt_(std::move(prompt)), defaultText_(std::move(defaultText))
{
}

PromptBox::~PromptBox()
{
    if (window_)
        DestroyWindow(window_);
}

bool PromptBox::Create()
{
    if (window_ || !RegisterPromptClass(Procedure))
        return false;
    const POINT origin = Origin(owner_);
    window_ = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kClassName, title_.c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, origin.x, origin.y, kWidth, kHeight, owner_,
                              nullptr, GetModuleHandleW(nullptr), this);
    if (!window_)
        return false;
    // SS_NOPREFIX shows an "&" in the prompt as it is instead of underlining the next letter.
    AddControl(L"STATIC", prompt_.c_str(), SS_LEFT | SS_NOPREFIX, {12, 10, 350, 40}, 0);
    edit_ = AddControl(L"EDIT", defaultText_.c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, {12, 52, 350, 24}, 0);
    // IsDialogMessageW turns Enter and Esc into commands with IDOK and IDCANCEL, so the buttons
    // must keep these ids.
    AddControl(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {196, 88, 80, 26}, IDOK);
    AddControl(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {282, 88, 80, 26}, IDCANCEL);
    return edit_ != nullptr;
}

std::optional<std::wstring> PromptBox::RunModal()
{
    if (!window_)
        return std::nullopt;
    // An owner that was already disabled is left alone, and so is not enabled by mistake
    // afterwards.
    const bool disableOwner = owner_ && IsWindowEnabled(owner_);
    if (disableOwner)
        EnableWindow(owner_, FALSE);
    ShowWindow(window_, SW_SHOW);
    SetFocus(edit_);
    // Selects the whole default text, so that typing replaces it.
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    MSG message;
    while (!done_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // WM_QUIT was taken from the queue here. The loop ends with no answer stored, which the
        // caller sees as a cancelled prompt.
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
            break;
        }
        if (got == -1)
            break;
        if (!IsDialogMessageW(window_, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The owner is enabled again before the box goes, so that it gets the activation back.
    if (disableOwner)
        EnableWindow(owner_, TRUE);
    DestroyWindow(window_);
    window_ = nullptr;
    edit_ = nullptr;
    return answer_;
}

LRESULT CALLBACK PromptBox::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* box = reinterpret_cast<PromptBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // window_ is set only once CreateWindowExW returns, so the messages sent during creation get
    // the default handling.
    if (!box || box->window_ != window)
        return DefWindowProcW(window, message, wParam, lParam);
    return box->OnMessage(message, wParam, lParam);
}

LRESULT PromptBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            Finish(LOWORD(wParam) == IDOK);
            return 0;
        }
        break;
    case WM_CLOSE:
        Finish(false);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

HWND PromptBox::AddControl(const wchar_t* className, const wchar_t* text, DWORD style, Place place, int id)
{
    // For a child window the menu argument is the control's id, which comes back in the low word
    // of WM_COMMAND's wParam.
    HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, place.x, place.y,
                                   place.width, place.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

void PromptBox::Finish(bool confirmed)
{
    if (confirmed) {
        // One unit more than the length makes room for the terminating NUL; the resize then cuts
        // the text to the count really copied.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()))));
        answer_ = text;
    }
    // Only the flag is set here; the window lives on until RunModal has left its loop.
    done_ = true;
}
