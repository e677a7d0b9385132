// Key capture for the panel page: while on, the keys pressed become hotkey text in the page's
// field of that element id. The page switches it with "cmd","keyCapture".
#pragma once

#include <string>

struct HotKeyCapture {
    int on = 0;
    std::string elementId;
};
