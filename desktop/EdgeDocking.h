// Showing and hiding the panel on the user's requests, and edge docking: a panel on an edge of
// its monitor slides out through that edge when it hides and back in when it shows. The slide
// is drawn by EdgeHideWindow, a colour-keyed window that carries a snapshot of the page while
// the real panel is hidden; EdgeAnimating keeps a second slide from starting meanwhile.
#pragma once

#include <optional>

// Shows (flag 1) or hides (flag 0) the panel at once, or toggles it (no flag): window command
// 1001.
void ShowOrHidePanel(std::optional<int> flag = std::nullopt);
void HidePanel();
// Show only, or toggle. A panel that another window covers comes to the front instead of
// hiding.
void TogglePanel(bool showOnly = false);
// A visible, ordinary, parentless window above the panel overlaps or touches it.
bool IsPanelCovered();
bool IsPanelAtScreenEdge();
// The slide window and its two pictures, made the first time only.
void CreateEdgeHideWindow();
void HidePanelAnimated();
void ShowPanelAnimated();
