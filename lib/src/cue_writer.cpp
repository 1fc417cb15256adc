// The CUE sheet writer: disc lines, then one block per track, each after
// an empty line (none before the first line of the sheet). A FILE line
// stands wherever the next index point lies in another file than the one
// before it, so a gap at the end of the previous file keeps its place.
// Index numbers are written as read; TITLE, PERFORMER and SONGWRITER are
// commands and the other CD-TEXT texts REM lines of their name. No line is
// indented. What a CUE sheet cannot hold is said in the losses.
#include <strings.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "line_source.hpp"
#include "sheet/text.hpp"
#include "sheet/cue.hpp"
#include "text_out.hpp"
#include "sheet/files.hpp"

namespace sheet {

namespace {

/// The type words of the format.

class CueWriter {
 public:
  CueWriter(const Disc& disc, Losses* losses, const KnownLengths& lengths)
      : disc_(disc), losses_(losses), lengths_(lengths), audio_(files_with_audio(disc)) {}

  void write();
  /// The text written, taken.
  std::string text() { return out_.take(); }

 private:
  void lose(int track, const std::string& what) { loss_add(losses_, track, what); }
  /// Puts a line; one longer than a reader takes, which cuts it, is a loss,
  /// said of `what`.
  void line(const std::string& text, const std::string& what, int track);
  /// The text with each control character (C0 but the tab, and DEL; a NUL
  /// or a line end would break the sheet's lines) as a blank, which is a
  /// loss, said of `what`.
  std::string plain(std::string_view text, std::string_view what, int track);
  /// "KEYWORD "text"": a double quote, which the format has no escape for,
  /// becomes an apostrophe, and that is a loss.
  void quoted(const char* prefix, const char* keyword, const std::string& text, int track);
  void cdtext_lines(const std::optional<CdTextTable>& table, const std::vector<CdTextLanguage>& others, int track);
  void rem_lines(const std::vector<RemEntry>& rem, int track);
  void timed(const char* keyword, frames time);
  /// The type word of a FILE line for the file: that of its audio where
  /// an audio track lies in it, else that of data.
  std::string_view type_of(int file) const;
  void file_line(int file, const Track& track);
  /// What of a TOC track's pieces the points cannot say.
  void pieces_losses(const Track& track, int number);
  /// Where a TOC track's data ends before the CUE sheet's track does.
  void end_loss(int i);
  void track_block(int i);

