// The CUE sheet writer: disc lines, then one block per track, each led by
// an empty line. No line is indented and nothing is escaped.
#include "sheet/cue.hpp"

namespace sheet {

namespace {

/// A track names its file when it has one of its own that differs from the
/// file of the track before it (or there is none before it).
bool starts_file(const Disc& disc, int i) {
  const auto& file = disc.tracks[i].file;
  if (!file) return false;
  if (i == 0) return true;
  const std::string* before = track_file(disc, i - 1);
  return before == nullptr || *before != *file;
}

}  // namespace

void cue_write(std::FILE* out, const Disc& disc) {
  if (disc.catalog) std::fprintf(out, "CATALOG \"%s\"\n", disc.catalog->c_str());
  if (disc.cdtext) cdtext_print(out, &*disc.cdtext);

  for (int i = 0; i < disc.track_count; ++i) {
    const Track& track = disc.tracks[i];
    std::fputs("\n", out);
    if (starts_file(disc, i)) {
      std::fprintf(out, "FILE \"%s\" %s\n", track.file->c_str(),
                   track.mode == AUDIO ? "WAVE" : "BINARY");
    }
    const std::string_view mode = track_mode_words(track.mode).cue;
    std::fprintf(out, "TRACK %02d %.*s\n", i + 1, static_cast<int>(mode.size()), mode.data());
    if (track.flags & (FLAG_PRE_EMPHASIS | FLAG_COPY | FLAG_FOUR_CHANNEL_AUDIO | FLAG_SCMS)) {
      std::fputs("FLAGS", out);
      for (const auto& f : TRACK_FLAG_WORDS) {
        if (track.flags & f.flag) std::fprintf(out, " %.*s", static_cast<int>(f.cue.size()), f.cue.data());
      }
      std::fputs("\n", out);
    }
    if (track.isrc) std::fprintf(out, "ISRC %s\n", track.isrc->c_str());
    // Track CD-TEXT goes with the disc's: without a disc table none is written.
    if (disc.cdtext && track.cdtext) cdtext_print(out, &*track.cdtext);
    for (int j = 0; j < track.index_count; ++j) {
      std::fprintf(out, "INDEX %02d ", track.index_count == 1 ? 1 : j);
      time_print(out, track.index[j]);
      std::fputs("\n", out);
    }
  }
}

}  // namespace sheet
