/*
 * Turns lists of command-line words into a ParseResult and checks the options read, the positions
 * of the words left to the program, and the error, which is empty on success. The tests go through
 * parse(), which puts a program name in front, so a test's first word has position 1. Tables hold
 * the accepted and refused spellings; single checks cover defaults, repeated options and options
 * that depend on another. Error texts are compared whole, so rewording a message or moving a limit
 * in the parser means changing it here too.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace perudan::app {
namespace {

ParseResult parse(std::vector<const char*> words) {
  // parse_options gets a complete argv, whose word 0 is the program's name. The vector is taken by
  // value, so the insertion changes only this copy.
  words.insert(words.begin(), "perudan");
  // The array ends with this call, but program_arguments holds plain positions, so it stays usable
  // in the result.
  return parse_options(static_cast<int>(words.size()), words.data());
}

struct ValidCase {
  std::vector<const char*> words;
  std::vector<int> program_arguments;  // argv positions
  UiChoice ui;
  // 1 is what a run without --pace gets.
  int pace;
  // None of the cases gives --scale, so this is its default, 0, throughout.
  int scale;
};

TEST(Options, SeparatesOptionsFromProgramArguments) {
  // Positions count the options as well: in "--pace=0", "alice" and one more word, the option is
  // 1, so the program's words are 2 and 3. A "--" that ends the options is dropped, but one after
  // a plain word is kept: "--", "--" gives {2}, while "alice", "--" gives {1, 2}.
  const ValidCase cases[] = {
      {{}, {}, UiChoice::kAuto, 1, 0},
      {{"alice", "secret"}, {1, 2}, UiChoice::kAuto, 1, 0},
      {{"--ui=headless", "alice", "secret"}, {2, 3}, UiChoice::kHeadless, 1, 0},
      // The first word that is no option ends the options: every later
      // word is the program's, whatever it looks like.
      {{"--pace=0", "alice", "--ui=s3cr3t"}, {2, 3}, UiChoice::kAuto, 0, 0},
      {{"alice", "--help", "--screenshot=pw"}, {1, 2, 3}, UiChoice::kAuto, 1, 0},
      {{"alice", "--"}, {1, 2}, UiChoice::kAuto, 1, 0},
      // So does "--", even before words like options.
      {{"--ui=terminal", "--", "--help", "--ui=window"}, {3, 4}, UiChoice::kTerminal, 1, 0},
      {{"--", "--"}, {2}, UiChoice::kAuto, 1, 0},
      // A single dash is no option.
      {{"-h", "-"}, {1, 2}, UiChoice::kAuto, 1, 0},
      {{"--ui=window", "--ui=auto", "--pace=100000"}, {}, UiChoice::kAuto, 100000, 0},
  };
  for (const ValidCase& c : cases) {
    const ParseResult result = parse(c.words);
    // The case without words needs its own label, since words[0] of an empty vector is undefined.
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.options.program_arguments, c.program_arguments);
    EXPECT_EQ(result.options.ui, c.ui);
    EXPECT_EQ(result.options.frontend.pace, c.pace);
    EXPECT_EQ(result.options.frontend.window.scale, c.scale);
  }
}

// --help and --version only set flags: neither ends the reading nor excludes the other, and a
// plain word may follow. The blank in "a b.png" stays part of the path.
TEST(Options, ReadsFlagsAndOutputPaths) {
  const ParseResult result = parse({"--screenshot=a b.png", "--graphics-png=g.png", "--help", "--version", "x"});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.options.screenshot_path, "a b.png");
  EXPECT_EQ(result.options.graphics_png_path, "g.png");
  EXPECT_TRUE(result.options.help);
  EXPECT_TRUE(result.options.version);
  EXPECT_FALSE(parse({}).options.help);
  // After "alice" the same words belong to the program, so the flag stays false and, below, the
  // path stays empty.
  EXPECT_FALSE(parse({"alice", "--help"}).options.help);
  EXPECT_EQ(parse({"alice", "--screenshot=pw"}).options.screenshot_path, "");
}

TEST(Options, ReadsTheWindowsAspectAndTheScreenshotFolder) {
  EXPECT_EQ(parse({}).options.frontend.window.aspect, frontends::PixelAspect::kSquare);
  EXPECT_EQ(parse({}).options.frontend.screenshot_dir, "");
  const ParseResult result = parse({"--aspect=4:3", "--screenshot-dir=shots"});
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.options.frontend.window.aspect, frontends::PixelAspect::kFourThree);
  EXPECT_EQ(result.options.frontend.screenshot_dir, "shots");
  // Of two --aspect options the later one counts, and 16:10 is the spelling of the default,
  // kSquare.
  EXPECT_EQ(parse({"--aspect=4:3", "--aspect=16:10"}).options.frontend.window.aspect, frontends::PixelAspect::kSquare);
  EXPECT_EQ(parse({"--aspect=5:4"}).error, "invalid value '5:4' for '--aspect' (16:10 or 4:3)");
  // Nothing after the "=" is refused with the same message as an option without "=", instead of
  // choosing an empty folder name.
  EXPECT_EQ(parse({"--screenshot-dir="}).error,
            "option '--screenshot-dir' needs a value, as in '--screenshot-dir=...'");
}

TEST(Options, ReadsTheLanguage) {
  using simulation::Language;
  EXPECT_EQ(parse({}).options.language, Language::kJapanese);
  EXPECT_EQ(parse({"--language=en"}).options.language, Language::kEnglish);
  // The later option wins, even when it only brings back the default.
  EXPECT_EQ(parse({"--language=en", "--language=ja"}).options.language, Language::kJapanese);
  // Values are matched with their case, so "EN" is not "en".
  EXPECT_EQ(parse({"--language=EN"}).error, "invalid value 'EN' for '--language' (ja or en)");
  EXPECT_EQ(parse({"--language"}).error, "option '--language' needs a value, as in '--language=...'");
}

// Real time is a flag beside the pace number, so the two have to be kept consistent whichever form
// of --pace comes last.
TEST(Options, PaceInRealTime) {
  EXPECT_FALSE(parse({}).options.frontend.pace_real);
  EXPECT_TRUE(parse({"--pace=real"}).options.frontend.pace_real);
  // Other options between or after it leave the flag alone.
  EXPECT_TRUE(parse({"--scale=2", "--pace=real", "--scale=1"}).options.frontend.pace_real);
  // "real" also puts the number back to 1: the 0 of the earlier --pace=0 must not remain.
  EXPECT_EQ(parse({"--pace=0", "--pace=real"}).options.frontend.pace, 1);
  EXPECT_FALSE(parse({"--pace=real", "--pace=3"}).options.frontend.pace_real);  // the last one counts
  EXPECT_EQ(parse({"--pace=REAL"}).error, "invalid value 'REAL' for '--pace' (real, or a whole number from 0 to 100000)");
}

// Without options the format is left to kAuto, while the symbols start from a definite choice,
// kSextants.
TEST(Options, ReadsTheTerminalFormatAndSymbols) {
  using frontends::TerminalFormat;
  using frontends::TerminalSymbols;
  EXPECT_EQ(parse({}).options.frontend.terminal.format, TerminalFormat::kAuto);
  EXPECT_EQ(parse({}).options.frontend.terminal.symbols, TerminalSymbols::kSextants);
  const struct {
    const char* word;
    TerminalFormat format;
  } formats[] = {{"--terminal-format=auto", TerminalFormat::kAuto},
                 {"--terminal-format=symbols", TerminalFormat::kSymbols},
                 {"--terminal-format=sixels", TerminalFormat::kSixels},
                 {"--terminal-format=kitty", TerminalFormat::kKitty},
                 {"--terminal-format=iterm", TerminalFormat::kIterm}};
  // Each word is parsed on its own, and the streamed word tells which row failed.
  for (const auto& c : formats) EXPECT_EQ(parse({c.word}).options.frontend.terminal.format, c.format) << c.word;
  const struct {
    const char* word;
    TerminalSymbols symbols;
  } symbols[] = {{"--terminal-symbols=blocks", TerminalSymbols::kBlocks},
                 {"--terminal-symbols=sextants", TerminalSymbols::kSextants},
                 {"--terminal-symbols=braille", TerminalSymbols::kBraille}};
  for (const auto& c : symbols) EXPECT_EQ(parse({c.word}).options.frontend.terminal.symbols, c.symbols) << c.word;
}

TEST(Options, RejectsBadOptionsWithOneLine) {
  // The numeric rows lie just outside the ranges (-1 and 100001 for the pace, 17 for the scale, 0
  // for the ball) or break the form: a sign as in "+2", or letters after digits. The twenty-digit
  // pace must be refused as too large and not wrap round into the range. An unknown option is
  // named without its value, so "--x=1" and "--x" give the same text.
  const struct {
    const char* word;
    const char* error;
  } cases[] = {
      {"--x", "unknown option '--x'"},
      {"--x=1", "unknown option '--x'"},
      {"--screenshot", "option '--screenshot' needs a value, as in '--screenshot=...'"},
      {"--graphics-png=", "option '--graphics-png' needs a value, as in '--graphics-png=...'"},
      {"--help=yes", "option '--help' takes no value"},
      {"--ui=sdl", "invalid value 'sdl' for '--ui' (auto, window, terminal or headless)"},
      {"--pace=-1", "invalid value '-1' for '--pace' (real, or a whole number from 0 to 100000)"},
      {"--pace=1x", "invalid value '1x' for '--pace' (real, or a whole number from 0 to 100000)"},
      {"--pace=100001", "invalid value '100001' for '--pace' (real, or a whole number from 0 to 100000)"},
      {"--pace=99999999999999999999",
       "invalid value '99999999999999999999' for '--pace' (real, or a whole number from 0 to 100000)"},
      {"--scale=17", "invalid value '17' for '--scale' (a whole number from 0 to 16)"},
      {"--scale=+2", "invalid value '+2' for '--scale' (a whole number from 0 to 16)"},
      {"--terminal-format=sixel",
       "invalid value 'sixel' for '--terminal-format' (auto, symbols, sixels, kitty or iterm)"},
      {"--terminal-symbols", "option '--terminal-symbols' needs a value, as in '--terminal-symbols=...'"},
      {"--terminal-symbols=quads", "invalid value 'quads' for '--terminal-symbols' (blocks, sextants or braille)"},
      {"--stop-at-ball=0", "invalid value '0' for '--stop-at-ball' (a whole number from 1 to 1000000000)"},
  };
  // A value counts only after "=": "--screenshot" followed by "alice" still lacks one, and the
  // next word is not taken for it.
  for (const auto& c : cases) EXPECT_EQ(parse({c.word, "alice"}).error, c.error) << c.word;
}

TEST(Options, FindsTheProgramsArgumentsAfterABadOption) {
  // The first error is reported; the arguments are still known, so the
  // password can be erased before the process ends.
  const ParseResult result = parse({"--pace=x", "--bogus", "alice", "pw"});
  // The unknown option that follows is a second error; it is passed over without replacing the
  // first.
  EXPECT_EQ(result.error, "invalid value 'x' for '--pace' (real, or a whole number from 0 to 100000)");
  // The two bad options are words 1 and 2, so the program's own are 3 and 4.
  EXPECT_EQ(result.options.program_arguments, (std::vector<int>{3, 4}));
}

// kAuto is accepted too, although it does not name the headless front-end; only an explicit window
// or terminal conflicts.
TEST(Options, StopAtBallIsHeadlessOnly) {
  for (const char* ui : {"--ui=auto", "--ui=headless"}) {
    const ParseResult result = parse({ui, "--stop-at-ball=24"});
    EXPECT_EQ(result.error, "") << ui;
    EXPECT_EQ(result.options.frontend.headless.stop_at_ball, 24) << ui;
  }
  // Here --ui comes after --stop-at-ball, so the conflict cannot be judged while the ball option
  // is being read: it depends on the final choice of front-end.
  for (const char* ui : {"--ui=window", "--ui=terminal"})
    EXPECT_EQ(parse({"--stop-at-ball=1", ui}).error, "option '--stop-at-ball' needs the headless front-end") << ui;
}

}  // namespace
}  // namespace perudan::app
