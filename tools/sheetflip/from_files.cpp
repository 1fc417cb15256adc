/*
 * Builds a disc description from audio files that are already measured and tagged. The track order
 * is settled first, and track numbers, file indexes and lengths then all follow that ordered list.
 * Tag values that all files share go to the disc, while titles, ISRCs and differing artists or
 * composers go to the tracks. A single pass then adds one file entry, one track and one length per
 * source file, carrying an unrounded position from file to file for the nearest-frame timeline.
 */
#include "from_files.hpp"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>

#include "sheet/cdtext.hpp"
#include "sheet/files.hpp"
#include "sheet/paths.hpp"

namespace sheetflip {

namespace {

/// The first value of the tag `key` (any case), none where it has none
/// or only blanks.
std::optional<std::string> tag_value(const SourceFile& file, std::string_view key) {
  for (const auto& [k, v] : file.tags) {
    // The sizes are compared first because strncasecmp looks at key.size() bytes only, so
    // TITLESORT would otherwise pass for TITLE. A blank value is passed over and the search goes
    // on, so a later value of the same tag can still be found.
    if (k.size() == key.size() && strncasecmp(k.data(), key.data(), key.size()) == 0 &&
        v.find_first_not_of(" \t") != std::string::npos) {
      return v;
    }
  }
  return std::nullopt;
}

/// A performer: ARTIST, else PERFORMER.
std::optional<std::string> artist_of(const SourceFile& file) {
  if (auto artist = tag_value(file, "ARTIST")) return artist;
  return tag_value(file, "PERFORMER");
}

/// The number that opens "n" or "n/N", where it is one above 0.
std::optional<int> number_of(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  const std::string_view text = *value;
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  long n = 0;
  std::size_t at = start;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && n < 100000) n = n * 10 + (text[at++] - '0');
  // The digit loop stops once n reaches 100000, so a long run of digits cannot overflow it.
  // "99999" is taken, while "100000", "0" and text that opens with no digit give none.
  if (at == start || n <= 0 || n >= 100000) return std::nullopt;
  const std::string_view rest = text.substr(at);
  // After the digits only a slash with anything behind it, or blanks, may follow: "2/2" and "2 "
  // give 2, "3a" gives none.
  if (!rest.empty() && rest.front() != '/' && rest.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
  return static_cast<int>(n);
}

/// The value every file has alike, where each has one.
template <typename Get>
std::optional<std::string> agreed(const std::vector<const SourceFile*>& files, Get get) {
  std::optional<std::string> value;
  for (const SourceFile* f : files) {
    const std::optional<std::string> v = get(*f);
    // One file without a value is enough to end the agreement, just as a differing value is. An
    // empty list gives none too.
    if (!v || (value && *v != *value)) return std::nullopt;
    value = v;
  }
  return value;
}

/// The tracks' order, and why: by (disc, track) numbers where every file
/// has a track number and no two clash; else by names where each holds a
/// digit; else as given.
std::vector<const SourceFile*> ordered(const std::vector<SourceFile>& files, Order& order, std::string& why) {
  std::vector<const SourceFile*> list;
  for (const SourceFile& f : files) list.push_back(&f);
  // A single file without a usable DISCNUMBER turns disc numbers off for all, so a key never mixes
  // real and assumed discs.
  bool numbered = true, discs = true;
  std::string unnumbered;
  for (const SourceFile& f : files) {
    if (!number_of(tag_value(f, "TRACKNUMBER"))) {
      numbered = false;
      if (unnumbered.empty()) unnumbered = f.name;
    }
    if (!number_of(tag_value(f, "DISCNUMBER"))) discs = false;
  }
  if (numbered) {
    const auto key = [&](const SourceFile* f) {
      // The dereferences rely on the loop above having found a number in every file. Without disc
      // numbers all files count as disc 1.
      return std::pair(discs ? *number_of(tag_value(*f, "DISCNUMBER")) : 1, *number_of(tag_value(*f, "TRACKNUMBER")));
    };
    // A copy is sorted, so that after a clash `list` still has the given order for the fallbacks
    // below.
    std::vector<const SourceFile*> by_tags = list;
    std::stable_sort(by_tags.begin(), by_tags.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
    // Sorting has put equal keys side by side, so comparing neighbours finds any clash. Keys
    // (2,1), (1,2), (1,1) become (1,1), (1,2), (2,1), with none.
    const auto clash = std::adjacent_find(by_tags.begin(), by_tags.end(), [&](auto* a, auto* b) { return key(a) == key(b); });
    if (clash == by_tags.end()) {
      order = Order::TAGS;
      why = discs ? "every file has a DISCNUMBER and a TRACKNUMBER tag" : "every file has a TRACKNUMBER tag";
      return by_tags;
    }
    // From here `why` tells what ruled the tags out, and it stays the reason reported when the
    // names decide.
    why = (*clash)->name + " and " + (*(clash + 1))->name + " have the same " +
          (discs ? "DISCNUMBER and TRACKNUMBER" : "TRACKNUMBER");
  } else {
    why = unnumbered + " has no TRACKNUMBER tag";
  }
  // Only the base name counts here, so a digit in a folder's name does not qualify a file. The
  // sort below compares whole names, folders included.
  const bool digits = std::all_of(files.begin(), files.end(), [](const SourceFile& f) {
    return sheet::base_name(f.name).find_first_of("0123456789") != std::string::npos;
  });
  if (digits) {
    order = Order::NAMES;
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return natural_less(a->name, b->name); });
    return list;
  }
  order = Order::GIVEN;
  for (const SourceFile& f : files) {
    if (sheet::base_name(f.name).find_first_of("0123456789") == std::string::npos) {
      why += ", and the name " + f.name + " holds no number";
      break;
    }
  }
  return list;
}

/// An ISRC as tags often write it (lower case, with hyphens), in the form
/// a sheet holds; none where it is not of the form.
std::optional<std::string> isrc_of(const SourceFile& file) {
  const auto value = tag_value(file, "ISRC");
  if (!value) return std::nullopt;
  std::string code;
  for (const char c : *value) {
    if (c == '-' || c == ' ') continue;
    // Other characters are kept, so that the check below can refuse them: "us-abc-01-23456"
    // becomes "USABC0123456", while "not one" fails.
    code += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (!sheet::isrc_valid(code) || sheet::isrc_placeholder(code)) return std::nullopt;
  return code;
}

/// A REM line, quoted where its value holds a blank.
sheet::RemEntry rem(const std::string& key, const std::string& value) {
  return sheet::RemEntry{key, value, value.find(' ') != std::string::npos, 0};
}

/// The file's length in CD frames, not rounded.
long double exact_frames(const tool::FileLength& length) {
  // Without a usable rate or sample count the measured whole frames stand in, which also avoids a
  // division by zero.
  if (length.rate <= 0 || length.samples < 0) return length.frames;
  return static_cast<long double>(length.samples) * 75 / length.rate;
}

}  // namespace

bool natural_less(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      // The runs by value: leading zeros aside, the longer is the larger.
      std::size_t ei = i, ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      // Leading zeros are skipped but the last digit is kept, so "0" and "000" both compare as
      // "0".
      std::size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Comparing lengths and then text gives the order by value without converting to an integer,
      // so no run is too long. For "02" and "10" the lengths are 1 and 2, so "02" is less.
      if (ei - si != ej - sj) return ei - si < ej - sj;
      const int c = a.compare(si, ei - si, b, sj, ej - sj);
      if (c != 0) return c < 0;
      // Equal values move on past both runs, so "t007" and "t7" are equivalent, and a stable sort
      // leaves them in the given order.
      i = ei, j = ej;
      continue;
    }
    // Compared as unsigned, bytes above 127 sort after ASCII whether or not char is signed.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
    ++i, ++j;
  }
  return a.size() - i < b.size() - j;
}

