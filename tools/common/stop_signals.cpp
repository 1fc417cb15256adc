#include "stop_signals.hpp"

#include <unistd.h>

#include <cstdio>

namespace tool {

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

/// Whether the process ignores `sig` (nohup's SIGHUP, a background job's
/// SIGINT): holding it would make it count.
bool ignored(int sig) {
  struct sigaction now;
  return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
  sigemptyset(&held_);
  for (const int sig : STOP_SIGNALS) {
    if (!ignored(sig)) sigaddset(&held_, sig);
  }
  sigprocmask(SIG_BLOCK, &held_, &saved_);
}

StopSignalsHeld::~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

int StopSignalsHeld::pending() const {
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return 0;
  for (const int sig : STOP_SIGNALS) {
    if (sigismember(&held_, sig) == 1 && sigismember(&waiting, sig) == 1) return sig;
  }
  return 0;
}

const char* stop_signal_name(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

void end_by_signal(int sig) {
  std::fflush(stdout);
  std::fflush(stderr);
  ::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  ::raise(sig);  // waits while held; let through next
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  ::_exit(128 + sig);
}

}  // namespace tool
