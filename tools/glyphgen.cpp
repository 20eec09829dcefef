// Build-time tool: turns Unifont's hex fonts into the glyph data of every
// character Shift-JIS (the CP932 repertoire) encodes, so the program needs
// no font file at run time.
//
//   perudan_glyphgen <unifont_jp.hex> <unifont.hex> <out glyph_data.cpp>
//
// Output: the sorted Shift-JIS codes (single bytes as the byte, double-byte
// characters as (lead << 8) | trail) and one array of bitmaps, 16 rows per
// glyph, 1 byte a row for the 8-wide single bytes (which sort first), 2 for
// the 16-wide double-byte characters; most significant bit leftmost.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kGlyphHeight = 16;

// Hex digits of one glyph, by code point: 32 for 8 x 16, 64 for 16 x 16.
using HexFont = std::unordered_map<char32_t, std::string>;

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "perudan_glyphgen: " << message << '\n';
  std::exit(1);
}

bool is_hex_digits(const std::string& s) {
  return s.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// Adds the glyphs of path that font does not hold yet.
void load_hex_font(const std::string& path, HexFont& font) {
  std::ifstream in(path);
  if (!in) fail("cannot read hex font " + path);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto colon = line.find(':');
    const std::string code = line.substr(0, colon);
    const std::string bits = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (code.empty() || code.size() > 6 || !is_hex_digits(code) || !is_hex_digits(bits) ||
        (bits.size() != 32 && bits.size() != 64)) {
      fail(path + ":" + std::to_string(number) + ": not a hex font line");
    }
    font.emplace(static_cast<char32_t>(std::stoul(code, nullptr, 16)), bits);
  }
  if (font.empty()) fail("hex font " + path + " holds no glyphs");
}

class Cp932Decoder {
 public:
  Cp932Decoder() : cd_(iconv_open("UTF-32LE", "CP932")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) fail("iconv cannot convert from CP932");
  }
  ~Cp932Decoder() { iconv_close(cd_); }
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;

  // The one code point the bytes decode to, if they decode to exactly one.
  std::optional<char32_t> decode(const std::string& bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    unsigned char out[16];
    char* out_ptr = reinterpret_cast<char*>(out);
    std::size_t out_left = sizeof out;
    if (iconv(cd_, &in, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
        sizeof out - out_left != 4) {
      return std::nullopt;
    }
    const char32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    return cp;
  }

 private:
  iconv_t cd_;
};

struct Generated {
  std::vector<std::uint16_t> codes;
  std::vector<std::uint8_t> bitmaps;
  int narrow_count = 0;
  int missing_count = 0;  // double-byte codes that decode but have no glyph
};

void append_rows(const std::string& bits, int out_width, std::vector<std::uint8_t>& bitmaps) {
  const int in_width = bits.size() == 32 ? 8 : 16;
  const int digits_per_row = in_width / 4;
  for (int row = 0; row < kGlyphHeight; ++row) {
    unsigned value = std::stoul(bits.substr(row * digits_per_row, digits_per_row), nullptr, 16);
    if (out_width == 16 && in_width == 8) value <<= 4;  // centred in the wide cell
    if (out_width == 16) bitmaps.push_back(static_cast<std::uint8_t>(value >> 8));
    bitmaps.push_back(static_cast<std::uint8_t>(value));
  }
}

Generated generate(const HexFont& font) {
  Generated g;
  Cp932Decoder decoder;
  auto add = [&](std::uint16_t code, const std::string& bytes, int width) {
    const auto cp = decoder.decode(bytes);
    if (!cp) return;
    const auto glyph = font.find(*cp);
    if (glyph == font.end()) {
      if (width == 16) ++g.missing_count;
      else fail("no glyph for the single byte " + std::to_string(code));
      return;
    }
    if (width == 8 && glyph->second.size() != 32) fail("wide glyph for the single byte " + std::to_string(code));
    g.codes.push_back(code);
    append_rows(glyph->second, width, g.bitmaps);
  };
  for (int b = 0x20; b <= 0xDF; ++b) {
    if (b <= 0x7E || b >= 0xA1) add(static_cast<std::uint16_t>(b), std::string(1, static_cast<char>(b)), 8);
  }
  g.narrow_count = static_cast<int>(g.codes.size());
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
      add(static_cast<std::uint16_t>(lead << 8 | trail), bytes, 16);
    }
  }
  return g;
}

std::string source_text(const Generated& g) {
  std::ostringstream out;
  out << "// Generated by perudan_glyphgen from Unifont; do not edit.\n"
         "#include \"platform/glyphs.h\"\n\n"
         "namespace perudan::platform::glyph_data {\n\n"
      << "const std::size_t kGlyphCount = " << g.codes.size() << ";\n"
      << "const std::size_t kNarrowGlyphCount = " << g.narrow_count << ";\n\n"
      << "const std::uint16_t kGlyphCodes[] = {";
  char buffer[8];
  for (std::size_t i = 0; i < g.codes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "0x%X,", g.codes[i]);
    out << (i % 16 == 0 ? "\n" : "") << buffer;
  }
  out << "\n};\n\nconst std::uint8_t kGlyphBitmaps[] = {";
  for (std::size_t i = 0; i < g.bitmaps.size(); ++i) {
    out << (i % 32 == 0 ? "\n" : "") << static_cast<int>(g.bitmaps[i]) << ',';
  }
  out << "\n};\n\n}  // namespace perudan::platform::glyph_data\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: perudan_glyphgen <unifont_jp.hex> <unifont.hex> <out glyph_data.cpp>");
  HexFont font;
  load_hex_font(argv[1], font);
  load_hex_font(argv[2], font);
  const Generated g = generate(font);
  const std::string text = source_text(g);

  const std::string out_path = argv[3];
  const std::string temp_path = out_path + ".tmp";
  {
    std::ofstream out(temp_path, std::ios::binary);
    out << text;
    if (!out.flush()) fail("cannot write " + temp_path);
  }
  if (std::rename(temp_path.c_str(), out_path.c_str()) != 0) fail("cannot write " + out_path);

  std::cout << "perudan_glyphgen: " << g.codes.size() << " glyphs; " << g.missing_count
            << " double-byte codes without a glyph\n";
  return 0;
}
