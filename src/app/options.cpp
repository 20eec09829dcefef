#include "app/options.h"

#include <array>
#include <charconv>
#include <iterator>
#include <string_view>

#include "frontends/common/quoted.h"

namespace perudan::app {

namespace {

using frontends::quoted;

constexpr int kMaxPace = 100000;  // balls per frame; more is "as fast as possible" anyway
constexpr int kMaxScale = 16;
constexpr int kMaxBall = 1000000000;

bool parse_count(std::string_view text, int max, int* value) {
  int parsed = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, parsed);
  if (text.empty() || ec != std::errc() || stop != end || parsed < 0 || parsed > max) return false;
  *value = parsed;
  return true;
}

bool is_value_option(std::string_view name) {
  return name == "--ui" || name == "--screenshot" || name == "--graphics-png" || name == "--pace" || name == "--scale" ||
         name == "--stop-at-ball" || name == "--trace" || name == "--flights" || name == "--terminal-format" || name == "--terminal-symbols" || name == "--aspect" ||
         name == "--screenshot-dir" || name == "--language";
}

template <typename Choice>
struct Named {
  std::string_view name;
  Choice choice;
};

// "auto", then the registered front-ends.
constexpr auto kUiChoices = [] {
  std::array<Named<UiChoice>, std::size(kFrontends) + 1> choices{};
  choices[0] = {"auto", UiChoice::kAuto};
  for (std::size_t i = 0; i < std::size(kFrontends); ++i) choices[i + 1] = {kFrontends[i].name, kFrontends[i].choice};
  return choices;
}();
constexpr Named<frontends::TerminalFormat> kTerminalFormats[] = {{"auto", frontends::TerminalFormat::kAuto},
                                                                 {"symbols", frontends::TerminalFormat::kSymbols},
                                                                 {"sixels", frontends::TerminalFormat::kSixels},
                                                                 {"kitty", frontends::TerminalFormat::kKitty},
                                                                 {"iterm", frontends::TerminalFormat::kIterm}};
constexpr Named<frontends::TerminalSymbols> kTerminalSymbols[] = {{"blocks", frontends::TerminalSymbols::kBlocks},
                                                                  {"sextants", frontends::TerminalSymbols::kSextants},
                                                                  {"braille", frontends::TerminalSymbols::kBraille}};
constexpr Named<simulation::Language> kLanguages[] = {{"ja", simulation::Language::kJapanese},
                                                     {"en", simulation::Language::kEnglish}};
constexpr Named<frontends::PixelAspect> kAspects[] = {{"16:10", frontends::PixelAspect::kSquare},
                                                      {"4:3", frontends::PixelAspect::kFourThree}};

// Sets *out to the choice named `value`, or returns the error line that
// lists the names.
template <typename Table, typename Choice>
std::string pick(const Table& choices, std::string_view name, std::string_view value, Choice* out) {
  const std::size_t N = std::size(choices);
  std::string names;
  for (std::size_t i = 0; i < N; ++i) {
    if (value == choices[i].name) {
      *out = choices[i].choice;
      return "";
    }
    names += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(choices[i].name);
  }
  return "invalid value " + quoted(value) + " for " + quoted(name) + " (" + names + ")";
}

std::string apply_terminal_option(std::string_view name, std::string_view value, Options& options) {
  if (name == "--terminal-format") return pick(kTerminalFormats, name, value, &options.frontend.terminal_format);
  return pick(kTerminalSymbols, name, value, &options.frontend.terminal_symbols);
}

// Applies one "--name[=value]" word; returns the error line or "".
std::string apply_option(std::string_view word, Options& options) {
  const std::size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  const bool has_value = equals != std::string_view::npos;
  const std::string_view value = has_value ? word.substr(equals + 1) : std::string_view();

  if (name == "--help" || name == "--version") {
    if (has_value) return "option " + quoted(name) + " takes no value";
    (name == "--help" ? options.help : options.version) = true;
    return "";
  }

  if (!is_value_option(name)) return "unknown option " + quoted(name);
  if (!has_value || value.empty())
    return "option " + quoted(name) + " needs a value, as in " + quoted(std::string(name) + "=...");

  if (name == "--ui") return pick(kUiChoices, name, value, &options.ui);
  if (name == "--terminal-format" || name == "--terminal-symbols") return apply_terminal_option(name, value, options);
  if (name == "--aspect") return pick(kAspects, name, value, &options.frontend.aspect);
  if (name == "--language") return pick(kLanguages, name, value, &options.language);
  if (name == "--screenshot-dir") {
    options.frontend.screenshot_dir = value;
  } else if (name == "--screenshot") {
    options.screenshot_path = value;
  } else if (name == "--graphics-png") {
    options.graphics_png_path = value;
  } else if (name == "--pace" && value == "real") {
    options.frontend.pace_real = true;
    options.frontend.pace = 1;  // paced, whatever came before
  } else if (name == "--trace") {
    options.trace_path = value;
  } else if (name == "--flights") {
    options.flights_path = value;
  } else if (name == "--stop-at-ball") {
    if (!parse_count(value, kMaxBall, &options.frontend.stop_at_ball) || options.frontend.stop_at_ball == 0)
      return "invalid value " + quoted(value) + " for '--stop-at-ball' (a whole number from 1 to " +
             std::to_string(kMaxBall) + ")";
  } else {
    const bool pace = name == "--pace";
    const int max = pace ? kMaxPace : kMaxScale;
    if (!parse_count(value, max, pace ? &options.frontend.pace : &options.frontend.scale))
      return "invalid value " + quoted(value) + " for " + quoted(name) +
             (pace ? " (real, or a whole number from 0 to " : " (a whole number from 0 to ") + std::to_string(max) + ")";
    if (pace) options.frontend.pace_real = false;
  }
  return "";
}

}  // namespace

ParseResult parse_options(int argc, const char* const* argv) {
  ParseResult result;
  int i = 1;
  // The options end at the first word that is no option, which is the
  // program's first argument, or at a lone "--": whatever follows is the
  // program's, so a password never reaches the option parser.
  for (; i < argc && std::string_view(argv[i]).starts_with("--"); ++i) {
    if (std::string_view(argv[i]) == "--") {
      ++i;
      break;
    }
    if (result.error.empty()) result.error = apply_option(argv[i], result.options);
  }
  for (; i < argc; ++i) result.options.program_arguments.push_back(i);
  if (result.error.empty() && result.options.frontend.stop_at_ball > 0 && result.options.ui != UiChoice::kAuto &&
      result.options.ui != UiChoice::kHeadless)
    result.error = "option '--stop-at-ball' needs the headless front-end";
  return result;
}

}  // namespace perudan::app
