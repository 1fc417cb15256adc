/*
 * Each rewrite passes through a disc of one file: SINGLE returns that joined disc, while the other
 * layouts cut it at its split points, name the pieces and build a new disc over them.
 */
#include "relayout.hpp"

#include "piece_names.hpp"  // trackcut's
#include "sheet/files.hpp"
#include "sheet/split_points.hpp"

namespace sheetflip {

Relaid relaid(const sheet::Disc& disc, Layout layout, const std::map<int, sheet::SampleLength>& lengths,
              const std::string& image, const std::string& type, const trackmove::RenameSettings& names,
              const std::string& suffix) {
  Relaid out;
  sheet::Joined joined = sheet::disc_joined(disc, lengths, image, type);
  if (!joined.disc) {
    out.error = joined.error;
    return out;
  }
  sheet::frames total = 0;
  for (const int f : sheet::audio_files(disc)) {
    const auto& l = lengths.at(f);
    // Multiplied before dividing, so 396900 samples at 44100 Hz give 675 frames; a part frame at
    // the end is dropped.
    total += static_cast<sheet::frames>(l.samples * 75 / l.rate);
  }
  if (layout == Layout::SINGLE) {
    out.disc = std::move(*joined.disc);
    out.lengths[0] = total;
    return out;
  }
  const sheet::Disc& one = *joined.disc;
  const auto points = sheet::split_points(one, layout == Layout::APPENDED ? sheet::GapMode::APPEND : sheet::GapMode::PREPEND);
  std::vector<trackcut::Piece> pieces;
  for (const auto& p : points) {
    trackcut::Piece piece;
    piece.kind = p.kind;
    piece.track = p.track;
    pieces.push_back(piece);
  }
  const auto named = trackcut::piece_names(names, one, pieces, "", sheet::name_stem(image), suffix, out.warnings);
  std::vector<sheet::PieceFile> files;
  for (std::size_t k = 0; k < points.size(); ++k) {
    files.push_back(sheet::PieceFile{named[k].path, points[k].file, points[k].position});
    // A piece ends where the next starts, the last at `total`: points at 0, 150 and 825 of 2250
    // frames give 150, 675 and 1425. The first counts from 0 wherever its point lies.
    const sheet::frames end = k + 1 < points.size() ? points[k + 1].position : total;
    out.lengths[static_cast<int>(k)] = end - (k == 0 ? 0 : points[k].position);
  }
  out.disc = sheet::disc_for_pieces(one, files, {});
  return out;
}

}  // namespace sheetflip
