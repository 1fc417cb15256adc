/*
 * Runs programs as child processes for the tests and collects their exit status, stdout and
 * stderr. run() talks to the child through pipes and returns once it has ended. Running starts one
 * in the background with its output going to files, which wait() reads back and removes; signals
 * are for the time before wait(), which gives up the pid. In both, the forked child ends in
 * exec_program. A DirectoryWatch queues events from its construction on, so it has to exist before
 * the program whose files it waits for is started.
 */
#include "run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <stdexcept>

namespace e2e {

namespace {

// The message takes errno's text, so the check has to follow the failing call with nothing in
// between that could change errno.
void must(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

/// In the child: the environment of `options` on top of ours, then the
/// program. Every program runs under a UTF-8 locale of its own, whatever
/// the caller's is: the judges (mkvmerge, mkvextract) mangle non-ASCII text
/// under C and abort under a locale that was never generated, and C.UTF-8
/// is on every Debian system. A test may still set its own.
[[noreturn]] void exec_program(const std::vector<std::string>& argv, const Options& options) {
  setenv("LC_ALL", "C.UTF-8", 1);
  // gettext ranks LANGUAGE above LC_ALL when it picks translations, so setting LC_ALL alone could
  // leave messages translated.
  unsetenv("LANGUAGE");
  for (const auto& [name, value] : options.env) {
    // A name without a value is removed, which a program can tell from one set to the empty
    // string.
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // execv does not search PATH, so the first argument must be a path; tests reach installed tools
  // through /usr/bin/env or the like.
  execv(args[0], args.data());
  // _exit, unlike exit, neither runs the parent's exit handlers nor flushes stdio buffers copied
  // by the fork.
  _exit(127);
}

}  // namespace

Result run(const std::vector<std::string>& argv, const Options& options) {
  std::signal(SIGPIPE, SIG_IGN);  // a program may end before reading all its input
  int in[2], out[2], err[2];
  must(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
  const pid_t pid = fork();
  must(pid >= 0, "fork");
  if (pid == 0) {
    dup2(in[0], 0);
    if (!options.stdout_path.empty()) {
      const int fd = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    // A copy of in[1] left open here would keep the program from ever seeing the end of its own
    // stdin.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    exec_program(argv, options);
  }
  close(in[0]);
  // While the parent holds a write end, its reads never reach end of file and the loop below would
  // not finish.
  close(out[1]);
  close(err[1]);
  Result result;
  // Feed stdin and drain both outputs together so that no side blocks.
  std::size_t written = 0;
  int in_fd = in[1];
  // POLLOUT promises only some room: a blocking write of a large input could stall while the child
  // is stalled on a full stdout.
  fcntl(in_fd, F_SETFL, O_NONBLOCK);
  if (options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  bool out_open = true, err_open = true;
  char buffer[65536];
  while (out_open || err_open) {
    // poll skips negative descriptors and clears their revents, so closed streams keep their
    // slots.
    pollfd fds[3] = {{out_open ? out[0] : -1, POLLIN, 0},
                     {err_open ? err[0] : -1, POLLIN, 0},
                     {in_fd, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      must(false, "poll");
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(in_fd, options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // The program has closed its stdin (EPIPE): the rest counts as written, so that the pipe is
      // closed below.
      if (n < 0 && errno != EAGAIN) written = options.input.size();
      if (written == options.input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
    for (int k = 0; k < 2; ++k) {
      // At end of file Linux may report POLLHUP without POLLIN; the read then returns 0 and the
      // stream is closed.
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        (k == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[k].fd);
        (k == 0 ? out_open : err_open) = false;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // As in a shell, death by a signal becomes 128 plus its number: SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

Running::Running(const std::vector<std::string>& argv, const Options& options, const std::string& dir)
    : out_(dir + "/.stdout"), err_(dir + "/.stderr") {
  const pid_t pid = fork();
  must(pid >= 0, "fork");
  if (pid > 0) setpgid(pid, pid);  // before the parent signals its group, whichever runs first
  if (pid == 0) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDONLY);
    const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || out < 0 || err < 0 || dup2(null, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // Whatever the test runner ignores or blocks (nohup's SIGHUP), the
    // program starts as from a shell.
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(sig, SIG_DFL);
    // A blocked signal mask survives exec, as ignored signals do.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    exec_program(argv, options);
  }
  pid_ = pid;
}

Running::~Running() {
  if (pid_ > 0) {
    // The negative pid reaches the whole group, so processes the program started end too, unless
    // they left the group.
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void Running::signal(int sig) const { kill(pid_, sig); }

void Running::signal_group(int sig) const { kill(-pid_, sig); }

Result Running::wait() {
  Result result;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) must(false, "waitpid");
  }
  // Once reaped, the pid may be reused; -1 keeps the destructor from killing a stranger.
  pid_ = -1;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = slurp(out_);
  result.err = slurp(err_);
  unlink(out_.c_str());
  unlink(err_.c_str());
  return result;
}

DirectoryWatch::DirectoryWatch(const std::string& dir) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
  must(fd_ >= 0, "inotify_init1");
  // IN_MOVED_TO catches files written under another name and renamed into place.
  must(inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO) >= 0, "inotify_add_watch");
}

DirectoryWatch::~DirectoryWatch() { close(fd_); }

bool DirectoryWatch::wait_for(const std::string& prefix, int seconds) {
  alignas(inotify_event) char buffer[1 << 16];
  for (;;) {
    pollfd watched = {fd_, POLLIN, 0};
    // The timeout starts anew for each batch of events.
    const int ready = poll(&watched, 1, seconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) continue;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && std::string(event->name).rfind(prefix, 0) == 0) return true;
      // Records vary in size: len counts the name with its padding.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

long peak_rss_kb(const std::vector<std::string>& argv, const Options& options) {
  TempDir dir;
  std::vector<std::string> wrapped = {PEAK_RSS};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  Options with_file = options;
  with_file.env["PEAK_RSS_FILE"] = dir.path() + "/rss";
  run(wrapped, with_file);
  return std::atol(slurp(dir.path() + "/rss").c_str());
}

}  // namespace e2e
