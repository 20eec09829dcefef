/*
 * Holds the program's texts in one list of rows and turns it into one table per language. The
 * first call of texts_in builds all the tables from the rows; after that they are only read. The
 * stages get their table through texts(), which follows a single pointer shared by the whole
 * program. ScopedLanguage sets that pointer for its lifetime and puts the earlier one back, and
 * with no scope open the texts are Japanese.
 */
#include "simulation/texts.h"

#include <cassert>
#include <utility>

namespace perudan::simulation {

namespace {

using machine::literals::SjisLiteral;
using namespace machine::literals;

// One line per text: its id, its place, then the text in each language in
// the order of kLanguages: the original's Japanese, and the English in the
// same cells. "%f" is the readout's number; blanks pad an English text
// only where a highlight bar or a reprint needs the width.
struct Row {
  // Must equal the row's position in the list, counted from 0; entries() asserts it.
  TextId id;
  // The screen cell where the text starts. Rows with 0, 0 are printed wherever the cursor stands,
  // as the centre-line choices are after move_to has gone to kCentreChoices.
  std::int16_t row;
  std::int16_t column;
  // Indexed by the Language value: 0 is Japanese, 1 is English.
  std::array<SjisLiteral, kLanguageCount> text;
};

using enum TextId;

// The callers pass the values, so both languages of a row need the same conversions in the same
// order: kFarewellUser takes the user ID first, then the mask. The array's size comes from kCount,
// so a row too many does not compile.
const std::array<Row, static_cast<std::size_t>(kCount)>& rows() {
  // Texts printed over one another need equal widths, or the tail of the longer one stays on
  // screen. The three kCentreNow texts all fill 9 cells in both languages, which is why "Now  Top
  // " ends in a blank.
  static const std::array<Row, static_cast<std::size_t>(kCount)> kRows{{
      {kTitleName, 8, 27, {"ペルダン"_sj, "Perudan"_sj}},
      {kTitleVersion, 10, 48, {"Version １．０"_sj, "Version 1.0"_sj}},
      {kTitlePrompt, 19, 28, {"何かキーを押して下さい"_sj, "Press any key to start"_sj}},

      {kLiveTime, 3, 10, {"現在の時間  %f s"_sj, "Time        %f s"_sj}},
      {kLivePositionX, 3, 40, {"現在位置    横方向  %f m"_sj, "Position    horiz.  %f m"_sj}},
      {kLivePositionY, 4, 40, {"            縦方向  %f m"_sj, "            vert.   %f m"_sj}},
      {kLiveSpeedX, 5, 40, {"現在のSpeed 横方向  %f m/s"_sj, "Velocity    horiz.  %f m/s"_sj}},
      {kLiveSpeedY, 6, 40, {"            縦方向  %f m/s"_sj, "            vert.   %f m/s"_sj}},
      {kLiveSpeed, 7, 40, {"            合成    %f m/s"_sj, "            speed   %f m/s"_sj}},

      {kNowPositionX, 3, 40, {"現在位置    　横方向  %f m"_sj, "Now position  horiz.  %f m"_sj}},
      {kNowPositionY, 4, 40, {"            　縦方向  %f m"_sj, "              vert.   %f m"_sj}},
      {kNowSpeedX, 5, 40, {"現在のSpeed 　横方向  %f m/s"_sj, "Now velocity  horiz.  %f m/s"_sj}},
      {kNowSpeedY, 6, 40, {"            　縦方向  %f m/s"_sj, "              vert.   %f m/s"_sj}},
      {kNowSpeed, 7, 40, {"            　合成    %f m/s"_sj, "              speed   %f m/s"_sj}},
      {kTopTime, 8, 40, {"最高点の時間          %f s"_sj, "Highest point time    %f s"_sj}},
      {kTopPositionX, 9, 40, {"最高点の位置　横方向  %f m"_sj, "  position    horiz.  %f m"_sj}},
      {kTopPositionY, 10, 40, {"            　縦方向  %f m"_sj, "              vert.   %f m"_sj}},
      {kTopSpeedX, 11, 40, {"最高点のSpeed 横方向  %f m/s"_sj, "  velocity    horiz.  %f m/s"_sj}},
      {kTopSpeedY, 12, 40, {"            　縦方向  0.0000000 m/s"_sj, "              vert.   0.0000000 m/s"_sj}},
      {kTopSpeed, 13, 40, {"            　合成    %f m/s"_sj, "              speed   %f m/s"_sj}},
      {kZeroTime, 14, 40, {"高さ０の時間　        %f s"_sj, "Back to height 0 time %f s"_sj}},
      {kZeroPositionX, 15, 40, {"高さ０の位置　横方向  %f m"_sj, "  position    horiz.  %f m"_sj}},
      {kZeroSpeedX, 16, 40, {"高さ０のSpeed 横方向  %f m/s"_sj, "  velocity    horiz.  %f m/s"_sj}},
      {kZeroSpeedY, 17, 40, {"            　縦方向  %f m/s"_sj, "              vert.   %f m/s"_sj}},
      {kZeroSpeed, 18, 40, {"            　合成    %f m/s"_sj, "              speed   %f m/s"_sj}},

      {kSettingsHeading, 21, 2, {"現在の設定"_sj, "Settings"_sj}},
      {kSettingsAngle, 22, 10, {"・投射角    %f゜"_sj, "Angle (deg) %f"_sj}},
      {kSettingsSpeed, 23, 10, {"・初速度    %f ｍ/s"_sj, "Init. speed %f m/s"_sj}},
      {kIntervalSlow, 24, 10, {"・描写間隔  連続 Slow"_sj, "Continuous Slow"_sj}},
      {kIntervalMiddle, 24, 10, {"・描写間隔  連続 Middle"_sj, "Continuous Middle"_sj}},
      {kIntervalHigh, 24, 10, {"・描写間隔  連続 High"_sj, "Continuous High"_sj}},
      {kIntervalFixed, 24, 10, {"・描写間隔  %f s/回"_sj, "Interval    %f s"_sj}},
      {kIntervalKeys, 25, 15, {"(Up･･｢+｣Key Down･･｢-｣Key)"_sj, "(Up: + key  Down: - key)"_sj}},
      {kKeyGuideHeading, 21, 42, {"キーガイド"_sj, "Key guide"_sj}},
      {kKeyGuideSettings, 22, 50, {"・設定変更････｢ｽﾍﾟｰｽ｣キー"_sj, "Change settings [Space]"_sj}},
      {kKeyGuidePlot, 23, 50, {"・再描写･･････｢ﾘﾀｰﾝ｣キー"_sj, "Plot again      [Return]"_sj}},
      {kKeyGuideQuit, 24, 50, {"・終了････････｢ESP｣キー"_sj, "Quit            [ESC]"_sj}},

      {kMenuCarryOut, 22, 1, {"決定・・・・｢ﾘﾀｰﾝ｣キー"_sj, "Carry out   [Return]"_sj}},
      {kMenuNext, 23, 1, {"選択・・・・｢ｽﾍﾟｰｽ｣キー"_sj, "Next item   [Space]"_sj}},
      {kMenuDone, 24, 1, {"設定終了・・｢ESP｣キー"_sj, "Done        [ESC]"_sj}},
      {kItemSpeed, 22, 30, {"初速度変更"_sj, "Speed(m/s)"_sj}},
      {kItemAngle, 23, 30, {"投射角変更"_sj, "Angle(deg)"_sj}},
      {kItemInstant, 24, 30, {"指定秒描写"_sj, "Instant t "_sj}},
      {kItemCentreLine, 25, 30, {"中央線変更"_sj, "Centreline"_sj}},
      {kPromptSpeedNow, 22, 55, {"Now %f"_sj, "Now %f"_sj}},
      {kPromptAngleNow, 22, 55, {"Now %f゜"_sj, "Now %f"_sj}},
      {kPromptArrow, 23, 63, {"↓"_sj, "v"_sj}},
      {kPromptNew, 24, 55, {"New "_sj, "New "_sj}},
      {kInstantPrompt, 22, 50, {"希望時間を入力して下さい(s)"_sj, "Type the instant t (s)"_sj}},
      {kInstantInput, 24, 50, {""_sj, ""_sj}},

      {kCentreNowUpper, 22, 60, {"Now  上段"_sj, "Now  Top "_sj}},
      {kCentreNowMiddle, 22, 60, {"Now  中段"_sj, "Now  Mid "_sj}},
      {kCentreNowLower, 22, 60, {"Now  下段"_sj, "Now  Low "_sj}},
      {kCentreNew, 23, 50, {"New"_sj, "New"_sj}},
      {kCentreChoices, 24, 52, {""_sj, ""_sj}},
      {kCentreUpper, 0, 0, {"上段"_sj, "Top "_sj}},
      {kCentreMiddle, 0, 0, {"中段"_sj, "Mid "_sj}},
      {kCentreLower, 0, 0, {"下段"_sj, "Low "_sj}},

      {kFarewell, 1, 2, {""_sj, ""_sj}},
      {kFarewellUser, 0, 0, {"あなたの User ID は %s 、 Passwordは %sです\n"_sj,
       "Your User ID is %s, Password is %s.\n"_sj}},
      {kFarewellUserThanks, 0, 0, {"ご利用ありがとうございました。\n"_sj, "Thank you for using Perudan.\n"_sj}},
      {kFarewellThanks, 0, 0, {"ご利用ありがとうございました\n\n"_sj, "Thank you for using Perudan.\n\n"_sj}},
      {kFarewellComments, 0, 0, {"御感想等のメールをお待ちしてます"_sj, "We look forward to your comments"_sj}},
  }};
  return kRows;
}

// Picks one language's column out of the rows. The index pack expands to one Text per row, in row
// order, so entry i comes from row i.
template <std::size_t... kIndex>
Texts::Entries entries(Language language, std::index_sequence<kIndex...>) {
  const auto& all = rows();
  const auto text = [&](const Row& row) {
    // The distance from the first row is the row's index: kLiveTime stands fourth, so its id must
    // be 3. With NDEBUG defined the check is gone, so run a build with asserts after adding or
    // moving a row.
    assert(&row - all.data() == static_cast<std::ptrdiff_t>(row.id) && "the rows stand in the order of their ids");
    return Text{row.row, row.column, row.text[static_cast<std::size_t>(language)]};
  };
  return {text(all[kIndex])...};
}

// Does for the languages what entries() does for the rows: the pack 0, 1 gives the Japanese table,
// then the English one, so a table's index is its Language value.
template <std::size_t... kLanguage>
std::array<Texts, kLanguageCount> tables(std::index_sequence<kLanguage...>) {
  // Passed only for its type, from which entries() deduces the row indices.
  constexpr auto kIndices = std::make_index_sequence<static_cast<std::size_t>(kCount)>();
  return {Texts(entries(static_cast<Language>(kLanguage), kIndices))...};
}

// Null until a language is chosen. Otherwise it points into the static tables of texts_in, so it
// owns nothing.
const Texts* g_chosen = nullptr;

}  // namespace

// The tables are built once and stay put, so the reference can be kept. The language must be below
// kCount, since its value is used as the index unchecked.
const Texts& texts_in(Language language) {
  static const std::array<Texts, kLanguageCount> kTables = tables(std::make_index_sequence<kLanguageCount>());
  return kTables[static_cast<std::size_t>(language)];
}

// The pointer is read at each call. A reference taken earlier keeps its language even if the
// choice changes meanwhile.
const Texts& texts() { return g_chosen ? *g_chosen : texts_in(Language::kJapanese); }

// previous_ is initialised before the body overwrites the pointer, so it holds the outer choice,
// or null.
ScopedLanguage::ScopedLanguage(Language language) : previous_(g_chosen) { g_chosen = &texts_in(language); }

// Scopes must end in the reverse order of their start: an English one inside a Japanese one gives
// Japanese back.
ScopedLanguage::~ScopedLanguage() { g_chosen = previous_; }

}  // namespace perudan::simulation
