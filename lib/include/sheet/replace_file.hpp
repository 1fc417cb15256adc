// Putting a file in place whole or not at all: the new bytes go to a
// temporary file beside the target, which replaces it only once all of
// them are written and synced, so that the old file (which may have been
// the input) is intact on any failure.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/sheet.hpp"

namespace sheet {

/// The text of the failure to make the temporary file in a directory that
/// exists (one the process may not write in, a full disk); a caller may
/// report it in its own words.
inline constexpr std::string_view REPLACE_NO_TEMPORARY = "unable to make a temporary file";

/// Whether replace_file writes where a name stands.
enum class ReplaceMode {
  /// A device, pipe or socket, and a name of one of the process's
  /// descriptors or of the file standard output goes to, is written where
  /// it stands.
  WRITE_THROUGH,
  /// Only a file is replaced, even one standard output goes to; any other
  /// kind is refused as "not a regular file".
  FILE_ONLY,
};

/// Writes the new contents to `fd`, from its start; never closes it. `fd`
/// is the temporary file, open for reading and writing and empty, whose
/// path is `temporary`; or, where the name is written where it stands, a
/// descriptor open for writing alone, and `temporary` is null. Returns
/// why it could not write all of it; replace_file returns that as it is.
using FileWriter = std::function<std::optional<SheetFailure>(int fd, const char* temporary)>;

/// How a caller that removes temporaries when its process is stopped (from
/// a signal handler of its own: the library installs none) learns of the
/// ones replace_file makes. Any of them may be null.
struct TemporaryWatch {
  /// Just before a temporary is made: from then until `made`, the caller
  /// holds off what would remove it (blocks its signals).
  void (*making)() = nullptr;
  /// The temporary at `path` exists from now on; null when none was made.
  void (*made)(const char* path) = nullptr;
  /// The temporary at `path` is no longer there: renamed over the target,
  /// or removed.
  void (*gone)(const char* path) = nullptr;
};

/// The watch every later replace_file tells of its temporary; an empty
/// one (the default) tells no one.
void watch_temporaries(const TemporaryWatch& watch);

/// Puts what `write` writes at `name`, as `mode` says. A link is
/// followed, a dangling one to the file it names. A regular file, or no
/// file, is replaced: the temporary ".NAME.sheettools-XXXXXX" is made
/// beside it with O_EXCL (a new name is taken while one exists, and
/// nothing the call did not make is ever removed), told to the watch,
/// written, synced, given
/// the mode of the file it replaces (else 0666 less the umask) and its
/// owner and group where the process may set them, then renamed over it.
/// With WRITE_THROUGH, a device, pipe or socket, and a name of one of the
/// process's descriptors ("/dev/stdout", "/dev/fd/N", "/proc/self/fd/N")
/// or of the file standard output goes to, is written where it stands
/// (after stdout is flushed). Returns, with `name` and the errno: "unable
/// to open file for writing" when the name leads nowhere (too many links,
/// a missing directory, a device or directory that does not open for
/// writing), "not a regular file" (FILE_ONLY), REPLACE_NO_TEMPORARY, or
/// "unable to write file" when the file is there and the process may not
/// write it (its effective user's rights, as cp has them) or syncing or
/// renaming fails; or what `write` returned. On any failure the target is as it was and no temporary is
/// left.
std::optional<SheetFailure> replace_file(const char* name, const FileWriter& write,
                                         ReplaceMode mode = ReplaceMode::WRITE_THROUGH);

/// replace_file with `bytes` as the new contents.
std::optional<SheetFailure> replace_file(const char* name, std::string_view bytes);

/// All of `bytes` to the descriptor, through short writes and EINTR;
/// false with errno set when a write fails.
bool write_all(int fd, std::string_view bytes);

/// Renames `from` to `to` only if no entry named `to` exists, as one step
/// where the system allows it. 0 on success, else -1 with errno set.
int rename_noreplace(const char* from, const char* to);

/// The fallback where the one-step rename is not available: a hard link
/// (which fails on an existing name) then removing the old name; for
/// entries that cannot be linked, a check for the name and then rename.
int rename_noreplace_fallback(const char* from, const char* to);

/// A set of new files put in place all together or not at all: each is
/// written to a temporary beside its target (made as replace_file makes
/// one, hidden, with O_EXCL, told to the watch), and commit() puts every
/// one at its target, never over an existing name. Whatever it does not
/// commit it removes (on an error, and when it ends uncommitted); it
/// never removes what it did not make.
class FileBatch {
 public:
  FileBatch() = default;
  FileBatch(const FileBatch&) = delete;
  FileBatch& operator=(const FileBatch&) = delete;
  /// Removes every temporary still there.
  ~FileBatch();

  /// Makes the temporary of `target` (0666 less the umask); its place in
  /// the batch, or none with the failure (REPLACE_NO_TEMPORARY, or "unable
  /// to open file for writing" where the directory is not there).
  std::optional<std::size_t> add(const std::string& target, SheetFailure& failure);
  /// The open descriptor of a file of the batch, until commit or abandon.
  int fd(std::size_t i) const { return files_[i].fd; }
  const std::string& temporary(std::size_t i) const { return files_[i].temporary; }
  const std::string& target(std::size_t i) const { return files_[i].target; }
  std::size_t size() const { return files_.size(); }

  /// Syncs and closes every file, renames each to its target without
  /// replacing anything, then syncs each directory. `stop`, where given,
  /// is asked before each rename (the caller holds its stop signals off
  /// meanwhile): when it says yes, or a step fails, the targets made are
  /// removed, the temporaries too, and the failure is returned ("unable
  /// to write file", "stopped" for `stop`) with the file's name.
  std::optional<SheetFailure> commit(const std::function<bool()>& stop = {});
  /// Removes every temporary.
  void abandon();

 private:
  struct Entry {
    std::string target;
    std::string temporary;
    int fd = -1;
  };
  std::vector<Entry> files_;
};

}  // namespace sheet
