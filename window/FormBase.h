// A top-level framework window: BaseWindow with the operations only forms need. The form
// classes install their own layer through the protected constructor.
#pragma once

#include "window/BaseWindow.h"

class FormBase : public BaseWindow {
public:
    // Form event handlers, called by the form layer.
    void SetOnCreate(WindowHandler handler);
    // A non-zero result cancels the close.
    void SetOnClose(WindowHandler handler);
    void SetOnMenuItemClick(CommandHandler handler);
    void SetOnDestory(WindowHandler handler);
    void SetOnMove(PairHandler handler);
    void SetOnSize(PairHandler handler);
    void SetOnActivate(WindowHandler handler);
    void SetOnUnActivate(WindowHandler handler);
    void SetOnFirstActivate(WindowHandler handler);
    void SetOnShow(WindowHandler handler);
    void SetOnHide(WindowHandler handler);
    void SetOnNotifIcon(CommandHandler handler);
    void SetOnInitMenuPopup(MenuPopupHandler handler);
    void SetOnMenuSelect(MenuSelectHandler handler);
    // A non-zero result cancels the close.
    void SetOnUserClose(WindowHandler handler);

protected:
    explicit FormBase(WindowState* inner) : BaseWindow(inner) {}
};
