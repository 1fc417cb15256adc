// The TOC file writer: the disc header, then one block per track, each led
// by an empty line. A track read from a TOC file is written as its pieces
// were read (those that read as one, as one). Any other track's data is a
// FILE line (audio) or DATAFILE line (data) for each file its index points
// lie in, with START where the track proper begins, silence in no file as
// PREGAP (or SILENCE/ZERO) and the postgap SILENCE/ZERO, and after all of
// it INDEX lines for later points, counted from START as the format reads
// them. Strings are escaped as the format reads them. What a TOC file
// cannot hold is said in the losses.
#include <algorithm>
#include <set>
#include <vector>

#include "sheet/text.hpp"
#include "sheet/files.hpp"
#include "sheet/toc.hpp"
#include "line_source.hpp"
#include "text_out.hpp"
#include "toc_cdtext_writer.hpp"
#include "toc_string.hpp"

namespace sheet {

namespace {

void timed(TextOut& out, std::string_view keyword, frames time) {
  out.put(keyword);
  out.put(time_text(time));
  out.put("\n");
}

bool is_data(TrackMode mode) { return mode != AUDIO; }


class TocWriter {
 public:
  TocWriter(const Disc& disc, Losses* losses, const KnownLengths& lengths)
      : disc_(disc), losses_(losses), lengths_(lengths), audio_(files_with_audio(disc)) {}

  void write();
  /// The text written, taken.
  std::string text() { return out_.take(); }

 private:
  void lose(int track, const std::string& what) { loss_add(losses_, track, what); }
  /// KEYWORD "text" of a name, code or file: only " and \ escaped.
  void quoted(std::string_view keyword, std::string_view text) {
    out_.put(keyword);
    out_.put(" \"");
    out_.put(toc_string_encode(text));
    out_.put("\"\n");
  }
  /// Each REM entry as the comment line the reader takes back.
  void rem_comments(const std::vector<RemEntry>& rem, int track);
  /// FILE "name" with SWAP for little-endian raw audio, and a blank; the
  /// file's loss, once, where a disc writer cannot read it.
  std::string file_words(int file);
  /// The FILE or DATAFILE line of a piece of the file for a track of its
  /// mode: where its data begins in the file and its length (0 to the
  /// file's end).
  void data_line(const Track& track, int file, frames start, frames length);
  void track_data(int i);
  /// The loss of a point written where a TOC file gives it another number
  /// (0 before START, 1 at START, then 2, 3, ... in order).
  void renumbered(int track, const IndexPoint& point, int written) {
    if (point.number == written) return;
    lose(track, "index " + std::to_string(point.number) + " is written as index " + std::to_string(written) +
                    ", as a TOC file numbers its points in order from 1 at START");
  }
  void track_layout(const Track& track, int number);
  void piece_line(const Track& track, const TrackPiece& piece);
  /// The loss, once for the file, of the type MOTOROLA of a file of data
  /// alone, which a DATAFILE line cannot say (a CUE sheet of it has
  /// BINARY).
  void data_order(int file);
  DiscMode disc_mode() const;
  bool any_cdtext() const;

