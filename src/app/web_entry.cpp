// The process entry of the WebAssembly build: the page calls
// perudan_web_run once per run, as a shell would start the program (after
// perudan_web_start_setting for the settings its address chose), and
// perudan_web_trace_part and perudan_web_flights_csv for the data it saves,
// perudan_web_settings for its link, perudan_web_probe for its probe. The
// page never hands over the password, only its length in characters; the
// program holds asterisks, as on the command line.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/program_run.h"
#include "app/start_options.h"
#include "frontends/common/flights_csv.h"
#include "frontends/common/trace_csv.h"
#include "frontends/common/trail.h"
#include "frontends/web/page_bridge.h"
#include "frontends/web/web_frontend.h"
#include "platform/machine/machine.h"
#include "platform/services/flight_log.h"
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

// The page says when a flight begins and ends, and nothing between: its
// first readout, and its end.
class FlightNews : public perudan::flight_log::Listener {
 public:
  void readout_shown(const perudan::flight_log::Readout&) override {
    if (flying_) return;
    flying_ = true;
    perudan::frontends::page::flight(true);
  }
  void ball_drawn(const perudan::flight_log::Ball&) override {}
  void flight_ended() override {
    flying_ = false;
    perudan::frontends::page::flight(false);
  }

 private:
  bool flying_ = false;
};

// The flights table, and the settings the Result screen last showed (for
// the page's link to them).
class WebFlights : public perudan::frontends::FlightRows {
 public:
  void result_shown(const perudan::flight_log::Result& values) override {
    const std::size_t rows = this->rows().size();
    FlightRows::result_shown(values);
    shown = values;
    has_shown = true;
    if (this->rows().size() != rows) perudan::frontends::page::flights_grew();
    perudan::frontends::page::settings_shown();
  }
  perudan::flight_log::Result shown{};
  bool has_shown = false;
};
WebFlights flights;
perudan::frontends::Trail trail;
perudan::simulation::StartSettings start_settings;
std::string answer;  // the text the last call below returned

// The shortest text that reads back as `value` (as the Settings menu's
// prompt reads it): the fewest decimals where that is short, else the
// fewest significant digits (at most 9 give any float).
std::string shortest(float value) {
  char text[64];
  const auto reads_back = [&] { return static_cast<float>(std::strtod(text, nullptr)) == value; };
  if (std::fabs(value) < 1e9f)
    for (int decimals = 0; decimals <= 12; ++decimals) {
      std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
      if (reads_back()) return text;
    }
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (digits == 9 || reads_back()) return text;
  }
}

}  // namespace

// user_id (UTF-8) null: no arguments, the title screen; otherwise the
// two-argument mode. pace as --pace=N, or pace_real non-zero as
// --pace=real; language as --language (a code of simulation::kLanguages),
// any other is the first, Japanese; trace_rows above 0 keeps fewer
// instants than the most (for tests). Returns the exit status.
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
    flight_log::ScopedListener tracing(*trace), tabling(flights), trailing(trail);
    FlightNews news;
    flight_log::ScopedListener telling(news);
    const simulation::ScopedStartSettings starting(start_settings);
    const simulation::LanguageLine* coded = simulation::language_coded(language ? language : "");
    const simulation::ScopedLanguage chosen(coded ? coded->language : simulation::kLanguages[0].language);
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

// Chooses a setting ("speed", "angle", "interval", "centre-line") for the
// next run, as the launcher's option of that name would; returns "" when
// taken, else what is taken (for the page's note), and the default stays.
extern "C" const char* perudan_web_start_setting(const char* setting, const char* value) {
  if (!perudan::app::choose_start_setting(setting, value, &start_settings, &answer)) return answer.c_str();
  answer.clear();
  return answer.c_str();
}

// The flights table so far as CSV (as --flights writes it, the header
// always), NUL-terminated; valid until the next call.
extern "C" const char* perudan_web_flights_csv() {
  answer.clear();
  perudan::frontends::append_flights_csv(answer, flights.rows(), true);
  return answer.c_str();
}

// The settings the Result screen last showed, as the address gives them
// ("speed=40&angle=45&interval=0.2&centre=lower"); "" before the first.
extern "C" const char* perudan_web_settings() {
  answer.clear();
  if (!flights.has_shown) return answer.c_str();
  const perudan::flight_log::Result& r = flights.shown;
  static const char* const kModes[] = {"", "high", "middle", "slow"};
  static const char* const kLines[] = {"", "upper", "middle", "lower"};
  char interval[32];
  std::snprintf(interval, sizeof interval, "%.2f", static_cast<double>(r.interval));
  answer = "speed=" + shortest(r.speed) + "&angle=" + shortest(r.angle) +
           "&interval=" + (r.interval_mode >= 1 && r.interval_mode <= 3 ? kModes[r.interval_mode] : interval) +
           "&centre=" + (r.centre_line >= 1 && r.centre_line <= 3 ? kLines[r.centre_line] : "lower");
  return answer.c_str();
}

// The ball of the trail on screen nearest the screen point (x, y), within
// 3 pixels of its centre (-1: none); with `index` 0 or more, that ball
// instead (-1 when there is none). The answer: "" for none, else
// "index,count,row,flight,t,x,y,vx,vy,v,x0,y0,x1,y1": the ball's place in
// the trail and the trail's length, its trace row (from 1) and flight, the
// readout's values as printed, and the disc's box in screen pixels.
extern "C" const char* perudan_web_probe(double x, double y, int index) {
  answer.clear();
  const int found = index >= 0 ? (index < static_cast<int>(trail.balls().size()) ? index : -1) : trail.nearest(x, y);
  if (found < 0) return answer.c_str();
  const perudan::frontends::TrailBall& ball = trail.balls()[found];
  answer = std::to_string(found) + ',' + std::to_string(trail.balls().size()) + ',' + std::to_string(ball.trace_row) +
           ',' + std::to_string(ball.flight);
  for (const float value : ball.values) answer += ',' + perudan::flight_log::as_printed(value);
  for (const int corner : {ball.ball.x0, ball.ball.y0, ball.ball.x1, ball.ball.y1})
    answer += ',' + std::to_string(corner);
  return answer.c_str();
}
