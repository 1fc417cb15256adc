#include "sheet/replace_file.hpp"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <string>

namespace sheet {

namespace {

TemporaryWatch temporary_watch;

/// The descriptor a name stands for when it names one of ours
/// ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N"), else -1.
int descriptor_named(std::string_view name) {
  if (name == "/dev/stdin") return 0;
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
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

/// The template of the temporary beside `target`: hidden, saying whose it
/// is, within the 255 bytes a name may have however long the target's is.
std::string temporary_template(const std::string& target) {
  std::string dir = target, base = target;
  dir = ::dirname(dir.data());
  base = ::basename(base.data());
  constexpr std::string_view suffix = ".sheettools-XXXXXX";
  constexpr std::size_t longest = 255 - 1 - suffix.size();
  if (base.size() > longest) base.resize(longest);
  return dir + "/." + base + std::string(suffix);
}

/// Makes the temporary from `temp`, its template, as the watch is told.
int make_temporary(std::string& temp) {
  if (temporary_watch.making != nullptr) temporary_watch.making();
  // mkostemp opens with O_EXCL and takes a new name while one exists.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  const int error = errno;
  if (temporary_watch.made != nullptr) temporary_watch.made(fd >= 0 ? temp.c_str() : nullptr);
  errno = error;
  return fd;
}

/// Tells the watch that the temporary is gone.
void temporary_gone(const std::string& temp) {
  if (temporary_watch.gone != nullptr) temporary_watch.gone(temp.c_str());
}

}  // namespace

void watch_temporaries(const TemporaryWatch& watch) { temporary_watch = watch; }

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::optional<SheetFailure> replace_file(const char* name, const FileWriter& write, ReplaceMode replacing) {
  auto failure = [name](std::string_view text, int error) { return SheetFailure{std::string(text), name, error}; };
  // A name of one of our descriptors, or of the file standard output goes
  // to, is written through that descriptor, where it stands: replacing the
  // file would lose what the shell's >> kept of it.
  const bool through = replacing == ReplaceMode::WRITE_THROUGH;
  int fd = through ? descriptor_named(name) : -1;
  struct stat st, out;
  const bool exists = ::stat(name, &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !through) return failure("not a regular file", 0);
  if (fd < 0 && through && exists && ::fstat(1, &out) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino) fd = 1;
  if (fd >= 0) {
    std::fflush(stdout);
    return write(fd, nullptr);
  }
  // A device, a pipe or a socket is written to; only a file is replaced.
  if (exists && !S_ISREG(st.st_mode)) {
    fd = ::open(name, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return failure("unable to open file for writing", errno);
    auto written = write(fd, nullptr);
    if (::close(fd) != 0 && !written) return failure("unable to write file", errno);
    return written;
  }
  const std::string target = link_target(name);
  if (target.empty()) return failure("unable to open file for writing", ELOOP);
  // A file the user may not write is not replaced, though the directory
  // would let it be, as cp refuses to write it; root may write any.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM)) {
    return failure("unable to write file", errno);
  }
  std::string temp = temporary_template(target);
  fd = make_temporary(temp);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return failure("unable to open file for writing", errno);
    return failure(REPLACE_NO_TEMPORARY, errno);
  }
  mode_t mode = 0;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // The owner and group stay where the process may set them (a file of
  // another user, replaced by root); otherwise the new file is ours.
  if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  }
  if (auto written = write(fd, temp.c_str())) {
    ::close(fd);
    ::unlink(temp.c_str());
    temporary_gone(temp);
    return written;
  }
  // Each step keeps the reason of its failure; the mode is set after the
  // owner, whose change may clear it.
  int error = 0;
  auto step = [&](bool done) {
    if (!done && error == 0) error = errno;
    return done;
  };
  const bool synced = step(::fsync(fd) == 0) && step(::fchmod(fd, mode) == 0);
  const bool closed = step(::close(fd) == 0);
  if (!synced || !closed || !step(::rename(temp.c_str(), target.c_str()) == 0)) {
    ::unlink(temp.c_str());
    temporary_gone(temp);
    return failure("unable to write file", error);
  }
  temporary_gone(temp);
  return std::nullopt;
}

