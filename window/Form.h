// The framework's top-level window. Creation fills in what is not given (class "kjWindow",
// position (50, 50), size 380 x 250, caption and system menu) and places the form by its
// "StartPosition"; a form kept off the taskbar gets a hidden owner window that goes with it.
// The form features (window flags, icons, background, show state, tray icon, wait cursor)
// write the properties the form layer and the background painter read.
#pragma once

#include "core/ByteArray.h"
#include "window/FormBase.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Bitmap;
class FormState;
class InnerObject;
class IconObject;
class Image;
class Menu;
class Region;

// The title of the hidden owner of a created form, and of a modal one.
inline constexpr wchar_t kCreateOwnerTitle[] = L"kjShowTaskbar";
inline constexpr wchar_t kModalOwnerTitle[] = L"ShowTaskbar";

// What the creating operations take; a field left empty takes its default, and position and
// size are written back with the values used.
struct FormCreateArgs {
    HWND owner = nullptr;
    ByteArray title;
    std::optional<POINT> position;
    std::optional<SizeRecord> size;
    std::optional<DWORD> style;
    std::optional<DWORD> exStyle;
    bool noTaskbar = false;
    ByteArray className;
};

// The same with 8-bit texts in code page 936.
struct FormCreateArgsA {
    HWND owner = nullptr;
    std::string title;
    std::optional<POINT> position;
    std::optional<SizeRecord> size;
    std::optional<DWORD> style;
    std::optional<DWORD> exStyle;
    bool noTaskbar = false;
    std::string className;
};

class Form : public FormBase {
public:
    // WindowObjectInit, ControlInit, FormBaseInit and FormInit.
    Form();

    bool Create(FormCreateArgs& args);
    bool Create();
    bool CreateA(FormCreateArgsA& args);
    // Runs the form's own loop until its window is gone; gives "DialogResult", 0 when the
    // window could not be made.
    std::intptr_t ShowModal(FormCreateArgs& args);
    std::intptr_t ShowModalA(FormCreateArgsA& args);
    // 0 without a "Controls" table or such a control; else SetInnerObject's result.
    int GetControl(std::string_view name, BaseWindow& target) const;
    // No references are taken; the count, 0 without a "Controls" table.
    int GetControlObjects(std::vector<InnerObject*>& objects) const;

    // Window flags; each gives the flag before the change.
    bool NCEverActive(std::optional<bool> value = std::nullopt);
    bool FreeMove(std::optional<bool> value = std::nullopt);
    bool EscClose(std::optional<bool> value = std::nullopt);
    // Without a value: "DialogResult". With one: SetProperty's result.
    std::intptr_t DialogResult(std::optional<std::intptr_t> value = std::nullopt);
    std::intptr_t StartPosition(std::optional<std::intptr_t> value = std::nullopt);

    // Icons: the form keeps copies of what it is given.
    void SetIcon(const IconObject& icon, bool big = false);
    // The application icon when the window has none.
    IconObject GetIcon(bool big = false) const;

    // Background.
    Image BackImage(const Image* image = nullptr);
    // Given: the image loaded from the bytes becomes the background, the result is empty.
    // Not given: the background image's bytes in its own format.
    ByteArray BackImageBytes(const ByteArray* bytes = nullptr);
    int ShowImageType(std::optional<int> layout = std::nullopt);
    COLORREF BackColor(std::optional<COLORREF> colour = std::nullopt);
    bool RoundCorners(int diameter);
    // Window shapes: on success the system owns the region, a refused one is deleted.
    bool SetRegion(const Region& region);
    // The opaque pixels become the shape and the image the background at its own size.
    bool SetRegionFromImage(Bitmap& image, std::optional<std::uint32_t> transparent = std::nullopt);

    // The accelerator object's data starts with its table handle; the form holds one
    // reference on it until it is replaced or the form object goes.
    void SetAcceleratorTable(InnerObject* accelerator);

    // Without a value: 1 minimised, 2 maximised, else 0. With 0 to 2: shown that way (1 when
    // the window was visible); 3: centred on a visible owner or on the screen (MoveWindow's
    // result); anything else hides the form.
    int ShowState(std::optional<int> state = std::nullopt);

    // The window's menu bar; the window keeps owning it, so Menu::Destroy leaves it alone.
    Menu GetMenu() const;
    // Without a menu the window has none. SetMenu's result; a live window's bar is redrawn.
    bool SetMenu(const Menu* menu = nullptr);
    bool DrawMenuBar();

    // Tray icon, uID 1, callback FormTrayCallbackMessage. A second add changes the icon.
    bool AddTrayIcon(const IconObject& icon, const ByteArray* tip = nullptr);
    bool AddTrayIconA(const IconObject& icon, const std::string* tip = nullptr);
    bool SetTrayTip(const ByteArray& tip);
    bool SetTrayTipA(const std::string& tip);
    bool SetTrayIcon(const IconObject& icon);
    bool ShowTrayBalloon(const ByteArray& text, const ByteArray* title = nullptr,
                         std::optional<DWORD> flags = std::nullopt,
                         std::optional<UINT> timeout = std::nullopt);
    bool ShowTrayBalloonA(const std::string& text, const std::string* title = nullptr,
                          std::optional<DWORD> flags = std::nullopt,
                          std::optional<UINT> timeout = std::nullopt);
    bool DeleteTrayIcon();

    // Dialog items and the wait cursor.
    bool AttachDlgItem(int id, BaseWindow& target);
    HWND GetDlgItem(int id) const;
    void BeginWaitCursor();
    void EndWaitCursor();

private:
    FormState* State() const;
    bool Flag(std::string_view name, std::optional<bool> value);
    std::intptr_t CreateWindowFor(FormCreateArgs& args, const wchar_t* ownerTitle, DWORD clipBits,
                                  HWND* hiddenOut);
    bool ModifyTray(const struct NotifyIconFields& fields);
};

// The class atom; 0 when registration fails (the class exists, for one). Null arguments
// take the defaults: ModuleInstance, FormClassProc, IDI_APPLICATION and
// CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS.
ATOM FormRegisterClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure = nullptr,
                       HICON icon = nullptr, std::optional<UINT> classStyle = std::nullopt);
LRESULT CALLBACK FormClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Writes the origin for `startPosition` into `position`; other values leave it alone.
void FormStartPosition(HWND owner, std::intptr_t startPosition, const SizeRecord& size,
                       POINT& position, bool relative);
// 1 after replacing the window's procedure, 0 when it already was that one.
int EnsureWindowProc(WindowState* state, HWND hwnd, WNDPROC procedure);
