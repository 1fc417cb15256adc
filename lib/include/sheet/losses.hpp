// What a writer could not put into its format: one line of text each,
// such as "track 3: silence inside the track is not written".
#pragma once

#include <string>
#include <vector>

namespace sheet {

using Losses = std::vector<std::string>;

}  // namespace sheet
