// The signals that stop a run from outside (SIGINT, SIGTERM, SIGHUP): held
// off around a step that must be done whole or not at all, the end of the
// run a tool gives for them once it has put things back, and the handler
// that removes the temporary files in being before the run ends.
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

  /// Keeps the signals held to the end of the run, once the step is whole:
  /// a stop signal from then on is too late to undo it, and the run ends
  /// as it would have (with its status of the step done, not the signal's;
  /// a signal that waits goes with the process).
  void to_the_end() { kept_ = true; }

 private:
  sigset_t held_;
  sigset_t saved_;
  bool kept_ = false;
};

/// Has a stop signal end the run with no temporary of replace_file's
/// left: a handler for each stop signal the process does not ignore
/// removes the temporaries in being (unlink alone, as a handler may) and
/// ends the run as the signal does by default. A temporary is in being
/// from the moment it is made, a stop signal held off while it is, until
/// it is renamed over its target or removed.
void remove_temporaries_on_stop();

/// "SIGINT", "SIGTERM", "SIGHUP"; "a signal" for any other.
const char* stop_signal_name(int sig);

/// Ends the run as `sig` ends it by default (128 + sig to the shell), once
/// standard output is flushed; a held signal is let through for it.
[[noreturn]] void end_by_signal(int sig);

}  // namespace tool
