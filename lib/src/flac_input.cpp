/*
 * Reads the sheet that a FLAC file carries in its metadata into a Disc. A CUESHEET tag is read as
 * cue text and goes before the CUESHEET block, which is converted in either case so that the
 * points of both can be compared. With the block alone, title and artist come from the file's
 * other tags. Faults within the block go to the sink and reading goes on; unreadable metadata or
 * no sheet at all is returned as a failure.
 */
#include "sheet/flac_input.hpp"
#include "sheet/sheet_input.hpp"
#include "sheet/paths.hpp"

#include <FLAC/metadata.h>
#include <strings.h>

#include <cstring>

#include <memory>
#include <vector>

#include "sheet/cdtext.hpp"

namespace sheet {

namespace {

// libFLAC hands over blocks that own further allocations, so only its own delete frees them whole.
// unique_ptr does not call this for null.
struct BlockDelete {
  void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};
using Block = std::unique_ptr<FLAC__StreamMetadata, BlockDelete>;

/// The value of the first Vorbis comment named `name` (any case).
std::optional<std::string> comment(const FLAC__StreamMetadata* tags, const char* name) {
  // A file without tags gives null here, and flac_read passes it on unchecked.
  if (tags == nullptr) return std::nullopt;
  const std::size_t n = std::char_traits<char>::length(name);
  const auto& vc = tags->data.vorbis_comment;
  for (FLAC__uint32 i = 0; i < vc.num_comments; ++i) {
    const auto& e = vc.comments[i];
    const std::string_view entry(reinterpret_cast<const char*>(e.entry), e.length);
    // The size test comes first, as it makes entry[n] valid. The '=' right after the name keeps
    // "TITLESORT=x" from answering for "TITLE". "TITLE=" gives an empty value, not none.
    if (entry.size() > n && entry[n] == '=' && strncasecmp(entry.data(), name, n) == 0) {
      return std::string(entry.substr(n + 1));
    }
  }
  return std::nullopt;
}

/// A diagnostic of the file's metadata, which has no lines.
void say(DiagnosticSink& sink, Severity severity, const char* text, DiagnosticKind kind = DiagnosticKind::SYNTAX) {
  sink.report(Diagnostic{0, severity, kind, text, ""});
}

/// The block's tracks as the disc's, in `file`; a point off a frame is
/// said once and taken down.
void block_to_disc(const FLAC__StreamMetadata_CueSheet& cs, unsigned rate, int file, Disc& disc, DiagnosticSink& sink) {
  const std::string_view catalog(cs.media_catalog_number);
  if (!catalog.empty() && catalog.find_first_not_of('0') != std::string_view::npos) disc.catalog = std::string(catalog);
  bool told = false;
  for (unsigned t = 0; t < cs.num_tracks; ++t) {
    const auto& ft = cs.tracks[t];
    if (ft.number == (cs.is_cd ? 170 : 255)) continue;  // the lead-out
    // Tested after the lead-out is skipped, so a block with exactly READ_TRACKS tracks and its
    // lead-out passes.
    if (disc.track_count() >= READ_TRACKS) {
      say(sink, Severity::ERROR, "the CUESHEET block has too many tracks", DiagnosticKind::TRACK_COUNT);
      break;
    }
    Track& track = disc.tracks.emplace_back();
    track.number = ft.number;
    // The block tells only audio from non-audio, so any data track gets this one mode.
    track.mode = ft.type == 0 ? AUDIO : MODE1_RAW;
    if (ft.pre_emphasis) track.flags |= FLAG_PRE_EMPHASIS;
    // The length is bounded by the field, which may be full with no terminator.
    const std::string_view isrc(ft.isrc, strnlen(ft.isrc, sizeof ft.isrc));
    if (!isrc.empty()) track.isrc = std::string(isrc);
    for (unsigned k = 0; k < ft.num_indices && track.indexes.size() < static_cast<std::size_t>(READ_INDEXES); ++k) {
      const FLAC__uint64 samples = ft.offset + ft.indices[k].offset;
      // There are 75 frames to a second, and 128 bits hold the product for any 64-bit count. At
      // 44100 Hz, sample 1000 gives 75000 / 44100: frame 1 with a remainder, hence the warning.
      const unsigned __int128 scaled = static_cast<unsigned __int128>(samples) * 75;
      if (scaled % rate != 0 && !told) {
        say(sink, Severity::WARNING, "a point of the CUESHEET block is not a whole frame: it is taken down");
        told = true;
      }
      const unsigned __int128 f = scaled / rate;
      // Has to come before the cast to frames; only this point is dropped.
      if (f > static_cast<unsigned __int128>(INT32_MAX)) {
        say(sink, Severity::ERROR, "a point of the CUESHEET block is out of range", DiagnosticKind::TIME_RANGE);
        continue;
      }
      track.indexes.push_back(IndexPoint{ft.indices[k].number, file, static_cast<frames>(f), 0});
    }
  }
}

/// The points of the disc as "TRACK.INDEX@FRAMES" words, to compare two
/// readings of one sheet.
std::string points_of(const Disc& disc) {
  std::string text;
  for (int i = 0; i < disc.track_count(); ++i) {
    for (const auto& p : disc.tracks[i].indexes) {
      // Tracks count by place, not by their own number; files, titles and flags are not compared.
      text += std::to_string(i + 1) + "." + std::to_string(p.number) + "@" + std::to_string(p.position) + " ";
    }
  }
  return text;
}

}  // namespace

bool flac_sniff(std::string_view head) {
  if (head.substr(0, 4) == "fLaC") return true;
  // ID3v2: "ID3", version, flags, then a size of four 7-bit bytes.
  if (head.size() < 14 || head.substr(0, 3) != "ID3") return false;
  std::size_t size = 0;
  // Bytes 0, 0, 2, 1 make 2 * 128 + 1 = 257, so the audio's mark is sought at 267, or at 277 with
  // a footer.
  for (int i = 6; i < 10; ++i) size = size << 7 | (static_cast<unsigned char>(head[i]) & 0x7F);
  const std::size_t at = 10 + size + ((head[5] & 0x10) ? 10 : 0);
  // A tag that reaches past the head leaves the mark unseen, and the answer is then yes. The size
  // test also keeps substr within range.
  return at + 4 > head.size() || head.substr(at, 4) == "fLaC";
}

std::optional<SheetFailure> flac_read(const SheetFile& sheet, Disc& disc, DiagnosticSink& sink) {
  // Cleared first, so that a failure leaves an empty disc.
  disc = Disc{};
  const std::string path = sheet.name;
  FLAC__StreamMetadata info;
  // A rate of 0 is refused because the rate is a divisor further on.
  if (!FLAC__metadata_get_streaminfo(path.c_str(), &info) || info.data.stream_info.sample_rate == 0) {
    return SheetFailure{"unable to read FLAC metadata", path, 0};
  }
  const unsigned rate = info.data.stream_info.sample_rate;
  const FLAC__uint64 total = info.data.stream_info.total_samples;
  FLAC__StreamMetadata *tags_raw = nullptr, *cuesheet_raw = nullptr;
  FLAC__metadata_get_tags(path.c_str(), &tags_raw);
  FLAC__metadata_get_cuesheet(path.c_str(), &cuesheet_raw);
  const Block tags(tags_raw), cuesheet(cuesheet_raw);
  const auto text = comment(tags.get(), "CUESHEET");
  if (!text && !cuesheet) return SheetFailure{"no sheet in the file", path, 0};

  Disc block;
  if (cuesheet) {
    block.files.push_back(FileEntry{base_name(path), "WAVE", 0, false});
    block_to_disc(cuesheet->data.cue_sheet, rate, 0, block, sink);
  }
  if (text) {
    disc = sheet_read_bytes(*text, FORMAT_CUE, sink).disc;
    if (cuesheet && points_of(block) != points_of(disc)) {
      say(sink, Severity::WARNING, "the CUESHEET tag's index points differ from the CUESHEET block's; the tag's are read");
    }
  } else {
    disc = std::move(block);
    for (const auto& [tag, keyword] : {std::pair{"TITLE", "TITLE"}, std::pair{"ARTIST", "PERFORMER"}}) {
      if (const auto value = comment(tags.get(), tag)) {
        // Made only once there is a value, so a file with neither tag gets no CD-Text.
        if (!disc.cdtext) disc.cdtext = cdtext_create();
        cdtext_set(keyword, *value, &*disc.cdtext);
      }
    }
  }
  // The sheet's one audio file is this file, whatever name the sheet had
  // for it when it was made; its length ends the last track.
  if (disc.files.size() == 1) {
    disc.files.front().name = base_name(path);
    // In STREAMINFO a total of 0 means that the length is unknown.
    if (total != 0 && !disc.tracks.empty() && !disc.tracks.back().indexes.empty()) {
      // Rounded down to whole frames: 26460000 samples at 44100 Hz are 45000 frames, and a last
      // track from 40000 gets 5000.
      const unsigned __int128 end = static_cast<unsigned __int128>(total) * 75 / rate;
      const frames first = disc.tracks.back().indexes.front().position;
      // An end at or before the track's first point would give no positive length, so the length
      // is then left alone.
      if (end > static_cast<unsigned __int128>(first) && end <= static_cast<unsigned __int128>(INT32_MAX)) {
        disc.tracks.back().length = static_cast<frames>(end) - first;
      }
    }
  }
  sink.flush();
  return std::nullopt;
}

}  // namespace sheet
