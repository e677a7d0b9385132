/*
 * Registers a form's event handlers. Each setter stores its function under an event name, and
 * FormState::MessageHandler looks up the same name when the matching message arrives, so a handler
 * takes effect with the next such message.
 */
#include "window/FormBase.h"

void FormBase::SetOnCreate(WindowHandler handler)
{
    SetEventHandler(event::OnCreate, handler);
}

// Runs on WM_CLOSE, wherever that came from; SetOnUserClose's handler runs earlier, on SC_CLOSE.
void FormBase::SetOnClose(WindowHandler handler)
{
    SetEventHandler(event::OnClose, handler);
}

void FormBase::SetOnMenuItemClick(CommandHandler handler)
{
    SetEventHandler(event::OnMenuItemClick, handler);
}

// While a handler is set, WM_DESTROY ends with it and does not go on to ControlState.
void FormBase::SetOnDestory(WindowHandler handler)
{
    SetEventHandler(event::OnDestory, handler);
}

void FormBase::SetOnMove(PairHandler handler)
{
    SetEventHandler(event::OnMove, handler);
}

void FormBase::SetOnSize(PairHandler handler)
{
    SetEventHandler(event::OnSize, handler);
}

void FormBase::SetOnActivate(WindowHandler handler)
{
    SetEventHandler(event::OnActivate, handler);
}

void FormBase::SetOnUnActivate(WindowHandler handler)
{
    SetEventHandler(event::OnUnActivate, handler);
}

// Runs once per window: FormCleanup resets the mark that records it.
void FormBase::SetOnFirstActivate(WindowHandler handler)
{
    SetEventHandler(event::OnFirstActivate, handler);
}

void FormBase::SetOnShow(WindowHandler handler)
{
    SetEventHandler(event::OnShow, handler);
}

void FormBase::SetOnHide(WindowHandler handler)
{
    SetEventHandler(event::OnHide, handler);
}

void FormBase::SetOnNotifIcon(CommandHandler handler)
{
    SetEventHandler(event::OnNotifIcon, handler);
}

void FormBase::SetOnInitMenuPopup(MenuPopupHandler handler)
{
    SetEventHandler(event::OnInitMenuPopup, handler);
}

void FormBase::SetOnMenuSelect(MenuSelectHandler handler)
{
    SetEventHandler(event::OnMenuSelect, handler);
}

void FormBase::SetOnUserClose(WindowHandler handler)
{
    SetEventHandler(event::OnUserClose, handler);
}
