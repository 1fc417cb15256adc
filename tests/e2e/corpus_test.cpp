// Every sheet that other programs wrote must read without a crash, a hang
// or a silent wrong result. The corpus lives beside the project, not in
// it; without it these tests skip.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "disc_dump.hpp"
#include "peers.hpp"
#include "sheet/sheet_input.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpus_sheets() { return e2e::sheets_under({CORPUS}); }

#define REQUIRE_CORPUS()                                                             \
  if (!fs::is_directory(CORPUS)) {                                                   \
    GTEST_SKIP() << "the corpus of real-world sheets is not at " CORPUS              \
                    " (it sits beside the project in a full checkout)";              \
  }

sheet::SheetFormat format_of(const fs::path& path) {
  return path.extension() == ".cue" ? sheet::FORMAT_CUE : sheet::FORMAT_TOC;
}

/// Reads a sheet with the library, as the tools do.
std::unique_ptr<sheet::Disc> read_sheet(const std::string& path, std::string* diagnostics = nullptr) {
  auto r = test_support::read_sheet_file(path);
  EXPECT_FALSE(r.read.failure) << path;
  if (diagnostics != nullptr) *diagnostics = r.diagnostics;
  return std::make_unique<sheet::Disc>(std::move(r.read.disc));
}

std::unique_ptr<sheet::Disc> read_text(const std::string& text, sheet::SheetFormat format) {
  return std::make_unique<sheet::Disc>(test_support::disc_from_text(text, format));
}

TEST(Corpus, SplitmarksReadsEverySheet) {
  REQUIRE_CORPUS();
  const auto sheets = corpus_sheets();
  ASSERT_GT(sheets.size(), 250u);
  // No negative field, no time from a field that could not be read.
  const std::regex line("([0-9]+:[0-5][0-9]\\.[0-7][0-9]\n)*");
  for (const auto& sheet : sheets) {
    const auto r = e2e::run({SPLITMARKS, "-f", sheet.string()});
    EXPECT_EQ(r.status, 0) << sheet << "\n" << r.err;
    EXPECT_TRUE(std::regex_match(r.out, line)) << sheet << "\n" << r.out;
    EXPECT_EQ(r.out.find("-"), std::string::npos) << sheet;
  }
}

// One file an audio track, previewed: a name for each, or the batch
// refused with the reason, never a crash or a silent gap.
TEST(Corpus, TrackmoveBuildsANameForEveryTrack) {
  REQUIRE_CORPUS();
  e2e::TempDir dir;
  e2e::Options options;
  options.env["HOME"] = "/nonexistent";
  options.cwd = dir.path();
  int without_tracks = 0, named = 0, refused = 0;
  for (const auto& sheet : corpus_sheets()) {
    const auto disc = read_sheet(sheet.string());
    std::vector<int> audio;
    for (int i = 0; i < disc->track_count(); ++i) {
      if (disc->tracks[i].mode == sheet::AUDIO) audio.push_back(i);
    }
    std::vector<std::string> args = {TRACKMOVE, "-o", "test,template=%n_%A_-_%t%.%F", "-f", sheet.string()};
    for (std::size_t k = 1; k <= std::max<std::size_t>(audio.size(), 1); ++k) {
      args.push_back("track" + std::to_string(k) + ".wav");
      dir.file(args.back(), "");
    }
    const auto r = e2e::run(args, options);
    if (audio.empty()) {
      // No track for the file: said, and nothing named.
      ++without_tracks;
      EXPECT_EQ(r.status, 1) << sheet;
      EXPECT_NE(r.err.find("error: no track for \"track1.wav\"\n"), std::string::npos) << sheet << "\n" << r.err;
      EXPECT_EQ(r.out, "") << sheet;
      continue;
    }
    if (r.status == 0) {
      ++named;
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(audio.size())) << sheet << "\n" << r.out;
      const std::string first = (audio[0] < 9 ? "0" : "") + std::to_string(audio[0] + 1) + "_";
      EXPECT_EQ(r.out.rfind("track1.wav -> " + first, 0), 0u) << sheet << "\n" << r.out;
    } else {
      // Refused, saying why for each file it refuses (no CD-TEXT for the
      // template, two tracks of one title): the preview names nothing.
      ++refused;
      EXPECT_EQ(r.status, 1) << sheet << "\n" << r.err;
      EXPECT_EQ(r.out, "") << sheet;
      EXPECT_NE(r.err.find("error: unable to rename \"track"), std::string::npos) << sheet << "\n" << r.err;
    }
  }
  std::cout << without_tracks << " corpus sheets have no audio tracks; trackmove named the files of " << named
            << " and refused " << refused << "\n";
  EXPECT_GT(named, 100);
}

