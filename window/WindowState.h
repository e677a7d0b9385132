// The state every holder of one framework window shares: an InnerObject whose data is the
// window's property table (text names, integer values). Its message-handler layers are
// virtual: each layer treats its own messages and passes the rest to the layer below, the
// most derived layer first. Slots 3 (message handler), 4 (reflected notifications) and 5
// (destroy) call these virtuals, so the state also answers CallSlot like any InnerObject.
#pragma once

#include "core/InnerObject.h"
#include "core/PropertyTable.h"
#include "window/EventProperty.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

class WindowState : public InnerObject {
public:
    static constexpr std::size_t kMessageSlot = 3;
    static constexpr std::size_t kReflectSlot = 4;
    static constexpr std::size_t kDestroySlot = 5;

    PropertyTable& Properties() const { return *static_cast<PropertyTable*>(Data()); }
    std::intptr_t Get(std::string_view name) const { return GetProperty(this, name); }
    void Set(std::string_view name, std::intptr_t value) { SetProperty(this, name, value); }
    bool Has(std::string_view name) const { return HasProperty(this, name) != 0; }
    void Remove(std::string_view name) { RemoveProperty(this, name); }
    HWND Hwnd() const;

    template <class Handler>
    Handler GetHandler(EventProperty<Handler> event) const
    {
        return reinterpret_cast<Handler>(Get(event.name));
    }

    // Slot 3. `handled` is cleared by the base layer; when a layer sets it, its result is
    // the message's, otherwise the window procedure does the default processing.
    virtual LRESULT MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   BOOL* handled);
    // Slot 4: a notification of this window reflected from its parent. Answers 0 and leaves
    // the flag alone in every layer of the framework.
    virtual LRESULT ReflectedHandler(HWND parent, UINT message, WPARAM wParam, LPARAM lParam,
                                     BOOL* handled);
    // Slot 5: frees what the layers own; the last release runs it before the state goes.
    virtual void DestroyRoutine();

    // Restores a replaced window procedure, leaves GlobalWindowTable and clears "hWnd";
    // nothing when no window is bound.
    void DetachHandle();
    // DetachHandle, then the layout object is released.
    void UnbindWindow();
    // The layout object gets LayoutSizeMessage, then LayoutUpdateMessage.
    void ForwardSizeToLayout(int width, int height);

protected:
    // WindowObjectInit: an empty property table, the base layer, release by ReleaseWindowObject.
    WindowState();
    ~WindowState() override;

private:
    LRESULT PaintMessage(HWND hwnd, BOOL* handled);
    void ApplyWindowRegion(HWND hwnd);
    LRESULT MouseMoveMessage(HWND hwnd, LPARAM lParam, BOOL* handled);
    LRESULT DropFilesMessage(HWND hwnd, HDROP drop, BOOL* handled);
};

// Slot 2 of every window state: at a count of 0 the destroy routine runs, then the property
// table and the state are freed. Gives the count after the release.
long ReleaseWindowObject(WindowState* state);

// Bits of the modifier keys held now: 1 Ctrl, 2 Shift, 4 Alt.
int GetModifierKeys();

// Alt+letter: clicks the first visible, enabled window of `className` below `root` whose text
// has `character` as a mnemonic ("&S"; "&&" is a plain ampersand). True when one was clicked.
bool ClickMnemonicButton(HWND root, const wchar_t* className, wchar_t character);
