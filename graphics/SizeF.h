// A size of two 32-bit floats, as the image classes take and answer it.
#pragma once

struct SizeF {
    float Width = 0;
    float Height = 0;
};
