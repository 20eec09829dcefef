// The screen image resampled to the picture's pixels. A picture pixel
// covers a span of screen pixels (at least one); it takes the commonest
// colour other than black among them, black only if all are black, so a
// one-pixel line, a ball or a stroke of a glyph never vanishes when the
// picture is smaller than the screen. Each picture pixel depends only on
// its own span, so any part of the picture can be computed alone.
//
// Smaller than the screen, each text cell's screen pixels are shared out
// among the picture pixels of that cell alone, and not evenly: the rows
// and columns where the glyphs have their strokes keep a picture pixel
// each as long as there are enough, and the glyphs' margins, where few
// have ink, are merged first. So strokes stay apart (a 0 does not fill up
// into an 8) down to some 5 x 11 pixels a cell, the size of xterm's
// default font.
#pragma once

#include "frontends/terminal/picture_layout.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

enum class Axis { kAcross, kDown };

// The screen pixels [*first, *last) along one axis that picture pixel
// `index` of `picture_size` covers on a screen of `screen_size`.
void screen_span(Axis axis, int index, int picture_size, int screen_size, int* first, int* last);

// The picture pixels [*first, *last) whose spans meet screen pixels
// [screen_first, screen_last).
void picture_range(Axis axis, int screen_first, int screen_last, int picture_size, int screen_size, int* first,
                   int* last);

machine::Rgb picture_pixel(const machine::Image& screen, const PictureLayout& layout, int x, int y);

}  // namespace perudan::frontends
