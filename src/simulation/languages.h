// The languages of the program's texts, one line each: the one list that
// --language, the web entry and the page (through the generated
// languages.js, tools/languages_js.py) read. texts.h says how to add one.
#pragma once

#include <cstddef>
#include <string_view>

namespace perudan::simulation {

// In the order of the lines below, which is the order of the texts'
// columns in texts.cpp. kCount ends the list.
enum class Language { kJapanese, kEnglish, kCount };

inline constexpr std::size_t kLanguageCount = static_cast<std::size_t>(Language::kCount);

struct LanguageLine {
  Language language;
  std::string_view code;  // --language=CODE, the page's ?lang=CODE and its HTML lang
  std::string_view name;  // in the language itself, for the page's switch (UTF-8)
};

// The first is the original's, and the default. One line a language, as
// written here: tools/languages_js.py reads them.
inline constexpr LanguageLine kLanguages[] = {
    {Language::kJapanese, "ja", "日本語"},
    {Language::kEnglish, "en", "English"},
};

constexpr bool every_language_has_its_line() {
  if (std::size(kLanguages) != kLanguageCount) return false;
  for (std::size_t i = 0; i < kLanguageCount; ++i)
    if (kLanguages[i].language != static_cast<Language>(i)) return false;
  return true;
}
static_assert(every_language_has_its_line(), "kLanguages needs one line per Language, in the order of the languages");

// The language of the code; null for none.
constexpr const LanguageLine* language_coded(std::string_view code) {
  for (const LanguageLine& line : kLanguages)
    if (line.code == code) return &line;
  return nullptr;
}

}  // namespace perudan::simulation
