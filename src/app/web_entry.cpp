// The process entry of the WebAssembly build: the page calls
// perudan_web_run once per run, as a shell would start the program, and
// perudan_web_trace_part for the data it saves. The page never hands over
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
#include "simulation/texts.h"

namespace {

// The newest flights' trace, for the page's download, as --trace writes
// it: kept as values (32 bytes an instant, so at most 64 MiB), and made
// text only when the page saves it, a part at a time. The page starts each
// run in a fresh instance, so one per instance.
constexpr std::size_t kMaxTraceRows = std::size_t{1} << 21;
constexpr std::size_t kRowsPerPart = 16384;  // about 1 MB of text

class WebTrace : public perudan::frontends::KeptTrace {
 public:
  using KeptTrace::KeptTrace;
  void flight_ended() override {
    KeptTrace::flight_ended();
    told();
  }
  void told() const { perudan::frontends::page::trace_grew(kept_flights(), dropped_flights()); }
};
std::unique_ptr<WebTrace> trace;
std::string trace_part;

}  // namespace

// user_id (UTF-8) null: no arguments, the title screen; otherwise the
// two-argument mode. pace as --pace=N, or pace_real non-zero as
// --pace=real; language ("ja" or "en") as --language, any other is
// Japanese; trace_rows above 0 keeps fewer instants than the most (for
// tests). Returns the exit status.
extern "C" int perudan_web_run(const char* user_id, int password_length, int pace, int pace_real,
                               const char* language, int trace_rows) {
  using namespace perudan;
  std::vector<std::string_view> arguments;
  if (user_id) arguments = {user_id, {}};
  app::ProgramCommandLine command_line("perudan", arguments, user_id ? static_cast<std::size_t>(std::max(password_length, 0)) : 0);
  frontends::FrontendOptions options;
  options.pace = pace;
  options.pace_real = pace_real != 0;
  const std::unique_ptr<frontends::Frontend> frontend = frontends::make_web_frontend(options);
  auto machine = std::make_unique<machine::Machine>();
  trace = std::make_unique<WebTrace>(
      trace_rows > 0 ? std::min(static_cast<std::size_t>(trace_rows), kMaxTraceRows) : kMaxTraceRows);
  std::string message;
  int status;
  {
    flight_log::ScopedListener tracing(*trace);
    const simulation::ScopedLanguage chosen(std::string_view(language ? language : "") == "en"
                                                ? simulation::Language::kEnglish
                                                : simulation::Language::kJapanese);
    status = app::run_program(*machine, *frontend, command_line, &message);
  }
  trace->finish();
  if (!trace->ended().empty()) trace->told();
  app::write_run_end_message(message);
  return status;
}

// Part `index` (from 0) of the CSV of the kept flights ended so far (all
// of the run once it has ended), NUL-terminated, the header in the first;
// empty past the last. Valid until the next call. Called by the page while
// the run waits, or after it, for each part in turn.
extern "C" const char* perudan_web_trace_part(int index) {
  trace_part.clear();
  const perudan::frontends::TraceRowSpan rows = trace ? trace->ended() : perudan::frontends::TraceRowSpan{};
  const std::size_t first = static_cast<std::size_t>(std::max(index, 0)) * kRowsPerPart;
  if (first < rows.size()) {
    const std::size_t count = std::min(kRowsPerPart, rows.size() - first);
    const auto from = rows.begin() + static_cast<std::ptrdiff_t>(first);
    perudan::frontends::append_csv(trace_part, {from, from + static_cast<std::ptrdiff_t>(count)}, index == 0);
  }
  return trace_part.c_str();
}

// The save is over: the parts' memory goes back to the program.
extern "C" void perudan_web_trace_done() { std::string().swap(trace_part); }
