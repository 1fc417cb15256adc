#include "disc_ids.hpp"

#include <discid/discid.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <memory>

#include "file_length.hpp"
#include "sheet/printable.hpp"

namespace tool {

namespace {

/// The lead-in before track 1 that disc IDs count.
constexpr std::int64_t LEAD_IN = 150;
/// The second session of an Enhanced CD begins this far after the first
/// ends (the lead-out and lead-in between them).
constexpr std::int64_t SESSION_GAP = 11400;

struct DiscIdFree {
  void operator()(DiscId* d) const { discid_free(d); }
};

/// A sector offset as libdiscid takes it: past what an int holds it is
/// INT_MAX, which libdiscid refuses as too long as it does the rest.
int offset_of(std::int64_t frames) { return static_cast<int>(std::min<std::int64_t>(frames + LEAD_IN, INT_MAX)); }

/// A libdiscid object of tracks 1..last of the TOC and the lead-out
/// `end`; where libdiscid refuses them, `error` says why and it is null.
std::unique_ptr<DiscId, DiscIdFree> put(const DiscToc& toc, int last, std::int64_t end, std::string& error) {
  std::unique_ptr<DiscId, DiscIdFree> d(discid_new());
  if (!d) {
    error = "libdiscid cannot be started";
    return nullptr;
  }
  std::vector<int> offsets(100, 0);
  offsets[0] = offset_of(end);
  for (int i = 0; i < last && i < 99; ++i) offsets[i + 1] = offset_of(toc.starts[i]);
  if (!discid_put(d.get(), 1, last, offsets.data())) {
    const char* why = discid_get_error_msg(d.get());
    error = "no MusicBrainz disc ID: libdiscid refuses the TOC" + (why && *why ? " (" + std::string(why) + ")" : "");
    return nullptr;
  }
  return d;
}

/// A libdiscid object of the tracks MusicBrainz counts: all but a data
/// track after the audio, which ends the audio session.
std::unique_ptr<DiscId, DiscIdFree> put_musicbrainz(const DiscToc& toc, std::string& error) {
  const int n = static_cast<int>(toc.starts.size());
  const int last = n > 1 && !toc.audio.back() ? n - 1 : n;
  return put(toc, last, last < n ? toc.audio_end : toc.end, error);
}

}  // namespace

std::vector<FileLength> disc_file_lengths(const sheet::Disc& disc, const std::string& directory) {
  // The files that index points lie in; the others are not measured.
  std::vector<bool> used(disc.files.size());
  for (const auto& t : disc.tracks) {
    for (const auto& p : t.indexes) {
      if (p.file >= 0) used[p.file] = true;
    }
  }
  std::vector<FileLength> lengths(disc.files.size());
  for (std::size_t f = 0; f < disc.files.size(); ++f) {
    if (used[f]) lengths[f] = file_length(disc, static_cast<int>(f), directory);
  }
  return lengths;
}

std::optional<std::string> disc_toc(const sheet::Disc& disc, const std::vector<FileLength>& file_lengths,
                                    DiscToc& toc) {
  toc = DiscToc{};
  if (disc.tracks.empty()) return "no tracks";
  if (disc.track_count() > sheet::MAX_TRACKS) return "more tracks than a disc holds";
  // The files in the sheet's order, each after the one before.
  std::vector<std::int64_t> offset(disc.files.size(), 0);
  std::vector<bool> used(disc.files.size());
  for (const auto& t : disc.tracks) {
    for (const auto& p : t.indexes) {
      if (p.file >= 0) used[p.file] = true;
    }
  }
  const sheet::Track& last = disc.tracks.back();
  const int last_file = last.indexes.empty() ? -1 : last.indexes.front().file;
  const bool enhanced = disc.track_count() > 1 && last.mode != sheet::AUDIO && last_file >= 0 &&
                        sheet::track_file(disc, disc.track_count() - 2) != &disc.files[last_file].name;
  // Silence in no file (PREGAP, POSTGAP, a TOC file's SILENCE and ZERO)
  // takes its room on the disc, as a disc writer lays it out: each track's
  // start comes after the silence of the tracks before it and its own
  // pregap; the audio's end after that of every audio track.
  const auto silence_of = [](const sheet::Track& t) {
    return std::int64_t{t.pregap} + t.toc.opening + t.toc.silence + t.postgap;
  };
  std::int64_t silence = 0;
  for (const auto& t : disc.tracks) silence += silence_of(t);
  std::int64_t at = 0;
  for (std::size_t f = 0; f < disc.files.size(); ++f) {
    if (!used[f]) continue;
    if (enhanced && static_cast<int>(f) == last_file) {
      toc.audio_end = at + silence - silence_of(last);
      at += SESSION_GAP;
    }
    offset[f] = at;
    const FileLength measure = f < file_lengths.size() ? file_lengths[f] : FileLength{};
    const auto length = measure.length();
    if (!length) {
      return "the length of \"" + sheet::printable(disc.files[f].name) + "\" is not known (it " + measure.unknown_words() + ")";
    }
    at += *length;
  }
  toc.end = at + silence;
  if (!enhanced) toc.audio_end = toc.end;
  std::int64_t before = 0;  // the silence before the track's start
  for (int i = 0; i < disc.track_count(); ++i) {
    const sheet::IndexPoint* start = sheet::track_start(disc, i);
    if (start == nullptr || start->file < 0) return "track " + std::to_string(i + 1) + " has no index point in a file";
    before += disc.tracks[i].pregap;
    toc.starts.push_back(offset[start->file] + start->position + before);
    before += silence_of(disc.tracks[i]) - disc.tracks[i].pregap;
    toc.audio.push_back(disc.tracks[i].mode == sheet::AUDIO);
    if (toc.starts.size() > 1 && toc.starts.back() <= toc.starts[toc.starts.size() - 2]) {
      return "track " + std::to_string(i + 1) + " does not begin after track " + std::to_string(i);
    }
  }
  if (toc.starts.back() >= toc.end) return "the audio ends before the last track begins";
  return std::nullopt;
}

std::string freedb_id(const DiscToc& toc) {
  // The sum of the decimal digits of each track's start in seconds, the
  // disc's length in seconds, the track count.
  unsigned sum = 0;
  for (std::int64_t s : toc.starts) {
    for (std::int64_t sec = (s + LEAD_IN) / 75; sec > 0; sec /= 10) sum += static_cast<unsigned>(sec % 10);
  }
  const std::int64_t length = (toc.end + LEAD_IN) / 75 - (toc.starts.front() + LEAD_IN) / 75;
  char id[16];
  std::snprintf(id, sizeof id, "%08" PRIx32,
                static_cast<std::uint32_t>((sum % 255) << 24 | (length & 0xFFFF) << 8 | (toc.starts.size() & 0xFF)));
  return id;
}

std::string accuraterip_id(const DiscToc& toc) {
  // The audio tracks alone, numbered among themselves: each one's start,
  // and its start (taken as 1 where it is 0) times its number; then the
  // disc's lead-out, after a data track too, as the one after the last.
  // So the database's own ripper files a disc with a data track before or
  // after the audio.
  std::uint32_t id1 = 0, id2 = 0, n = 0;
  for (std::size_t i = 0; i < toc.starts.size(); ++i) {
    if (!toc.audio[i]) continue;
    const auto s = static_cast<std::uint32_t>(toc.starts[i]);
    id1 += s;
    id2 += std::max<std::uint32_t>(s, 1) * ++n;
  }
  const auto end = static_cast<std::uint32_t>(toc.end);
  id1 += end;
  id2 += end * (n + 1);
  char ar[48];
  std::snprintf(ar, sizeof ar, "%03" PRIu32 "-%08" PRIx32 "-%08" PRIx32 "-%s", n, id1, id2, freedb_id(toc).c_str());
  return ar;
}

std::optional<std::string> musicbrainz_id(const DiscToc& toc, std::string& id) {
  id.clear();
  std::string error;
  const auto mb = put_musicbrainz(toc, error);
  if (!mb) return error;
  id = discid_get_id(mb.get());
  return std::nullopt;
}

std::optional<std::string> disc_ids_text(const DiscToc& toc, std::string& text) {
  text.clear();
  std::string error;
  const auto mb = put_musicbrainz(toc, error);
  if (!mb) return error;
  text = std::string(discid_get_id(mb.get())) + "\n";
  text += freedb_id(toc) + "\n";
  text += accuraterip_id(toc) + "\n";
  text += std::string(discid_get_submission_url(mb.get())) + "\n";
  return std::nullopt;
}

}  // namespace tool