/// Changes every line end of a byte-oriented text to `end`.
std::string with_line_ends(const std::string& text, const std::string& end) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += end;
    } else {
      out += text[i];
    }
  }
  return out;
}

/// The text in a legacy code page, or empty when the code page cannot hold it.
std::string encoded(const std::string& utf8, const char* code) {
  iconv_t cd = iconv_open(code, "UTF-8");
  std::string in = utf8, out(utf8.size() * 2 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t left = in.size(), room = out.size();
  const std::size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - room);
  return out;
}

bool is_utf8_without_mark(const std::string& text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0 || text.find('\0') != std::string::npos) return false;
  return encoded(text, "UTF-8") == text;
}

// A byte-order mark, the line ends and the code page are forms of the
// text; none of them may change the disc.
TEST(Corpus, TextFormsGiveTheSameDisc) {
  REQUIRE_CORPUS();
  int marked = 0, legacy = 0;
  for (const auto& sheet : corpus_sheets()) {
    const std::string bytes = e2e::slurp(sheet.string());
    const std::string original = test_support::disc_dump(*read_sheet(sheet.string()));
    const auto format = format_of(sheet);
    if (bytes.find('\0') == std::string::npos) {
      for (const char* end : {"\n", "\r\n", "\r"}) {
        EXPECT_EQ(test_support::disc_dump(*read_text(with_line_ends(bytes, end), format)), original)
            << sheet << " with line ends " << (end[0] == '\n' ? "LF" : end[1] ? "CRLF" : "CR");
      }
    }
    if (!is_utf8_without_mark(bytes)) continue;
    ++marked;
    EXPECT_EQ(test_support::disc_dump(*read_text("\xEF\xBB\xBF" + bytes, format)), original) << sheet << " with a mark";
    // Text beyond ASCII in a code page that can hold it, found without help.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) continue;
    for (const char* code : {"ISO-8859-1", "CP1251"}) {
      const std::string text = encoded(bytes, code);
      if (text.empty()) continue;
      ++legacy;
      EXPECT_EQ(test_support::disc_dump(*read_text(text, format)), original) << sheet << " in " << code;
      break;
    }
  }
  std::cout << marked << " UTF-8 sheets also read with a mark, " << legacy << " in a legacy code page\n";
  EXPECT_GT(legacy, 0);
}

/// A text as both formats keep it: a CUE sheet has no escape for a double
/// quote (it becomes an apostrophe, which is said as a loss). Text in
/// every script comes back whole.
std::string cue_text(const std::string& text) {
  std::string kept = text;
  for (char& c : kept) c = c == '"' ? '\'' : c;
  return kept;
}

std::string cdtext_kept(const std::optional<sheet::CdTextTable>& table) {
  std::string text;
  if (!table) return text;
  for (const auto& e : table->entries) {
    if (e.keyword != nullptr && e.value && !e.binary) text += std::string(e.keyword) + "=" + cue_text(*e.value) + ";";
  }
  return text;
}