  TextOut out_;
  const Disc& disc_;
  Losses* losses_;
  const KnownLengths& lengths_;
  /// Whether an audio track lies in each of the disc's files.
  const std::vector<bool> audio_;
  /// The files whose loss has been said; those whose name is too long.
  std::set<int> said_, long_names_;
};





void TocWriter::rem_comments(const std::vector<RemEntry>& rem, int track) {
  // The format has no such lines: each is a comment "// REM KEY VALUE",
  // the value in quotes where the sheet had them, which the reader takes
  // back as the REM line. A control character would end the comment's
  // line: a blank in its place, and that is a loss, as is a line longer
  // than the reader takes; in the key, a blank would make it two words,
  // which read back as another key and value: the line is not written.
  for (const auto& r : rem) {
    bool in_key = false, in_value = false;
    const std::string key = without_controls(r.key, ' ', false, false, &in_key);
    if (in_key) {
      lose(track, "REM " + key + " is not written: its key holds a control character");
      continue;
    }
    const std::string value = without_controls(r.value, ' ', true, false, &in_value);
    const std::string line = "// REM " + key + " " + (rem_quoted(r) ? "\"" + value + "\"" : value);
    if (in_value) lose(track, "REM " + key + " holds a control character, written as a blank");
    if (line.size() > LineSource::MAX_LINE) {
      lose(track, "REM " + key + " is longer than a line the format is read in, which cuts it");
    }
    out_.put(line);
    out_.put("\n");
  }
}

std::string TocWriter::file_words(int file) {
  const FileEntry& entry = disc_.files[file];
  const AudioKind kind = audio_kind(entry);
  const std::string words =
      "FILE \"" + toc_string_encode(entry.name) + (kind.coding == AudioCoding::RAW_LITTLE ? "\" SWAP " : "\" ");
  if (kind.coding == AudioCoding::ENCODED && said_.insert(file).second) {
    lose(0, entry.name + " is " + std::string(kind.format) + " audio, which must be decoded before burning");
  }
  // A TOC file has no type word: a disc writer takes a .wav file for WAVE
  // and any other for raw samples.
  const bool named_wave = wave_named(entry.name);
  const std::string_view type = cue_type_word(entry.type, true);
  if (kind.coding == AudioCoding::WAVE && !named_wave && said_.insert(file).second) {
    lose(0, entry.name + " holds WAVE audio, which a TOC file reads as raw samples in a file not named .wav");
  }
  if (named_wave && !type.empty() && type != "WAVE" && said_.insert(file).second) {
    const bool raw = type == "BINARY" || type == "MOTOROLA";
    lose(0, entry.name + " holds " + (raw ? std::string("raw samples") : std::string(type) + " audio") +
                ", which a TOC file reads as WAVE audio in a file named .wav");
  }
  return words;
}

void TocWriter::data_order(int file) {
  const FileEntry& entry = disc_.files[file];
  if (cue_type_word(entry.type, false) == "MOTOROLA" && !audio_[file] && said_.insert(file).second) {
    lose(0, entry.name + " is of type MOTOROLA, which a TOC file's DATAFILE line cannot say");
  }
}

void TocWriter::data_line(const Track& track, int file, frames start, frames length) {
  std::string line;
  if (is_data(track.mode)) {
    data_order(file);
    line = "DATAFILE \"" + toc_string_encode(disc_.files[file].name) + "\" ";
    const long long block = track_mode_words(track.mode).block;
    if (start > 0) line += "#" + std::to_string(static_cast<long long>(start) * block) + " ";
  } else {
    line = file_words(file) + time_text(start) + " ";
  }
  line += time_text(length);
  // A name no shorter escaped cannot be cut to fit as a text can: it
  // would name another file.
  if (line.size() > LineSource::MAX_LINE && long_names_.insert(file).second) {
    lose(0, "a file name is longer than a line the format is read in, which cuts it: " + disc_.files[file].name);
  }
  out_.put(line);
  out_.put("\n");
}

/// One FILE, DATAFILE, SILENCE or ZERO line.
void TocWriter::piece_line(const Track& track, const TrackPiece& piece) {
  if (piece.file < 0) return timed(out_, is_data(track.mode) ? "ZERO " : "SILENCE ", piece.length);
  // 0 runs to the end of the file: so is a piece written that ends there.
  const auto known = lengths_.find(piece.file);
  const bool to_end = piece.open || (known != lengths_.end() && frames_sum(piece.start, piece.length) == known->second);
  data_line(track, piece.file, piece.start, to_end ? 0 : piece.length);
}

/// Whether the piece after `before` reads as part of it: it takes up the
/// file where `before` ends, or both are silence and START is not between
/// them (silence before START is the pregap, as a CUE sheet's is).
bool joins(const TrackPiece& before, const TrackPiece& next, bool start_between) {
  return piece_continues(before, next) || (before.file < 0 && next.file < 0 && !start_between);
}

/// The layout with each piece that joins the piece before it made part of
/// that piece, and silence of no length left out: the same data, as a CUE
/// sheet's track has it, which holds no place where pieces meet.
TrackLayout joined(const TrackLayout& layout) {
  TrackLayout out;
  out.index_offsets = layout.index_offsets;
  out.start_offset = layout.start_offset;
  out.start_piece = layout.start_piece;
  bool start_next = false;  // START falls where a silence of no length was
  for (std::size_t k = 0; k < layout.pieces.size(); ++k) {
    const TrackPiece& p = layout.pieces[k];
    const bool start = static_cast<int>(k) == layout.start_piece || start_next;
    // Kept where START falls at the end of the track's data.
    if (p.file < 0 && p.length == 0 && !(start && k + 1 == layout.pieces.size())) {
      start_next = start;
      continue;
    }
    start_next = false;
    if (out.pieces.empty() || !joins(out.pieces.back(), p, start && layout.start_offset == 0)) {
      if (start) out.start_piece = static_cast<int>(out.pieces.size());
      out.pieces.push_back(p);
      continue;
    }
    TrackPiece& before = out.pieces.back();
    if (start) {
      out.start_piece = static_cast<int>(out.pieces.size()) - 1;
      out.start_offset = frames_sum(before.length, layout.start_offset);
    }
    before.open = p.open;
    before.length = p.open ? 0 : frames_sum(before.length, p.length);
  }
  if (layout.start_piece >= static_cast<int>(layout.pieces.size())) {
    out.start_piece = layout.start_piece - static_cast<int>(layout.pieces.size() - out.pieces.size());
  }
  return out;
}

/// A track read from a TOC file, as its lines gave it, but for pieces
/// that read as one (joined): the pieces, START where it fell (PREGAP for
/// silence that START follows at once), and the INDEX lines, which count
/// from START, after the pieces.
void TocWriter::track_layout(const Track& track, int number) {
  const TrackLayout layout = joined(track.toc.layout);
  const auto& pieces = layout.pieces;
  const bool pregap = pieces.size() > 1 && pieces[0].file < 0 && layout.start_piece == 1 && layout.start_offset == 0;
  if (pregap) timed(out_, "PREGAP ", pieces[0].length);
  // The length before piece k: known wherever START falls inside a piece,
  // since a time reaches no piece after one of unknown length.
  frames elapsed = pregap ? pieces[0].length : 0;
  for (std::size_t k = pregap ? 1 : 0; k < pieces.size(); ++k) {
    const bool start_here = static_cast<int>(k) == layout.start_piece && !pregap;
    if (start_here && layout.start_offset == 0 && k > 0) out_.put("START\n");
    piece_line(track, pieces[k]);
    if (start_here && layout.start_offset > 0) timed(out_, "START ", frames_sum(elapsed, layout.start_offset));
    elapsed = frames_sum(elapsed, pieces[k].length);
  }
  // START is index 1; a disc's track holds 99.
  for (std::size_t k = 0; k < layout.index_offsets.size(); ++k) {
    if (k + 2 > static_cast<std::size_t>(MAX_INDEXES)) {
      lose(number, "index points past 99 are not written: a disc's track holds 99");
      break;
    }
    timed(out_, "INDEX ", layout.index_offsets[k]);
  }
}

/// The file lines of one track: its points grouped by the file they lie
/// in, in order.
void TocWriter::track_data(int i) {
  const Track& track = disc_.tracks[i];
  const int number = i + 1;
  if (!track.toc.layout.pieces.empty()) return track_layout(track, number);
  int index_lines = 0;  // a disc's track holds 99 points, START among them
  std::vector<frames> index_offsets;  // the INDEX lines, from START
  const char* silence = is_data(track.mode) ? "ZERO " : "SILENCE ";
  std::vector<const IndexPoint*> points;
  for (const IndexPoint& p : track.indexes) {
    if (p.file >= 0) points.push_back(&p);
  }
  const bool no_data = points.empty() && track.pregap == 0 && track.toc.silence == 0 && track.postgap == 0;
  // A point of a CUE sheet before its first FILE line lies in no file:
  // a TOC file's points lie in the data of its files.
  for (const IndexPoint& p : track.indexes) {
    if (p.file < 0 && !no_data) {
      lose(number, "index point " + std::to_string(p.number) + " lies in no file; it is not written");
    }
  }
  if (points.empty()) {
    // Each gap is a length, never negative.
    if (no_data) lose(number, "has no index point, so no data");
    // A track made of silence alone. START needs silence after it.
    const bool proper = track.toc.silence > 0 || track.postgap > 0;
    if (track.pregap > 0 || track.toc.silence > 0) timed(out_, silence, frames_sum(track.pregap, track.toc.silence));
    if (track.pregap > 0 && proper) timed(out_, "START ", track.pregap);
    if (track.pregap > 0 && !proper) lose(number, "has nothing after its pregap, which is written as the track");
    // A CUE sheet's gaps without a point: a track the sheet does not have.
    if (proper) lose(number, "has no index point in a file, so its gaps are written as a track of silence");
    if (track.postgap > 0) timed(out_, silence, track.postgap);
    return;
  }
  const IndexPoint* proper = points.front();
  for (const IndexPoint* p : points) {
    if (p->number == 1) {
      proper = p;
      break;
    }
  }
  if (track.pregap > 0) timed(out_, proper == points.front() ? "PREGAP " : silence, track.pregap);
  bool started = proper == points.front() && track.pregap > 0;
  for (std::size_t k = 0; k < points.size();) {
    std::size_t end = k;
    while (end < points.size() && points[end]->file == points[k]->file) ++end;
    const IndexPoint* first = points[k];
    const bool last = end == points.size();
    // 0 runs to the end of the file; a length is never negative.
    frames length = 0;
    if (last && k == 0) length = track.length != 0 ? track.length : std::max(0, track_length(disc_, i));
    if (last && k > 0) {
      const IndexPoint* next = track_first_index(disc_, i + 1);
      if (next != nullptr && next->file == first->file) {
        length = std::max(0, frames_difference(next->position, first->position));
      }
    }
    if (first == proper && k > 0 && !started) {
      out_.put("START\n");  // the pregap runs to the end of the previous file
      started = true;
    }
    data_line(track, first->file, first->position, length);
    for (std::size_t j = k; j < end; ++j) {
      const IndexPoint* p = points[j];
      if (p == proper) {
        if (!started && p != first) {
          timed(out_, "START ", frames_sum(frames_difference(p->position, first->position), track.pregap));
        }
        started = true;
        renumbered(number, *p, 1);
      } else if (j == 0) {
        // The track's first point is where its FILE line starts: the
        // pregap, index 0.
        renumbered(number, *p, 0);
      } else if (started && p->file == proper->file && j > k && p->position >= points[j - 1]->position) {
        if (++index_lines + 1 > MAX_INDEXES) {
          lose(number, "index points past 99 are not written: a disc's track holds 99");
        } else {
          index_offsets.push_back(frames_difference(p->position, proper->position));
          renumbered(number, *p, index_lines + 1);
        }
      } else {
        // Before the start, after it in another file or running backwards:
        // the format has no place for it.
        lose(number, "index point " + std::to_string(p->number) + " is not written");
      }
    }
    k = end;
  }
  if (track.postgap > 0) timed(out_, silence, track.postgap);
  // After all the track's data, as the format has them, and as a track
  // read from a TOC file is written.
  for (const frames offset : index_offsets) timed(out_, "INDEX ", offset);
  if (track.toc.silence > 0) lose(number, "silence inside the track is not written");
}

DiscMode TocWriter::disc_mode() const {
  // The type the tracks need, unless the sheet said a wider one.
  const DiscMode needed = disc_mode_needed(disc_);
  return disc_.mode > needed && disc_.mode <= CD_ROM_XA ? disc_.mode : needed;
}

bool TocWriter::any_cdtext() const {
  // A table of no value (a sheet's TITLE "") is no CD-TEXT, as a CUE sheet
  // of it has none; a map of languages is some.
  auto held = [](const std::optional<CdTextTable>& table, const std::vector<CdTextLanguage>& others) {
    auto any = [](const CdTextTable& t) {
      return std::any_of(t.entries.begin(), t.entries.end(), [](const CdTextEntry& e) { return e.value.has_value(); });
    };
    return (table && any(*table)) || std::any_of(others.begin(), others.end(), [&](const auto& l) { return any(l.table); });
  };
  if (!language_map_plain(disc_) || held(disc_.cdtext, disc_.languages)) return true;
  return std::any_of(disc_.tracks.begin(), disc_.tracks.end(), [&](const Track& t) { return held(t.cdtext, t.languages); });
}

void TocWriter::write() {
  // A disc writer refuses a catalog or an ISRC of another form.
  if (disc_.catalog && catalog_valid(*disc_.catalog)) quoted("CATALOG", *disc_.catalog);
  if (disc_.catalog && !catalog_valid(*disc_.catalog)) {
    lose(0, "CATALOG \"" + *disc_.catalog + "\" is not 13 digits; it is not written");
  }
  out_.put(DISC_MODE_WORDS[disc_mode()]);
  out_.put("\n");
  if (disc_.cdtextfile) lose(0, "CDTEXTFILE is not written");
  rem_comments(disc_.rem, 0);
  // A disc holds 99 tracks; the rest are a loss.
  const int written = std::min(disc_.track_count(), MAX_TRACKS);
  const TocDiscText disc_text = toc_disc_text(disc_, written, losses_);
  // CD-TEXT of any track brings the disc's block, which holds the
  // language map, and a block for every track.
  const bool cdtext = any_cdtext();
  if (cdtext) {
    out_.put("CD_TEXT {\nLANGUAGE_MAP {\n");
    if (disc_.language_map.empty()) out_.put("0:9\n");
    for (const auto& m : disc_.language_map) out_.printf("%d:%s\n", m.language, m.code.empty() ? "9" : m.code.c_str());
    out_.put("}\n");
    toc_cdtext_languages(out_, disc_text.cdtext, disc_text.languages, 0, losses_);
    out_.put("}\n");
  }

  if (written < disc_.track_count()) {
    lose(0, "tracks " + std::to_string(written + 1) + " to " + std::to_string(disc_.track_count()) +
                " are not written: a disc holds 99");
  }
  for (int i = 0; i < written; ++i) {
    const Track& track = disc_.tracks[i];
    out_.put("\nTRACK ");
    out_.put(track_mode_words(track.mode).toc);
    if (!track.toc.subchannel.empty()) {
      out_.put(" ");
      out_.put(track.toc.subchannel);
    }
    out_.put("\n");
    for (const auto& f : TRACK_FLAG_WORDS) {
      if ((track.flags & f.flag) && !f.toc.empty()) {
        out_.put(f.toc);
        out_.put("\n");
      }
    }
    if (track.mode == MODE_UNKNOWN) lose(i + 1, "a data track of unknown mode is written as MODE1_RAW");
    if (track.flags & FLAG_SCMS) lose(i + 1, "the SCMS flag is not written");
    // The ISRC of zeros is one disc writers take.
    const bool isrc = track.isrc && (isrc_valid(*track.isrc) || isrc_placeholder(*track.isrc));
    if (isrc) quoted("ISRC", *track.isrc);
    if (track.isrc && !isrc) {
      lose(i + 1, "ISRC \"" + *track.isrc + "\" is not of the form CCOOOYYSSSSS; it is not written");
    }
    if (cdtext) {
      out_.put("CD_TEXT {\n");
      toc_cdtext_languages(out_, track.cdtext, track.languages, i + 1, losses_);
      out_.put("}\n");
    }
    rem_comments(track.rem, i + 1);
    // Points out of order make a TOC file cdrdao refuses, or another
    // disc; a track read from a TOC file is written as it was read.
    if (track.toc.layout.pieces.empty()) {
      for (const auto& fault : track_order_faults(disc_, i, true)) lose(0, fault.text);
    }
    track_data(i);
  }
}

}  // namespace

std::string toc_text(const Disc& disc, Losses* losses, const KnownLengths& lengths) {
  TocWriter writer(disc, losses, lengths);
  writer.write();
  return writer.text();
}

std::string toc_text(const Disc& disc, Losses* losses) { return toc_text(disc, losses, KnownLengths{}); }

}  // namespace sheet
