#include "sheet/text.hpp"
#include "check.hpp"

#include <sys/stat.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "disc_ids.hpp"
#include "file_length.hpp"
#include "track_list.hpp"
#include "sheet/files.hpp"
#include "sheet/printable.hpp"

namespace sheetflip {

namespace {

using sheet::Disc;
using sheet::frames;
using sheet::IndexPoint;
using sheet::Severity;
using sheet::Track;

/// The disc standard's shortest track: 4 seconds.
constexpr frames MIN_TRACK = 4 * 75;
/// The most bytes one CD-TEXT field holds.
constexpr std::size_t MAX_CDTEXT = 160;
/// What most blank discs hold: 80 minutes.
constexpr std::int64_t BLANK_DISC = 80 * 4500;
/// The most a disc's time (two digits of minutes) addresses: 99:59:74.
constexpr std::int64_t MAX_DISC = 99 * 4500 + 59 * 75 + 74;

/// Whether the UTF-8 text is all within ISO-8859-1.
bool latin1(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) continue;
    if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

std::string msf(frames f) { return sheet::time_text(f); }

class Checker {
 public:
  Checker(const Disc& disc, const CheckOptions& options) : disc_(disc), options_(options) {}

  std::vector<Finding> run() {
    track_count();
    for (int i = 0; i < disc_.track_count(); ++i) track(i);
    files();
    capacity();
    catalog();
    cdtext(disc_.cdtext, 0, 0);
    cdtext_of_tracks();
    discid();
    return std::move(findings_);
  }

 private:
  void add(int line, Severity s, const char* rule, std::string message) {
    findings_.push_back(Finding{{line, s, sheet::DiagnosticKind::DISC, std::move(message), {}}, rule});
  }
  bool burn() const { return options_.purpose == Purpose::BURN; }

  void track_count() {
    if (disc_.track_count() == 0) add(0, Severity::ERROR, "track-count", "the sheet has no tracks");
    // A disc holds 99 tracks of 99 index points; a player takes more.
    if (!burn()) return;
    if (disc_.track_count() > sheet::MAX_TRACKS) {
      add(disc_.tracks[sheet::MAX_TRACKS].line, Severity::ERROR, "track-count",
          "the sheet has " + std::to_string(disc_.track_count()) + " tracks; a disc holds 99");
    }
    for (int i = 0; i < disc_.track_count(); ++i) {
      const auto& points = disc_.tracks[i].indexes;
      if (points.size() > static_cast<std::size_t>(sheet::MAX_INDEXES)) {
        add(points[sheet::MAX_INDEXES].line, Severity::ERROR, "track-count",
            "track " + std::to_string(i + 1) + " has " + std::to_string(points.size()) +
                " index points; a disc's track holds 99");
      }
    }
  }

  void track(int i);
  void files();
  void capacity();
  void catalog();
  void discid();
  /// The CD-TEXT rule over one table: the disc's (track 0), said at once,
  /// or a track's, kept for cdtext_of_tracks.
  void cdtext(const std::optional<sheet::CdTextTable>& table, int line, int track);
  /// Each CD-TEXT finding of the tracks once: at its line for one track,
  /// and for several at the first one's line, naming them (track_list).
  void cdtext_of_tracks();
  /// What measuring the file found (tool::file_length, once a file).
  const tool::FileLength& measure_of(int file);
  /// The file's measured length; none where it is missing or cannot be read.
  std::optional<frames> length_of(int file) { return measure_of(file).length(); }

