// Each language's texts against the Japanese ones they replace: the same
// conversions, every number at the same column, no text wider, the
// highlighted and reprinted ones exactly as wide, and nothing but ASCII.
#include "simulation/texts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/text_plane.h"
#include "simulation/stage_fixture.h"

namespace perudan::simulation {
namespace {

// A format cut at its conversions: the columns of each piece (one per
// Shift-JIS byte) and the conversions in order.
struct Cut {
  std::vector<std::size_t> pieces;
  std::string conversions;
};

Cut cut(std::string_view format) {
  Cut c{{0}, ""};
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      c.conversions += format[++i];
      c.pieces.push_back(0);
    } else if (format[i] != '\n') {
      ++c.pieces.back();
    }
  }
  return c;
}

std::vector<TextId> all_ids() {
  std::vector<TextId> ids;
  for (std::size_t i = 0; i < static_cast<std::size_t>(TextId::kCount); ++i) ids.push_back(static_cast<TextId>(i));
  return ids;
}

// Every language but the original's.
std::vector<LanguageLine> translations() { return {std::begin(kLanguages) + 1, std::end(kLanguages)}; }

TEST(Texts, EveryTranslatedTextKeepsToTheCellsOfTheJapaneseOne) {
  const Texts& ja = texts_in(Language::kJapanese);
  for (const LanguageLine& language : translations()) {
    const Texts& other = texts_in(language.language);
    for (const TextId id : all_ids()) {
      const std::string_view japanese = ja[id].text, translated = other[id].text;
      SCOPED_TRACE(std::string(language.code) + ": " + std::string(translated));
      EXPECT_EQ(ja[id].row, other[id].row);
      EXPECT_EQ(ja[id].column, other[id].column);
      const Cut j = cut(japanese), t = cut(translated);
      ASSERT_EQ(j.conversions, t.conversions);
      std::size_t j_width = 0, t_width = 0;
      for (std::size_t piece = 0; piece < j.pieces.size(); ++piece) {
        // A number starts where the Japanese one starts; a name (%s) is the
        // user's and may move.
        if (piece > 0 && j.conversions[piece - 1] == 'f') EXPECT_EQ(t_width, j_width) << "piece " << piece;
        j_width += j.pieces[piece];
        t_width += t.pieces[piece];
      }
      EXPECT_LE(t_width, j_width);
      EXPECT_EQ(japanese.ends_with('\n'), translated.ends_with('\n'));
      for (const char c : translated)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F && c != '\\' && c != '~')) << int(c);
    }
  }
}

TEST(Texts, HighlightedAndReprintedTextsKeepTheirWidth) {
  const TextId same_width[] = {TextId::kItemSpeed,       TextId::kItemAngle,        TextId::kItemInstant,
                               TextId::kItemCentreLine,  TextId::kCentreUpper,      TextId::kCentreMiddle,
                               TextId::kCentreLower,     TextId::kCentreNowUpper,   TextId::kCentreNowMiddle,
                               TextId::kCentreNowLower};
  for (const LanguageLine& language : translations())
    for (const TextId id : same_width)
      EXPECT_EQ(texts_in(language.language)[id].text.text().size(), texts_in(Language::kJapanese)[id].text.text().size())
          << language.code << ": " << texts_in(language.language)[id].text.text();
}

class LanguageTest : public StageTest {};

TEST_F(LanguageTest, TheStagesWriteTheChosenSetUntilTheChoiceEnds) {
  EXPECT_EQ(&texts(), &texts_in(Language::kJapanese));
  {
    const ScopedLanguage english(Language::kEnglish);
    EXPECT_EQ(&texts(), &texts_in(Language::kEnglish));
    type("x");
    run(result_screen);
    EXPECT_EQ(machine::text_row_utf8(machine, 20).substr(0, 9), " Settings");
  }
  EXPECT_EQ(&texts(), &texts_in(Language::kJapanese));
}

}  // namespace
}  // namespace perudan::simulation
