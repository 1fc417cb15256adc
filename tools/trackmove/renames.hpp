// Renaming the pairs: never over an existing name, every failure said.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "names.hpp"
#include "settings.hpp"
#include "sheet/replace_file.hpp"

namespace trackmove {

/// The renames without replacing, as the library has them.
using sheet::rename_noreplace;
using sheet::rename_noreplace_fallback;

/// Checks the whole batch: each old file is there and is a regular file,
/// no file is given twice (by any path), each new name is one a file
/// system takes and says something of its track, no two tracks get one
/// name, no new name is taken already (by another entry than the old
/// file's own: another hard link to the old file is one), and its
/// directory exists, may be written into and is on the old file's file
/// system. Each problem is one line on stderr; false if there is any.
/// `itself`, where given, gets for each pair whether the new name is the
/// old file's own entry spelt another way ("./a" for "a", a case-only
/// change on a case-blind file system), which a plain rename takes.
bool renames_check(const std::vector<std::string>& old_names, const std::vector<NewName>& new_names,
                   std::vector<bool>* itself = nullptr);

/// Why no new file can be put in the directory `dir`, or empty: it is
/// not there (or no directory), the process may not write into it, or,
/// where `device` is given, it is on another file system than that.
std::string directory_refusal(const std::string& dir, const dev_t* device);

/// Checks the names of a batch of new files (made, not renamed): each is
/// one a file system takes, no two pieces get one name, none is taken
/// already, and its directory passes directory_refusal. Each problem is
/// one line on stderr ("error: unable to write \"NAME\": WHY"); false
/// if there is any.
bool new_names_check(const std::vector<NewName>& names, const dev_t* device = nullptr);

/// Checks the batch; when it is fine, in test mode reports each rename and
/// makes none, else reports (verbose) and makes each rename in order with
/// `rename` (a plain rename where the new name is the old file's own
/// entry); when one fails all the same, it is said, the ones done are
/// undone in reverse order, and that is said too. False if the check or a
/// rename failed.
bool renames_apply(const RenameSettings& settings, const std::vector<std::string>& old_names,
                   const std::vector<NewName>& new_names, int (*rename)(const char*, const char*) = rename_noreplace);

}  // namespace trackmove
