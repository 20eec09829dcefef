/*
 * Compares the glyphs sjis_glyph returns for one- and two-byte codes with rows written in hex,
 * then checks pixel reading through lit and the empty glyph given for codes without a shape.
 */
#include "platform/machine/glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace perudan::machine {
namespace {

// Takes two digits per byte, so "1824" gives 0x18 then 0x24; an odd last digit would become a byte
// of its own.
std::vector<std::uint8_t> hex_bytes(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

struct GlyphCase {
  const char* name;
  // A two-byte code has its lead byte in the high half: 0x889F is 0x88 then 0x9F.
  std::uint16_t code;
  const char* hex;  // the rows as Unifont writes them
};

// Rows copied from unifont_jp.hex; the code points are the CP932 ones.
const GlyphCase kGlyphCases[] = {
    {"space", 0x20, "00000000000000000000000000000000"},
    {"A", 0x41, "0000000018242442427E424242420000"},
    {"halfwidth katakana a", 0xB1, "00007F01090A0A080808081010202000"},
    {"kanji a (U+4E9C)", 0x889F, "00003FFE0220022002201FFC12241224122412241FFC0220022002207FFF0000"},
    {"geta mark", 0x81AC, "3FFE3FFE3FFE3FFE3FFE0000000000003FFE3FFE3FFE3FFE3FFE000000000000"},
    {"last code, IBM extension (U+9ED1)", 0xFC4B,
     "00001FFC1084149412A410841FFC00801FFC00807FFF00001444222242210000"},
    // Unifont has § only 8 wide: shifted 4 pixels right into the wide cell.
    {"narrow section sign centred", 0x8198,
     "0000000000000000" "03C00420040003C0" "0420042003C00020" "042003C000000000"},
};

TEST(SjisGlyph, RowsMatchUnifont) {
  for (const GlyphCase& c : kGlyphCases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> expected = hex_bytes(c.hex);
    const Glyph glyph = sjis_glyph(c.code);
    // At 16 rows, 32 bytes mean 2 per row and a width of 16. A mismatch ends the test here, before
    // the next line reads expected.size() bytes from rows.
    ASSERT_EQ(glyph.width, static_cast<int>(expected.size()) / kGlyphHeight * 8);
    EXPECT_EQ(std::vector<std::uint8_t>(glyph.rows, glyph.rows + expected.size()), expected);
  }
}

TEST(SjisGlyph, LitReadsPixelsLeftToRight) {
  const Glyph wide = sjis_glyph(0x889F);  // row 1 is 3FFE
  std::string row;
  // The top bit of a row is x = 0: 3FFE is 0011 1111 1111 1110, hence two dark pixels, thirteen
  // lit, one dark.
  for (int x = 0; x < 16; ++x) row += wide.lit(x, 1) ? '#' : '.';
  EXPECT_EQ(row, "..#############.");
}

TEST(SjisGlyph, NoGlyphOutsideTheRepertoire) {
  const struct {
    const char* name;
    std::uint16_t code;
  } cases[] = {
      {"control byte", 0x1F}, {"delete", 0x7F},          {"0x80", 0x80},
      {"0xA0", 0xA0},         {"0xFD", 0xFD},            {"lone lead byte", 0x81},
      {"unassigned pair", 0x8540}, {"user-defined area", 0xF040}, {"trail 0x7F", 0x817F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(sjis_glyph(c.code).empty());
  }
}

}  // namespace
}  // namespace perudan::machine
