/*
 * Builds the parameters of one protocol command for each input event and sends nothing itself; the
 * caller does that, and an empty result means there is nothing to send. Mouse and wheel events
 * take Ctrl and Shift from the message's flags, while keys and characters read them from the
 * keyboard state. Two things last between calls, both in the view: the click count that a press
 * leaves for its release, and the first half of a surrogate pair. Events must therefore be passed
 * in the order they happened.
 */
#include "engine/chromium/InputEvents.h"

#include "core/TextConvert.h"
#include "engine/chromium/Browser.h"

#include <windows.h>

namespace rig {

namespace {

// The protocol's modifier bits.
constexpr int kAlt = 1;
constexpr int kControl = 2;
// The bit between, 4, is the protocol's Meta key, which is not reported here.
constexpr int kShift = 8;

bool Down(int virtualKey)
{
    // The high bit, which makes the result negative, means the key is down. The low bit is the
    // toggle state, so a test for nonzero would take a latched Caps Lock for a held key.
    return GetKeyState(virtualKey) < 0;
}

int KeyModifiers()
{
    return (Down(VK_MENU) ? kAlt : 0) | (Down(VK_CONTROL) ? kControl : 0) |
        (Down(VK_SHIFT) ? kShift : 0);
}

int MouseModifiers(unsigned flags)
{
    // Window mouse messages have no flag for Alt, so it alone is read from the keyboard.
    return (Down(VK_MENU) ? kAlt : 0) | (flags & MK_CONTROL ? kControl : 0) |
        (flags & MK_SHIFT ? kShift : 0);
}

int Buttons(unsigned flags)
{
    // The flags cannot be passed through as they are: MK_MBUTTON is 0x10 where the protocol wants
    // 4. Left and middle together, 0x11, become 5.
    return (flags & MK_LBUTTON ? 1 : 0) | (flags & MK_RBUTTON ? 2 : 0) |
        (flags & MK_MBUTTON ? 4 : 0);
}

// The browser takes pointer positions in the page's pixels, which the zoom scales to the
// client's.
void SetPosition(ProtocolMessage& command, const EngineView& view, int x, int y)
{
    command.SetNumber("params.x", x / view.zoom).SetNumber("params.y", y / view.zoom);
}

std::string KeyName(unsigned virtualKey)
{
    static const std::pair<unsigned, const char*> named[] = {
        {VK_BACK, "Backspace"},
        {VK_TAB, "Tab"},
        {VK_RETURN, "Enter"},
        {VK_SHIFT, "Shift"},
        {VK_CONTROL, "Control"},
        {VK_MENU, "Alt"},
        {VK_PAUSE, "Pause"},
        {VK_CAPITAL, "CapsLock"},
        {VK_ESCAPE, "Escape"},
        {VK_SPACE, " "},
        {VK_PRIOR, "PageUp"},
        {VK_NEXT, "PageDown"},
        {VK_END, "End"},
        {VK_HOME, "Home"},
        {VK_LEFT, "ArrowLeft"},
        {VK_UP, "ArrowUp"},
        {VK_RIGHT, "ArrowRight"},
        {VK_DOWN, "ArrowDown"},
        {VK_INSERT, "Insert"},
        {VK_DELETE, "Delete"},
    };
    for (const auto& [key, name] : named) {
        if (key == virtualKey)
            return name;
    }
    // VK_F1 is 0x70, so 0x74 gives 0x74 - 0x70 + 1 = 5, "F5".
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return "F" + std::to_string(virtualKey - VK_F1 + 1);
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z')) {
        const char letter = static_cast<char>(virtualKey);
        // Digits keep their code, and letters turn small unless Shift is down: 'A' is 65, and 65 -
        // 65 + 97 is 'a'. Typed text does not come from here but from CharCommand.
        return std::string(1, Down(VK_SHIFT) || letter <= '9' ? letter : letter - 'A' + 'a');
    }
    return "Unidentified";
}

}  // namespace

