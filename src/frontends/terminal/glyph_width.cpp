#include "frontends/terminal/glyph_width.h"

#include <array>

namespace perudan::frontends {

namespace {

struct Range {
  char32_t first, last;
};

// The East-Asian Wide and Fullwidth blocks that Shift-JIS reaches.
constexpr std::array<Range, 11> kWideRanges = {{
    {0x1100, 0x115F},  // Hangul Jamo leads
    {0x2E80, 0x303E},  // CJK radicals, symbols and punctuation
    {0x3041, 0x33FF},  // kana, CJK compatibility
    {0x3400, 0x4DBF},  // CJK extension A
    {0x4E00, 0x9FFF},  // CJK ideographs
    {0xA000, 0xA4CF},  // Yi
    {0xAC00, 0xD7A3},  // Hangul syllables
    {0xF900, 0xFAFF},  // CJK compatibility ideographs
    {0xFE30, 0xFE4F},  // CJK compatibility forms
    {0xFF01, 0xFF60},  // fullwidth forms
    {0xFFE0, 0xFFE6},  // fullwidth signs
}};

constexpr bool in(Range r, char32_t code) { return code >= r.first && code <= r.last; }

}  // namespace

GlyphWidth glyph_width(char32_t code) {
  if (in({0x20, 0x7E}, code)) return GlyphWidth::kNarrow;
  if (in({0xFF61, 0xFF9F}, code)) return GlyphWidth::kNarrow;  // half-width katakana
  if (code == 0x2590 || in({0x2596, 0x259F}, code)) return GlyphWidth::kNarrow;  // right half, quadrants
  for (const Range& r : kWideRanges)
    if (in(r, code)) return GlyphWidth::kWide;
  return GlyphWidth::kUncertain;
}

}  // namespace perudan::frontends
