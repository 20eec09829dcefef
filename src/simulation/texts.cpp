#include "simulation/texts.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace perudan::simulation {

namespace {

using machine::literals::SjisLiteral;

// One line per text: its id, its place, then the text in each language in
// the order of kLanguages: the original's Japanese, and the English in the
// same cells. "%f" is the readout's number; blanks pad an English text
// only where a highlight bar or a reprint needs the width.
struct Row {
  TextId id;
  std::int16_t row;
  std::int16_t column;
  std::array<std::string_view, kLanguageCount> text;  // UTF-8
};

using enum TextId;
constexpr std::size_t kTextCount = static_cast<std::size_t>(kCount);

constexpr std::array<Row, kTextCount> kRows{{
    {kTitleName, 8, 27, {"ペルダン", "Perudan"}},
    {kTitleVersion, 10, 48, {"Version １．０", "Version 1.0"}},
    {kTitlePrompt, 19, 28, {"何かキーを押して下さい", "Press any key to start"}},

    {kLiveTime, 3, 10, {"現在の時間  %f s", "Time        %f s"}},
    {kLivePositionX, 3, 40, {"現在位置    横方向  %f m", "Position    horiz.  %f m"}},
    {kLivePositionY, 4, 40, {"            縦方向  %f m", "            vert.   %f m"}},
    {kLiveSpeedX, 5, 40, {"現在のSpeed 横方向  %f m/s", "Velocity    horiz.  %f m/s"}},
    {kLiveSpeedY, 6, 40, {"            縦方向  %f m/s", "            vert.   %f m/s"}},
    {kLiveSpeed, 7, 40, {"            合成    %f m/s", "            speed   %f m/s"}},

    {kNowPositionX, 3, 40, {"現在位置    　横方向  %f m", "Now position  horiz.  %f m"}},
    {kNowPositionY, 4, 40, {"            　縦方向  %f m", "              vert.   %f m"}},
    {kNowSpeedX, 5, 40, {"現在のSpeed 　横方向  %f m/s", "Now velocity  horiz.  %f m/s"}},
    {kNowSpeedY, 6, 40, {"            　縦方向  %f m/s", "              vert.   %f m/s"}},
    {kNowSpeed, 7, 40, {"            　合成    %f m/s", "              speed   %f m/s"}},
    {kTopTime, 8, 40, {"最高点の時間          %f s", "Highest point time    %f s"}},
    {kTopPositionX, 9, 40, {"最高点の位置　横方向  %f m", "  position    horiz.  %f m"}},
    {kTopPositionY, 10, 40, {"            　縦方向  %f m", "              vert.   %f m"}},
    {kTopSpeedX, 11, 40, {"最高点のSpeed 横方向  %f m/s", "  velocity    horiz.  %f m/s"}},
    {kTopSpeedY, 12, 40, {"            　縦方向  0.0000000 m/s", "              vert.   0.0000000 m/s"}},
    {kTopSpeed, 13, 40, {"            　合成    %f m/s", "              speed   %f m/s"}},
    {kZeroTime, 14, 40, {"高さ０の時間　        %f s", "Back to height 0 time %f s"}},
    {kZeroPositionX, 15, 40, {"高さ０の位置　横方向  %f m", "  position    horiz.  %f m"}},
    {kZeroSpeedX, 16, 40, {"高さ０のSpeed 横方向  %f m/s", "  velocity    horiz.  %f m/s"}},
    {kZeroSpeedY, 17, 40, {"            　縦方向  %f m/s", "              vert.   %f m/s"}},
    {kZeroSpeed, 18, 40, {"            　合成    %f m/s", "              speed   %f m/s"}},

    {kSettingsHeading, 21, 2, {"現在の設定", "Settings"}},
    {kSettingsAngle, 22, 10, {"・投射角    %f゜", "Angle (deg) %f"}},
    {kSettingsSpeed, 23, 10, {"・初速度    %f ｍ/s", "Init. speed %f m/s"}},
    {kIntervalSlow, 24, 10, {"・描写間隔  連続 Slow", "Continuous Slow"}},
    {kIntervalMiddle, 24, 10, {"・描写間隔  連続 Middle", "Continuous Middle"}},
    {kIntervalHigh, 24, 10, {"・描写間隔  連続 High", "Continuous High"}},
    {kIntervalFixed, 24, 10, {"・描写間隔  %f s/回", "Interval    %f s"}},
    {kIntervalKeys, 25, 15, {"(Up･･｢+｣Key Down･･｢-｣Key)", "(Up: + key  Down: - key)"}},
    {kKeyGuideHeading, 21, 42, {"キーガイド", "Key guide"}},
    {kKeyGuideSettings, 22, 50, {"・設定変更････｢ｽﾍﾟｰｽ｣キー", "Change settings [Space]"}},
    {kKeyGuidePlot, 23, 50, {"・再描写･･････｢ﾘﾀｰﾝ｣キー", "Plot again      [Return]"}},
    {kKeyGuideQuit, 24, 50, {"・終了････････｢ESP｣キー", "Quit            [ESC]"}},

    {kMenuCarryOut, 22, 1, {"決定・・・・｢ﾘﾀｰﾝ｣キー", "Carry out   [Return]"}},
    {kMenuNext, 23, 1, {"選択・・・・｢ｽﾍﾟｰｽ｣キー", "Next item   [Space]"}},
    {kMenuDone, 24, 1, {"設定終了・・｢ESP｣キー", "Done        [ESC]"}},
    {kItemSpeed, 22, 30, {"初速度変更", "Speed(m/s)"}},
    {kItemAngle, 23, 30, {"投射角変更", "Angle(deg)"}},
    {kItemInstant, 24, 30, {"指定秒描写", "Instant t "}},
    {kItemCentreLine, 25, 30, {"中央線変更", "Centreline"}},
    {kPromptSpeedNow, 22, 55, {"Now %f", "Now %f"}},
    {kPromptAngleNow, 22, 55, {"Now %f゜", "Now %f"}},
    {kPromptArrow, 23, 63, {"↓", "v"}},
    {kPromptNew, 24, 55, {"New ", "New "}},
    {kInstantPrompt, 22, 50, {"希望時間を入力して下さい(s)", "Type the instant t (s)"}},
    {kInstantInput, 24, 50, {"", ""}},

    {kCentreNowUpper, 22, 60, {"Now  上段", "Now  Top "}},
    {kCentreNowMiddle, 22, 60, {"Now  中段", "Now  Mid "}},
    {kCentreNowLower, 22, 60, {"Now  下段", "Now  Low "}},
    {kCentreNew, 23, 50, {"New", "New"}},
    {kCentreChoices, 24, 52, {"", ""}},
    {kCentreUpper, 0, 0, {"上段", "Top "}},
    {kCentreMiddle, 0, 0, {"中段", "Mid "}},
    {kCentreLower, 0, 0, {"下段", "Low "}},

    {kFarewell, 1, 2, {"", ""}},
    {kFarewellUser, 0, 0, {"あなたの User ID は %s 、 Passwordは %sです\n",
     "Your User ID is %s, Password is %s.\n"}},
    {kFarewellUserThanks, 0, 0, {"ご利用ありがとうございました。\n", "Thank you for using Perudan.\n"}},
    {kFarewellThanks, 0, 0, {"ご利用ありがとうございました\n\n", "Thank you for using Perudan.\n\n"}},
    {kFarewellComments, 0, 0, {"御感想等のメールをお待ちしてます", "We look forward to your comments"}},
}};

constexpr bool in_order() {
  for (std::size_t i = 0; i < kTextCount; ++i)
    if (kRows[i].id != static_cast<TextId>(i)) return false;
  return true;
}
static_assert(in_order(), "the rows stand in the order of their ids");

template <std::size_t... kIndex>
Texts::Entries entries(const std::array<std::string, kTextCount>& sjis, std::index_sequence<kIndex...>) {
  return {Text{kRows[kIndex].row, kRows[kIndex].column, SjisLiteral(sjis[kIndex])}...};
}

// One language's table, its texts converted to Shift-JIS the first time
// it is asked for: a run converts only the language it shows.
template <std::size_t kLanguage>
const Texts& table() {
  static const std::array<std::string, kTextCount> sjis = [] {
    std::array<std::string, kTextCount> converted;
    for (std::size_t i = 0; i < kTextCount; ++i) converted[i] = machine::utf8_to_sjis(kRows[i].text[kLanguage]);
    return converted;
  }();
  static const Texts texts(entries(sjis, std::make_index_sequence<kTextCount>()));
  return texts;
}

template <std::size_t... kLanguage>
constexpr std::array<const Texts& (*)(), kLanguageCount> tables(std::index_sequence<kLanguage...>) {
  return {&table<kLanguage>...};
}

const Texts* g_chosen = nullptr;

}  // namespace

const Texts& texts_in(Language language) {
  static constexpr std::array<const Texts& (*)(), kLanguageCount> kTables =
      tables(std::make_index_sequence<kLanguageCount>());
  return kTables[static_cast<std::size_t>(language)]();
}

const Texts& texts() { return g_chosen ? *g_chosen : texts_in(Language::kJapanese); }

ScopedLanguage::ScopedLanguage(Language language) : previous_(g_chosen) { g_chosen = &texts_in(language); }

ScopedLanguage::~ScopedLanguage() { g_chosen = previous_; }

}  // namespace perudan::simulation