std::optional<ProtocolMessage> MouseCommand(
    EngineView& view, unsigned message, int x, int y, unsigned flags)
{
    static const char* const buttons[] = {"left", "right", "middle"};
    ProtocolMessage command;
    // Handled before the range check, which would reject its code. The position is fixed, so x and
    // y are ignored and no zoom applies.
    if (message == WM_MOUSELEAVE) {
        command.SetText("params.type", "mouseMoved").SetNumber("params.x", -1).SetNumber("params.y", -1);
        return command;
    }
    if (message < WM_MOUSEMOVE || message > WM_MBUTTONDBLCLK)
        return std::nullopt;
    SetPosition(command, view, x, y);
    command.SetNumber("params.modifiers", MouseModifiers(flags))
        .SetNumber("params.buttons", Buttons(flags));
    if (message == WM_MOUSEMOVE) {
        command.SetText("params.type", "mouseMoved");
        return command;
    }
    // The codes run in threes by button from 0x201. WM_RBUTTONUP, 0x205, is 4 past the start: 4 %
    // 3 = 1 is a release and 4 / 3 = 1 the right button. A move has to be gone by now, since 0x200
    // would wrap around in the unsigned subtraction.
    const unsigned step = (message - WM_LBUTTONDOWN) % 3;  // down, up, double click
    // A release keeps the count of its press. Windows sends the double click in place of the
    // second press, so the four events of one carry 1, 1, 2, 2.
    if (step != 1)
        view.clickCount = step == 2 ? 2 : 1;
    command.SetText("params.type", step == 1 ? "mouseReleased" : "mousePressed")
        .SetText("params.button", buttons[(message - WM_LBUTTONDOWN) / 3])
        .SetNumber("params.clickCount", view.clickCount);
    return command;
}

// The sign flips because the page scrolls down for a positive deltaY: a delta of 120 gives -100,
// and 30 gives -25. The 100.0 keeps the division from dropping fractions.
ProtocolMessage WheelCommand(const EngineView& view, int x, int y, int delta, unsigned flags)
{
    ProtocolMessage command;
    SetPosition(command, view, x, y);
    // One notch of 120 scrolls 100 pixels, as the browser does on Windows.
    command.SetText("params.type", "mouseWheel")
        .SetNumber("params.deltaX", 0)
        .SetNumber("params.deltaY", -delta * 100.0 / WHEEL_DELTA)
        .SetNumber("params.modifiers", MouseModifiers(flags));
    return command;
}

// Carries no text, so the press types nothing by itself; the character follows through
// CharCommand.
ProtocolMessage KeyCommand(const char* type, unsigned virtualKey, unsigned flags)
{
    ProtocolMessage command;
    command.SetText("params.type", type)
        .SetNumber("params.windowsVirtualKeyCode", virtualKey)
        .SetNumber("params.nativeVirtualKeyCode", virtualKey)
        .SetText("params.key", KeyName(virtualKey))
        .SetBool("params.autoRepeat", (flags & 0x4000) != 0)
        .SetNumber("params.modifiers", KeyModifiers());
    return command;
}

std::optional<ProtocolMessage> CharCommand(EngineView& view, unsigned unit)
{
    std::u16string text;
    // U+1F600 comes as 0xD83D, kept here with nothing sent, and then 0xDE00, which is joined to it
    // below and sent as one character.
    if (IS_HIGH_SURROGATE(unit)) {
        view.highSurrogate = static_cast<wchar_t>(unit);
        return std::nullopt;
    }
    if (IS_LOW_SURROGATE(unit) && view.highSurrogate)
        text += static_cast<char16_t>(view.highSurrogate);
    // Cleared for every other unit too, so a half left over before an ordinary character cannot
    // join a later one.
    view.highSurrogate = 0;
    text += static_cast<char16_t>(unit);
    const std::string utf8 = codepage::FromUtf16(text, codepage::kUtf8);
    ProtocolMessage command;
    command.SetText("params.type", "char")
        .SetText("params.text", utf8)
        .SetText("params.unmodifiedText", utf8)
        .SetNumber("params.modifiers", KeyModifiers());
    return command;
}

}  // namespace rig
