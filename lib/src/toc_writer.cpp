// The TOC file writer: the disc header, then one block per track, each led
// by an empty line, with its own FILE line and START lines for later index
// times. No indentation and no comments.
#include "sheet/toc.hpp"

namespace sheet {

namespace {

void put(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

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

  for (int i = 0; i < disc.track_count; ++i) {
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
    // A track no FILE line names writes an empty name.
    const std::string* file = track_file(disc, i);
    std::fprintf(out, "FILE \"%s\" ", file != nullptr ? file->c_str() : "");
    time_print(out, track.index[0]);
    put(out, " ");
    time_print(out, track.length != 0 ? track.length : track_length(disc, i));
    put(out, "\n");
    for (int j = 1; j < track.index_count; ++j) {
      put(out, "START ");
      time_print(out, frames_difference(track.index[j], track.index[j - 1]));
      put(out, "\n");
    }
  }
}

}  // namespace sheet
