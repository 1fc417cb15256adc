// The length of an audio file in CD frames, as libsndfile measures it
// (WAVE, AIFF, FLAC and the rest it reads). The library is loaded the
// first time a file is measured, so that a run that measures nothing pays
// nothing for it; without it, no file can be measured.
#pragma once

#include <optional>
#include <string>

#include "sheet/disc.hpp"

namespace tool {

/// The file's length in whole CD frames, or nothing when it cannot be
/// measured (no such file, no regular file, which is not opened, a
/// format libsndfile does not read, no libsndfile).
std::optional<sheet::frames> audio_length(const std::string& path);

}  // namespace tool
