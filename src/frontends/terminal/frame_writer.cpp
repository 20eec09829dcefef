#include "frontends/terminal/frame_writer.h"

#include <array>
#include <cassert>
#include <string_view>

#include "frontends/terminal/glyph_width.h"
#include "platform/machine/palette.h"
#include "platform/machine/utf8.h"

namespace perudan::frontends {

namespace {

using machine::kTextColumns;
using machine::kTextRows;

// Palette index (bit 0 blue, bit 1 green, bit 2 red) to the terminal's
// colour number (bit 0 red, bit 1 green, bit 2 blue).
constexpr int ansi_colour(int index) { return ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2); }

// The corners of the xterm 6 x 6 x 6 cube: exact full-intensity colours.
constexpr std::array<int, 8> kCubeColour = {16, 21, 46, 51, 196, 201, 226, 231};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

ColourMode colour_mode_from_environment(const char* colorterm, const char* term) {
  const std::string_view ct = colorterm ? colorterm : "";
  if (ct == "truecolor" || ct == "24bit") return ColourMode::kTrueColour;
  if (term && contains(term, "256color")) return ColourMode::kIndexed256;
  return ColourMode::kBasic8;
}

std::string FrameWriter::update(const CellGrid& next) {
  std::string out;
  if (!known_) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    attributes_known_ = false;
    cursor_row_ = cursor_column_ = -1;
  }
  for (int i = 0; i < rows_ * kTextColumns; ++i) {
    // The second half of a wide character goes with its first: a pair is
    // only ever made or broken with both halves changing.
    if ((!known_ || shown_[i] != next[i]) && next[i].span != CellSpan::kWideEnd)
      draw_cell(i / kTextColumns, i % kTextColumns, next[i], out);
  }
  shown_ = next;
  known_ = true;
  return out;
}

void FrameWriter::draw_cell(int row, int column, const TerminalCell& cell, std::string& out) {
  const GlyphWidth width = glyph_width(cell.code);
  if (cell.span == CellSpan::kWideStart && width != GlyphWidth::kWide) {
    assert(column + 1 < kTextColumns && "a wide character needs two columns");
    // Shown one column wide, it must not leave its second half stale.
    move_to(row, column + 1, out);
    set_attributes(cell, out);
    out += ' ';
    cursor_column_ = -1;
  }
  move_to(row, column, out);
  set_attributes(cell, out);
  machine::append_utf8(out, cell.code);
  const int advance = width == GlyphWidth::kWide ? 2 : width == GlyphWidth::kNarrow ? 1 : 0;
  // Unsure of the width, or past the last column where the terminal is
  // about to wrap: the next cell is positioned anew.
  cursor_column_ = advance == 0 || column + advance >= kTextColumns ? -1 : column + advance;
}

void FrameWriter::move_to(int row, int column, std::string& out) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  if (cursor_row_ == row && cursor_column_ >= 0 && column > cursor_column_) {
    const int distance = column - cursor_column_;
    out += distance == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(distance) + "C";
  } else if (row == 0 && column == 0) {
    out += "\x1b[H";
  } else {
    out += "\x1b[" + std::to_string(row + 1) + (column == 0 ? "" : ";" + std::to_string(column + 1)) + "H";
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

void FrameWriter::set_attributes(const TerminalCell& cell, std::string& out) {
  // A blank shows only its background, in reverse video only its foreground.
  const bool blank = cell.code == U' ';
  const bool foreground_shows = !blank || cell.reverse;
  const bool background_shows = !blank || !cell.reverse;
  std::string parameters;
  auto add = [&parameters](const std::string& p) {
    if (!parameters.empty()) parameters += ';';
    parameters += p;
  };
  if (!attributes_known_) {
    add("0");
    foreground_ = background_ = -1;
    reverse_ = false;
    attributes_known_ = true;
  }
  if (cell.reverse != reverse_) {
    add(cell.reverse ? "7" : "27");
    reverse_ = cell.reverse;
  }
  if (foreground_shows && cell.foreground != foreground_) {
    add(colour(false, cell.foreground));
    foreground_ = cell.foreground;
  }
  if (background_shows && cell.background != background_) {
    add(colour(true, cell.background));
    background_ = cell.background;
  }
  if (!parameters.empty()) out += "\x1b[" + parameters + "m";
}

std::string FrameWriter::colour(bool background, int index) const {
  switch (mode_) {
    case ColourMode::kBasic8:
      return std::to_string((background ? 40 : 30) + ansi_colour(index));
    case ColourMode::kIndexed256:
      return (background ? "48;5;" : "38;5;") + std::to_string(kCubeColour[index]);
    case ColourMode::kTrueColour:
      break;
  }
  const machine::Rgb rgb = machine::kPalette[index];
  return (background ? "48;2;" : "38;2;") + std::to_string(rgb.r) + ";" + std::to_string(rgb.g) + ";" +
         std::to_string(rgb.b);
}

}  // namespace perudan::frontends