  TextOut out_;
  const Disc& disc_;
  Losses* losses_;
  const KnownLengths& lengths_;
  /// Whether an audio track lies in each of the disc's files.
  std::vector<bool> audio_;
  /// The file of the last FILE line written.
  int current_ = -1;
  /// Whether a line has been written: the first track block then needs
  /// its empty line.
  bool started_ = false;
};

void CueWriter::line(const std::string& text, const std::string& what, int track) {
  if (text.size() > LineSource::MAX_LINE) {
    lose(track, what + " is longer than a line the format is read in, which cuts it");
  }
  out_.put(text);
  out_.put("\n");
}

std::string CueWriter::plain(std::string_view text, std::string_view what, int track) {
  bool changed = false;
  std::string value = without_controls(text, ' ', true, false, &changed);
  if (changed) lose(track, std::string(what) + " holds a control character, written as a blank");
  return value;
}

void CueWriter::quoted(const char* prefix, const char* keyword, const std::string& text, int track) {
  std::string value = plain(text, keyword, track);
  if (value.find('"') != std::string::npos) {
    for (char& c : value) c = c == '"' ? '\'' : c;
    lose(track, std::string(keyword) + " holds a double quote, written as an apostrophe");
  }
  line(std::string(prefix) + keyword + " \"" + value + "\"", std::string(prefix) + keyword, track);
  started_ = true;
}

void CueWriter::cdtext_lines(const std::optional<CdTextTable>& table, const std::vector<CdTextLanguage>& others,
                             int track) {
  if (!others.empty()) lose(track, "CD-TEXT in more than one language; only the first is written");
  if (!table) return;
  for (const auto& entry : table->entries) {
    if (entry.keyword == nullptr) break;
    if (!entry.value) continue;
    if (entry.binary) {
      lose(track, std::string("binary CD-TEXT ") + entry.keyword + " is not written");
      continue;
    }
    const std::string_view k = entry.keyword;
    const bool command = k == "TITLE" || k == "PERFORMER" || k == "SONGWRITER";
    quoted(command ? "" : "REM ", entry.keyword, *entry.value, track);
  }
}

void CueWriter::rem_lines(const std::vector<RemEntry>& rem, int track) {
  for (const auto& r : rem) {
    // A blank for a control character would make the key two words, which
    // read back as another key and value: the line is not written.
    bool control = false;
    const std::string key = without_controls(r.key, ' ', false, false, &control);
    if (control) {
      lose(track, "REM " + key + " is not written: its key holds a control character");
      continue;
    }
    if (rem_quoted(r)) {
      quoted("REM ", key.c_str(), r.value, track);
      continue;
    }
    line("REM " + key + " " + plain(r.value, "REM " + r.key, track), "REM " + key, track);
    started_ = true;
  }
}

void CueWriter::timed(const char* keyword, frames time) {
  out_.put(keyword);
  out_.put(time_text(time));
  out_.put("\n");
}

std::string_view CueWriter::type_of(int file) const {
  const FileEntry& entry = disc_.files[file];
  // The type as the sheet gave it where the format has the word, else
  // WAVE, for audio; BINARY (or MOTOROLA, its big-endian form) for data.
  const std::string_view given = cue_type_word(entry.type, false);
  // A TOC file's audio: WAVE by its suffix, else raw in the byte order
  // SWAP says.
  const AudioKind kind = audio_kind(entry);
  std::string_view from_kind = "WAVE";
  if (kind.coding == AudioCoding::RAW_LITTLE) from_kind = "BINARY";
  if (kind.coding == AudioCoding::RAW_BIG) from_kind = "MOTOROLA";
  if (kind.format == "MP3" || kind.format == "AIFF") from_kind = kind.format;
  // One type for the file's data and audio alike, which the audio needs.
  return audio_[file] ? (given.empty() ? from_kind : given) : (given == "MOTOROLA" ? given : "BINARY");
}

void CueWriter::file_line(int file, const Track& track) {
  if (file < 0 || file == current_) return;
  const FileEntry& entry = disc_.files[file];
  const AudioKind kind = audio_kind(entry);
  const std::string_view type = type_of(file);
  if (entry.swap && kind.coding == AudioCoding::WAVE && track.mode == AUDIO) {
    lose(0, entry.name + " is read with its bytes swapped, which a CUE sheet cannot say");
  }
  const std::string name = plain(entry.name, "the file name " + entry.name, 0);
  const std::string text = "FILE \"" + name + "\" " + std::string(type);
  // A name cannot be cut to fit as a text can: it would name another file.
  if (text.size() > LineSource::MAX_LINE) {
    lose(0, "a file name is longer than a line the format is read in, which cuts it: " + entry.name);
  }
  out_.put(text);
  out_.put("\n");
  if (entry.name.find('"') != std::string::npos) lose(0, "a file name holds a double quote: " + entry.name);
  current_ = file;
}

void CueWriter::pieces_losses(const Track& track, int number) {
  // Each file's data runs on to the next index point or the file's end,
  // and begins where a point is.
  const auto& pieces = track.toc.layout.pieces;
  if (pieces.size() < 2) return;
  std::set<std::pair<int, frames>> marked;  // where the points are
  for (const IndexPoint& x : track.indexes) marked.emplace(x.file, x.position);
  const TrackPiece* before = nullptr;
  for (const TrackPiece& p : pieces) {
    if (p.file < 0) continue;
    const std::string& name = disc_.files[p.file].name;
    if (before != nullptr && !piece_continues(*before, p)) {
      if (!before->open) {
        lose(number, "the data of " + disc_.files[before->file].name + " ends at " +
                         time_text(frames_sum(before->start, before->length)) + " of it, which a CUE sheet cannot say");
      } else if (p.file == before->file) {
        // The next point in the file ends it.
        lose(number, "the data of " + name + " runs to the end of it, which a CUE sheet cannot say");
      }
      if (marked.count({p.file, p.start}) == 0) lose(number, "the data of " + name + " from " + time_text(p.start) + " is not written");
    }
    before = &p;
  }
}

void CueWriter::end_loss(int i) {
  const Track& track = disc_.tracks[i];
  // Where the data ends in its file: at the end of the last file piece,
  // or its length after the track's first point.
  int file = -1;
  std::int64_t end = 0;
  const auto& pieces = track.toc.layout.pieces;
  const auto last = std::find_if(pieces.rbegin(), pieces.rend(), [](const TrackPiece& p) { return p.file >= 0; });
  const bool open = last != pieces.rend() && last->open;
  if (last != pieces.rend()) {
    file = last->file;
    end = std::int64_t{last->start} + last->length;
  } else if (const IndexPoint* first = track_first_index(disc_, i); first != nullptr && track.length != 0) {
    file = first->file;
    end = std::int64_t{first->position} + track.length;
  }
  if (file < 0) return;
  // A CUE track runs on to the next point in a file, where that is in
  // its file, else to the file's end.
  const std::string said = "the data of " + disc_.files[file].name + " ends at " +
                           time_text(static_cast<frames>(std::min<std::int64_t>(end, std::numeric_limits<frames>::max()))) +
                           " of it, which a CUE sheet cannot say: ";
  for (int k = i + 1; k < disc_.track_count(); ++k) {
    const auto& points = disc_.tracks[k].indexes;
    const auto next = std::find_if(points.begin(), points.end(), [](const IndexPoint& p) { return p.file >= 0; });
    if (next == points.end()) continue;
    if (next->file != file) break;
    if (open) {
      lose(i + 1, "the data of " + disc_.files[file].name + " runs to the end of it, which a CUE sheet cannot say: " +
                      "it ends at track " + std::to_string(k + 1));
    } else if (next->position != end) {
      lose(i + 1, said + "it runs on to track " + std::to_string(k + 1));
    }
    return;
  }
  if (open) return;  // to the file's end, as a CUE track runs
  const auto known = lengths_.find(file);
  if (known == lengths_.end()) {
    lose(i + 1, said + "it runs to the end of the file, whose length is not known");
  } else if (known->second != end) {
    lose(i + 1, said + "it runs to the end of the file, at " + time_text(known->second));
  }
}

void CueWriter::track_block(int i) {
  const Track& track = disc_.tracks[i];
  const int number = i + 1;
  if (started_) out_.put("\n");
  started_ = true;
  if (!track.indexes.empty()) {
    // Tracks follow one another in their file; a TOC file may take them
    // from anywhere in it.
    const IndexPoint& first = track.indexes.front();
    const Track* before = i > 0 ? &disc_.tracks[i - 1] : nullptr;
    const bool before_it = before != nullptr && !before->indexes.empty() && before->indexes.back().file == first.file &&
                           first.file >= 0 && first.position < before->indexes.back().position;
    if (before_it) lose(number, "begins before the track before it in its file, which a CUE sheet cannot hold");
    // A TOC track's points follow from its lines in any order of the
    // file; a CUE sheet's are read in order, and those out of order give
    // another disc, or one a disc writer refuses: in the words of -c.
    if (!track.toc.layout.pieces.empty()) {
      for (const auto& fault : track_order_faults(disc_, i, true, true)) {
        if (!(fault.begins && before_it)) lose(0, fault.text);
      }
    }
    file_line(first.file, track);
  } else if (track.pregap == 0 && track.toc.silence == 0 && track.postgap == 0) {
    lose(number, "has no index point, so no data");
  }
  const std::string_view mode = track_mode_words(track.mode).cue;
  out_.printf("TRACK %02d %.*s\n", number, static_cast<int>(mode.size()), mode.data());
  if (track.flags & (FLAG_PRE_EMPHASIS | FLAG_COPY | FLAG_FOUR_CHANNEL_AUDIO | FLAG_SCMS)) {
    out_.put("FLAGS");
    for (const auto& f : TRACK_FLAG_WORDS) {
      if (track.flags & f.flag) out_.printf(" %.*s", static_cast<int>(f.cue.size()), f.cue.data());
    }
    out_.put("\n");
  }
  if (track.isrc) {
    // In quotes where a reader would take less as a word: at a blank, or
    // a quote it begins with, or nothing.
    const std::string code = plain(*track.isrc, "ISRC", number);
    const bool quote = code.empty() || code.front() == '"' || code.find_first_of(" \t") != std::string::npos;
    line("ISRC " + (quote ? "\"" + code + "\"" : code), "ISRC", number);
  }
  cdtext_lines(track.cdtext, track.languages, number);
  rem_lines(track.rem, number);
  // Silence that opens the track proper can only come before INDEX 01.
  if (track.pregap > 0 || track.toc.opening > 0) timed("PREGAP ", frames_sum(track.pregap, track.toc.opening));
  if (track.toc.opening > 0) lose(number, "INDEX 01 now comes after the silence at the track's start");
  bool in_no_file = false;
  for (const IndexPoint& point : track.indexes) {
    // A point in no file (a TOC track of silence) has no place here,
    // unless no file has come yet, as in a CUE sheet without FILE lines.
    if (point.file < 0 && current_ >= 0) {
      in_no_file = true;
      continue;
    }
    file_line(point.file, track);
    out_.printf("INDEX %02d ", point.number);
    out_.put(time_text(point.position));
    out_.put("\n");
  }
  if (track.postgap > 0) timed("POSTGAP ", track.postgap);
  // Points in no file lie in the track's silence (a track of silence
  // alone): one loss, said once.
  if (in_no_file) {
    lose(number, "silence that lies in no file is not written");
  } else if (track.toc.silence > 0) {
    lose(number, "silence inside the track is not written");
  }
  pieces_losses(track, number);
  end_loss(i);
  if (track.mode == MODE_UNKNOWN) lose(number, "a data track of unknown mode is written as MODE1/2352");
  if (track.mode == MODE2_FORM_MIX) lose(number, "MODE2_FORM_MIX is written as MODE2/2336, which reads back as MODE2");
  if (!track.toc.subchannel.empty()) lose(number, "the sub-channel mode " + track.toc.subchannel + " is not written");
}

void CueWriter::write() {
  // A CUE sheet has no word for the disc's type: it reads as the type its
  // tracks need.
  const DiscMode needed = disc_mode_needed(disc_);
  if (disc_.mode > needed && disc_.mode <= CD_ROM_XA) {
    lose(0, "the disc type " + std::string(DISC_MODE_WORDS[disc_.mode]) +
                " is not written: a CUE sheet's disc is of the type its tracks need, " +
                std::string(DISC_MODE_WORDS[needed]));
  }
  if (disc_.catalog) {
    line("CATALOG \"" + plain(*disc_.catalog, "CATALOG", 0) + "\"", "CATALOG", 0);
    started_ = true;
  }
  if (disc_.cdtextfile) {
    line("CDTEXTFILE \"" + plain(*disc_.cdtextfile, "CDTEXTFILE", 0) + "\"", "CDTEXTFILE", 0);
    started_ = true;
  }
  rem_lines(disc_.rem, 0);
  // A TOC file's map of languages to countries: a CUE sheet has one
  // language, whose country it does not say.
  if (!language_map_plain(disc_) && disc_.languages.empty()) lose(0, "the LANGUAGE_MAP of CD-TEXT is not written");
  cdtext_lines(disc_.cdtext, disc_.languages, 0);
  for (int i = 0; i < disc_.track_count(); ++i) track_block(i);
}

}  // namespace

std::string cue_text(const Disc& disc, Losses* losses, const KnownLengths& lengths) {
  CueWriter writer(disc, losses, lengths);
  writer.write();
  return writer.text();
}

std::string cue_text(const Disc& disc, Losses* losses) { return cue_text(disc, losses, KnownLengths{}); }

}  // namespace sheet
