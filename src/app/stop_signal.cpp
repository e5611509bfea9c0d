#include "app/stop_signal.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>

namespace dm::app {
namespace {

// Written by the handler, read by the frame loop; a signal handler may only touch a lock-free atomic.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void RecordStopSignal(int signal) {
  stopSignal = signal;
}

}  // namespace

void CatchStopSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = &RecordStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() noexcept {
  return stopSignal;
}

}  // namespace dm::app
