// The process entry of the WebAssembly build: the page calls
// perudan_web_run once per run, as a shell would start the program. The
// page never hands over the password, only its length in characters; the
// program holds asterisks, as on the command line.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/program_run.h"
#include "frontends/common/trace_csv.h"
#include "frontends/web/page_bridge.h"
#include "frontends/web/web_frontend.h"
#include "platform/machine/machine.h"
#include "simulation/texts.h"

// user_id (UTF-8) null: no arguments, the title screen; otherwise the
// two-argument mode. pace as --pace=N, or pace_real non-zero as
// --pace=real; language ("ja" or "en") as --language, any other is
// Japanese. Returns the exit status.
extern "C" int perudan_web_run(const char* user_id, int password_length, int pace, int pace_real,
                               const char* language) {
  using namespace perudan;
  std::vector<std::string_view> arguments;
  if (user_id) arguments = {user_id, {}};
  app::ProgramCommandLine command_line("perudan", arguments, user_id ? static_cast<std::size_t>(std::max(password_length, 0)) : 0);
  frontends::FrontendOptions options;
  options.pace = pace;
  options.pace_real = pace_real != 0;
  const std::unique_ptr<frontends::Frontend> frontend = frontends::make_web_frontend(options);
  auto machine = std::make_unique<machine::Machine>();
  std::string message;
  // The trace of every flight, for the page's download, as --trace writes it.
  frontends::TraceCsv trace(
      [](std::string_view text) { frontends::page::add_trace(text.data(), static_cast<int>(text.size())); });
  int status;
  {
    flight_log::ScopedListener tracing(trace);
    const simulation::ScopedLanguage chosen(std::string_view(language ? language : "") == "en"
                                                ? simulation::Language::kEnglish
                                                : simulation::Language::kJapanese);
    status = app::run_program(*machine, *frontend, command_line, &message);
  }
  trace.finish();
  app::write_run_end_message(message);
  return status;
}
