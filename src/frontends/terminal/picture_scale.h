// The screen image resampled to the picture's pixels. A picture pixel
// covers a span of screen pixels (at least one); it takes the commonest
// colour other than black among them, black only if all are black, so a
// one-pixel line, a ball or a stroke of a glyph never vanishes when the
// picture is smaller than the screen. Each picture pixel depends only on
// its own span, so any part of the picture can be computed alone.
#pragma once

#include "frontends/terminal/picture_layout.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

// The screen pixels [*first, *last) along one axis that picture pixel
// `index` of `picture_size` covers on a screen of `screen_size`.
void screen_span(int index, int picture_size, int screen_size, int* first, int* last);

machine::Rgb picture_pixel(const machine::Image& screen, const PictureLayout& layout, int x, int y);

}  // namespace perudan::frontends
