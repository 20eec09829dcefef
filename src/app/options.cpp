/*
 * Turns the launcher's command line into an Options value by table lookup. parse_options walks the
 * leading words and hands each to apply_option, which splits it at the equals sign and tries the
 * common table first, then the option lines of each registered front-end. Handlers write straight
 * into Options and answer with an error line, or an empty string when the value was taken. What
 * stands after the options is recorded only as positions in argv.
 */
#include "app/options.h"

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "app/start_options.h"
#include "frontends/common/option_line.h"
#include "frontends/common/quoted.h"

namespace perudan::app {

namespace {

using frontends::Named;
using frontends::OptionLine;
using frontends::parse_count;
using frontends::pick;
using frontends::quoted;

constexpr int kMaxPace = 100000;  // balls per frame; more is "as fast as possible" anyway

// "auto", then the registered front-ends.
constexpr auto kUiChoices = [] {
  // Sized from the registry, so a front-end added there is accepted by --ui without a change here;
  // three lines there give four choices.
  std::array<Named<UiChoice>, std::size(kFrontends) + 1> choices{};
  choices[0] = {"auto", UiChoice::kAuto};
  for (std::size_t i = 0; i < std::size(kFrontends); ++i) choices[i + 1] = {kFrontends[i].name, kFrontends[i].choice};
  return choices;
}();
constexpr auto kLanguageChoices = [] {
  std::array<Named<simulation::Language>, std::size(simulation::kLanguages)> choices{};
  for (std::size_t i = 0; i < choices.size(); ++i)
    choices[i] = {simulation::kLanguages[i].code, simulation::kLanguages[i].language};
  return choices;
}();

std::string parse_pace(std::string_view name, std::string_view value, Options& options) {
  // The last --pace wins: a number after real clears pace_real again, and real after --pace=0 puts
  // pace back to 1.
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

// --speed, --angle, --interval, --centre-line.
std::string parse_start_setting(std::string_view name, std::string_view value, Options& options) {
  std::string accepted;
  // The setting is looked up without the two dashes, --centre-line as centre-line.
  if (choose_start_setting(name.substr(2), value, &options.start, &accepted)) return "";
  return "invalid value " + quoted(value) + " for " + quoted(name) + " (" + accepted + ")";
}

// The launcher's options and those every front-end reads; each
// front-end's own are in its line of the registry.
constexpr OptionLine<Options> kOptions[] = {
    {"--help", false, [](std::string_view, std::string_view, Options& o) { return o.help = true, std::string(); }},
    {"--version", false,
     [](std::string_view, std::string_view, Options& o) { return o.version = true, std::string(); }},
    {"--ui", true, [](std::string_view n, std::string_view v, Options& o) { return pick(kUiChoices, n, v, &o.ui); }},
    {"--language", true,
     [](std::string_view n, std::string_view v, Options& o) { return pick(kLanguageChoices, n, v, &o.language); }},
    {"--pace", true, parse_pace},
    {"--screenshot-dir", true,
     [](std::string_view, std::string_view v, Options& o) { return o.frontend.screenshot_dir = v, std::string(); }},
    {"--screenshot", true,
     [](std::string_view, std::string_view v, Options& o) { return o.screenshot_path = v, std::string(); }},
    {"--graphics-png", true,
     [](std::string_view, std::string_view v, Options& o) { return o.graphics_png_path = v, std::string(); }},
    {"--trace", true, [](std::string_view, std::string_view v, Options& o) { return o.trace_path = v, std::string(); }},
    {"--flights", true,
     [](std::string_view, std::string_view v, Options& o) { return o.flights_path = v, std::string(); }},
    {"--speed", true, parse_start_setting},
    {"--angle", true, parse_start_setting},
    {"--interval", true, parse_start_setting},
    {"--centre-line", true, parse_start_setting},
};

// Applies one "--name[=value]" word; returns the error line or "".
std::string apply_option(std::string_view word, Options& options) {
  // Only the first equals sign separates, so --trace=a=b names the file a=b. Without one, substr
  // takes the whole word as the name, and has_value keeps --trace= (an empty value) distinct from
  // --trace (none).
  const std::size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  const bool has_value = equals != std::string_view::npos;
  const std::string_view value = has_value ? word.substr(equals + 1) : std::string_view();

  std::string error;
  // True means that the name was found, not that its value was good, so error is returned either
  // way and is empty on success.
  if (frontends::apply_option_line(kOptions, name, has_value, value, options, &error)) return error;
  for (const RegisteredFrontend& frontend : kFrontends)
    if (frontend.own_options(name, has_value, value, options.frontend, &error)) return error;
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
    // After a first error the later options are not applied, but the loop keeps stepping to find
    // where the arguments begin. In "perudan --ui=headless --x -- user pw", --x gives the error
    // and positions 4 and 5 are still recorded.
    if (result.error.empty()) result.error = apply_option(argv[i], result.options);
  }
  for (; i < argc; ++i) result.options.program_arguments.push_back(i);
  // Tested after the loop because --ui may stand after --stop-at-ball. kAuto passes, since
  // open_frontend (run.cpp) takes the headless front-end for it whenever stop_at_ball is above 0.
  if (result.error.empty() && result.options.frontend.headless.stop_at_ball > 0 &&
      result.options.ui != UiChoice::kAuto && result.options.ui != UiChoice::kHeadless)
    result.error = "option '--stop-at-ball' needs the headless front-end";
  return result;
}

}  // namespace perudan::app
