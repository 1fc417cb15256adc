/*
 * Picks the helper's path from three places in turn and keeps the answer for the rest of the run.
 */
#include "tag_helper.hpp"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "sheet/paths.hpp"

namespace tool {

namespace {

std::string find_helper() {
  // An empty variable counts as unset; a set one is taken without a check.
  if (const char* env = std::getenv("SHEETTOOLS_TAGS"); env != nullptr && *env != '\0') return env;
  char self[PATH_MAX];
  // readlink adds no terminator, so n gives the path's length.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    const std::string dir = sheet::directory_of(std::string_view(self, static_cast<std::size_t>(n))) + "/";
    for (const char* relative : {"../libexec/sheettools/sheettools-tags", "../tags/sheettools-tags"}) {
      if (::access((dir + relative).c_str(), X_OK) == 0) return dir + relative;
    }
  }
  return SHEETTOOLS_LIBEXEC "/sheettools-tags";
}

}  // namespace

const std::string& tag_helper() {
  static const std::string helper = find_helper();
  return helper;
}

}  // namespace tool
