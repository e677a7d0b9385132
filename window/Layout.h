// What a layout object offers the framework. Its InnerObject's slot 3 takes
// (layout object, message, wParam, lParam) for the three layout messages, and its "pRect"
// property holds the address of a RECT it owns, which BaseWindow::SetLayout fills with the
// window's client rectangle before the first lay-out.
#pragma once

#include <windows.h>

class InnerObject;

inline constexpr UINT LayoutUpdateMessage = 0x401;
// wParam: new client width; lParam: new client height.
inline constexpr UINT LayoutSizeMessage = 0x402;
// Reply: minimum client width in the low 16 bits, height in the high 16 bits.
inline constexpr UINT LayoutMinSizeMessage = 0x403;

class Layout {
public:
    virtual ~Layout() = default;
    virtual InnerObject* GetInnerObject() const = 0;
    // Lays the windows out in the rectangle "pRect" points at; false when that failed.
    virtual bool LayOut() = 0;
};
