// Every text the program shows, with the row and column (from 1) where
// its stage writes it, in the language chosen at start: the original's
// Japanese, or English. The English texts keep to the cells of the
// Japanese ones: a label before a number is exactly as wide, so every
// number stands where it stood, and no text is wider, so highlight bars,
// lines printed over themselves and the plot stay as they were.
//
// To add a language: give it a Language and a line in kLanguages
// (languages.h: its code and its own name), and a column in every row of
// texts.cpp, in the same order (a row without it does not compile); name
// it in --help (app/usage.h, "--language=") and the manual page
// (data/perudan.1). --language, the web entry and the page's switch then
// offer it. tests/simulation/texts_test.cpp holds each language's texts to
// the cells of the Japanese ones (the same conversions, every number at
// its column, none wider, the highlighted and reprinted ones exactly as
// wide, nothing but ASCII); tests/e2e/install_test.sh checks that --help
// and the manual name its code. tests/e2e/languages_test.sh runs random
// key scripts in English against Japanese (the same graphics, statuses
// and numbers' places): give the new language its run there, with the
// numbers its labels hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/services/console.h"
#include "platform/machine/sjis.h"
#include "simulation/languages.h"

namespace perudan::simulation {

enum class TextId : std::uint8_t {
  // Title screen.
  kTitleName, kTitleVersion, kTitlePrompt,
  // The Plot's live readout.
  kLiveTime, kLivePositionX, kLivePositionY, kLiveSpeedX, kLiveSpeedY, kLiveSpeed,
  // The Result screen's readout: the last instant, the highest point, the
  // return to height 0.
  kNowPositionX, kNowPositionY, kNowSpeedX, kNowSpeedY, kNowSpeed,
  kTopTime, kTopPositionX, kTopPositionY, kTopSpeedX, kTopSpeedY, kTopSpeed,
  kZeroTime, kZeroPositionX, kZeroSpeedX, kZeroSpeedY, kZeroSpeed,
  // Its settings block (one interval line of the four) and key guide.
  kSettingsHeading, kSettingsAngle, kSettingsSpeed,
  kIntervalSlow, kIntervalMiddle, kIntervalHigh, kIntervalFixed, kIntervalKeys,
  kKeyGuideHeading, kKeyGuideSettings, kKeyGuidePlot, kKeyGuideQuit,
  // The Settings menu: key legend, items, value and instant prompts.
  kMenuCarryOut, kMenuNext, kMenuDone,
  kItemSpeed, kItemAngle, kItemInstant, kItemCentreLine,
  kPromptSpeedNow, kPromptAngleNow, kPromptArrow, kPromptNew,
  kInstantPrompt, kInstantInput,
  // The Centre-line sub-menu: the current line, the choices (their row
  // starts at kCentreChoices; each name follows its blanks at the cursor).
  kCentreNowUpper, kCentreNowMiddle, kCentreNowLower, kCentreNew,
  kCentreChoices, kCentreUpper, kCentreMiddle, kCentreLower,
  // The farewell, from its place on: the two-argument mode's lines, or the
  // plain mode's.
  kFarewell, kFarewellUser, kFarewellUserThanks, kFarewellThanks, kFarewellComments,
  kCount
};

// A text in Shift-JIS and where it is written. A place without a text is
// where typing is echoed or a row is started; row 0 is "at the cursor",
// for a text that follows another.
struct Text {
  std::int16_t row;
  std::int16_t column;
  machine::literals::SjisLiteral text;
};

class Texts {
 public:
  using Entries = std::array<Text, static_cast<std::size_t>(TextId::kCount)>;
  explicit Texts(const Entries& entries) : entries_(entries) {}
  const Text& operator[](TextId id) const { return entries_[static_cast<std::size_t>(id)]; }

 private:
  Entries entries_;
};

// The table of one language.
const Texts& texts_in(Language language);

// The table the stages read: the language chosen at start, Japanese
// unless chosen otherwise.
const Texts& texts();

// Chooses the language for the life of the object; the one before it
// holds again afterwards.
class ScopedLanguage {
 public:
  explicit ScopedLanguage(Language language);
  ~ScopedLanguage();
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

 private:
  const Texts* previous_;
};

// Moves to the text's place and prints it with its values, as the stages
// always do, in that order.
inline void move_to(const Text& text) { console::_settextposition(text.row, text.column); }

template <class... Args>
void print_at(const Text& text, Args&&... args) {
  move_to(text);
  console::printf(text.text, std::forward<Args>(args)...);
}

}  // namespace perudan::simulation
