#include "sheet/layout.hpp"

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
  auto at = [&](int file, frames position) -> std::int64_t {
    const auto o = offsets.find(file);
    return (o == offsets.end() ? 0 : std::int64_t{o->second}) + position;
  };
  std::vector<std::int64_t> starts;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    set.files.push_back(FileEntry{pieces[k].name, "WAVE", 0, false});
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
      if (p.file < 0 || pieces.empty()) continue;
      const std::int64_t g = at(p.file, p.position);
      // The last piece that begins at or before the point holds it.
      std::size_t k = 0;
      while (k + 1 < starts.size() && starts[k + 1] <= g) ++k;
      IndexPoint q = p;
      q.file = static_cast<int>(k);
      q.position = static_cast<frames>(g - starts[k]);
      q.line = 0;
      track.indexes.push_back(q);
    }
    set.tracks.push_back(std::move(track));
  }
  return set;
}

}  // namespace sheet
