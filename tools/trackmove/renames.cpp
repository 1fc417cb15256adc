#include "sheet/paths.hpp"
#include "renames.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "cli.hpp"
#include "stop_signals.hpp"
#include "sheet/printable.hpp"

namespace trackmove {

namespace {

void rename_error(const std::string& from, const std::string& to, const std::string& why) {
  tool::flush_stdout();  // keep the report and the error in order
  std::fprintf(stderr, "error: unable to rename \"%s\" to \"%s\": %s\n", sheet::printable(from).c_str(),
               sheet::printable(to).c_str(), sheet::printable(why).c_str());
}

/// "OLD -> NEW" on stdout, or "OLD: unchanged" where the name stays, each
/// name as a terminal may show it.
void report_line(const std::string& from, const std::string& to) {
  if (from == to) {
    std::printf("%s: unchanged\n", sheet::printable(from).c_str());
  } else {
    std::printf("%s -> %s\n", sheet::printable(from).c_str(), sheet::printable(to).c_str());
  }
}


/// How many of the two names the directory lists exactly (a case-blind
/// file system lists one spelling of a name, the one it keeps); none when
/// it cannot be read.
std::optional<int> listed(const std::string& dir, const std::string& a, const std::string& b) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  int found = 0;
  while (const dirent* e = readdir(d)) found += (a == e->d_name) + (b == e->d_name);
  closedir(d);
  return found;
}

/// Whether `to`, an entry of the same file as the regular file `from`
/// (`st`), is `from`'s own entry spelt another way ("./a" for "a", a
/// case-only change on a case-blind file system) rather than another
/// link to the file. Where that cannot be told, it is another.
bool same_entry(const std::string& from, const struct stat& st, const std::string& to) {
  if (st.st_nlink == 1) return true;  // the file has no other entry
  struct stat from_dir, to_dir;
  if (stat(sheet::directory_of(from).c_str(), &from_dir) != 0 || stat(sheet::directory_of(to).c_str(), &to_dir) != 0 ||
      from_dir.st_dev != to_dir.st_dev || from_dir.st_ino != to_dir.st_ino) {
    return false;
  }
  const std::string a = sheet::base_name(from), b = sheet::base_name(to);
  if (a == b) return true;
  // Two entries of the two names are two links; where just one of the
  // spellings is listed, it is the file system's own for both.
  return listed(sheet::directory_of(from), a, b) == 1;
}

}  // namespace

bool renames_check(const std::vector<std::string>& old_names, const std::vector<NewName>& new_names,
                   std::vector<bool>* itself) {
  if (itself != nullptr) itself->assign(old_names.size(), false);
  bool fine = true;
  std::map<std::string, std::size_t> taken;
  /// The track of each old file so far, by device and inode.
  std::map<std::pair<dev_t, ino_t>, std::size_t> files;
  for (std::size_t i = 0; i < old_names.size() && i < new_names.size(); ++i) {
    const std::string& from = old_names[i];
    const std::string& to = new_names[i].path;
    auto refuse = [&](const std::string& why) {
      rename_error(from, to, why);
      fine = false;
    };
    struct stat old_st, new_st;
    const bool old_there = lstat(from.c_str(), &old_st) == 0;
    if (!old_there) {
      refuse(std::strerror(errno));
    } else if (!S_ISREG(old_st.st_mode)) {
      refuse("not a regular file");
    } else if (const auto [first, added] = files.emplace(std::make_pair(old_st.st_dev, old_st.st_ino), i); !added) {
      refuse("the same file as track " + std::to_string(first->second + 1) + "'s");
    }
    if (!new_names[i].refused.empty()) refuse("no file system takes " + new_names[i].refused);
    if (new_names[i].no_sheet_text) {
      refuse((new_names[i].filtered_away ? "the filters leave none of the sheet's text for track "
                                         : "the sheet has no text for track ") +
             std::to_string(new_names[i].track) + " that the template asks for (a template such as %n%.%F needs none)");
    }
    if (from == to) continue;
    const auto [at, added] = taken.emplace(to, i);
    if (!added) refuse("track " + std::to_string(at->second + 1) + " gets that name too");
    const std::string dir = sheet::directory_of(to);
    if (lstat(to.c_str(), &new_st) == 0) {
      // The old file's own entry under another spelling is no clash, and
      // is renamed as itself; another link to the file is a name taken.
      const bool same_file = old_there && old_st.st_ino == new_st.st_ino && old_st.st_dev == new_st.st_dev;
      if (!same_file) {
        refuse(std::strerror(EEXIST));
      } else if (!same_entry(from, old_st, to)) {
        refuse(std::string(std::strerror(EEXIST)) + " (another link to the same file)");
      } else if (itself != nullptr) {
        (*itself)[i] = true;
      }
    } else if (const std::string why = directory_refusal(dir, old_there ? &old_st.st_dev : nullptr); !why.empty()) {
      refuse(why);
    }
  }
  return fine;
}

