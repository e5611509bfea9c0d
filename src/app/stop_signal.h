#pragma once

namespace dm::app {

/// Catches SIGINT, SIGTERM and SIGHUP: the handler only records the signal, and the frame loop, which asks
/// StopSignal() once a frame, ends the run so every destructor (the scratch save folder's included) runs.
/// Also keeps SDL from turning these signals into a quit event that would look like a normal end.
void CatchStopSignals();

/// The signal that asked the program to stop, or 0.
[[nodiscard]] int StopSignal() noexcept;

}  // namespace dm::app
