// Form features: window flags, icons, background, show state, tray icon and wait cursor.
#include "window/Form.h"

#include "core/TextConvert.h"
#include "graphics/Bitmap.h"
#include "graphics/Graphics.h"
#include "graphics/IconObject.h"
#include "graphics/Image.h"
#include "graphics/Region.h"
#include "window/Menu.h"
#include "window/BackgroundPainter.h"
#include "window/FormProperties.h"
#include "window/FormState.h"

namespace {

constexpr UINT kTrayId = 1;
constexpr UINT kTrayFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
// The tray flags stay in, so a balloon call sends the icon, tip and callback stored in the block
// along with its own text.
constexpr UINT kBalloonFlags = kTrayFlags | NIF_STATE | NIF_INFO;

// The form works on copies so that its icons do not depend on how long the caller's IconObject
// lives. A null handle stays null.
HICON CopyOf(HICON icon)
{
    return icon ? CopyIcon(icon) : nullptr;
}

// For handles the form itself made with CopyIcon. Clearing the property afterwards keeps
// FormCleanup from destroying the same icon again.
void DestroyIconProperty(BaseWindow& window, std::string_view name)
{
    if (const std::intptr_t icon = window.GetProperty(name))
        DestroyIcon(reinterpret_cast<HICON>(icon));
    window.SetProperty(name, 0);
}

// An omitted text becomes an empty one, which still overwrites the field in the tray block;
// leaving the field out would keep the old text there.
std::u16string_view OrEmpty(const ByteArray* text)
{
    return text ? WideView(*text) : std::u16string_view{};
}

// SetWindowRgn takes the region on success; a refused one is still ours to delete.
bool ApplyWindowShape(HWND hwnd, HRGN shape)
{
    if (!shape)
        return false;
    if (SetWindowRgn(hwnd, shape, TRUE))
        return true;
    DeleteObject(shape);
    return false;
}

}  // namespace

// Reads before it writes, so the result is the former state even when a new one is given. Any
// non-zero property counts as set, while writing stores exactly 1 or 0.
bool Form::Flag(std::string_view name, std::optional<bool> value)
{
    const bool previous = GetProperty(name) != 0;
    if (value)
        SetProperty(name, *value ? 1 : 0);
    return previous;
}

bool Form::NCEverActive(std::optional<bool> value)
{
    return Flag(prop::NCEverActive, value);
}

bool Form::FreeMove(std::optional<bool> value)
{
    return Flag(prop::FreeMove, value);
}

bool Form::EscClose(std::optional<bool> value)
{
    return Flag(prop::EscClose, value);
}

std::intptr_t Form::DialogResult(std::optional<std::intptr_t> value)
{
    if (!value)
        return GetProperty(prop::DialogResult);
    return SetProperty(prop::DialogResult, *value);
}

std::intptr_t Form::StartPosition(std::optional<std::intptr_t> value)
{
    const std::intptr_t previous = GetProperty(prop::StartPosition);
    if (value)
        SetProperty(prop::StartPosition, *value);
    return previous;
}

void Form::SetIcon(const IconObject& icon, bool big)
{
    // The big and the small icon are separate properties with separate copies, so setting one
    // leaves the other alone.
    const std::string_view name = big ? prop::BigIcon : prop::SmallIcon;
    DestroyIconProperty(*this, name);
    HICON copy = CopyOf(icon.GetNative());
    SetProperty(name, reinterpret_cast<std::intptr_t>(copy));
    // WM_SETICON does not hand the icon over to the window. The copy stays the form's, to be
    // destroyed by the next SetIcon or by FormCleanup.
    SendMessageW(GetHwnd(), WM_SETICON, big ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(copy));
}

