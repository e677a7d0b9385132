// The framework's picture control: a "Static" child that paints a background colour and
// image and plays the frames of an animated image, by a window timer or by a thread.
#pragma once

#include "core/ByteArray.h"
#include "graphics/GdiplusFlat.h"
#include "window/ChildWindow.h"
#include "window/PictureBoxState.h"

#include <windows.h>

#include <optional>
#include <string_view>

class Image;

// Automatic control ids: -1, -2, -3 ... from one process-wide counter.
int NextAutoControlId();

// What PictureBox::Create takes besides the parent and the title; empty fields take the
// defaults (0, 0), 120 x 120 and NextAutoControlId.
struct PictureBoxCreateArgs {
    std::optional<POINT> position;
    std::optional<SizeRecord> size;
    std::optional<int> id;
    DWORD style = 0;
    DWORD exStyle = 0;
};

class PictureBox : public ChildWindow {
public:
    // WindowObjectInit, ControlInit, ChildWindowInit and PictureBoxInit.
    PictureBox();

    bool Create(WindowRef parent, const ByteArray& title = {}, const PictureBoxCreateArgs& args = {});
    // The title in code page 936.
    bool CreateA(WindowRef parent, std::string_view title = {}, const PictureBoxCreateArgs& args = {});
    int CreateFromXml(WindowRef parent, std::string_view xml);  // in xml/XmlControlLoader.cpp: 1 when built

    // Given: the image becomes the background (shared, not copied) and its animation starts;
    // the result shows the background image either way.
    Image BackImage(const Image* image = nullptr);
    // Given: the bytes are loaded as the background and the result is empty; a load that
    // fails leaves an empty image, which draws and plays nothing. Not given: the background
    // image's bytes in its own format, empty without one.
    ByteArray BackImageBytes(const ByteArray* bytes = nullptr);
    // The frame count of an animated image that now plays; 1 for anything that does not.
    int StartGifTimer(gdip::GpImage* image);
    int StartGifThread(gdip::GpImage* image);
    int ShowImageType(std::optional<int> layout = std::nullopt);
    COLORREF BackColor(std::optional<COLORREF> colour = std::nullopt);
    // Given: the timer animation paused or resumed, and the result is true.
    bool PlayGif(std::optional<bool> play = std::nullopt);

private:
    // Null when the object holds the state of another kind of window.
    PictureBoxState* State() const;
};
