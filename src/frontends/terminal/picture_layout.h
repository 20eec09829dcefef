// Where the screen's picture stands in a terminal that shows pixels: a
// block of whole character cells from the top left, as large as the
// terminal allows while keeping the screen's 640 x 400 shape to within a
// cell.
#pragma once

namespace perudan::frontends {

struct PictureLayout {
  int columns = 0, rows = 0;            // terminal cells covered
  int cell_width = 0, cell_height = 0;  // pixels of one terminal cell
  int width() const { return columns * cell_width; }
  int height() const { return rows * cell_height; }
  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// In a terminal of `columns` x `rows` cells of the given pixel size; with
// `spare_last_row`, the picture leaves the bottom row free (an image that
// reaches it scrolls a sixel terminal).
PictureLayout fit_picture(int columns, int rows, int cell_width, int cell_height, bool spare_last_row);

}  // namespace perudan::frontends
