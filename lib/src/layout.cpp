/*
 * Moves the index points of a disc between two layouts: one spread over several piece files, and
 * one where a single image file holds all the audio. Both directions first turn a point into a
 * frame position on one common time line, by adding the start of its file, and then express it
 * relative to the file that holds it afterwards. Splitting drops data tracks, while joining
 * refuses them and returns a message in place of a disc. Neither changes the disc it is given.
 */
#include "sheet/layout.hpp"

#include <cstdint>

#include "sheet/time.hpp"

namespace sheet {

Disc disc_for_pieces(const Disc& image, const std::vector<PieceFile>& pieces, const KnownLengths& offsets) {
  Disc set;
  set.mode = CD_DA;
  set.catalog = image.catalog;
  set.cdtextfile = image.cdtextfile;
  set.cdtext = image.cdtext;
  set.languages = image.languages;
  set.language_map = image.language_map;
  set.rem = image.rem;
  // A file without a known offset counts as starting at 0. The sum is made in 64 bits.
  auto at = [&](int file, frames position) -> std::int64_t {
    const auto o = offsets.find(file);
    return (o == offsets.end() ? 0 : std::int64_t{o->second}) + position;
  };
  std::vector<std::int64_t> starts;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    set.files.push_back(FileEntry{pieces[k].name, "WAVE", 0, false});
    // The first piece starts at 0 whatever its own position says, so points ahead of that position
    // still fall in it.
    starts.push_back(k == 0 ? 0 : at(pieces[k].file, pieces[k].position));
  }
  for (const Track& t : image.tracks) {
    if (t.mode != AUDIO) continue;
    Track track = t;
    track.toc = TocTrack{};
    track.length = 0;
    track.number = 0;
    track.indexes.clear();
    for (const IndexPoint& p : t.indexes) {
      // Points without a file are dropped. With no pieces, starts is empty and could not be
      // indexed below.
      if (p.file < 0 || pieces.empty()) continue;
      const std::int64_t g = at(p.file, p.position);
      // The last piece that begins at or before the point holds it.
      std::size_t k = 0;
      while (k + 1 < starts.size() && starts[k + 1] <= g) ++k;
      IndexPoint q = p;
      q.file = static_cast<int>(k);
      // With starts 0, 4500 and 9000, a point at 4499 stays in piece 0 at 4499, and one at 4500
      // becomes position 0 of piece 1. The search stops at the first later start, so pieces must
      // be in ascending order.
      q.position = static_cast<frames>(g - starts[k]);
      q.line = 0;
      track.indexes.push_back(q);
    }
    set.tracks.push_back(std::move(track));
  }
  return set;
}

Joined disc_joined(const Disc& set, const std::map<int, SampleLength>& lengths, const std::string& name,
                   const std::string& type) {
  auto quoted = [&](int f) { return "\"" + set.files[f].name + "\""; };
  for (int i = 0; i < set.track_count(); ++i) {
    if (set.tracks[i].mode != AUDIO) {
      return {std::nullopt, "track " + std::to_string(i + 1) + " is a data track: an image joined holds audio alone"};
    }
  }
  const std::vector<int> files = audio_files(set);
  if (files.empty()) return {std::nullopt, "the sheet has no audio track"};
  // Where each file begins in the image, in CD frames.
  std::map<int, std::int64_t> start;
  std::map<int, std::int64_t> end;
  std::int64_t at = 0;
  std::optional<unsigned> rate;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const int f = files[k];
    const auto l = lengths.find(f);
    if (l == lengths.end()) return {std::nullopt, "the length of " + quoted(f) + " is not known"};
    const SampleLength& length = l->second;
    // A zero rate counts as an unknown length, which also keeps it out of the divisions below.
    if (length.rate == 0) return {std::nullopt, "the length of " + quoted(f) + " is not known"};
    if (rate && *rate != length.rate) {
      return {std::nullopt, quoted(f) + " is at " + std::to_string(length.rate) + " Hz, the files before it at " +
                                std::to_string(*rate) + " Hz"};
    }
    rate = length.rate;
    // At 44100 Hz a frame is 588 samples: 1176000 samples make exactly 2000 frames, while 1176100
    // leave a remainder and are refused. The last file is exempt, as no other begins after it; its
    // length is rounded down.
    if (k + 1 < files.size() && length.samples * 75 % length.rate != 0) {
      return {std::nullopt, quoted(f) + " is " + std::to_string(length.samples) +
                                " samples long, no whole number of CD frames (" + std::to_string(length.rate / 75) +
                                " samples each): the points after it would fall between frames"};
    }
    start[f] = at;
    at += static_cast<std::int64_t>(length.samples * 75 / length.rate);
    end[f] = at;
  }
  // The total is summed in 64 bits and checked here, before positions are narrowed to frames
  // below.
  if (at > INT32_MAX) return {std::nullopt, "the image would be longer than a sheet's time holds"};
  Disc disc = set;
  disc.mode = CD_DA;
  disc.catalog_line = 0;
  disc.files = {FileEntry{name, type, 0, false}};
  for (int i = 0; i < disc.track_count(); ++i) {
    Track& t = disc.tracks[i];
    t.toc = TocTrack{};
    t.length = 0;
    t.line = 0;
    t.isrc_line = 0;
    std::vector<IndexPoint> points;
    for (const IndexPoint& p : t.indexes) {
      if (p.file < 0) continue;
      const std::int64_t g = start[p.file] + p.position;
      // A point at a file's very end is at the next one's start, but for
      // the last file's, where no audio follows.
      if (g > end[p.file] || (g == end[p.file] && p.file == files.back())) {
        return {std::nullopt, "track " + std::to_string(i + 1) + ": index " + std::to_string(p.number) + " at " +
                                  time_text(p.position) + " is past the end of " + quoted(p.file)};
      }
      // The point now names file 0, the image: position 150 in a file that starts at 2000 becomes
      // 2150.
      points.push_back(IndexPoint{p.number, 0, static_cast<frames>(g), 0});
    }
    t.indexes = std::move(points);
  }
  return {std::move(disc), {}};
}

}  // namespace sheet
