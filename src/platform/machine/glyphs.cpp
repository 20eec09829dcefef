/*
 * Finds a character by binary search over the ascending codes; its index there also locates its
 * bitmap.
 */
#include "platform/machine/glyphs.h"

#include <algorithm>

namespace perudan::machine {

Glyph sjis_glyph(std::uint16_t code) {
  using namespace glyph_data;
  const std::uint16_t* end = kGlyphCodes + kGlyphCount;
  const std::uint16_t* found = std::lower_bound(kGlyphCodes, end, code);
  if (found == end || *found != code) return {};
  const auto index = static_cast<std::size_t>(found - kGlyphCodes);
  if (index < kNarrowGlyphCount) return {8, kGlyphBitmaps + index * kGlyphHeight};
  // Wide glyphs follow all the narrow ones at 32 bytes each, so the index restarts from the first
  // wide code.
  return {16, kGlyphBitmaps + kNarrowGlyphCount * kGlyphHeight + (index - kNarrowGlyphCount) * 2 * kGlyphHeight};
}

}  // namespace perudan::machine