  const Disc& disc_;
  const CheckOptions& options_;
  std::vector<Finding> findings_;
  std::map<int, tool::FileLength> lengths_;
  /// The tracks' CD-TEXT findings, in the order first found: the words,
  /// the first line and the tracks.
  struct Shared {
    std::string message;
    int line;
    std::vector<int> tracks;
  };
  std::vector<Shared> cdtext_shared_;
};

const tool::FileLength& Checker::measure_of(int file) {
  const auto [it, added] = lengths_.try_emplace(file);
  if (added) it->second = tool::file_length(disc_, file, options_.directory);
  return it->second;
}

void Checker::track(int i) {
  const Track& t = disc_.tracks[i];
  const int number = i + 1;
  const std::string name = "track " + std::to_string(number);
  const bool data = t.mode != sheet::AUDIO;
  // index-01: a track proper that begins somewhere.
  const bool has_start = std::any_of(t.indexes.begin(), t.indexes.end(), [](const IndexPoint& p) { return p.number == 1; });
  if (!has_start) {
    add(t.line, Severity::ERROR, "index-01",
        name + (options_.cue ? " has no INDEX 01" : " has no data in a file"));
  }
  // track-number: a CUE sheet counts its tracks 1, 2, 3, ...
  if (options_.cue && t.number != number) {
    add(t.line, Severity::WARNING, "track-number",
        name + " is numbered " + std::to_string(t.number) + " in the sheet");
  }
  // index-order: points of a track increase within their file, and the
  // starts of consecutive tracks in one file.
  for (const auto& fault : sheet::track_order_faults(disc_, i, options_.cue)) {
    add(fault.line, Severity::ERROR, "index-order", fault.text);
  }
  const IndexPoint* first = sheet::track_first_index(disc_, i);
  // track-length: the disc standard's minimum, where the length is known.
  if (first != nullptr && first->file >= 0 && burn()) {
    std::optional<std::int64_t> length;
    if (t.length != 0) {
      length = t.length;
    } else if (const IndexPoint* next = sheet::track_first_index(disc_, i + 1); next != nullptr && next->file == first->file) {
      length = std::int64_t{next->position} - first->position;
    } else if (const auto file = length_of(first->file)) {
      length = std::int64_t{*file} - first->position;
    }
    const std::int64_t gaps = std::int64_t{t.pregap} + t.postgap + t.toc.silence;
    if (length && *length + gaps >= 0 && *length + gaps < MIN_TRACK) {
      add(t.line, Severity::WARNING, "track-length", name + " is shorter than 4 seconds");
    }
  }
  // isrc: what drives report for "none" is no error; a player needs no
  // ISRC at all.
  const int isrc_line = t.isrc_line != 0 ? t.isrc_line : t.line;
  if (t.isrc && sheet::isrc_placeholder(*t.isrc)) {
    add(isrc_line, Severity::WARNING, "isrc", name + ": ISRC \"" + *t.isrc + "\" is a placeholder");
  } else if (t.isrc && !sheet::isrc_valid(*t.isrc)) {
    add(isrc_line, burn() ? Severity::ERROR : Severity::WARNING, "isrc",
        name + ": ISRC \"" + *t.isrc + "\" is not of the form CCOOOYYSSSSS");
  }
  // data-layout: data in an audio file, audio in a data file.
  for (const IndexPoint& p : t.indexes) {
    if (p.file < 0) continue;
    const std::string type = sheet::ascii_lower(disc_.files[p.file].type);
    const std::string_view word = sheet::cue_type_word(type, true);
    const bool audio_type = !word.empty() && word != "BINARY" && word != "MOTOROLA";
    if (data && audio_type) {
      add(p.line, Severity::ERROR, "data-layout", name + " is a data track in the audio file " + disc_.files[p.file].name);
      break;
    }
    if (!data && type == "datafile") {
      add(p.line, Severity::ERROR, "data-layout", name + " is an audio track in the data file " + disc_.files[p.file].name);
      break;
    }
  }
  // file-length: a point past the end of its file, where it can be measured.
  for (const IndexPoint& p : t.indexes) {
    if (p.file < 0) continue;
    const auto length = length_of(p.file);
    if (length && p.position > *length) {
      add(p.line, Severity::ERROR, "file-length",
          name + ": index " + std::to_string(p.number) + " at " + msf(p.position) + " is past the end of " +
              disc_.files[p.file].name + " (" + msf(*length) + ")");
    }
  }
  // ... and a piece of a TOC track that runs past the end of its file.
  for (const sheet::TrackPiece& p : t.toc.layout.pieces) {
    if (p.file < 0 || p.open) continue;
    if (const auto length = length_of(p.file); length && std::int64_t{p.start} + p.length > *length) {
      add(p.line, Severity::ERROR, "file-length",
          name + " runs past the end of " + disc_.files[p.file].name + " (" + msf(*length) + ")");
    }
  }
  cdtext(t.cdtext, t.line, number);
}

void Checker::files() {
  // The first point in each file, for first-index, and the files an audio
  // track has a point in, for file-type.
  std::map<int, const IndexPoint*> firsts;
  std::vector<bool> audio(disc_.files.size(), false);
  for (const Track& t : disc_.tracks) {
    for (const IndexPoint& p : t.indexes) {
      if (p.file < 0) continue;
      firsts.try_emplace(p.file, &p);
      if (t.mode == sheet::AUDIO) audio[p.file] = true;
    }
  }
  for (std::size_t id = 0; id < disc_.files.size(); ++id) {
    const sheet::FileEntry& f = disc_.files[id];
    // A file found beside the sheet by another name is the one measured,
    // but no program that reads the sheet finds it.
    const sheet::FoundFile found = sheet::sheet_file_find(options_.directory, f.name);
    if (found.by == sheet::FoundBy::NONE) {
      add(f.line, Severity::ERROR, "file-missing", "no file " + f.name + " beside the sheet");
    } else if (found.by == sheet::FoundBy::BASE_NAME || found.by == sheet::FoundBy::OTHER_SUFFIX) {
      add(f.line, Severity::WARNING, "file-found-elsewhere",
          "no file " + f.name + " beside the sheet; " + found.name + " is taken");
    }
    if (found.by != sheet::FoundBy::NONE && audio[id] && sheet::audio_kind(f).coding != sheet::AudioCoding::ENCODED) {
      // file-length: audio that is there but of no length, such as bytes
      // that are no WAVE under a WAVE's name. Encoded audio is left alone:
      // what libsndfile does not decode may still play.
      const tool::FileLength& measure = measure_of(static_cast<int>(id));
      if (measure.state == tool::FileLength::State::UNREADABLE) {
        add(f.line, Severity::ERROR, "file-length", "the file " + f.name + " " + measure.unknown_words());
      }
    }
    if (options_.cue) {
      const std::string type = sheet::ascii_lower(f.type);
      const bool known = type == "wave" || type == "mp3" || type == "aiff" || type == "binary" || type == "motorola";
      if (!known) {
        add(f.line, Severity::WARNING, "file-type",
            "the file type " + (f.type.empty() ? std::string("(none)") : f.type) + " is none of WAVE, MP3, AIFF, BINARY, MOTOROLA");
      } else if (type == "wave" && f.name.size() > 4 && sheet::ascii_lower(f.name.substr(f.name.size() - 4)) == ".mp3") {
        add(f.line, Severity::WARNING, "file-type", "the file " + f.name + " is given as WAVE");
      }
    }
    // A disc writer reads encoded audio as raw samples: noise.
    const sheet::AudioKind kind = sheet::audio_kind(f);
    if (burn() && kind.coding == sheet::AudioCoding::ENCODED && audio[id]) {
      add(f.line, Severity::ERROR, "file-type",
          "the file " + f.name + " is " + std::string(kind.format) + " audio, which must be decoded before burning");
    }
    // A burner starts each file at its first point; players take a first
    // track that starts later.
    const auto first = firsts.find(static_cast<int>(id));
    if (burn() && first != firsts.end() && first->second->position != 0) {
      add(first->second->line, Severity::ERROR, "first-index",
          "the first index of " + f.name + " is at " + msf(first->second->position) + ", not 00:00:00");
    }
  }
}

void Checker::capacity() {
  if (!burn() || disc_.tracks.empty()) return;
  // Where each track's room on the disc begins, and where the disc ends:
  // its silence in no file (pregap, postgap, ...) and its data, each at
  // least as long as is known. A TOC track is its pieces; a CUE sheet's
  // files lie end to end, each as long as measured, else up to its last
  // point.
  const auto gaps = [](const Track& t) {
    return std::int64_t{t.pregap} + t.toc.opening + t.toc.silence + t.postgap;
  };
  const bool toc = std::any_of(disc_.tracks.begin(), disc_.tracks.end(),
                               [](const Track& t) { return !t.toc.layout.pieces.empty(); });
  bool known = true;  // whether every length was measured or given
  std::vector<std::int64_t> begins;
  std::int64_t end = 0;
  if (toc) {
    for (const Track& t : disc_.tracks) {
      begins.push_back(end);
      if (t.toc.layout.pieces.empty()) end += gaps(t);
      for (const sheet::TrackPiece& p : t.toc.layout.pieces) {
        if (p.file < 0 || !p.open) {
          end += p.length;
        } else if (const auto length = length_of(p.file)) {
          end += std::max<std::int64_t>(0, std::int64_t{*length} - p.start);
        } else {
          known = false;
        }
      }
    }
  } else {
    std::vector<std::int64_t> extent(disc_.files.size(), -1);
    for (const Track& t : disc_.tracks) {
      for (const IndexPoint& p : t.indexes) {
        if (p.file >= 0) extent[p.file] = std::max<std::int64_t>(extent[p.file], p.position);
      }
    }
    std::vector<std::int64_t> offset(disc_.files.size(), 0);
    for (std::size_t f = 0; f < disc_.files.size(); ++f) {
      if (extent[f] < 0) continue;
      offset[f] = end;
      if (const auto length = length_of(static_cast<int>(f))) {
        extent[f] = std::max<std::int64_t>(extent[f], *length);
      } else {
        known = false;
      }
      end += extent[f];
    }
    std::int64_t silence = 0;
    for (int i = 0; i < disc_.track_count(); ++i) {
      const IndexPoint* first = sheet::track_first_index(disc_, i);
      const std::int64_t at = first != nullptr && first->file >= 0 ? offset[first->file] + first->position : 0;
      begins.push_back(std::max(at + silence, begins.empty() ? 0 : begins.back()));
      silence += gaps(disc_.tracks[i]);
    }
    end += silence;
  }
  const auto over = [&](std::int64_t limit, Severity severity, const std::string& what) {
    if (end <= limit) return false;
    // The track that runs past the limit: the last to begin within it.
    std::size_t in = 0;
    while (in + 1 < begins.size() && begins[in + 1] <= limit) ++in;
    add(disc_.tracks[in].line, severity, "capacity",
        std::string("the disc runs ") + (known ? "" : "at least ") +
            msf(static_cast<frames>(std::min<std::int64_t>(end, INT32_MAX))) + ", past " + what + ", in track " +
            std::to_string(in + 1));
    return true;
  };
  if (!over(MAX_DISC, Severity::ERROR, "99:59:74, the most a disc's time addresses")) {
    over(BLANK_DISC, Severity::WARNING, "the 80 minutes that most blank discs hold");
  }
}

void Checker::catalog() {
  if (!disc_.catalog) return;
  const std::string& c = *disc_.catalog;
  if (!sheet::catalog_valid(c)) {
    add(disc_.catalog_line, burn() ? Severity::ERROR : Severity::WARNING, "catalog",
        "CATALOG \"" + c + "\" is not 13 digits");
  }
}

void Checker::discid() {
  // EAC writes the freedb ID of the disc it ripped: another means another
  // disc, or audio that is no longer all there. Without the audio's
  // length there is nothing to compare.
  const sheet::RemEntry* rem = nullptr;
  for (const auto& r : disc_.rem) {
    if (strcasecmp(r.key.c_str(), "DISCID") == 0) rem = &r;
  }
  if (rem == nullptr) return;
  tool::DiscToc toc;
  if (tool::disc_toc(disc_, tool::disc_file_lengths(disc_, options_.directory), toc)) return;
  const std::string id = tool::freedb_id(toc);
  if (strcasecmp(rem->value.c_str(), id.c_str()) != 0) {
    add(rem->line, Severity::WARNING, "discid",
        "REM DISCID " + rem->value + " is not the freedb ID of the sheet and its audio (" + id +
            "): the sheet does not describe this audio, or the audio was cut");
  }
}

void Checker::cdtext(const std::optional<sheet::CdTextTable>& table, int line, int track) {
  if (!table || !burn()) return;
  auto found = [&](int at, std::string message) {
    if (track == 0) {
      add(at, Severity::WARNING, "cdtext", std::move(message));
      return;
    }
    const auto same = std::find_if(cdtext_shared_.begin(), cdtext_shared_.end(),
                                   [&](const Shared& s) { return s.message == message; });
    if (same == cdtext_shared_.end()) {
      cdtext_shared_.push_back(Shared{std::move(message), at, {track}});
    } else if (same->tracks.back() != track) {
      same->tracks.push_back(track);
    }
  };
  for (const auto& e : table->entries) {
    if (e.keyword == nullptr) break;
    if (!e.value || e.binary) continue;
    if (!latin1(*e.value)) {
      found(e.line != 0 ? e.line : line, std::string(e.keyword) + " holds text that CD-TEXT (ISO-8859-1) cannot hold");
    }
    if (e.value->size() > MAX_CDTEXT) found(e.line != 0 ? e.line : line, std::string(e.keyword) + " is longer than 160 bytes");
  }
}

void Checker::cdtext_of_tracks() {
  for (Shared& s : cdtext_shared_) {
    add(s.line, Severity::WARNING, "cdtext",
        s.tracks.size() == 1 ? std::move(s.message) : tool::track_list(s.tracks) + ": " + s.message);
  }
}

}  // namespace

std::vector<Finding> check_diagnostics(const std::vector<sheet::StoredDiagnostic>& diagnostics) {
  using sheet::DiagnosticKind;
  std::vector<Finding> findings;
  for (const auto& d : diagnostics) {
    // "no tracks" is said by the track-count rule itself, for the whole sheet.
    if (d.kind == DiagnosticKind::NO_TRACKS) continue;
    const bool own_rule = d.kind == DiagnosticKind::UNKNOWN_KEYWORD || d.kind == DiagnosticKind::TIME_RANGE ||
                          d.kind == DiagnosticKind::TRACK_COUNT || d.kind == DiagnosticKind::TRACK_MODE;
    const std::string rule(own_rule ? sheet::diagnostic_kind_name(d.kind) : "syntax");
    // More than a reader keeps is an error, whatever the reader called it.
    const bool warning = d.severity == sheet::Severity::WARNING && d.kind != DiagnosticKind::TRACK_COUNT;
    Finding& f = findings.emplace_back(Finding{d, rule});
    f.severity = warning ? Severity::WARNING : Severity::ERROR;
  }
  return findings;
}

std::vector<Finding> check_disc(const Disc& disc, const CheckOptions& options) {
  return Checker(disc, options).run();
}

std::string finding_message(const Finding& f) { return f.keyword.empty() ? f.text : f.text + ": " + f.keyword; }

std::string finding_line(const std::string& name, const Finding& f) {
  return sheet::printable(name) + ":" + std::to_string(f.line) + ": " + std::string(sheet::severity_name(f.severity)) +
         ": " + f.rule + ": " + sheet::printable(finding_message(f)) + "\n";
}

std::string finding_json(const std::string& name, const Finding& f) {
  return "{\"file\":" + sheet::json_string(name) + ",\"line\":" + std::to_string(f.line) + ",\"severity\":\"" +
         std::string(sheet::severity_name(f.severity)) + "\",\"rule\":\"" + f.rule +
         "\",\"message\":" + sheet::json_string(finding_message(f)) + "}\n";
}

}  // namespace sheetflip
