#include "stop_signals.hpp"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "sheet/replace_file.hpp"

namespace tool {

namespace {

constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

/// Whether the process ignores `sig` (nohup's SIGHUP, a background job's
/// SIGINT): holding it would make it count.
bool ignored(int sig) {
  struct sigaction now;
  return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

/// The stop signals as a set.
sigset_t stop_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : STOP_SIGNALS) sigaddset(&set, sig);
  return set;
}

/// The temporaries in being, which the handler removes: a slot is filled
/// before it is marked used, and a handler reads only used slots.
struct Temporary {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
/// Room for a cut disc's pieces (a track and its gap each, 99 tracks),
/// its sheet, and more: the pages of slots not used are never touched.
Temporary temporaries[1024];

/// The signal mask from before a temporary was being made.
sigset_t mask_while_making;

void making() {
  const sigset_t set = stop_set();
  sigprocmask(SIG_BLOCK, &set, &mask_while_making);
}

void made(const char* path) {
  if (path != nullptr && std::strlen(path) < PATH_MAX) {
    for (Temporary& t : temporaries) {
      if (t.used != 0) continue;
      std::strcpy(t.path, path);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      t.used = 1;
      break;
    }
  }
  sigprocmask(SIG_SETMASK, &mask_while_making, nullptr);
}

void gone(const char* path) {
  for (Temporary& t : temporaries) {
    if (t.used != 0 && std::strcmp(t.path, path) == 0) {
      t.used = 0;
      break;
    }
  }
}

/// Async-signal-safe: unlink, signal, raise, sigprocmask and _exit alone.
void remove_temporaries_and_end(int sig) {
  for (Temporary& t : temporaries) {
    if (t.used != 0) ::unlink(t.path);
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // waits until the handler lets it through
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  ::_exit(128 + sig);
}

}  // namespace

void remove_temporaries_on_stop() {
  struct sigaction action = {};
  action.sa_handler = remove_temporaries_and_end;
  action.sa_mask = stop_set();  // one handler at a time
  for (const int sig : STOP_SIGNALS) {
    if (!ignored(sig)) ::sigaction(sig, &action, nullptr);
  }
  sheet::watch_temporaries(sheet::TemporaryWatch{making, made, gone});
}

StopSignalsHeld::StopSignalsHeld() {
  sigemptyset(&held_);
  for (const int sig : STOP_SIGNALS) {
    if (!ignored(sig)) sigaddset(&held_, sig);
  }
  sigprocmask(SIG_BLOCK, &held_, &saved_);
}

StopSignalsHeld::~StopSignalsHeld() {
  if (!kept_) sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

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
