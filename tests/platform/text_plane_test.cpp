#include "platform/machine/text_plane.h"

#include <gtest/gtest.h>

namespace perudan::machine {
namespace {

TEST(TextPlaneTest, RowDecodesByCellKind) {
  Machine m;
  EXPECT_EQ(text_row_utf8(m, 0), "");
  const TextCell cells[] = {
      {'A', TextAttribute::kNormal, CellKind::kSingle},
      {0x82, TextAttribute::kHighlight, CellKind::kLead},
      {0xA0, TextAttribute::kHighlight, CellKind::kTrail},
      {0x07, TextAttribute::kNormal, CellKind::kSingle},   // control byte
      {0x82, TextAttribute::kNormal, CellKind::kLead},     // lead without its trail
      {'B', TextAttribute::kNormal, CellKind::kSingle},
      {0xA2, TextAttribute::kNormal, CellKind::kTrail},    // trail without its lead
      {0xB1, TextAttribute::kNormal, CellKind::kSingle},   // half-width ｱ
      {0x82, TextAttribute::kNormal, CellKind::kSingle},   // a lead byte on its own
      {'C', TextAttribute::kNormal, CellKind::kSingle},
      {' ', TextAttribute::kNormal, CellKind::kSingle},
  };
  for (int i = 0; i < static_cast<int>(std::size(cells)); ++i) m.set_cell(3, 69 + i, cells[i]);
  EXPECT_EQ(text_row_utf8(m, 3), std::string(69, ' ') + "Aあ  B ｱ C");
}

}  // namespace
}  // namespace perudan::machine