/// What a conversion keeps of a disc: track count, modes (MODE2_FORM_MIX
/// reads back from a CUE sheet as MODE2, a data track of unknown mode as
/// MODE1_RAW: both losses the conversion says), the flags both formats have,
/// ISRC codes, catalog, pregaps and postgaps, the CD-TEXT texts of the disc
/// and, with it, of the tracks, and the index points that lie in files,
/// each with its file and its part of the track: 0 the pregap, 1 the start
/// (INDEX 01, else the first point), 2+ the points after it in its file.
/// Known losses, left out here: points after one that goes backwards in
/// its file and points in a later file than the start (no TOC file holds
/// them) or at or past the next track's start in its file, an INDEX 00
/// where the track starts (no length), double quotes (see cue_text), a
/// catalog or an ISRC of a form no disc writer takes,
/// binary CD-TEXT and other languages than the first (a CUE sheet has
/// none), silence inside a track, the gaps of a track of silence alone,
/// and what is past a disc's 99 tracks and 99 points a track (a TOC file
/// holds a disc). A field of the disc alone (GENRE and the like) that a
/// track holds is the disc's where the disc has none, else lost.
std::string kept(sheet::Disc disc) {
  for (int i = 0; i < std::min(disc.track_count(), sheet::MAX_TRACKS); ++i) {
    auto& table = disc.tracks[i].cdtext;
    for (int k = 0; table && k < sheet::CDTEXT_KEYWORDS; ++k) {
      if (!sheet::cdtext_disc_only(k) || !table->entries[k].value) continue;
      if (!disc.cdtext) disc.cdtext = sheet::cdtext_create();
      auto& own = disc.cdtext->entries[k];
      if (!own.value) own = table->entries[k];
      table->entries[k].value.reset();
    }
  }
  const bool catalog = disc.catalog && sheet::catalog_valid(*disc.catalog);
  std::string text = "catalog=" + (catalog ? *disc.catalog : "<none>") + "\n";
  text += "disc: " + cdtext_kept(disc.cdtext) + "\n";
  for (int i = 0; i < std::min(disc.track_count(), sheet::MAX_TRACKS); ++i) {
    const sheet::Track& t = disc.tracks[i];
    const auto mode = t.mode == sheet::MODE2_FORM_MIX ? sheet::MODE2 : t.mode == sheet::MODE_UNKNOWN ? sheet::MODE1_RAW : t.mode;
    const bool isrc = t.isrc && (sheet::isrc_valid(*t.isrc) || sheet::isrc_placeholder(*t.isrc));
    text += std::to_string(i + 1) + ": mode=" + std::to_string(mode) + " flags=" + std::to_string(t.flags & 11u) +
            " isrc=" + (isrc ? *t.isrc : "<none>");
    // A track of silence alone has no data for a CUE sheet's PREGAP to
    // come before.
    const bool in_files = std::any_of(t.indexes.begin(), t.indexes.end(), [](const auto& p) { return p.file >= 0; });
    text += in_files ? " pregap=" + std::to_string(t.pregap) + " postgap=" + std::to_string(t.postgap) : " silence";
    text += " points=";
    const sheet::IndexPoint* start = sheet::track_start(disc, i);
    const sheet::IndexPoint* next = sheet::track_first_index(disc, i + 1);
    const sheet::IndexPoint* before = nullptr;
    bool after_start = false;
    for (const auto& p : t.indexes) {
      if (p.file < 0) continue;
      if (&p - t.indexes.data() >= sheet::MAX_INDEXES) break;
      if (&p == start) {
        text += "1@" + disc.files[p.file].name + ":" + std::to_string(p.position) + ",";
        after_start = true;
      } else if (!after_start) {
        const bool pregap = &p == &t.indexes.front() && !(p.file == start->file && p.position == start->position);
        if (pregap) text += "0@" + disc.files[p.file].name + ":" + std::to_string(p.position) + ",";
      } else {
        if (p.file != start->file || (before != nullptr && p.position < before->position)) break;
        if (next != nullptr && next->file == p.file && p.position >= next->position) break;
        text += "2+@" + disc.files[p.file].name + ":" + std::to_string(p.position) + ",";
      }
      before = &p;
    }
    if (disc.cdtext) text += " cdtext=" + cdtext_kept(t.cdtext);
    text += "\n";
  }
  return text;
}

