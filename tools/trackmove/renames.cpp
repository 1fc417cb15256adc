#include "renames.hpp"

#include "cli.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace trackmove {

int rename_noreplace_fallback(const char* from, const char* to) {
  if (link(from, to) == 0) {
    if (unlink(from) == 0) return 0;
    const int error = errno;
    unlink(to);
    errno = error;
    return -1;
  }
  if (errno != EPERM && errno != EMLINK && errno != ENOTSUP) return -1;
  // Directories and file systems without hard links: check, then rename.
  struct stat st;
  if (lstat(to, &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  if (errno != ENOENT) return -1;
  return std::rename(from, to);
}

int rename_noreplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
#endif
  return rename_noreplace_fallback(from, to);
}

bool renames_apply(const RenameSettings& settings, const std::vector<std::string>& old_names,
                   const std::vector<std::string>& new_names) {
  bool all_done = true;
  for (std::size_t i = 0; i < old_names.size() && i < new_names.size(); ++i) {
    const std::string& from = old_names[i];
    const std::string& to = new_names[i];
    if (settings.verbose == 1) std::printf("%s -> %s\n", from.c_str(), to.c_str());
    if (settings.test_mode == 1 || from == to) continue;
    if (rename_noreplace(from.c_str(), to.c_str()) != 0) {
      const int error = errno;
      tool::flush_stdout();  // keep the report and the error in order
      std::fprintf(stderr, "error: unable to rename \"%s\" to \"%s\": %s\n", from.c_str(),
                   to.c_str(), std::strerror(error));
      all_done = false;
    }
  }
  return all_done;
}

}  // namespace trackmove
