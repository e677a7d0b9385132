// The modal input box of the page's prompt: a prompt line, one edit field with the default
// text, OK and Cancel; Enter confirms and Esc cancels.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

class PromptBox {
public:
    PromptBox(HWND owner, std::wstring title, std::wstring prompt, std::wstring defaultText);
    ~PromptBox();
    PromptBox(const PromptBox&) = delete;
    PromptBox& operator=(const PromptBox&) = delete;

    // The window and its controls, not shown yet; false when the system refused.
    bool Create();
    HWND Handle() const { return window_; }
    HWND EditField() const { return edit_; }
    // Shows the box with the owner disabled until it is answered: the field's text on OK,
    // nothing on Cancel, Esc or close.
    std::optional<std::wstring> RunModal();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    struct Place {
        int x, y, width, height;
    };
    HWND AddControl(const wchar_t* className, const wchar_t* text, DWORD style, Place place, int id);
    void Finish(bool confirmed);

    HWND owner_;
    std::wstring title_;
    std::wstring prompt_;
    std::wstring defaultText_;
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
    bool done_ = false;
    std::optional<std::wstring> answer_;
};