// CUE to TOC to CUE, and TOC to CUE to TOC.
TEST(Corpus, SheetflipRoundTripsKeepTheDisc) {
  REQUIRE_CORPUS();
  e2e::TempDir dir;
  for (const auto& sheet : corpus_sheets()) {
    const bool is_cue = sheet.extension() == ".cue";
    const std::string middle = dir.path() + (is_cue ? "/middle.toc" : "/middle.cue");
    const std::string back = dir.path() + (is_cue ? "/back.cue" : "/back.toc");
    std::filesystem::remove(middle);
    const auto there = e2e::run({SHEETFLIP, "-f", sheet.string(), "-f", middle});
    // A sheet of no tracks is refused, and nothing is written.
    if (read_sheet(sheet.string())->tracks.empty()) {
      EXPECT_EQ(there.status, 1) << sheet;
      EXPECT_NE(there.err.find("error: no tracks: " + sheet.string() + "\n"), std::string::npos) << there.err;
      EXPECT_FALSE(std::filesystem::exists(middle)) << sheet;
      continue;
    }
    // Tracks that lie in no file make no CUE sheet of a TOC file: that
    // step is refused, and nothing is written.
    const bool in_a_file = sheet::disc_in_a_file(*read_sheet(sheet.string()));
    if (!is_cue && !in_a_file) {
      EXPECT_EQ(there.status, 1) << sheet;
      EXPECT_TRUE(there.err.ends_with(e2e::needs_a_file(sheet.string()))) << there.err;
      EXPECT_FALSE(std::filesystem::exists(middle)) << sheet;
      continue;
    }
    ASSERT_EQ(there.status, 0) << sheet << "\n" << there.err;
    std::filesystem::remove(back);
    const auto again = e2e::run({SHEETFLIP, "-f", middle, "-f", back});
    if (!in_a_file) {
      EXPECT_EQ(again.status, 1) << sheet;
      EXPECT_TRUE(again.err.ends_with(e2e::needs_a_file(middle))) << sheet << "\n" << again.err;
      EXPECT_FALSE(std::filesystem::exists(back)) << sheet;
      continue;
    }
    ASSERT_EQ(again.status, 0) << sheet << "\n" << again.err;
    EXPECT_EQ(kept(*read_sheet(back)), kept(*read_sheet(sheet.string()))) << sheet;
  }
}

/// The corpus sheets its manifest marks as broken on purpose.
std::set<std::string> negative_sheets() {
  std::set<std::string> names;
  std::istringstream manifest(e2e::slurp(CORPUS "/MANIFEST.tsv"));
  for (std::string line; std::getline(manifest, line);) {
    const auto tab = line.find('\t');
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
    if (fields.size() > 6 && ("," + fields[6] + ",").find(",negative,") != std::string::npos) {
      names.insert(line.substr(0, tab));
    }
  }
  return names;
}

// Every sheet is checked without a crash; every sheet broken on purpose
// has at least one finding.
TEST(Corpus, CheckFindsWhatIsBroken) {
  REQUIRE_CORPUS();
  const auto negative = negative_sheets();
  ASSERT_GT(negative.size(), 50u);
  int broken = 0;
  for (const auto& sheet : corpus_sheets()) {
    const auto r = e2e::run({SHEETFLIP, "-c", "-f", sheet.string()});
    EXPECT_TRUE(r.status == 0 || r.status == 1) << sheet << "\n" << r.err;
    // NAME:LINE: error|warning: RULE: text, line by line (no regular
    // expression: some findings quote a whole 4095-byte line).
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      const std::string head = sheet.string() + ":";
      ASSERT_EQ(line.rfind(head, 0), 0u) << line;
      std::size_t at = head.size();
      const std::size_t digits = line.find_first_not_of("0123456789", at);
      ASSERT_TRUE(digits != at && digits != std::string::npos && line.compare(digits, 2, ": ") == 0) << line;
      at = digits + 2;
      const bool error = line.compare(at, 7, "error: ") == 0, warning = line.compare(at, 9, "warning: ") == 0;
      ASSERT_TRUE(error || warning) << line;
      at += error ? 7 : 9;
      const std::size_t rule_end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-", at);
      ASSERT_TRUE(rule_end != at && rule_end != std::string::npos && line.compare(rule_end, 2, ": ") == 0) << line;
      EXPECT_GT(line.size(), rule_end + 2) << line;
    }
    const std::string name = fs::relative(sheet, CORPUS).string();
    if (negative.count(name) == 0) continue;
    ++broken;
    EXPECT_NE(r.out, "") << name << ": broken on purpose, and no finding";
  }
  std::cout << broken << " sheets broken on purpose, each with a finding\n";
}

