#include "frontends/common/ending_signals.h"

#include <array>
#include <cassert>
#include <csignal>

namespace perudan::frontends {

namespace {

constexpr std::array kEndingSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGUSR1,
                                       SIGUSR2, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                       SIGABRT, SIGTRAP, SIGSYS};
constexpr int kMaxCleanups = 8;

// Read by the handler, hence plain data; a slot is filled before it is
// counted, and the count is what the handler trusts.
volatile EndingCleanup g_cleanups[kMaxCleanups] = {};
volatile std::sig_atomic_t g_count = 0;
bool g_installed = false;
// What each signal did before, to hand it on: the default action, or a
// handler of its own (a sanitizer's crash report).
struct sigaction g_previous[kEndingSignals.size()];

void on_ending_signal(int signal_number) {
  for (int i = g_count - 1; i >= 0; --i) g_cleanups[i]();
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (kEndingSignals[i] == signal_number) ::sigaction(signal_number, &g_previous[i], nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  ::raise(signal_number);
  // Blocked while this handler runs: unblocking delivers it, and the
  // previous action (the default: the end of the process) takes it.
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  // A previous handler that returned: the process still ends.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void install_handlers() {
  struct sigaction action {};
  action.sa_handler = on_ending_signal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &g_previous[i]);
    // nohup, or a shell's background job without job control: left as asked.
    if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN) continue;
    ::sigaction(kEndingSignals[i], &action, nullptr);
  }
}

}  // namespace

EndingSignalsBlocked::EndingSignalsBlocked() {
  sigset_t all;
  sigemptyset(&all);
  for (const int signal_number : kEndingSignals) sigaddset(&all, signal_number);
  ::sigprocmask(SIG_BLOCK, &all, &previous_);
}

EndingSignalsBlocked::~EndingSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

// Cleanups change only with every ending signal blocked, so the handler
// never sees a half-moved list.
void add_ending_cleanup(EndingCleanup cleanup) {
  EndingSignalsBlocked blocked;
  if (!g_installed) {
    install_handlers();
    g_installed = true;
  }
  assert(g_count < kMaxCleanups && "too many ending cleanups");
  g_cleanups[g_count] = cleanup;
  g_count = g_count + 1;
}

void remove_ending_cleanup(EndingCleanup cleanup) {
  EndingSignalsBlocked blocked;
  int kept = 0;
  for (int i = 0; i < g_count; ++i)
    if (g_cleanups[i] != cleanup) g_cleanups[kept++] = g_cleanups[i];
  g_count = kept;
}

}  // namespace perudan::frontends
