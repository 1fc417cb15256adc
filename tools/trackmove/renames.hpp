// Renaming the pairs: never over an existing name, every failure said.
#pragma once

#include <string>
#include <vector>

#include "settings.hpp"

namespace trackmove {

/// Renames `from` to `to` only if no entry named `to` exists, as one step
/// where the system allows it. 0 on success, else -1 with errno set.
int rename_noreplace(const char* from, const char* to);

/// The fallback where the one-step rename is not available: a hard link
/// (which fails on an existing name) then removing the old name; for
/// entries that cannot be linked, a check for the name and then rename.
int rename_noreplace_fallback(const char* from, const char* to);

/// Reports (verbose) and makes (unless test mode) each rename in order; a
/// failed one is said on stderr and the rest go on. False if any failed.
bool renames_apply(const RenameSettings& settings, const std::vector<std::string>& old_names,
                   const std::vector<std::string>& new_names);

}  // namespace trackmove
