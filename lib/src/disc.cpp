// The disc model's disc-mode words, the mode lookup, the code rules and
// the per-track accessors.
#include "sheet/disc.hpp"

#include <algorithm>

#include "sheet/text.hpp"

namespace sheet {

const TrackModeWords& track_mode_words(TrackMode mode) {
  for (const auto& m : TRACK_MODE_WORDS) {
    if (m.mode == mode) return m;
  }
  // A mode without an entry gets the first one, so callers always have a valid reference.
  return TRACK_MODE_WORDS[0];
}

bool catalog_valid(std::string_view code) { return code.size() == 13 && is_digits(code); }

// Two capitals, three capitals or digits, then seven digits: "ABC120000001" passes as AB, C12,
// 0000001. Small letters and hyphens fail.
bool isrc_valid(std::string_view code) {
  if (code.size() != 12) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    const bool ok = i < 2 ? is_ascii_upper(c) : i < 5 ? is_ascii_upper(c) || is_digit(c) : is_digit(c);
    if (!ok) return false;
  }
  return true;
}

const std::array<std::string_view, 3> DISC_MODE_WORDS = {"CD_DA", "CD_ROM", "CD_ROM_XA"};

// True when the entry is marked as quoted or its value is empty, holds a blank or opens with a
// quote. The empty test must stay ahead of front(), which is undefined on an empty string.
bool rem_quoted(const RemEntry& rem) {
  return rem.quoted || rem.value.empty() || rem.value.find_first_of(" \t") != std::string::npos ||
         rem.value.front() == '"';
}

// The result only rises, which relies on the order of the DiscMode values: a MODE1 track after a
// MODE2 one leaves CD_ROM_XA in place. The range test likewise relies on the order of the
// TrackMode values.
DiscMode disc_mode_needed(const Disc& disc) {
  DiscMode needed = CD_DA;
  for (const Track& t : disc.tracks) {
    if (t.mode == MODE1 || t.mode == MODE1_RAW || t.mode == MODE_UNKNOWN) needed = std::max(needed, CD_ROM);
    if (t.mode >= MODE2 && t.mode <= MODE2_RAW) needed = CD_ROM_XA;
  }
  return needed;
}

bool disc_in_a_file(const Disc& disc) {
  for (const Track& t : disc.tracks) {
    for (const IndexPoint& p : t.indexes) {
      if (p.file >= 0) return true;
    }
  }
  return false;
}

bool language_map_plain(const Disc& disc) {
  const auto& map = disc.language_map;
  return map.empty() || (map.size() == 1 && map[0].language == 0 && (map[0].code.empty() || map[0].code == "9"));
}

std::vector<bool> files_with_audio(const Disc& disc) {
  std::vector<bool> audio(disc.files.size(), false);
  for (const Track& t : disc.tracks) {
    for (const IndexPoint& p : t.indexes) {
      // A single index point of an audio track marks its file; a file number outside the list is
      // passed over.
      if (p.file >= 0 && static_cast<std::size_t>(p.file) < audio.size() && t.mode == AUDIO) audio[p.file] = true;
    }
  }
  return audio;
}

// Null for a track number out of range as well as for a track without points, so track_length can
// ask for i + 1 on the last track.
const IndexPoint* track_first_index(const Disc& disc, int i) {
  if (i < 0 || i >= disc.track_count()) return nullptr;
  const auto& indexes = disc.tracks[i].indexes;
  return indexes.empty() ? nullptr : &indexes.front();
}

// The point numbered 1, wherever it stands in the list, else the track's first point.
const IndexPoint* track_start(const Disc& disc, int i) {
  if (i < 0 || i >= disc.track_count()) return nullptr;
  for (const IndexPoint& p : disc.tracks[i].indexes) {
    if (p.number == 1) return &p;
  }
  return track_first_index(disc, i);
}

// Measured between the first points of this track and the next, so whatever lies before index 1
// belongs to the track it is listed in. The last track, a track without points and a change of
// file all give 0.
frames track_length(const Disc& disc, int i) {
  const IndexPoint* here = track_first_index(disc, i);
  const IndexPoint* next = track_first_index(disc, i + 1);
  if (here == nullptr || next == nullptr || here->file != next->file) return 0;
  return frames_difference(next->position, here->position);
}

// Walks back from track i until a point names a file. A number past the end means the last track;
// a negative one or an empty disc gives null. A file number that is not negative must be a valid
// position in disc.files.
const std::string* track_file(const Disc& disc, int i) {
  if (i >= disc.track_count()) i = disc.track_count() - 1;
  for (int k = i; k >= 0; --k) {
    const auto& indexes = disc.tracks[k].indexes;
    // The file a track begins in is that of its first point; an earlier
    // track hands on the file of its last one.
    if (k == i) {
      for (const IndexPoint& p : indexes) {
        if (p.file >= 0) return &disc.files[p.file].name;
      }
      continue;
    }
    for (auto p = indexes.rbegin(); p != indexes.rend(); ++p) {
      if (p->file >= 0) return &disc.files[p->file].name;
    }
  }
  return nullptr;
}

// Checks the points within track i, then its first point against the track before, so a whole disc
// takes one call per track. `numbers` turns on the check of index numbers; `file_order` keeps the
// position check on even for pieces that do not continue each other.
std::vector<OrderFault> track_order_faults(const Disc& disc, int i, bool numbers, bool file_order) {
  std::vector<OrderFault> faults;
  if (i < 0 || i >= disc.track_count()) return faults;
  const Track& t = disc.tracks[i];
  const std::string name = "track " + std::to_string(i + 1);
  // Pieces of files that do not read as one may take their files in any
  // order.
  bool pieces = false;
  const TrackPiece* before = nullptr;
  for (const TrackPiece& p : t.toc.layout.pieces) {
    if (p.file < 0) continue;
    // Once set this stays set: one break between neighbouring pieces is enough. Pieces in no file
    // are skipped, so the neighbours compared may have such a piece between them.
    pieces = !file_order && (pieces || (before != nullptr && !piece_continues(*before, p)));
    before = &p;
  }
  for (std::size_t k = 1; k < t.indexes.size(); ++k) {
    const IndexPoint& a = t.indexes[k - 1];
    const IndexPoint& b = t.indexes[k];
    // Positions are compared only within one file; two points at the same position are a fault
    // too.
    if (a.file == b.file && a.file >= 0 && b.position <= a.position && !pieces) {
      faults.push_back({b.line, name + ": index " + std::to_string(b.number) + " at " + time_text(b.position) +
                                    " does not come after " + time_text(a.position)});
    }
    if (b.number <= a.number && numbers) {
      faults.push_back(
          {b.line, name + ": index " + std::to_string(b.number) + " comes after index " + std::to_string(a.number)});
    }
  }
  const IndexPoint* first = track_first_index(disc, i);
  if (i > 0 && first != nullptr) {
    const Track& before = disc.tracks[i - 1];
    if (!before.indexes.empty() && before.indexes.back().file == first->file && first->file >= 0 &&
        first->position <= before.indexes.back().position) {
      // Here i is the number of the track before, counted from 1: for i = 1 the text reads "track
      // 2 begins at ... not after track 1". The final true sets these faults apart from those
      // within a track.
      faults.push_back({first->line,
                        name + " begins at " + time_text(first->position) + ", not after track " + std::to_string(i) +
                            " (" + time_text(before.indexes.back().position) + ")",
                        true});
    }
  }
  return faults;
}

}  // namespace sheet
