// The bitmap glyphs of the text plane: Unifont's Japanese glyphs for every
// character Shift-JIS encodes, compiled into the binary.
#pragma once

#include <cstddef>
#include <cstdint>

namespace perudan::machine {

inline constexpr int kGlyphHeight = 16;  // rows, for both widths

struct Glyph {
  int width = 0;                       // pixels: 8, 16, or 0 for no glyph
  const std::uint8_t* rows = nullptr;  // 16 rows of width / 8 bytes, top first, high bit leftmost

  bool empty() const { return width == 0; }
  bool lit(int x, int y) const { return rows[y * (width / 8) + x / 8] >> (7 - x % 8) & 1; }
};

// code: a single byte as itself, a double-byte character as
// (lead << 8) | trail. Codes outside the repertoire, and the user-defined
// characters Unifont has no glyph for, give an empty glyph.
Glyph sjis_glyph(std::uint16_t code);

// Generated at build time (glyph_data.cpp); read them through sjis_glyph.
namespace glyph_data {
// Codes ascending; the kNarrowGlyphCount single bytes come first.
extern const std::size_t kGlyphCount;
extern const std::size_t kNarrowGlyphCount;
extern const std::uint16_t kGlyphCodes[];
// 16 bytes per narrow glyph, then 32 per wide one, in the order of the codes.
extern const std::uint8_t kGlyphBitmaps[];
}  // namespace glyph_data

}  // namespace perudan::machine
