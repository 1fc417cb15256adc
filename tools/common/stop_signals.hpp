// The signals that stop a run from outside (SIGINT, SIGTERM, SIGHUP): held
// off around a step that must be done whole or not at all, and the end of
// the run a tool gives for them once it has put things back.
#pragma once

#include <signal.h>

namespace tool {

/// While it lives, the stop signals the process does not ignore wait,
/// pending, rather than end the run; its end lets them through.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  /// A stop signal that came meanwhile and waits, else 0.
  int pending() const;

 private:
  sigset_t held_;
  sigset_t saved_;
};

/// "SIGINT", "SIGTERM", "SIGHUP"; "a signal" for any other.
const char* stop_signal_name(int sig);

/// Ends the run as `sig` ends it by default (128 + sig to the shell), once
/// standard output is flushed; a held signal is let through for it.
[[noreturn]] void end_by_signal(int sig);

}  // namespace tool
