// The TOC file writer: the disc header, then one block per track, each led
// by an empty line, with a FILE line for each file the track's index
// points lie in, START where the track proper begins and INDEX lines for
// later points, both counted from the track's beginning as the format
// reads them. No indentation and no comments.
#include <algorithm>

#include "sheet/toc.hpp"
#include "toc_string.hpp"

namespace sheet {

namespace {

void put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

/// KEYWORD "text", escaped as the format reads it.
void quoted(std::FILE* out, std::string_view keyword, std::string_view text) {
  put(out, keyword);
  put(out, " \"");
  put(out, toc_string_encode(text));
  put(out, "\"\n");
}

/// The entries of one language block: texts quoted, binary data as
/// { n, n, ... }.
void cdtext_entries(std::FILE* out, const CdTextTable& table) {
  for (const auto& entry : table.entries) {
    if (entry.keyword == nullptr) break;
    if (!entry.value) continue;
    if (!entry.binary) {
      quoted(out, entry.keyword, *entry.value);
      continue;
    }
    std::fprintf(out, "%s {", entry.keyword);
    for (std::size_t i = 0; i < entry.value->size(); ++i) {
      std::fprintf(out, "%s%u", i == 0 ? " " : ", ", static_cast<unsigned char>((*entry.value)[i]));
    }
    put(out, " }\n");
  }
}

/// The language blocks of a disc or a track, language 0 first.
void cdtext_languages(std::FILE* out, const std::optional<CdTextTable>& first,
                      const std::vector<CdTextLanguage>& others) {
  put(out, "LANGUAGE 0 {\n");
  if (first) cdtext_entries(out, *first);
  put(out, "}\n");
  for (const auto& l : others) {
    std::fprintf(out, "LANGUAGE %d {\n", l.language);
    cdtext_entries(out, l.table);
    put(out, "}\n");
  }
}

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
    // 0 runs to the end of the file; a length is never negative.
    if (last && k == 0) length = track.length != 0 ? track.length : std::max(0, track_length(disc, i));
    if (last && k > 0) {
      const IndexPoint* next = track_first_index(disc, i + 1);
      if (next != nullptr && next->file == first->file) {
        length = std::max(0, frames_difference(next->position, first->position));
      }
    }
    if (first == proper && k > 0 && !started) {
      put(out, "START\n");  // the pregap runs to the end of the previous file
      started = true;
    }
    put(out, "FILE \"");
    put(out, toc_string_encode(disc.files[first->file].name));
    put(out, "\" ");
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
        }
        started = true;
      } else if (started && p->file == proper->file && p > proper) {
        timed(out, "INDEX ", frames_difference(p->position, proper->position));
      }
    }
    k = end;
  }
  if (track.postgap > 0) timed(out, track.mode == AUDIO ? "SILENCE " : "ZERO ", track.postgap);
}

}  // namespace

void toc_write(std::FILE* out, const Disc& disc) {
  if (disc.catalog) quoted(out, "CATALOG", *disc.catalog);
  const auto mode = static_cast<std::size_t>(disc.mode);
  put(out, mode < DISC_MODE_WORDS.size() ? DISC_MODE_WORDS[mode] : DISC_MODE_WORDS[0]);
  put(out, "\n");
  if (disc.cdtext) {
    put(out, "CD_TEXT {\nLANGUAGE_MAP {\n");
    if (disc.language_map.empty()) put(out, "0:9\n");
    for (const auto& m : disc.language_map) std::fprintf(out, "%d:%s\n", m.language, m.code.c_str());
    put(out, "}\n");
    cdtext_languages(out, disc.cdtext, disc.languages);
    put(out, "}\n");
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
    if (track.isrc) quoted(out, "ISRC", *track.isrc);
    if (disc.cdtext) {
      put(out, "CD_TEXT {\n");
      cdtext_languages(out, track.cdtext, track.languages);
      put(out, "}\n");
    }
    track_data(out, disc, i);
  }
}

}  // namespace sheet
