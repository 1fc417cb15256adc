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

void sheet_write_stream(const Disc& disc, SheetFile& sheet, Losses* losses) {
  if (sheet.format == FORMAT_CUE) cue_write(sheet.stream, disc, losses);
  if (sheet.format == FORMAT_TOC) toc_write(sheet.stream, disc, losses);
}

std::optional<SheetFailure> sheet_render(const Disc& disc, SheetFile& sheet, const WriteOptions& options,
                                         std::string& text, Losses* losses) {
  if (sheet.format != FORMAT_CUE && sheet.format != FORMAT_TOC) {
    sheet.format = sheet_format_from_name(sheet.name);
  }
  if (sheet.format == FORMAT_UNKNOWN) return SheetFailure{"ambiguous file", sheet.name, 0};
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  if (out == nullptr) throw std::bad_alloc();
  if (options.bom && sheet.format == FORMAT_CUE) std::fputs("\xEF\xBB\xBF", out);
  SheetFile memory = sheet;
  memory.stream = out;
  sheet_write_stream(disc, memory, losses);
  const bool failed = std::fclose(out) != 0;
  text.assign(data, size);
  std::free(data);
  if (failed) throw std::bad_alloc();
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

}  // namespace

std::optional<SheetFailure> sheet_put(const SheetFile& sheet, std::string_view text) {
  // The reason is the errno of the step that failed.
  auto unable = [&] { return SheetFailure{"unable to write file", sheet.name, errno}; };
  if (std::strcmp(sheet.name, "-") == 0) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return unable();
    return std::nullopt;
  }
  // A device or a pipe is written to; only a file is replaced.
  struct stat st;
  const bool exists = ::stat(sheet.name, &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = ::open(sheet.name, O_WRONLY | O_TRUNC);
    if (fd < 0) return SheetFailure{"unable to open file for writing", sheet.name, errno};
    const bool ok = write_all(fd, text);
    const int error = errno;
    if (::close(fd) != 0 && ok) return unable();
    if (!ok) return SheetFailure{"unable to write file", sheet.name, error};
    return std::nullopt;
  }
  // A link is followed: the file it names is the one replaced.
  std::string target = sheet.name;
  if (exists) {
    if (char* real = ::realpath(sheet.name, nullptr)) {
      target = real;
      std::free(real);
    }
  }
  std::string dir = target;
  dir = ::dirname(dir.data());
  std::string base = target;
  base = ::basename(base.data());
  std::string temp = dir + "/." + base + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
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
