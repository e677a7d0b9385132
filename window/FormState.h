// The form layer: the form-level events, the framework's own form features (background
// painting, the tray icon's callback and its re-creation, OK and Cancel, dragging by the
// client area, a frame kept active, the wait cursor, the layout's minimum size) and, when
// the window goes, the cleanup of what a form owns.
#pragma once

#include "window/ControlState.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string_view>

// The tray icon's callback message.
inline constexpr UINT FormTrayCallbackMessage = 0x3019;

// Every tray call of the framework goes through this routine, so it can be replaced.
using ShellNotifyIconRoutine = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW data);
ShellNotifyIconRoutine GetTrayRoutine();
// Gives the routine it replaced; null restores the system's.
ShellNotifyIconRoutine SetTrayRoutine(ShellNotifyIconRoutine routine);
BOOL CallTray(DWORD message, NOTIFYICONDATAW* data);

// The fields FillNotifyIconData writes; each only when given. Texts are cut so that their
// NUL still fits the field.
struct NotifyIconFields {
    std::optional<HWND> hwnd = std::nullopt;
    std::optional<UINT> id = std::nullopt;
    std::optional<UINT> flags = std::nullopt;
    std::optional<UINT> callbackMessage = std::nullopt;
    std::optional<HICON> icon = std::nullopt;
    std::optional<std::u16string_view> tip = std::nullopt;
    std::optional<DWORD> state = std::nullopt;
    std::optional<DWORD> stateMask = std::nullopt;
    std::optional<std::u16string_view> info = std::nullopt;
    std::optional<UINT> timeout = std::nullopt;
    std::optional<std::u16string_view> infoTitle = std::nullopt;
    std::optional<DWORD> infoFlags = std::nullopt;
};
// cbSize is always the system's size of the structure. A null block does nothing.
void FillNotifyIconData(NOTIFYICONDATAW* data, const NotifyIconFields& fields);

class FormState : public ControlState {
public:
    // WindowObjectInit, ControlInit and FormBaseInit: a new state with a count of 1.
    static FormState* Create();

    LRESULT MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           BOOL* handled) override;
    void DestroyRoutine() override;

    void FormCleanup();
    // 1 when the id was IDOK or IDCANCEL.
    int HandleOkCancelCommand(int id);
    void RestoreOwnerWindow(HWND hwnd);
    // 1 when a layout object set the minimum size.
    int ApplyLayoutMinSize(HWND hwnd, MINMAXINFO* info);
    NOTIFYICONDATAW* TrayBlock() const;
    // The tray call with the form's block; false without one. It keeps track of whether the
    // shell has the icon, which takes an add before any modify: an add that succeeded gives
    // it the icon; a failed modify shows it has none, and any delete takes it away.
    bool NotifyTray(DWORD operation);
    bool TrayIconShown() const { return trayIconShown_; }
    // The window that keeps the form off the taskbar; closed when the form's window goes.
    void SetHiddenOwner(HWND owner) { hiddenOwner_ = owner; }

protected:
    FormState() = default;

private:
    LRESULT CommandMessage(HWND hwnd, WPARAM wParam, LPARAM lParam, BOOL* handled);
    void TrayCallback(HWND hwnd, LPARAM lParam);
    void AddTrayIconAgain();
    void CloseHiddenOwner();

    HWND hiddenOwner_ = nullptr;
    bool trayIconShown_ = false;
};
