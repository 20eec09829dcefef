#include "platform/sjis.h"

#include <iconv.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace perudan::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Both directions of the CP932 repertoire, asked of iconv once so that no
// conversion at run time goes through it. Index: a single byte, or
// (lead << 8) | trail; a Unicode code point of the Basic Multilingual
// Plane (CP932 encodes nothing beyond it).
struct Tables {
  std::array<char32_t, 0x10000> to_unicode{};
  std::array<bool, 0x10000> decodes{};
  std::array<std::uint16_t, 0x10000> to_sjis{};
  std::array<bool, 0x10000> encodes{};
};

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "perudan: no Shift-JIS conversion: iconv cannot convert %s to %s\n", from, to);
      std::exit(1);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Bytes written for the whole input, or -1 when it does not convert.
  int convert(const void* in, std::size_t in_length, void* out, std::size_t out_capacity) {
    char* in_bytes = const_cast<char*>(static_cast<const char*>(in));
    char* out_bytes = static_cast<char*>(out);
    std::size_t out_left = out_capacity;
    if (iconv(cd_, &in_bytes, &in_length, &out_bytes, &out_left) == static_cast<std::size_t>(-1) || in_length != 0)
      return -1;
    return static_cast<int>(out_capacity - out_left);
  }

 private:
  iconv_t cd_;
};

std::unique_ptr<Tables> build_tables() {
  auto t = std::make_unique<Tables>();
  Converter decoder("UCS-4LE", "CP932");
  for (unsigned code = 0; code < 0x10000; ++code) {
    const std::uint8_t lead = static_cast<std::uint8_t>(code >> 8), low = static_cast<std::uint8_t>(code);
    if (code >= 0x100 && !(is_sjis_lead(lead) && is_sjis_trail(low))) continue;
    const std::uint8_t in[2] = {code < 0x100 ? low : lead, low};
    std::uint8_t out[8];
    if (decoder.convert(in, code < 0x100 ? 1 : 2, out, sizeof out) != 4) continue;
    t->to_unicode[code] = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    t->decodes[code] = true;
  }
  // Every code point is asked, not only the decoded ones: CP932 also takes
  // a few characters one way (U+00A5 to 0x5C, U+301C to 0x8160, ...), and
  // for the ones decoded from two codes iconv picks the preferred one.
  Converter encoder("CP932", "UCS-4LE");
  for (char32_t u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u < 0xE000) continue;
    const std::uint8_t in[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), 0, 0};
    std::uint8_t out[4];
    const int length = encoder.convert(in, sizeof in, out, sizeof out);
    if (length == 1)
      t->to_sjis[u] = out[0];
    else if (length == 2)
      t->to_sjis[u] = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    else
      continue;
    t->encodes[u] = true;
  }
  return t;
}

const Tables& tables() {
  static const std::unique_ptr<Tables> t = build_tables();
  return *t;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One code point from the front of `in`, consumed. A malformed sequence
// gives kReplacement and consumes its longest well-formed prefix (at least
// one byte), so the bytes after it are read afresh.
char32_t next_code_point(std::string_view& in) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
  const std::uint8_t b0 = byte(0);
  std::size_t length;
  char32_t c;
  std::uint8_t low = 0x80, high = 0xBF;  // range of the second byte
  if (b0 < 0x80) {
    in.remove_prefix(1);
    return b0;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, c = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, c = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, c = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    in.remove_prefix(1);
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const bool in_range = i < in.size() && byte(i) >= (i == 1 ? low : 0x80) && byte(i) <= (i == 1 ? high : 0xBF);
    if (!in_range) {
      in.remove_prefix(i);
      return kReplacement;
    }
    c = c << 6 | (byte(i) & 0x3F);
  }
  in.remove_prefix(length);
  return c;
}

}  // namespace

std::string utf8_to_sjis(std::string_view utf8) {
  const Tables& t = tables();
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const char32_t c = next_code_point(utf8);
    if (c >= 0x10000 || !t.encodes[c]) {
      out += kSjisSubstitute;
      continue;
    }
    const std::uint16_t code = t.to_sjis[c];
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code);
  }
  return out;
}

std::string sjis_to_utf8(std::string_view sjis) {
  const Tables& t = tables();
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    unsigned code = static_cast<std::uint8_t>(sjis[i]);
    if (is_sjis_lead(static_cast<std::uint8_t>(code)) && i + 1 < sjis.size() &&
        is_sjis_trail(static_cast<std::uint8_t>(sjis[i + 1])))
      code = code << 8 | static_cast<std::uint8_t>(sjis[++i]);
    append_utf8(out, t.decodes[code] ? t.to_unicode[code] : kReplacement);
  }
  return out;
}

char32_t sjis_to_unicode(std::uint16_t code) {
  const Tables& t = tables();
  return t.decodes[code] ? t.to_unicode[code] : 0;
}

}  // namespace perudan::platform
