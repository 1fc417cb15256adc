#include "sheet/tags.hpp"
#include "sheet/sheet_input.hpp"
#include "sheet/paths.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <vector>

extern char** environ;

namespace sheet {

namespace {

/// Runs the helper `program` with `verb` and the file, `input` on its
/// standard input; its standard output in `output`. Gives its exit status,
/// or -1 when it could not be run (or no helper is named).
int run_helper(const std::string& program, const char* verb, const std::string& path, const std::string& input,
               std::string& output) {
  if (program.empty()) return -1;
  // Its standard input is a socket, which a send() with MSG_NOSIGNAL
  // writes without a SIGPIPE where the helper ends before reading: a
  // failed run, not the end of ours, and no signal of the process touched.
  int to[2], from[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, to) != 0) return -1;
  if (::pipe2(from, O_CLOEXEC) != 0) {
    ::close(to[0]), ::close(to[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from[1], 1);
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(verb),
                             const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to[0]);
  ::close(from[1]);
  if (spawned != 0) {
    ::close(to[1]);
    ::close(from[0]);
    return -1;
  }
  // The input is small (a sheet); the helper reads all of it before it
  // writes, so writing it first cannot block on a full output pipe.
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t w = ::send(to[1], input.data() + done, input.size() - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) break;
    done += static_cast<std::size_t>(w);
  }
  ::close(to[1]);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t r = ::read(from[0], buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    output.append(buffer, static_cast<std::size_t>(r));
  }
  ::close(from[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return -1;
  // posix_spawn reports a program that is not there as exit status 127.
  return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
}

}  // namespace

bool tag_sniff(std::string_view head) {
  const std::string_view magic = head.substr(0, 4);
  return magic == "wvpk" || magic == "MAC " || magic == "OggS";
}

std::optional<SheetFailure> tag_read(const SheetFile& sheet, Disc& disc, DiagnosticSink& sink) {
  disc = Disc{};
  const std::string path = sheet.name;
  std::string text;
  const int status = run_helper(sheet.tag_helper, "get", path, "", text);
  if (status == -1) return SheetFailure{"its tags are read by sheettools-tags, which cannot be run", path, 0};
  if (status == 3) return SheetFailure{"no sheet in the file", path, 0};
  if (status != 0) return SheetFailure{"unable to read the file's tags", path, 0};
  disc = sheet_read_bytes(text, FORMAT_CUE, sink).disc;
  if (disc.files.size() == 1) disc.files.front().name = base_name(path);
  return std::nullopt;
}

namespace {

/// The value of a line of the helper's, its escapes undone.
std::string unescaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

/// The number a line gives, or none where it is not all digits.
std::optional<std::int64_t> count_of(std::string_view digits) {
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::int64_t n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::optional<std::string> tag_info(const std::string& helper, const std::string& path, TagInfo& info) {
  info = TagInfo{};
  std::string text;
  const int status = run_helper(helper, "info", path, "", text);
  if (status == -1) return "its audio is read by sheettools-tags, which cannot be run";
  if (status != 0) return "TagLib reads no audio in it";
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, blank), value = line.substr(blank + 1);
    if (key == "tag") {
      const std::size_t equals = value.find('=');
      if (equals != std::string_view::npos) {
        info.tags.emplace_back(unescaped(value.substr(0, equals)), unescaped(value.substr(equals + 1)));
      }
      continue;
    }
    const auto n = count_of(value);
    if (!n) continue;
    if (key == "rate") info.rate = static_cast<int>(std::min<std::int64_t>(*n, INT32_MAX));
    if (key == "channels") info.channels = static_cast<int>(std::min<std::int64_t>(*n, INT32_MAX));
    if (key == "bits") info.bits = static_cast<int>(std::min<std::int64_t>(*n, INT32_MAX));
    if (key == "samples") info.samples = *n;
    if (key == "milliseconds") info.milliseconds = *n;
  }
  return std::nullopt;
}

std::optional<std::string> tag_write(const std::string& helper, const std::string& path, const std::string& text) {
  std::string ignored;
  const int status = run_helper(helper, "set", path, text, ignored);
  if (status == -1) return "its tags are written by sheettools-tags, which cannot be run";
  if (status != 0) return "unable to write the file's tag";
  return std::nullopt;
}

}  // namespace sheet