IconObject Form::GetIcon(bool big) const
{
    auto icon = reinterpret_cast<HICON>(
        SendMessageW(GetHwnd(), WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
    if (!icon)
        icon = LoadIconW(nullptr, IDI_APPLICATION);
    IconObject result;
    // The handle from WM_GETICON still belongs to the window and the application icon is shared,
    // so the caller gets a separate copy.
    result.SetNative(CopyIcon(icon));
    return result;
}

Image Form::BackImage(const Image* image)
{
    if (image) {
        HoldBackImage(*this, image->GetInnerObject());
        Invalidate(true);
    }
    return ShareBackImage(*this);
}

ByteArray Form::BackImageBytes(const ByteArray* bytes)
{
    // Serves only the loading branch; without bytes the result comes from the background the form
    // already holds.
    Image image;
    if (bytes) {
        // A load that failed leaves no background rather than an empty image.
        HoldBackImage(*this, image.LoadFromBytes(*bytes) ? image.GetInnerObject() : nullptr);
        Invalidate(true);
        return {};
    }
    return ShareBackImage(*this).SaveToBytes();
}

int Form::ShowImageType(std::optional<int> layout)
{
    return BackgroundLayout(*this, layout);
}

COLORREF Form::BackColor(std::optional<COLORREF> colour)
{
    return BackgroundColour(*this, colour);
}

bool Form::RoundCorners(int diameter)
{
    RECT window{};
    GetWindowRect(GetHwnd(), &window);
    // A window region is measured from the window's own top left corner, so the screen rectangle
    // is reduced to its size. A window from (100, 100) to (500, 400) gives a region from (0, 0) to
    // (400, 300).
    return ApplyWindowShape(GetHwnd(),
                            CreateRoundRectRgn(0, 0, window.right - window.left,
                                               window.bottom - window.top, diameter, diameter));
}

bool Form::SetRegion(const Region& region)
{
    HRGN shape = nullptr;
    {
        // No drawing surface: the region's own coordinates are device units.
        const Graphics graphics;
        shape = region.GetHRgn(graphics);
    }
    return ApplyWindowShape(GetHwnd(), shape);
}

// Without a shape nothing changes. Once there is one, the background is replaced even if the
// window refuses the shape, so a false result does not mean that the form is as it was.
bool Form::SetRegionFromImage(Bitmap& image, std::optional<std::uint32_t> transparent)
{
    HRGN shape = RegionFromImage(image, transparent);
    if (!shape)
        return false;
    const bool applied = ApplyWindowShape(GetHwnd(), shape);
    BackImage(&image);
    // Any scaling would shift the picture against the outline, which was taken from the image
    // pixel for pixel.
    ShowImageType(image_layout::kOwnSize);
    return applied;
}

void Form::SetAcceleratorTable(InnerObject* accelerator)
{
    if (auto* previous = reinterpret_cast<InnerObject*>(GetProperty(prop::pAccelTable)))
        ReleaseObject(previous);
    // The form's own reference keeps the table usable for as long as the property points to it;
    // DestroyRoutine gives it up, not FormCleanup.
    if (accelerator)
        AddRefObject(accelerator);
    SetProperty(prop::pAccelTable, reinterpret_cast<std::intptr_t>(accelerator));
}

int Form::ShowState(std::optional<int> state)
{
    const HWND hwnd = GetHwnd();
    if (!state) {
        // Asked first, so a minimised window gives 1 whatever state it will be restored to.
        if (IsIconic(hwnd))
            return 1;
        return IsZoomed(hwnd) ? 2 : 0;
    }
    switch (*state) {
    case 0: return ShowWindow(hwnd, SW_SHOWNORMAL) != 0;
    case 1: return ShowWindow(hwnd, SW_MINIMIZE) != 0;
    case 2: return ShowWindow(hwnd, SW_SHOWMAXIMIZED) != 0;
    case 3: break;
    default: return ShowWindow(hwnd, SW_HIDE) != 0;
    }
    RECT window{};
    GetWindowRect(hwnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // For a top-level window this value is its owner, not a parent.
    const auto owner = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, GWLP_HWNDPARENT));
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // The visibility test matters for forms kept off the taskbar: their owner is a hidden helper
    // window, and centring on that would put the form in a meaningless place. Such forms are
    // centred on the primary screen.
    if (IsWindow(owner) && IsWindowVisible(owner)) {
        RECT area{};
        GetWindowRect(owner, &area);
        // With an owner from 100 to 900 and a form 400 wide, x is 100 + (800 - 400) / 2 = 300. A
        // form wider than its owner sticks out equally on both sides.
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    }
    return MoveWindow(hwnd, x, y, width, height, TRUE) != 0;
}

Menu Form::GetMenu() const
{
    Menu menu;
    menu.Borrow(::GetMenu(GetHwnd()));
    return menu;
}

bool Form::SetMenu(const Menu* menu)
{
    const bool set = ::SetMenu(GetHwnd(), menu ? menu->GetHandle() : nullptr) != 0;
    if (IsAlive())
        DrawMenuBar();
    return set;
}

bool Form::DrawMenuBar()
{
    return ::DrawMenuBar(GetHwnd()) != 0;
}

bool Form::AddTrayIcon(const IconObject& icon, const ByteArray* tip)
{
    const HICON handle = icon.GetNative();
    // An icon object without a handle removes the tray icon, and the result is then that of the
    // removal.
    if (!handle)
        return DeleteTrayIcon();
    // The shell broadcasts this message when the taskbar is created anew. Its number is known only
    // at run time, so it is kept for FormState::MessageHandler to compare with and to put the icon
    // back.
    if (GetProperty(prop::TaskbarCreatedMsg) == 0)
        SetProperty(prop::TaskbarCreatedMsg, RegisterWindowMessageW(L"TaskbarCreated"));
    // The old copy goes only once the tray shows the new one.
    const std::intptr_t old = GetProperty(prop::NotifyIcon);
    HICON copy = CopyIcon(handle);
    SetProperty(prop::NotifyIcon, reinterpret_cast<std::intptr_t>(copy));
    NOTIFYICONDATAW* block = State()->TrayBlock();
    // A form has one tray icon: an add while the shell has it changes the one it has.
    const DWORD operation = State()->TrayIconShown() ? NIM_MODIFY : NIM_ADD;
    // Allocated on the first add and reused by later ones; FormCleanup deletes it. It starts
    // zeroed, so fields that are never filled in hold 0.
    if (!block) {
        block = new NOTIFYICONDATAW{};
        SetProperty(prop::NotifyiconData, reinterpret_cast<std::intptr_t>(block));
    }
    FillNotifyIconData(block, {.hwnd = GetHwnd(),
                               .id = kTrayId,
                               .flags = kTrayFlags,
                               .callbackMessage = FormTrayCallbackMessage,
                               .icon = copy,
                               .tip = OrEmpty(tip)});
    // If the shell refuses, the block and the icon copy stay in place and the next add tries
    // NIM_ADD again.
    const bool shown = State()->NotifyTray(operation);
    if (old)
        DestroyIcon(reinterpret_cast<HICON>(old));
    return shown;
}

bool Form::AddTrayIconA(const IconObject& icon, const std::string* tip)
{
    const ByteArray wide = TextToWide(tip ? *tip : std::string());
    return AddTrayIcon(icon, &wide);
}

// Changes just the given fields of the block and sends the whole block. It fails without a block,
// that is, before the first AddTrayIcon of this window.
bool Form::ModifyTray(const NotifyIconFields& fields)
{
    NOTIFYICONDATAW* block = State()->TrayBlock();
    if (!block)
        return false;
    FillNotifyIconData(block, fields);
    return State()->NotifyTray(NIM_MODIFY);
}

bool Form::SetTrayTip(const ByteArray& tip)
{
    return ModifyTray({.flags = kTrayFlags, .tip = WideView(tip)});
}

bool Form::SetTrayTipA(const std::string& tip)
{
    return SetTrayTip(TextToWide(tip));
}

bool Form::SetTrayIcon(const IconObject& icon)
{
    // Checked before the icon is copied: without a block no copy is made and the property stays as
    // it is.
    if (!State()->TrayBlock())
        return false;
    // The old copy goes only once the tray shows the new one.
    const std::intptr_t old = GetProperty(prop::NotifyIcon);
    HICON copy = CopyOf(icon.GetNative());
    SetProperty(prop::NotifyIcon, reinterpret_cast<std::intptr_t>(copy));
    const bool modified = ModifyTray({.flags = kTrayFlags, .icon = copy});
    if (old)
        DestroyIcon(reinterpret_cast<HICON>(old));
    return modified;
}

// The texts are cut to the size of the block's fields by CopyField. An omitted title removes the
// one left from an earlier balloon.
bool Form::ShowTrayBalloon(const ByteArray& text, const ByteArray* title, std::optional<DWORD> flags,
                           std::optional<UINT> timeout)
{
    return ModifyTray({.flags = kBalloonFlags,
                       .info = WideView(text),
                       .timeout = timeout.value_or(10000),
                       .infoTitle = OrEmpty(title),
                       .infoFlags = flags.value_or(NIIF_INFO)});
}

bool Form::ShowTrayBalloonA(const std::string& text, const std::string* title,
                            std::optional<DWORD> flags, std::optional<UINT> timeout)
{
    const ByteArray wideTitle = TextToWide(title ? *title : std::string());
    // Omitted flags and timeout are passed on as 0, so the defaults of the wide version, NIIF_INFO
    // and 10000, do not apply here.
    return ShowTrayBalloon(TextToWide(text), &wideTitle, flags.value_or(0), timeout.value_or(0));
}

bool Form::DeleteTrayIcon()
{
    // The block remains, so a later AddTrayIcon fills it again and uses NIM_ADD. Without a block
    // the result is false.
    return State()->NotifyTray(NIM_DELETE);
}

bool Form::AttachDlgItem(int id, BaseWindow& target)
{
    // The global function is named explicitly because the member of the same name would hide it.
    const HWND item = ::GetDlgItem(GetHwnd(), id);
    if (!item)
        return false;
    target.AttachWindow(item);
    return true;
}

HWND Form::GetDlgItem(int id) const
{
    return ::GetDlgItem(GetHwnd(), id);
}

void Form::BeginWaitCursor()
{
    // This cursor lasts only until the next WM_SETCURSOR; the property makes FormState answer that
    // message with the wait cursor again.
    const HCURSOR previous = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Non-zero while the wait cursor is on, even when no cursor was set before.
    SetProperty(prop::WaitCursor, previous ? reinterpret_cast<std::intptr_t>(previous) : 1);
}

void Form::EndWaitCursor()
{
    // No cursor is set here. The next WM_SETCURSOR finds the property cleared and takes the normal
    // path, which picks the cursor for the place under the mouse.
    SetProperty(prop::WaitCursor, 0);
}