std::string file_type_word(const std::string& name) {
  // The folder is dropped first, so that a dot in its name is not taken for the start of a suffix.
  const std::string base = sheet::base_name(name);
  const std::size_t dot = base.rfind('.');
  const std::string suffix = dot == std::string::npos ? "" : base.substr(dot + 1);
  const auto is = [&](const char* s) { return strcasecmp(suffix.c_str(), s) == 0; };
  if (is("mp3")) return "MP3";
  if (is("aif") || is("aiff") || is("aifc")) return "AIFF";
  return "WAVE";
}

MadeDisc disc_from_files(const std::vector<SourceFile>& files, Timeline timeline) {
  MadeDisc made;
  const std::vector<const SourceFile*> list = ordered(files, made.order, made.order_why);
  sheet::Disc& disc = made.disc;

  // The disc's fields, where every file agrees.
  const auto album = agreed(list, [](const SourceFile& f) { return tag_value(f, "ALBUM"); });
  auto performer = agreed(list, [](const SourceFile& f) { return tag_value(f, "ALBUMARTIST"); });
  const auto artist = agreed(list, artist_of);
  if (!performer) performer = artist;
  const auto composer = agreed(list, [](const SourceFile& f) { return tag_value(f, "COMPOSER"); });
  sheet::CdTextTable cdtext = sheet::cdtext_create();
  if (album) sheet::cdtext_set_at(sheet::TITLE_FIELD, *album, cdtext);
  if (performer) sheet::cdtext_set_at(sheet::PERFORMER_FIELD, *performer, cdtext);
  if (composer) sheet::cdtext_set_at(sheet::SONGWRITER_FIELD, *composer, cdtext);
  // The table is attached only when a field was set, so a disc without these tags has no CD-TEXT
  // rather than an empty table.
  if (album || performer || composer) disc.cdtext = cdtext;
  if (const auto genre = agreed(list, [](const SourceFile& f) { return tag_value(f, "GENRE"); })) {
    disc.rem.push_back(rem("GENRE", *genre));
  }
  if (const auto date = agreed(list, [](const SourceFile& f) { return tag_value(f, "DATE"); })) {
    disc.rem.push_back(rem("DATE", *date));
  }
  const auto disc_number = agreed(list, [](const SourceFile& f) -> std::optional<std::string> {
    // The numbers are compared, not the text, so "2/3" and "2" agree on "2".
    const auto n = number_of(tag_value(f, "DISCNUMBER"));
    return n ? std::optional(std::to_string(*n)) : std::nullopt;
  });
  if (disc_number) disc.rem.push_back(rem("DISCNUMBER", *disc_number));

  long double at = 0;  // where the next file begins, in frames not rounded
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SourceFile& f = *list[i];
    const int number = static_cast<int>(i) + 1;
    const int file = static_cast<int>(disc.files.size());
    disc.files.push_back(sheet::FileEntry{f.name, file_type_word(f.name), 0, false});
    sheet::Track track;
    track.number = number;
    track.indexes.push_back(sheet::IndexPoint{1, file, 0, 0});
    // This stays the measured whole-frame count in both modes; the timeline below changes only the
    // copy that goes into made.lengths.
    track.length = f.length.frames;
    sheet::CdTextTable text = sheet::cdtext_create();
    bool texts = false;
    const auto set = [&](int field, const std::optional<std::string>& value) {
      if (!value) return;
      sheet::cdtext_set_at(field, *value, text);
      texts = true;
    };
    set(sheet::TITLE_FIELD, tag_value(f, "TITLE"));
    if (!artist) set(sheet::PERFORMER_FIELD, artist_of(f));
    if (!composer) set(sheet::SONGWRITER_FIELD, tag_value(f, "COMPOSER"));
    if (texts) track.cdtext = text;
    track.isrc = isrc_of(f);
    disc.tracks.push_back(std::move(track));

    // The file's frames on the timeline.
    tool::FileLength length = f.length;
    const long double frames = exact_frames(f.length);
    const bool whole = frames == std::floor(frames);
    if (timeline == Timeline::CUT) {
      if (!whole) {
        // The samples that fill whole frames: 6180 at 44100 Hz make 10 frames, 10 * 44100 / 75 =
        // 5880 are kept and 300 reported. The product is taken in 64 bits because a long file's
        // would not fit in 32.
        const std::int64_t kept = std::int64_t{length.frames} * length.rate / 75;
        sheet::loss_add(&made.losses, number,
                        "the last " + std::to_string(length.samples - kept) + " samples of " + f.name +
                            " are less than a CD frame (1/75 s) and are left out");
      }
    } else {
      // Both ends are rounded from the running position and the length is their difference, so
      // each file ends where the next begins. Three files of 1.5 frames have bounds 0, 1.5, 3,
      // 4.5, rounded to 0, 2, 3, 5, which gives lengths 2, 1, 2. Rounding each length alone would
      // give 6 frames in place of 5.
      const long double start = std::floor(at + 0.5L), end = std::floor(at + frames + 0.5L);
      if (at != std::floor(at)) {
        sheet::loss_add(&made.losses, number, "begins between two CD frames (1/75 s) and is put at the nearest");
      }
      length.frames = static_cast<sheet::frames>(end - start);
      // The unrounded length is added; adding the rounded one would let the error build up from
      // file to file.
      at += frames;
    }
    made.lengths.push_back(length);
  }
  return made;
}

}  // namespace sheetflip