std::string directory_refusal(const std::string& dir, const dev_t* device) {
  struct stat dir_st;
  if (stat(dir.c_str(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode)) return "no directory " + dir;
  if (access(dir.c_str(), W_OK | X_OK) != 0) return "cannot write into " + dir + ": " + std::strerror(errno);
  if (device != nullptr && dir_st.st_dev != *device) return dir + " is on another file system";
  return {};
}

bool new_names_check(const std::vector<NewName>& names, const dev_t* device) {
  bool fine = true;
  std::map<std::string, std::size_t> taken;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& to = names[i].path;
    auto refuse = [&](const std::string& why) {
      tool::flush_stdout();
      std::fprintf(stderr, "error: unable to write \"%s\": %s\n", sheet::printable(to).c_str(),
                   sheet::printable(why).c_str());
      fine = false;
    };
    if (!names[i].refused.empty()) refuse("no file system takes " + names[i].refused);
    const auto [at, added] = taken.emplace(to, i);
    if (!added) {
      refuse("track " + std::to_string(names[at->second].track) + " gets that name too");
      continue;
    }
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
      refuse(std::strerror(EEXIST));
    } else if (const std::string why = directory_refusal(sheet::directory_of(to), device); !why.empty()) {
      refuse(why);
    }
  }
  return fine;
}

bool renames_apply(const RenameSettings& settings, const std::vector<std::string>& old_names,
                   const std::vector<NewName>& new_names, int (*rename)(const char*, const char*)) {
  // The whole batch is checked before anything moves; test mode stops
  // there, with what the run would say and do.
  std::vector<bool> itself;
  if (!renames_check(old_names, new_names, &itself)) return false;
  // A name that is the old file's own entry respelt is no name to keep
  // free: a plain rename takes it.
  auto move = [&](std::size_t i, const char* a, const char* b) { return itself[i] ? std::rename(a, b) : rename(a, b); };
  if (settings.test_mode == 1) {
    for (std::size_t i = 0; i < old_names.size() && i < new_names.size(); ++i) report_line(old_names[i], new_names[i].path);
    return true;
  }
  // The stop signals wait while the batch runs, and are looked for between
  // renames: one that came undoes the renames done, as a failure does, so
  // that a signal at any moment leaves all of the batch or none of it.
  tool::StopSignalsHeld held;
  std::vector<std::size_t> done;
  /// Undoes the renames done, last first; how many it undid.
  auto undo = [&] {
    std::size_t undone = 0;
    for (auto k = done.rbegin(); k != done.rend(); ++k) {
      const std::string& back = new_names[*k].path;
      if (move(*k, back.c_str(), old_names[*k].c_str()) == 0) {
        ++undone;
      } else {
        tool::flush_stdout();
        std::fprintf(stderr, "error: unable to undo the rename of \"%s\" to \"%s\": %s\n",
                     sheet::printable(old_names[*k]).c_str(), sheet::printable(back).c_str(), std::strerror(errno));
      }
    }
    return undone;
  };
  auto stop_if_signalled = [&] {
    const int sig = held.pending();
    if (sig == 0) return;
    tool::flush_stdout();
    const std::size_t undone = undo();
    std::fprintf(stderr, "error: interrupted by %s: %zu rename%s undone\n", tool::stop_signal_name(sig), undone,
                 undone == 1 ? "" : "s");
    tool::end_by_signal(sig);
  };
  for (std::size_t i = 0; i < old_names.size() && i < new_names.size(); ++i) {
    stop_if_signalled();
    const std::string& from = old_names[i];
    const std::string& to = new_names[i].path;
    if (settings.verbose == 1) report_line(from, to);
    if (from == to) continue;
    if (move(i, from.c_str(), to.c_str()) == 0) {
      done.push_back(i);
      continue;
    }
    // What changed since the check (a race, a full directory): the batch
    // is undone, last rename first, so that none of it is half done.
    rename_error(from, to, std::strerror(errno));
    const std::size_t undone = undo();
    if (undone > 0) std::fprintf(stderr, "error: %zu rename%s before it undone\n", undone, undone == 1 ? "" : "s");
    return false;
  }
  stop_if_signalled();
  // Whole now: a signal from here on would end a run whose renames are
  // all done with the status of one that undid them.
  held.to_the_end();
  return true;
}

}  // namespace trackmove
