#include "platform/machine/sjis.h"

#include <algorithm>

#include "platform/machine/utf8.h"

namespace perudan::machine {

namespace {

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
    append_utf8(out, c ? *c : kReplacementCharacter);
  }
  return out;
}

char32_t sjis_to_unicode(std::uint16_t code) {
  const char16_t* c = decoded(code);
  return c ? *c : 0;
}

}  // namespace perudan::machine
