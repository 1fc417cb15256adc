// The code tables of the disc model and the two per-track accessors.
#include "sheet/disc.hpp"

namespace sheet {

const std::array<TrackModeWords, 8> TRACK_MODE_WORDS = {{
    {AUDIO, "AUDIO", "AUDIO"},
    {MODE1, "MODE1", "MODE1/2048"},
    {MODE1_RAW, "MODE1_RAW", "MODE1/2352"},
    {MODE2, "MODE2", "MODE2/2336"},
    {MODE2_FORM1, "MODE2_FORM1", "MODE2/2048"},
    {MODE2_FORM2, "MODE2_FORM2", "MODE2/2324"},
    {MODE2_FORM_MIX, "MODE2_FORM_MIX", "MODE2/2336"},
    {MODE2_RAW, "MODE2_RAW", "MODE2/2352"},
}};

const TrackModeWords& track_mode_words(TrackMode mode) {
  for (const auto& m : TRACK_MODE_WORDS) {
    if (m.mode == mode) return m;
  }
  return TRACK_MODE_WORDS[0];
}

const std::array<TrackFlagWords, 4> TRACK_FLAG_WORDS = {{
    {FLAG_PRE_EMPHASIS, "PRE", "PRE_EMPHASIS"},
    {FLAG_COPY, "DCP", "COPY"},
    {FLAG_FOUR_CHANNEL_AUDIO, "4CH", "FOUR_CHANNEL_AUDIO"},
    {FLAG_SCMS, "SCMS", ""},
}};

const std::array<std::string_view, 3> DISC_MODE_WORDS = {"CD_DA", "CD_ROM", "CD_ROM_XA"};

frames track_length(const Disc& disc, int i) {
  if (i < 0 || i >= disc.track_count - 1) return 0;
  return frames_difference(disc.tracks[i + 1].index[0], disc.tracks[i].index[0]);
}

const std::string* track_file(const Disc& disc, int i) {
  if (i >= MAX_TRACKS) i = MAX_TRACKS - 1;
  for (int k = i; k >= 0; --k) {
    if (disc.tracks[k].file) return &*disc.tracks[k].file;
  }
  return nullptr;
}

}  // namespace sheet
