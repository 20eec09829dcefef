#include "platform/machine/sjis.h"

#include <algorithm>

namespace perudan::machine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The entry of `key` in an ascending array that pairs it with a value of
// `values`; nullptr when there is none. Both arrays start with ASCII, key
// at index key: that is found without a search.
template <typename Key, typename Value>
const Value* find_paired(const Key* keys, const Value* values, std::size_t count, std::uint32_t key) {
  if (key < count && keys[key] == key) return values + key;
  const Key* found = std::lower_bound(keys, keys + count, key);
  return found != keys + count && *found == key ? values + (found - keys) : nullptr;
}

// The code point of a code; nullptr for a code that decodes to nothing.
const char16_t* decoded(unsigned code) {
  using namespace sjis_data;
  return find_paired(kDecodedCodes, kDecodedCodePoints, kDecodedCount, code);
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
  using namespace sjis_data;
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const char32_t c = next_code_point(utf8);
    const std::uint16_t* found = find_paired(kEncodedCodePoints, kEncodedCodes, kEncodedCount, c);
    if (!found) {
      out += kSjisSubstitute;
      continue;
    }
    const std::uint16_t code = *found;
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code);
  }
  return out;
}

std::string sjis_to_utf8(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    unsigned code = static_cast<std::uint8_t>(sjis[i]);
    if (is_sjis_lead(static_cast<std::uint8_t>(code)) && i + 1 < sjis.size() &&
        is_sjis_trail(static_cast<std::uint8_t>(sjis[i + 1])))
      code = code << 8 | static_cast<std::uint8_t>(sjis[++i]);
    const char16_t* c = decoded(code);
    append_utf8(out, c ? *c : kReplacement);
  }
  return out;
}

char32_t sjis_to_unicode(std::uint16_t code) {
  const char16_t* c = decoded(code);
  return c ? *c : 0;
}

}  // namespace perudan::machine