std::optional<SheetFailure> replace_file(const char* name, std::string_view bytes) {
  return replace_file(name, [name, bytes](int fd, const char*) -> std::optional<SheetFailure> {
    if (!write_all(fd, bytes)) return SheetFailure{"unable to write file", name, errno};
    return std::nullopt;
  });
}

int rename_noreplace_fallback(const char* from, const char* to) {
  if (::link(from, to) == 0) {
    if (::unlink(from) == 0) return 0;
    const int error = errno;
    ::unlink(to);
    errno = error;
    return -1;
  }
  if (errno != EPERM && errno != EMLINK && errno != ENOTSUP) return -1;
  // Directories and file systems without hard links: check, then rename.
  struct stat st;
  if (::lstat(to, &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  if (errno != ENOENT) return -1;
  return std::rename(from, to);
}

int rename_noreplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
#endif
  return rename_noreplace_fallback(from, to);
}

FileBatch::~FileBatch() { abandon(); }

std::optional<std::size_t> FileBatch::add(const std::string& target, SheetFailure& failure) {
  std::string temp = temporary_template(target);
  const int fd = make_temporary(temp);
  if (fd < 0) {
    const int error = errno;
    failure = SheetFailure{std::string(error == ENOENT || error == ENOTDIR ? "unable to open file for writing"
                                                                           : REPLACE_NO_TEMPORARY),
                           target, error};
    return std::nullopt;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd, 0666 & ~mask);
  files_.push_back(Entry{target, temp, fd});
  return files_.size() - 1;
}

void FileBatch::abandon() {
  for (Entry& e : files_) {
    if (e.fd >= 0) ::close(e.fd);
    e.fd = -1;
    if (e.temporary.empty()) continue;
    ::unlink(e.temporary.c_str());
    temporary_gone(e.temporary);
    e.temporary.clear();
  }
}

std::optional<SheetFailure> FileBatch::commit(const std::function<bool()>& stop) {
  auto fail = [&](const std::string& name, const char* text, int error) {
    abandon();
    return SheetFailure{text, name, error};
  };
  for (Entry& e : files_) {
    const bool synced = ::fsync(e.fd) == 0;
    int error = errno;
    const bool closed = ::close(e.fd) == 0;
    if (synced) error = errno;
    e.fd = -1;
    if (!synced || !closed) return fail(e.target, "unable to write file", error);
  }
  std::vector<std::size_t> done;
  /// Removes the targets made, last first: each is the file renamed there
  /// from our temporary, where nothing stood before.
  auto undo = [&] {
    for (auto k = done.rbegin(); k != done.rend(); ++k) ::unlink(files_[*k].target.c_str());
  };
  for (std::size_t i = 0; i < files_.size(); ++i) {
    Entry& e = files_[i];
    if (stop && stop()) {
      undo();
      return fail(e.target, "stopped", 0);
    }
    if (rename_noreplace(e.temporary.c_str(), e.target.c_str()) != 0) {
      const int error = errno;
      undo();
      return fail(e.target, "unable to write file", error);
    }
    done.push_back(i);
    temporary_gone(e.temporary);
    e.temporary.clear();
  }
  // The new entries last once their directories are synced.
  std::vector<std::string> dirs;
  for (const Entry& e : files_) {
    std::string dir = e.target;
    dir = ::dirname(dir.data());
    if (std::find(dirs.begin(), dirs.end(), dir) != dirs.end()) continue;
    dirs.push_back(dir);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) {
      undo();
      return fail(dir, "unable to write file", error);
    }
  }
  return std::nullopt;
}

}  // namespace sheet
