// The sheet output: the format from -t or the name's suffix, the text from
// the writer of the format, and the text put in place whole or not at all:
// a file is replaced only once all of it has been written and flushed.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sheet/cue.hpp"
#include "sheet/sheet.hpp"
#include "sheet/toc.hpp"

namespace sheet {

std::optional<SheetFailure> sheet_render(const Disc& disc, SheetFile& sheet, const WriteOptions& options,
                                         std::string& text, Losses* losses) {
  if (!format_is(sheet.format, FormatKind::SHEET)) sheet.format = format_from_name(sheet.name);
  const Format* format = format_row(sheet.format);
  if (format == nullptr || format->sheet_writer == nullptr) return SheetFailure{"ambiguous file", sheet.name, 0};
  text = format->sheet_writer(disc, losses);
  if (options.bom && sheet.format == FORMAT_CUE) text.insert(0, "\xEF\xBB\xBF");
  return std::nullopt;
}

namespace {

/// All of the text to the descriptor.
bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/// The descriptor a name stands for when it names one of ours
/// ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N"), else -1.
int descriptor_named(const char* name) {
  const std::string_view n = name;
  if (n == "/dev/stdin") return 0;
  if (n == "/dev/stdout") return 1;
  if (n == "/dev/stderr") return 2;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (n.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = n.substr(prefix.size());
    if (digits.empty() || digits.size() > 6) return -1;
    int fd = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

/// The file a path names once every link is followed, the last of which
/// may name no file yet (a dangling link names the file to create);
/// empty after too many links.
std::string link_target(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    if (n < 0) return at;
    link.resize(static_cast<std::size_t>(n));
    if (!link.empty() && link[0] != '/') {
      std::string dir = at;
      link = std::string(::dirname(dir.data())) + "/" + link;
    }
    at = link;
  }
  return {};
}

}  // namespace

std::optional<SheetFailure> sheet_put(const SheetFile& sheet, std::string_view text) {
  // The reason is the errno of the step that failed.
  auto unable = [&] { return SheetFailure{"unable to write file", sheet.name, errno}; };
  if (std::strcmp(sheet.name, "-") == 0) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return SheetFailure{"unable to write to standard output", "", errno};
    return std::nullopt;
  }
  // A name of one of our descriptors, or of the file standard output goes
  // to, is written through that descriptor, where it stands: replacing the
  // file would lose what the shell's >> kept of it.
  int fd = descriptor_named(sheet.name);
  struct stat st, out;
  const bool exists = ::stat(sheet.name, &st) == 0;
  if (fd < 0 && exists && ::fstat(1, &out) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino) fd = 1;
  if (fd >= 0) {
    std::fflush(stdout);
    if (!write_all(fd, text)) return unable();
    return std::nullopt;
  }
  // A device, a pipe or a socket is written to; only a file is replaced.
  if (exists && !S_ISREG(st.st_mode)) {
    fd = ::open(sheet.name, O_WRONLY | O_TRUNC);
    if (fd < 0) return SheetFailure{"unable to open file for writing", sheet.name, errno};
    const bool ok = write_all(fd, text);
    const int error = errno;
    if (::close(fd) != 0 && ok) return unable();
    if (!ok) return SheetFailure{"unable to write file", sheet.name, error};
    return std::nullopt;
  }
  // A link is followed, a dangling one too: the file it names is the one
  // replaced or made.
  const std::string target = link_target(sheet.name);
  if (target.empty()) return SheetFailure{"unable to open file for writing", sheet.name, ELOOP};
  std::string dir = target;
  dir = ::dirname(dir.data());
  // A short name of its own, whatever the length of the target's.
  std::string temp = dir + "/.sheetflip.XXXXXX";
  fd = ::mkstemp(temp.data());
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return SheetFailure{"unable to open file for writing", sheet.name, errno};
    return unable();
  }
  mode_t mode = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // Each step keeps the reason of its failure.
  int error = 0;
  auto step = [&](bool done) {
    if (!done && error == 0) error = errno;
    return done;
  };
  // The owner and group stay where the process may set them (a file of
  // another user, replaced by root); otherwise the new file is ours.
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  const bool written = step(write_all(fd, text)) && step(::fsync(fd) == 0) && step(::fchmod(fd, mode) == 0);
  const bool closed = step(::close(fd) == 0);
  if (!written || !closed || !step(::rename(temp.c_str(), target.c_str()) == 0)) {
    ::unlink(temp.c_str());
    return SheetFailure{"unable to write file", sheet.name, error};
  }
  return std::nullopt;
}

std::optional<SheetFailure> sheet_write(const Disc& disc, SheetFile& sheet, const WriteOptions& options,
                                        Losses* losses) {
  std::string text;
  if (auto failure = sheet_render(disc, sheet, options, text, losses)) return failure;
  return sheet_put(sheet, text);
}

}  // namespace sheet