// Hand-checked against the sheets' own track starts.
TEST(Corpus, SplitmarksMatchesTrackStarts) {
  REQUIRE_CORPUS();
  const struct {
    const char* sheet;
    const char* first_lines;
  } cases[] = {
      // TOC: the start on each FILE line after the first.
      {"whipper/breeders.toc", "2:14.51\n4:17.74\n"},
      // Single-file EAC sheet: INDEX 00 where a track has one.
      {"whipper/kings-single.cue", "3:57.36\n8:03.67\n11:27.18\n"},
      // One file per track, pregaps at the end of the previous file.
      {"whipper/surferrosa.eac.currentgap.cue", "2:05.00\n"},
      {"audiotools/cdda_test.cue", ""},
  };
  for (const auto& c : cases) {
    const auto r = e2e::run({SPLITMARKS, "-f", std::string(CORPUS "/") + c.sheet});
    EXPECT_EQ(r.out.substr(0, std::string(c.first_lines).size()), c.first_lines) << c.sheet;
    EXPECT_EQ(r.status, 0);
  }
}

}  // namespace

// A sheet of fifteen tracks whose titles and performers are all Chinese
// (read as windows-1252 here): each field's loss and finding is said once
// for all its tracks, apart from the disc's own.
TEST(Corpus, OneFindingOfManyTracksIsSaidOnce) {
  REQUIRE_CORPUS();
  const std::string sheet = CORPUS "/Zeugma440__atldotnet/ATL.test__Resources___Cuesheet__\xe6\xad\x8c\xe5\xa3\xb0"
                                   "\xe4\xbc\xb4\xe9\x9a\x8f\xe4\xbd\xa0 - \xe7\xac\xac" "24\xe9\x9b\x86.cue";
  const std::string losses = "TITLE holds text that ISO-8859-1 cannot hold\n"
                             "PERFORMER holds text that ISO-8859-1 cannot hold\n"
                             "track 1, 2, 3 and 12 more: TITLE holds text that ISO-8859-1 cannot hold\n"
                             "track 1, 2, 3 and 12 more: PERFORMER holds text that ISO-8859-1 cannot hold\n";
  auto each = [](const std::string& head, const std::string& lines) {
    std::string out;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) out += head + line + "\n";
    return out;
  };
  const auto toc = e2e::run({SHEETFLIP, "-f", sheet, "-t", "toc", "-f", "-"});
  EXPECT_EQ(toc.err, each("warning: ", losses));
  EXPECT_EQ(toc.status, 0);
  const auto strict = e2e::run({SHEETFLIP, "-s", "-f", sheet, "-t", "toc", "-f", "-"});
  EXPECT_EQ(strict.err, each("error: ", losses));
  EXPECT_EQ(strict.status, 1);
  const auto check = e2e::run({SHEETFLIP, "-c", "-f", sheet});
  const std::string& name = sheet;
  EXPECT_NE(check.out.find(name + ":7: warning: cdtext: track 1, 2, 3 and 12 more: TITLE holds text that CD-TEXT "
                                  "(ISO-8859-1) cannot hold\n" +
                           name + ":8: warning: cdtext: track 1, 2, 3 and 12 more: PERFORMER holds text that CD-TEXT "
                                  "(ISO-8859-1) cannot hold\n"),
            std::string::npos)
      << check.out;
  std::size_t cdtext = 0;
  for (std::size_t at = check.out.find("cdtext"); at != std::string::npos; at = check.out.find("cdtext", at + 1)) ++cdtext;
  EXPECT_EQ(cdtext, 4u) << check.out;
}
