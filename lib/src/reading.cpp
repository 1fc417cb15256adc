#include "reading.hpp"

#include <cstdio>

#include "cdtext_index.hpp"

namespace sheet {

void line_report(int line_number, const char* text, std::string_view keyword) {
  std::fprintf(stderr, "%d: %s: %.*s\n", line_number, text, static_cast<int>(keyword.size()),
               keyword.data());
}

bool disc_open_track(Disc& disc, int line_number, std::string_view keyword) {
  if (disc.track_count >= MAX_TRACKS) {
    line_report(line_number, "too many tracks", keyword);
    return false;
  }
  disc.tracks[disc.track_count].cdtext.reset();
  ++disc.track_count;
  return true;
}

void track_append_index(Track& track, frames time, int line_number, std::string_view keyword) {
  if (track.index_count >= MAX_INDEXES) {
    line_report(line_number, "too many index points", keyword);
    return;
  }
  track.index[track.index_count++] = time;
}

void disc_cdtext_line(Disc& disc, LineCutter& cut, int line_number, std::string_view keyword) {
  const int index = cdtext_keyword_index(keyword);
  if (index < 0) return line_report(line_number, "warning: unrecognized keyword", keyword);
  auto& table = disc.track_count == 0 ? disc.cdtext : current_track(disc).cdtext;
  if (!table) table = cdtext_create();
  cdtext_set_at(index, cut.value(), &*table);
}

}  // namespace sheet
