// The CUE sheet writer: disc lines, then one block per track, each led by
// an empty line. A FILE line stands wherever the next index point lies in
// another file than the one before it, so a gap at the end of the previous
// file keeps its place. Index numbers are written as read. No line is
// indented and nothing is escaped.
#include "sheet/cue.hpp"

namespace sheet {

namespace {

/// TITLE, PERFORMER and SONGWRITER are commands; the other CD-TEXT texts
/// stand on REM lines of their name. Binary data has no place here.
void cdtext_lines(std::FILE* out, const CdTextTable& table) {
  for (const auto& entry : table.entries) {
    if (entry.keyword == nullptr) break;
    if (!entry.value || entry.binary) continue;
    const std::string_view k = entry.keyword;
    const bool command = k == "TITLE" || k == "PERFORMER" || k == "SONGWRITER";
    std::fprintf(out, "%s%s \"%s\"\n", command ? "" : "REM ", entry.keyword, entry.value->c_str());
  }
}

void timed(std::FILE* out, const char* keyword, frames time) {
  std::fputs(keyword, out);
  time_print(out, time);
  std::fputs("\n", out);
}

void rem_lines(std::FILE* out, const std::vector<RemEntry>& rem) {
  for (const auto& r : rem) std::fprintf(out, "REM %s %s\n", r.key.c_str(), r.value.c_str());
}

}  // namespace

void cue_write(std::FILE* out, const Disc& disc) {
  if (disc.catalog) std::fprintf(out, "CATALOG \"%s\"\n", disc.catalog->c_str());
  rem_lines(out, disc.rem);
  if (disc.cdtext) cdtext_lines(out, *disc.cdtext);

  int current = -1;
  for (int i = 0; i < disc.track_count(); ++i) {
    const Track& track = disc.tracks[i];
    std::fputs("\n", out);
    auto file_line = [&](int file) {
      if (file < 0 || file == current) return;
      std::fprintf(out, "FILE \"%s\" %s\n", disc.files[file].name.c_str(),
                   track.mode == AUDIO ? "WAVE" : "BINARY");
      current = file;
    };
    if (!track.indexes.empty()) file_line(track.indexes.front().file);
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
    if (disc.cdtext && track.cdtext) cdtext_lines(out, *track.cdtext);
    rem_lines(out, track.rem);
    if (track.pregap > 0) timed(out, "PREGAP ", track.pregap);
    for (const IndexPoint& point : track.indexes) {
      if (point.file < 0 && current >= 0) continue;  // silence in no file has no place here
      file_line(point.file);
      std::fprintf(out, "INDEX %02d ", point.number);
      time_print(out, point.position);
      std::fputs("\n", out);
    }
    if (track.postgap > 0) timed(out, "POSTGAP ", track.postgap);
  }
}

}  // namespace sheet
