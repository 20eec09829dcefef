// Build-time tool: turns Unifont's hex fonts into the glyph data of every
// character Shift-JIS (the CP932 repertoire) encodes, so the program needs
// no font file at run time; and writes both directions of CP932 as iconv
// converts them, so the program needs no iconv at run time.
//
//   perudan_glyphgen <unifont_jp.hex> <unifont.hex> <out glyph_data.cpp> <out sjis_data.cpp>
//
// Glyph data: the sorted Shift-JIS codes (single bytes as the byte,
// double-byte characters as (lead << 8) | trail) and one array of bitmaps,
// 16 rows per glyph, 1 byte a row for the 8-wide single bytes (which sort
// first), 2 for the 16-wide double-byte characters; most significant bit
// leftmost.
//
// Shift-JIS data: every code that decodes, ascending, with its code point;
// every code point that encodes, ascending, with its code. The second is
// asked of iconv for each code point, not inverted from the first: CP932
// also takes a few characters one way (U+00A5 to 0x5C, U+301C to 0x8160,
// ...), and of two codes that decode to one character iconv picks the
// preferred one.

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
#include <utility>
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

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) fail(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // The bytes the whole input converts to, if it converts.
  std::optional<std::string> convert(const std::string& bytes) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t in_left = bytes.size();
    char out[16];
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    if (iconv(cd_, &in, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
      return std::nullopt;
    return std::string(out, sizeof out - out_left);
  }

 private:
  iconv_t cd_;
};

std::string ucs4le(char32_t cp) {
  return {static_cast<char>(cp), static_cast<char>(cp >> 8), static_cast<char>(cp >> 16), static_cast<char>(cp >> 24)};
}

class Cp932Decoder {
 public:
  // The one code point the bytes decode to, if they decode to exactly one.
  std::optional<char32_t> decode(const std::string& bytes) {
    const auto out = converter_.convert(bytes);
    if (!out || out->size() != 4) return std::nullopt;
    const auto byte = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>((*out)[i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  }

 private:
  Converter converter_{"UCS-4LE", "CP932"};
};

// Single bytes as themselves, the others as lead and trail.
std::string sjis_bytes(unsigned code) {
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(code >> 8), static_cast<char>(code)};
}

// Every lead and trail pair, ascending.
template <typename Visit>
void for_each_double_byte_code(Visit visit) {
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F) visit(lead << 8 | trail);
  }
}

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
    if (b <= 0x7E || b >= 0xA1) add(static_cast<std::uint16_t>(b), sjis_bytes(b), 8);
  }
  g.narrow_count = static_cast<int>(g.codes.size());
  for_each_double_byte_code([&](unsigned code) { add(static_cast<std::uint16_t>(code), sjis_bytes(code), 16); });
  return g;
}

// Both directions of CP932; code points are all in the Basic Multilingual
// Plane (CP932 decodes into nothing beyond it).
struct Mapping {
  std::vector<std::pair<std::uint16_t, std::uint16_t>> decoded;  // (code, code point)
  std::vector<std::pair<std::uint16_t, std::uint16_t>> encoded;  // (code point, code)
};

Mapping map_cp932() {
  Mapping m;
  Cp932Decoder decoder;
  const auto add_decoded = [&](unsigned code) {
    const auto cp = decoder.decode(sjis_bytes(code));
    if (!cp) return;
    if (*cp > 0xFFFF) fail("CP932 decodes " + std::to_string(code) + " beyond the Basic Multilingual Plane");
    m.decoded.emplace_back(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(*cp));
  };
  for (unsigned b = 0; b < 0x100; ++b) add_decoded(b);
  for_each_double_byte_code(add_decoded);

  Converter encoder("CP932", "UCS-4LE");
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp < 0xE000) continue;  // surrogates are no characters
    const auto out = encoder.convert(ucs4le(cp));
    if (!out || out->empty() || out->size() > 2) continue;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>((*out)[i]); };
    const unsigned code = out->size() == 1 ? byte(0) : byte(0) << 8 | byte(1);
    m.encoded.emplace_back(static_cast<std::uint16_t>(cp), static_cast<std::uint16_t>(code));
  }
  return m;
}

