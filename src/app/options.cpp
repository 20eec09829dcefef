#include "app/options.h"

#include <array>
#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

#include "app/start_options.h"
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

std::string parse_pace(std::string_view name, std::string_view value, Options& options) {
  if (value == "real") {
    options.frontend.pace_real = true;
    options.frontend.pace = 1;  // paced, whatever came before
    return "";
  }
  if (!parse_count(value, kMaxPace, &options.frontend.pace))
    return "invalid value " + quoted(value) + " for " + quoted(name) + " (real, or a whole number from 0 to " +
           std::to_string(kMaxPace) + ")";
  options.frontend.pace_real = false;
  return "";
}

std::string parse_scale(std::string_view name, std::string_view value, Options& options) {
  if (!parse_count(value, kMaxScale, &options.frontend.scale))
    return "invalid value " + quoted(value) + " for " + quoted(name) + " (a whole number from 0 to " +
           std::to_string(kMaxScale) + ")";
  return "";
}

std::string parse_stop_at_ball(std::string_view name, std::string_view value, Options& options) {
  if (!parse_count(value, kMaxBall, &options.frontend.stop_at_ball) || options.frontend.stop_at_ball == 0)
    return "invalid value " + quoted(value) + " for " + quoted(name) + " (a whole number from 1 to " +
           std::to_string(kMaxBall) + ")";
  return "";
}

// --speed, --angle, --interval, --centre-line.
std::string parse_start_setting(std::string_view name, std::string_view value, Options& options) {
  std::string accepted;
  if (choose_start_setting(name.substr(2), value, &options.start, &accepted)) return "";
  return "invalid value " + quoted(value) + " for " + quoted(name) + " (" + accepted + ")";
}

// One option: its name, whether it takes a value ("--name=value") and what
// it does with the value, returning the error line or "".
struct OptionLine {
  std::string_view name;
  bool takes_value;
  std::string (*apply)(std::string_view name, std::string_view value, Options& options);
};

constexpr OptionLine kOptions[] = {
    {"--help", false, [](std::string_view, std::string_view, Options& o) { return o.help = true, std::string(); }},
    {"--version", false, [](std::string_view, std::string_view, Options& o) { return o.version = true, std::string(); }},
    {"--ui", true, [](std::string_view n, std::string_view v, Options& o) { return pick(kUiChoices, n, v, &o.ui); }},
    {"--language", true,
     [](std::string_view n, std::string_view v, Options& o) { return pick(kLanguages, n, v, &o.language); }},
    {"--pace", true, parse_pace},
    {"--scale", true, parse_scale},
    {"--aspect", true,
     [](std::string_view n, std::string_view v, Options& o) { return pick(kAspects, n, v, &o.frontend.aspect); }},
    {"--screenshot-dir", true,
     [](std::string_view, std::string_view v, Options& o) { return o.frontend.screenshot_dir = v, std::string(); }},
    {"--terminal-format", true,
     [](std::string_view n, std::string_view v, Options& o) {
       return pick(kTerminalFormats, n, v, &o.frontend.terminal_format);
     }},
    {"--terminal-symbols", true,
     [](std::string_view n, std::string_view v, Options& o) {
       return pick(kTerminalSymbols, n, v, &o.frontend.terminal_symbols);
     }},
    {"--screenshot", true,
     [](std::string_view, std::string_view v, Options& o) { return o.screenshot_path = v, std::string(); }},
    {"--graphics-png", true,
     [](std::string_view, std::string_view v, Options& o) { return o.graphics_png_path = v, std::string(); }},
    {"--trace", true, [](std::string_view, std::string_view v, Options& o) { return o.trace_path = v, std::string(); }},
    {"--flights", true,
     [](std::string_view, std::string_view v, Options& o) { return o.flights_path = v, std::string(); }},
    {"--stop-at-ball", true, parse_stop_at_ball},
    {"--speed", true, parse_start_setting},
    {"--angle", true, parse_start_setting},
    {"--interval", true, parse_start_setting},
    {"--centre-line", true, parse_start_setting},
};

// Applies one "--name[=value]" word; returns the error line or "".
std::string apply_option(std::string_view word, Options& options) {
  const std::size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  const bool has_value = equals != std::string_view::npos;
  const std::string_view value = has_value ? word.substr(equals + 1) : std::string_view();

  for (const OptionLine& option : kOptions) {
    if (option.name != name) continue;
    if (!option.takes_value && has_value) return "option " + quoted(name) + " takes no value";
    if (option.takes_value && value.empty())
      return "option " + quoted(name) + " needs a value, as in " + quoted(std::string(name) + "=...");
    return option.apply(name, value, options);
  }
  return "unknown option " + quoted(name);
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
