// The process entry of the WebAssembly build: the page calls
// perudan_web_run once per run, as a shell would start the program, and
// perudan_web_trace_csv for the data it saves. The page never hands over
// the password, only its length in characters; the program holds
// asterisks, as on the command line.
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
#include "platform/services/flight_log.h"
#include "simulation/texts.h"

namespace {

// The trace of every flight, for the page's download, as --trace writes
// it: kept as values, and made text only when the page saves it. The page
// starts each run in a fresh instance, so one per instance.
class WebTrace : public perudan::frontends::TraceRows {
 public:
  void flight_ended() override {
    TraceRows::flight_ended();
    perudan::frontends::page::trace_grew();
  }
};
WebTrace trace;
std::string trace_text;

// The page says when a flight begins and ends, and nothing between: its
// first readout, and its end.
class FlightNews : public perudan::flight_log::Listener {
 public:
  void readout_shown(const perudan::flight_log::Readout&) override {
    if (flying_) return;
    flying_ = true;
    perudan::frontends::page::flight(true);
  }
  void ball_drawn() override {}
  void flight_ended() override {
    flying_ = false;
    perudan::frontends::page::flight(false);
  }

 private:
  bool flying_ = false;
};

}  // namespace

// user_id (UTF-8) null: no arguments, the title screen; otherwise the
// two-argument mode. pace as --pace=N, or pace_real non-zero as
// --pace=real; language as --language (a code of simulation::kLanguages),
// any other is the first, Japanese. Returns the exit status.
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
  int status;
  {
    flight_log::ScopedListener tracing(trace);
    FlightNews news;
    flight_log::ScopedListener telling(news);
    const simulation::LanguageLine* coded = simulation::language_coded(language ? language : "");
    const simulation::ScopedLanguage chosen(coded ? coded->language : simulation::kLanguages[0].language);
    status = app::run_program(*machine, *frontend, command_line, &message);
  }
  trace.finish();
  if (!trace.ended().empty()) frontends::page::trace_grew();
  app::write_run_end_message(message);
  return status;
}

// The CSV text of the flights ended so far (all of the run once it has
// ended), NUL-terminated; valid until the next call. Called by the page
// while the run waits, or after it.
extern "C" const char* perudan_web_trace_csv() {
  trace_text.clear();
  perudan::frontends::append_csv(trace_text, trace.ended(), true);
  return trace_text.c_str();
}