// "DECLARATION = {0x..,...};", 16 values a line.
template <class Value>
void write_hex_array(std::ostream& out, const char* declaration, std::size_t count, Value value) {
  out << declaration << " = {";
  char buffer[8];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(buffer, sizeof buffer, "0x%X,", static_cast<unsigned>(value(i)));
    out << (i % 16 == 0 ? "\n" : "") << buffer;
  }
  out << "\n};\n\n";
}

std::string glyph_source_text(const Generated& g) {
  std::ostringstream out;
  out << "// Generated by perudan_glyphgen from Unifont; do not edit.\n"
         "#include \"platform/machine/glyphs.h\"\n\n"
         "namespace perudan::machine::glyph_data {\n\n"
      << "const std::size_t kGlyphCount = " << g.codes.size() << ";\n"
      << "const std::size_t kNarrowGlyphCount = " << g.narrow_count << ";\n\n"
;
  write_hex_array(out, "const std::uint16_t kGlyphCodes[]", g.codes.size(), [&](std::size_t i) { return g.codes[i]; });
  out << "const std::uint8_t kGlyphBitmaps[] = {";
  for (std::size_t i = 0; i < g.bitmaps.size(); ++i) {
    out << (i % 32 == 0 ? "\n" : "") << static_cast<int>(g.bitmaps[i]) << ',';
  }
  out << "\n};\n\n}  // namespace perudan::machine::glyph_data\n";
  return out.str();
}

void write_column(std::ostream& out, const char* declaration,
                  const std::vector<std::pair<std::uint16_t, std::uint16_t>>& pairs, bool second) {
  write_hex_array(out, declaration, pairs.size(),
                  [&](std::size_t i) { return second ? pairs[i].second : pairs[i].first; });
}

std::string sjis_source_text(const Mapping& m) {
  std::ostringstream out;
  out << "// Generated by perudan_glyphgen from iconv's CP932; do not edit.\n"
         "#include \"platform/machine/sjis.h\"\n\n"
         "namespace perudan::machine::sjis_data {\n\n"
      << "const std::size_t kDecodedCount = " << m.decoded.size() << ";\n"
      << "const std::size_t kEncodedCount = " << m.encoded.size() << ";\n\n";
  write_column(out, "const std::uint16_t kDecodedCodes[]", m.decoded, false);
  write_column(out, "const char16_t kDecodedCodePoints[]", m.decoded, true);
  write_column(out, "const char16_t kEncodedCodePoints[]", m.encoded, false);
  write_column(out, "const std::uint16_t kEncodedCodes[]", m.encoded, true);
  out << "}  // namespace perudan::machine::sjis_data\n";
  return out.str();
}

// Through a temporary file, so that an interrupted build leaves no
// half-written source behind.
void write_file(const std::string& path, const std::string& text) {
  const std::string temp_path = path + ".tmp";
  {
    std::ofstream out(temp_path, std::ios::binary);
    out << text;
    if (!out.flush()) fail("cannot write " + temp_path);
  }
  if (std::rename(temp_path.c_str(), path.c_str()) != 0) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5)
    fail("usage: perudan_glyphgen <unifont_jp.hex> <unifont.hex> <out glyph_data.cpp> <out sjis_data.cpp>");
  HexFont font;
  load_hex_font(argv[1], font);
  load_hex_font(argv[2], font);
  const Generated g = generate(font);
  write_file(argv[3], glyph_source_text(g));
  const Mapping m = map_cp932();
  write_file(argv[4], sjis_source_text(m));

  std::cout << "perudan_glyphgen: " << g.codes.size() << " glyphs; " << g.missing_count
            << " double-byte codes without a glyph; " << m.decoded.size() << " codes decode, " << m.encoded.size()
            << " code points encode\n";
  return 0;
}
