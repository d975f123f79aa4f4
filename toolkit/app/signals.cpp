// Termination signals: record, disarm, let the main thread act.
#include "app/signals.h"

#include <signal.h>

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGQUIT, SIGINT, SIGHUP, SIGABRT};

volatile sig_atomic_t g_receivedSignal = 0;

void setAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // While one is being handled, hold the others back until the defaults are in
  // place, so two at once cannot both be taken as the first.
  for (int sig : kTerminationSignals) sigaddset(&action.sa_mask, sig);
  action.sa_flags = 0;  // no SA_RESTART; the pacing sleep resumes its own wait after EINTR
  for (int sig : kTerminationSignals) sigaction(sig, &action, nullptr);
}

extern "C" void onTerminationSignal(int sig) {
  // Only async-signal-safe work here: a lock-free compare-and-swap, sigaction
  // and raise. The mask above holds the others back in this thread only: the
  // process has other threads (audio, the GL driver's workers), and a second
  // signal sent right after the first can be taken by one of them while this
  // handler has not yet put the defaults back. Only one handler may count as
  // the first; any other is a second signal and must end the process.
  if (__sync_bool_compare_and_swap(&g_receivedSignal, 0, sig)) {
    setAction(SIG_DFL);
    return;
  }
  setAction(SIG_DFL);
  // Blocked until this handler returns, then taken with the default action.
  raise(sig);
}

}  // namespace

namespace ofdetail {

void installSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  setAction(onTerminationSignal);
}

int receivedSignal() { return g_receivedSignal; }

}  // namespace ofdetail
