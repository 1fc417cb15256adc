// Where the tools find sheettools-tags, the small dynamic program that
// reads and writes the tags TagLib keeps (the tools are static).
#pragma once

#include <string>

namespace tool {

/// The helper: $SHEETTOOLS_TAGS, else beside the running program as
/// installed (../libexec/sheettools/) or as built (../tags/), else where
/// the build installs it. Found once, on the first call.
const std::string& tag_helper();

}  // namespace tool
