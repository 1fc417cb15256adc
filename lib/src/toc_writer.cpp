// The TOC file writer: the disc header, then one block per track, each led
// by an empty line, with a FILE line for each file the track's index
// points lie in, START where the track proper begins and INDEX lines for
// later points, both counted from the track's beginning as the format
// reads them. No indentation and no comments.
#include "sheet/toc.hpp"

namespace sheet {

namespace {

void put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

void timed(std::FILE* out, std::string_view keyword, frames time) {
  put(out, keyword);
  time_print(out, time);
  put(out, "\n");
}

/// The file lines of one track: its points grouped by the file they lie
/// in, in order.
void track_data(std::FILE* out, const Disc& disc, int i) {
  const Track& track = disc.tracks[i];
  std::vector<const IndexPoint*> points;
  for (const IndexPoint& p : track.indexes) {
    if (p.file >= 0) points.push_back(&p);
  }
  if (points.empty()) {
    // A track made of silence alone.
    if (track.pregap + track.silence > 0) timed(out, "SILENCE ", track.pregap + track.silence);
    if (track.pregap > 0) timed(out, "START ", track.pregap);
    return;
  }
  const IndexPoint* proper = points.front();
  for (const IndexPoint* p : points) {
    if (p->number == 1) {
      proper = p;
      break;
    }
  }
  if (track.pregap > 0) timed(out, proper == points.front() ? "PREGAP " : "SILENCE ", track.pregap);
  bool started = proper == points.front() && track.pregap > 0;
  for (std::size_t k = 0; k < points.size();) {
    std::size_t end = k;
    while (end < points.size() && points[end]->file == points[k]->file) ++end;
    const IndexPoint* first = points[k];
    const bool last = end == points.size();
    frames length = 0;
    if (last && k == 0) length = track.length != 0 ? track.length : track_length(disc, i);
    if (last && k > 0) {
      const IndexPoint* next = track_first_index(disc, i + 1);
      if (next != nullptr && next->file == first->file) length = frames_difference(next->position, first->position);
    }
    std::fprintf(out, "FILE \"%s\" ", disc.files[first->file].name.c_str());
    time_print(out, first->position);
    put(out, " ");
    time_print(out, length);
    put(out, "\n");
    for (std::size_t j = k; j < end; ++j) {
      const IndexPoint* p = points[j];
      if (p == proper && !started) {
        if (p == first && k == 0) {
          // The track proper begins with its data: no pregap to mark.
        } else if (k == 0) {
          timed(out, "START ", frames_difference(p->position, first->position) + track.pregap);
        } else if (p == first) {
          // The pregap ran to the end of the previous file.
          put(out, "START\n");
        }
        started = true;
      } else if (p != proper && p->number >= 2 && started && points[j]->file == proper->file) {
        timed(out, "INDEX ", frames_difference(p->position, proper->position));
      }
    }
    k = end;
  }
}

}  // namespace

void toc_write(std::FILE* out, const Disc& disc) {
  if (disc.catalog) std::fprintf(out, "CATALOG \"%s\"\n", disc.catalog->c_str());
  const auto mode = static_cast<std::size_t>(disc.mode);
  put(out, mode < DISC_MODE_WORDS.size() ? DISC_MODE_WORDS[mode] : DISC_MODE_WORDS[0]);
  put(out, "\n");
  if (disc.cdtext) {
    put(out, "CD_TEXT {\nLANGUAGE_MAP {\n0:9\n}\nLANGUAGE 0 {\n");
    cdtext_print(out, &*disc.cdtext);
    put(out, "}\n}\n");
  }

  for (int i = 0; i < disc.track_count(); ++i) {
    const Track& track = disc.tracks[i];
    put(out, "\nTRACK ");
    put(out, track_mode_words(track.mode).toc);
    put(out, "\n");
    for (const auto& f : TRACK_FLAG_WORDS) {
      if ((track.flags & f.flag) && !f.toc.empty()) {
        put(out, f.toc);
        put(out, "\n");
      }
    }
    if (track.isrc) std::fprintf(out, "ISRC \"%s\"\n", track.isrc->c_str());
    if (disc.cdtext) {
      put(out, "CD_TEXT {\nLANGUAGE 0 {\n");
      if (track.cdtext) cdtext_print(out, &*track.cdtext);
      put(out, "}\n}\n");
    }
    track_data(out, disc, i);
  }
}

}  // namespace sheet
