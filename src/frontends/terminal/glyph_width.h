// How many columns a terminal gives a character. East-Asian "ambiguous"
// characters (arrows, Greek, most block elements) take one column in some
// terminals and two in others, so the writer re-positions after them.
#pragma once

namespace perudan::frontends {

enum class GlyphWidth { kNarrow, kWide, kUncertain };

GlyphWidth glyph_width(char32_t code);

}  // namespace perudan::frontends
