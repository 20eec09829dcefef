/*
 * Carries one invocation from argv to exit status. run erases the password, deals with errors,
 * --help and --version, opens the output files and then a front-end, runs the program on a fresh
 * Machine, and writes the results once the front-end is gone. The order matters: bad paths and
 * missing front-ends are reported before the program starts, and the images are taken from the
 * Machine after it has ended. OutputFiles carries the opened files from one end to the other, a
 * null member standing for an output that was not asked for.
 */
#include "app/run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/frontend_registry.h"
#include "app/frontend_loader.h"
#include "app/options.h"
#include "app/program_run.h"
#include "app/standard_descriptors.h"
#include "app/usage.h"
#include "frontends/common/png_writer.h"
#include "frontends/common/quoted.h"
#include "frontends/common/screenshot_key.h"
#include "frontends/common/flights_csv.h"
#include "frontends/common/session_file.h"
#include "frontends/common/trace_csv.h"
#include "frontends/headless/headless_frontend.h"
#include "platform/machine/machine.h"
#include "platform/machine/screen_image.h"
#include "simulation/texts.h"
#if PERUDAN_HAVE_WINDOW
#include "frontends/window/window_display.h"
#endif

namespace perudan::app {

namespace {

constexpr int kStatusFailure = 1;
constexpr int kStatusUsage = 2;

void report(std::string_view line) { std::cerr << "perudan: " << line << '\n'; }

// Whether --ui=auto may take a front-end whose line has this condition.
bool automatic_condition_holds(AutoCondition condition) {
  switch (condition) {
    case AutoCondition::kDisplay:
#if PERUDAN_HAVE_WINDOW
      return frontends::window_display_available();
#else
      return false;
#endif
    case AutoCondition::kOutputTerminal:
      return ::isatty(STDOUT_FILENO) != 0;
    case AutoCondition::kAlways:
      break;
  }
  return true;
}

// *error is a whole line, program name included, as the factories give it.
std::unique_ptr<frontends::Frontend> open_frontend(UiChoice ui, const frontends::FrontendOptions& options,
                                                   const ClosedDescriptors& closed, std::string* error) {
  if (ui == UiChoice::kHeadless) {
    // The run's one result would go nowhere: refused before it starts.
    if (closed.output) {
      *error = std::string("perudan: cannot write the screen to standard output: ") + std::strerror(EBADF);
      return nullptr;
    }
    return frontends::make_headless_frontend(STDIN_FILENO, STDOUT_FILENO, options.headless.stop_at_ball);
  }
  if (ui != UiChoice::kAuto) {
    // kAuto must not reach registered(), which indexes the table with the choice minus one; only
    // kWindow and kTerminal are expected here.
    const RegisteredFrontend& frontend = registered(ui);
    if (frontend.available) return load_frontend(frontend.module, options, error);
    *error = "perudan: this build has no " + std::string(frontend.name) + " front-end";
    return nullptr;
  }
  // Piped keys never open a window or take over a terminal; a stop inside
  // a flight is a headless run.
  if (!::isatty(STDIN_FILENO) || options.headless.stop_at_ball > 0)
    return open_frontend(UiChoice::kHeadless, options, closed, error);
  // A front-end that cannot open where its condition holds gives its
  // reason unless its line goes on: where the terminal would be drawn on
  // but cannot be (TERM=dumb, say), headless output would be a surprise.
  for (const RegisteredFrontend& frontend : kFrontends) {
    // With a display and a terminal on standard output, the window is tried first; if it fails,
    // its reason is dropped and the terminal's line settles the matter, by opening or by giving
    // its error. The recursion is one level deep, since no line of the table names kAuto.
    if (!automatic_condition_holds(frontend.automatic)) continue;
    if (!frontend.automatic_falls_through) return open_frontend(frontend.choice, options, closed, error);
    std::string ignored;
    if (frontend.available)
      if (auto opened = open_frontend(frontend.choice, options, closed, &ignored)) return opened;
  }
  return nullptr;  // never: the last line is taken always (frontend_registry.h)
}

struct OutputFiles {
  std::unique_ptr<frontends::PngFile> screenshot;
  std::unique_ptr<frontends::PngFile> graphics;
  std::unique_ptr<frontends::SessionCsvFile<frontends::TraceCsv>> trace;
  std::unique_ptr<frontends::SessionCsvFile<frontends::FlightsCsv>> flights;
};

// Opened before the run so that a bad path is reported at once.
bool open_output_files(const Options& options, OutputFiles* files) {
  std::string error;
  // The empty-path test comes first, so nothing is opened for an option not given and its pointer
  // stays null; the later steps go by that pointer.
  if (!options.screenshot_path.empty() &&
      !(files->screenshot = frontends::PngFile::open(options.screenshot_path, &error))) {
    report(error);
    return false;
  }
  if (!options.graphics_png_path.empty() &&
      !(files->graphics = frontends::PngFile::open(options.graphics_png_path, &error))) {
    report(error);
    return false;
  }
  if (!options.frontend.screenshot_dir.empty()) {
    error = frontends::screenshot_folder_problem(options.frontend.screenshot_dir);
    if (!error.empty()) {
      report(error);
      return false;
    }
  }
  if (!options.trace_path.empty() &&
      !(files->trace = frontends::SessionCsvFile<frontends::TraceCsv>::open(options.trace_path, &error))) {
    report(error);
    return false;
  }
  if (!options.flights_path.empty() &&
      !(files->flights = frontends::SessionCsvFile<frontends::FlightsCsv>::open(options.flights_path, &error))) {
    report(error);
    return false;
  }
  return true;
}

// Two outputs into one file would leave the second's bytes, or neither.
bool distinct_output_files(const OutputFiles& files, const Options& options) {
  const struct {
    const char* option;
    const frontends::FileTarget* target;
    const std::string* path;
  } outputs[] = {{"--screenshot", files.screenshot ? &files.screenshot->target() : nullptr, &options.screenshot_path},
                 {"--graphics-png", files.graphics ? &files.graphics->target() : nullptr, &options.graphics_png_path},
                 {"--trace", files.trace ? &files.trace->target() : nullptr, &options.trace_path},
                 {"--flights", files.flights ? &files.flights->target() : nullptr, &options.flights_path}};
  // Comparing addresses within the array takes each pair once and never an output with itself:
  // four entries make six pairs. The test is on the targets of the opened files, which is why
  // open_output_files has to run first.
  for (const auto& a : outputs)
    for (const auto& b : outputs)
      if (&a < &b && a.target && b.target && *a.target == *b.target) {
        report(std::string(a.option) + " and " + b.option + " name the same file " + frontends::quoted(*a.path));
        return false;
      }
  return true;
}

bool write_output_files(const machine::Machine& machine, OutputFiles* files) {
  std::string error;
  if (files->screenshot && !files->screenshot->write(machine::screen_image(machine), &error)) {
    report(error);
    return false;
  }
  if (files->graphics && !files->graphics->write(machine::graphics_image(machine), &error)) {
    report(error);
    return false;
  }
  return true;
}

}  // namespace

int run(int argc, char** argv) {
  // Stands before anything is opened: the system hands out the lowest free descriptor, so a file
  // opened while standard output was closed would take its number and receive what is printed.
  const ClosedDescriptors closed = open_closed_standard_descriptors();
  const ParseResult parsed = parse_options(argc, argv);
  const Options& options = parsed.options;

  std::vector<std::string_view> arguments;
  for (int index : options.program_arguments) arguments.emplace_back(argv[index]);
  std::size_t password_length = 0;
  // The characters are counted before the erasing, which turns each byte into a placeholder: a
  // password of six bytes and five characters gives 5 here but would give 6 afterwards. Both stand
  // above the returns below, so that a bad option or --help leaves the password erased too.
  if (is_two_argument_mode(arguments.size())) {
    password_length = count_characters(arguments[1]);
    erase_argument(argv[options.program_arguments[1]]);
  }

  if (!parsed.error.empty()) {
    report(parsed.error);
    std::cerr << "Try 'perudan --help'.\n";
    return kStatusUsage;
  }
  if (options.help) {
    std::cout << kUsageText;
    return 0;
  }
  if (options.version) {
    std::cout << kVersionText;
    return 0;
  }
  // ProgramCommandLine adds the program name to the arguments and returns the count in 16 bits, so
  // 32766 arguments (argc 32767) are the most that pass.
  if (arguments.size() >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
    report("too many arguments");
    return kStatusUsage;
  }

  OutputFiles files;
  if (!open_output_files(options, &files)) return kStatusFailure;
  if (!distinct_output_files(files, options)) return kStatusUsage;

  std::string error;
  std::unique_ptr<frontends::Frontend> frontend = open_frontend(options.ui, options.frontend, closed, &error);
  if (!frontend) {
    // Not through report(): the line already begins with the program name.
    std::cerr << error << '\n';
    return kStatusFailure;
  }

  ProgramCommandLine command_line("perudan", arguments, password_length);
  auto machine = std::make_unique<machine::Machine>();
  std::string message;
  // Each stays empty unless its file was asked for. They are declared after files, and reset
  // before finish(), so that neither listener outlives the file it came from.
  std::optional<flight_log::ScopedListener> tracing, tabling;
  if (files.trace) tracing.emplace(files.trace->listener());
  if (files.flights) tabling.emplace(files.flights->listener());
  int status;
  {
    // Both objects last only for this block, so they are gone before the front-end is closed and
    // the files are written.
    const simulation::ScopedLanguage language(options.language);
    const simulation::ScopedStartSettings start(options.start);
    status = run_program(*machine, *frontend, command_line, &message);
  }
  tracing.reset();
  tabling.reset();
  frontend.reset();  // gives the terminal back before anything is written to it
  write_run_end_message(message);
  // The write is the left operand so that it happens whatever the status is; with the operands
  // swapped, a run that ended in failure would leave no images. A nonzero status from the program
  // is kept, and only 0 gives way to kStatusFailure, here and below.
  if (!write_output_files(*machine, &files) && status == 0) status = kStatusFailure;
  if (files.trace && !files.trace->finish(&error)) {
    report(error);
    if (status == 0) status = kStatusFailure;
  }
  if (files.flights && !files.flights->finish(&error)) {
    report(error);
    if (status == 0) status = kStatusFailure;
  }
  return status;
}

}  // namespace perudan::app
