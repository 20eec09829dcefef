#include "platform/machine/text_plane.h"

#include <gtest/gtest.h>

namespace perudan::machine {
namespace {

// The row used by both tests: each kind of cell, well-formed or not.
const TextCell kCells[] = {
    {'A', TextAttribute::kNormal, CellKind::kSingle},
    {0x82, TextAttribute::kHighlight, CellKind::kLead},
    {0xA0, TextAttribute::kHighlight, CellKind::kTrail},
    {0x07, TextAttribute::kNormal, CellKind::kSingle},  // control byte
    {0x82, TextAttribute::kNormal, CellKind::kLead},    // lead without its trail
    {'B', TextAttribute::kNormal, CellKind::kSingle},
    {0xA2, TextAttribute::kNormal, CellKind::kTrail},   // trail without its lead
    {0xB1, TextAttribute::kNormal, CellKind::kSingle},  // half-width ｱ
    {0x82, TextAttribute::kNormal, CellKind::kSingle},  // a lead byte on its own
    {'C', TextAttribute::kNormal, CellKind::kSingle},
    {' ', TextAttribute::kNormal, CellKind::kSingle},
};

Machine with_cells() {
  Machine m;
  for (int i = 0; i < static_cast<int>(std::size(kCells)); ++i) m.set_cell(3, 69 + i, kCells[i]);
  return m;
}

TEST(TextPlaneTest, CellShowsAPairASingleByteOrABlank) {
  const Machine m = with_cells();
  const CellContent blank{};
  const CellContent expected[] = {
      {CellShows::kSingle, 'A'},
      {CellShows::kWideLeft, 0x82A0},
      {CellShows::kWideRight, 0x82A0},
      blank,
      blank,
      {CellShows::kSingle, 'B'},
      blank,
      {CellShows::kSingle, 0xB1},
      blank,
      {CellShows::kSingle, 'C'},
      {CellShows::kSingle, ' '},
  };
  for (int i = 0; i < static_cast<int>(std::size(expected)); ++i)
    EXPECT_EQ(cell_content(m, 3, 69 + i), expected[i]) << i;
  EXPECT_EQ(cell_content(m, 3, 0), (CellContent{CellShows::kSingle, ' '}));
}

TEST(TextPlaneTest, RowDecodesByCellKind) {
  EXPECT_EQ(text_row_utf8(Machine{}, 0), "");
  EXPECT_EQ(text_row_utf8(with_cells(), 3), std::string(69, ' ') + "Aあ  B ｱ C");
  // A DEL shows nothing, but the text keeps it as itself.
  Machine m;
  m.set_cell(0, 1, TextCell{0x7F, TextAttribute::kNormal, CellKind::kSingle});
  EXPECT_EQ(cell_content(m, 0, 1), CellContent{});
  EXPECT_EQ(text_row_utf8(m, 0), " \x7f");
}

TEST(TextPlaneTest, CellsDecodeAPairWhereItsLeftHalfLies) {
  const Machine m = with_cells();
  EXPECT_EQ(text_cells_utf8(m, 3, 69, 71), "Aあ");  // the right half past the range
  EXPECT_EQ(text_cells_utf8(m, 3, 71, 74), "  ");   // the right half first: taken with its left
  EXPECT_EQ(text_cells_utf8(m, 3, 79, 80), " ");    // blanks stay
  EXPECT_EQ(text_cells_utf8(m, 3, 5, 5), "");
}

}  // namespace
}  // namespace perudan::machine
