// Where the screen's picture stands in a terminal that shows pixels: a
// block of whole character cells from the top left, as large as the
// terminal allows while keeping the screen's 640 x 400 shape to within a
// cell, and never beyond kMaxPictureScale times the screen a side, so
// that memory and time per frame stay bounded whatever size a terminal
// reports.
#pragma once

namespace perudan::frontends {

inline constexpr int kMaxPictureScale = 4;

struct PictureLayout {
  int columns = 0, rows = 0;            // terminal cells covered
  int cell_width = 0, cell_height = 0;  // pixels of one terminal cell
  int width() const { return columns * cell_width; }
  int height() const { return rows * cell_height; }
  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// In a terminal of `columns` x `rows` cells of the given pixel size,
// leaving `spare_rows` free at the bottom: the cursor goes below an image,
// and one that ends in the bottom row scrolls the terminal.
PictureLayout fit_picture(int columns, int rows, int cell_width, int cell_height, int spare_rows);

}  // namespace perudan::frontends
