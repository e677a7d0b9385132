// Event properties: named properties holding the program's handler routines. Each event name
// is bound to one handler signature, so a handler is stored and called back with the same type.
// Every handler gets the window handle first; what its result decides depends on the event.
#pragma once

#include <windows.h>

#include <string_view>

using PaintHandler = LRESULT (*)(HWND hwnd, HDC hdc, int left, int top, int right, int bottom);
using MouseHandler = LRESULT (*)(HWND hwnd, int x, int y, int keys);
using WindowHandler = LRESULT (*)(HWND hwnd);
using KeyHandler = LRESULT (*)(HWND hwnd, WPARAM virtualKey, int keys);
using WheelHandler = LRESULT (*)(HWND hwnd, int delta, int keys);
using CharHandler = LRESULT (*)(HWND hwnd, WPARAM code);
// `paths`: every dropped file's full path in drop order, joined by CR LF.
using DropFilesHandler = LRESULT (*)(HWND hwnd, const wchar_t* paths);
using TimerHandler = LRESULT (*)(HWND hwnd, WPARAM timerId);
// Sees every message first; setting *handled makes its result the message's and stops the rest.
using WndMsgHandler = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                  BOOL* handled);

// Form events.
using PairHandler = LRESULT (*)(HWND hwnd, int first, int second);
using CommandHandler = LRESULT (*)(HWND hwnd, int id);
using MenuPopupHandler = LRESULT (*)(HWND hwnd, HMENU menu, int position, int systemMenu);
using MenuSelectHandler = LRESULT (*)(HWND hwnd, HMENU menu, int item, UINT flags);

template <class Handler>
struct EventProperty {
    std::string_view name;
};

namespace event {
inline constexpr EventProperty<PaintHandler> OnPaint{"OnPaint"};
inline constexpr EventProperty<MouseHandler> OnLButtonDown{"OnLButtonDown"};
inline constexpr EventProperty<MouseHandler> OnLButtonUp{"OnLButtonUp"};
inline constexpr EventProperty<MouseHandler> OnLButtonDblClk{"OnLButtonDblClk"};
inline constexpr EventProperty<MouseHandler> OnRButtonDown{"OnRButtonDown"};
inline constexpr EventProperty<MouseHandler> OnRButtonUp{"OnRButtonUp"};
inline constexpr EventProperty<MouseHandler> OnMouseMove{"OnMouseMove"};
inline constexpr EventProperty<MouseHandler> OnMouseIn{"OnMouseIn"};
inline constexpr EventProperty<WindowHandler> OnMouseHover{"OnMouseHover"};
inline constexpr EventProperty<WindowHandler> OnMouseLeave{"OnMouseLeave"};
inline constexpr EventProperty<WindowHandler> OnSetFocus{"OnSetFocus"};
inline constexpr EventProperty<WindowHandler> OnKillFocus{"OnKillFocus"};
inline constexpr EventProperty<KeyHandler> OnKeyDown{"OnKeyDown"};
inline constexpr EventProperty<KeyHandler> OnKeyUp{"OnKeyUp"};
inline constexpr EventProperty<WheelHandler> OnMouseWheel{"OnMouseWheel"};
inline constexpr EventProperty<CharHandler> OnChar{"OnChar"};
inline constexpr EventProperty<DropFilesHandler> OnDropFiles{"OnDropFiles"};
inline constexpr EventProperty<TimerHandler> OnTimer{"OnTimer"};
inline constexpr EventProperty<WndMsgHandler> OnWndMsg{"OnWndMsg"};

inline constexpr EventProperty<WindowHandler> OnCreate{"OnCreate"};
inline constexpr EventProperty<WindowHandler> OnClose{"OnClose"};
inline constexpr EventProperty<CommandHandler> OnMenuItemClick{"OnMenuItemClick"};
inline constexpr EventProperty<WindowHandler> OnDestory{"OnDestory"};
inline constexpr EventProperty<PairHandler> OnMove{"OnMove"};
inline constexpr EventProperty<PairHandler> OnSize{"OnSize"};
inline constexpr EventProperty<WindowHandler> OnActivate{"OnActivate"};
inline constexpr EventProperty<WindowHandler> OnUnActivate{"OnUnActivate"};
inline constexpr EventProperty<WindowHandler> OnFirstActivate{"OnFirstActivate"};
inline constexpr EventProperty<WindowHandler> OnShow{"OnShow"};
inline constexpr EventProperty<WindowHandler> OnHide{"OnHide"};
inline constexpr EventProperty<CommandHandler> OnNotifIcon{"OnNotifIcon"};
inline constexpr EventProperty<MenuPopupHandler> OnInitMenuPopup{"OnInitMenuPopup"};
inline constexpr EventProperty<MenuSelectHandler> OnMenuSelect{"OnMenuSelect"};
inline constexpr EventProperty<WindowHandler> OnUserClose{"OnUserClose"};
}  // namespace event
