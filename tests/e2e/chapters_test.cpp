// Chapter files as the programs that take them read them back: ffmpeg
// muxes FFmpeg's metadata file and ffprobe shows the chapters, mkvmerge
// takes the Matroska XML and the OGM file and mkvextract gives them back,
// and jq parses the podcast JSON. The starts must be the sheet's to the CD
// frame, and the titles its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "peers.hpp"
#include "sheet/printable.hpp"
#include "wave.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

/// A chapter as a peer gives it back, in CD frames; end -1 where the peer
/// gives none.
struct Read {
  long long start = 0, end = -1;
  std::string title;
  bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Read& r) {
  return out << r.start << "-" << r.end << " \"" << r.title << "\"";
}

/// A time of `num`/`den` seconds a unit, in CD frames to the nearest.
long long frames_of(long long value, long long num, long long den) {
  return std::llround(static_cast<long double>(value) * num * 75 / den);
}

/// What ffprobe -show_chapters says of a file.
std::vector<Read> ffprobe_chapters(const std::string& file) {
  const auto r = run({"/usr/bin/env", "ffprobe", "-v", "error", "-show_chapters", "-of", "default=nw=1", file});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Read> chapters;
  long long num = 1, den = 1;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("id=", 0) == 0) chapters.emplace_back();
    if (chapters.empty()) continue;
    if (line.rfind("time_base=", 0) == 0) std::sscanf(line.c_str(), "time_base=%lld/%lld", &num, &den);
    if (line.rfind("start=", 0) == 0) chapters.back().start = frames_of(std::stoll(line.substr(6)), num, den);
    if (line.rfind("end=", 0) == 0) chapters.back().end = frames_of(std::stoll(line.substr(4)), num, den);
    if (line.rfind("TAG:title=", 0) == 0) chapters.back().title = line.substr(10);
  }
  return chapters;
}

/// mkvextract's simple chapters (OGM form, milliseconds) of a Matroska file.
std::vector<Read> mkvextract_chapters(const std::string& file) {
  const auto r = run({"/usr/bin/env", "mkvextract", file, "chapters", "--simple", "-"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Read> chapters;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (line.rfind("CHAPTER", 0) != 0 || eq == std::string::npos) continue;
    if (line.compare(eq - 4, 4, "NAME") == 0) {
      // mkvextract's simple form gives an empty name as an en dash, its
      // own placeholder: the XML holds the empty string we wrote.
      const std::string name = line.substr(eq + 1);
      if (!chapters.empty()) chapters.back().title = name == "\u2013" ? "" : name;
      continue;
    }
    int h = 0, m = 0, s = 0, ms = 0;
    std::sscanf(line.c_str() + eq + 1, "%d:%d:%d.%d", &h, &m, &s, &ms);
    chapters.push_back(Read{frames_of(((h * 60LL + m) * 60 + s) * 1000 + ms, 1, 1000), -1, ""});
  }
  return chapters;
}

/// The podcast file's chapters through jq, a JSON parser.
std::vector<Read> jq_chapters(const std::string& file) {
  const auto r = run({"/usr/bin/env", "jq", "-r", ".version, (.chapters[] | \"\\(.startTime)\\t\\(.title)\")", file});
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string version;
  std::getline(lines, version);
  EXPECT_EQ(version, "1.2.0");
  std::vector<Read> chapters;
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t');
    chapters.push_back(Read{std::llround(std::stold(line.substr(0, tab)) * 75), -1, line.substr(tab + 1)});
  }
  return chapters;
}

/// The chapters without their ends.
std::vector<Read> starts(std::vector<Read> chapters) {
  for (auto& c : chapters) c.end = -1;
  return chapters;
}

bool have_judges() {
  return e2e::have_program("ffprobe") && e2e::have_program("mkvmerge") && e2e::have_program("jq");
}
#define REQUIRE_JUDGES() \
  if (!have_judges()) GTEST_SKIP() << "ffmpeg, mkvtoolnix and jq are not all installed (Debian's packages of them)"

/// Writes the sheet's chapters in each format and has each judge read
/// them back: what each gives, by format ("ffmpeg", "mkvxml", "ogm",
/// "podcast"), beside `silent`, a short WAVE file to mux them with.
std::map<std::string, std::vector<Read>> judged(const std::string& dir, const std::string& sheet,
                                                const std::vector<std::string>& more = {}) {
  std::map<std::string, std::vector<Read>> got;
  auto flip = [&](const char* format, const std::string& out) {
    std::vector<std::string> args = {SHEETFLIP};
    args.insert(args.end(), more.begin(), more.end());
    for (const std::string& a : {std::string("-f"), sheet, std::string("-t"), std::string(format), std::string("-f"), out}) {
      args.push_back(a);
    }
    const auto r = run(args, e2e::in_dir(dir));
    EXPECT_EQ(r.status, 0) << sheet << " " << format << "\n" << r.err;
    return r.status == 0;
  };
  const std::string silent = dir + "/silent.wav";
  if (!fs::exists(silent)) test_support::write_wave(silent, 75 * 2352);
  if (flip("ffmetadata", "chapters.txt")) {
    const auto mux = run({"/usr/bin/env", "ffmpeg", "-v", "error", "-y", "-i", silent, "-i", dir + "/chapters.txt",
                          "-map_metadata", "1", "-codec", "copy", dir + "/ff.mka"});
    EXPECT_EQ(mux.status, 0) << mux.err;
    got["ffmpeg"] = ffprobe_chapters(dir + "/ff.mka");
  }
  for (const char* format : {"mkvxml", "ogm"}) {
    const std::string out = std::string("chapters.") + format;
    if (!flip(format, out)) continue;
    const auto mux = run({"/usr/bin/env", "mkvmerge", "-q", "-o", dir + "/" + format + ".mka", "--chapter-charset",
                          "UTF-8", "--chapters", dir + "/" + out, silent});
    EXPECT_EQ(mux.status, 0) << mux.out << mux.err;
    got[format] = mkvextract_chapters(dir + "/" + format + ".mka");
  }
  if (flip("podcast", "chapters.json")) got["podcast"] = jq_chapters(dir + "/chapters.json");
  return got;
}

TEST(Chapters, TheJudgesReadBackStartsEndsAndTitles) {
  REQUIRE_JUDGES();
  e2e::TempDir dir;
  // The escapes of each format, a title past an hour, UTF-8, and audio to
  // measure: 1:30:00 of it.
  dir.file("book.cue",
           "PERFORMER \"A = B; C\"\nTITLE \"The #1 Book\"\nFILE \"book.wav\" WAVE\n"
           "TRACK 01 AUDIO\nTITLE \"Opening = \\ ; # & <x> 'q'\"\nINDEX 01 00:00:00\n"
           "TRACK 02 AUDIO\nTITLE \"Björk's Chapter\"\nINDEX 00 10:00:01\nINDEX 01 10:02:37\n"
           "TRACK 03 AUDIO\nTITLE \"Past an hour\"\nINDEX 01 61:00:74\n");
  test_support::write_wave(dir.path("book.wav"), 90 * 4500 * 2352);
  // Each chapter begins at its track's INDEX 01 by default.
  const std::vector<Read> want = {{0, 45187, "Opening = \\ ; # & <x> 'q'"},
                                  {45187, 274574, "Björk's Chapter"},
                                  {274574, 405000, "Past an hour"}};
  const auto got = judged(dir.path(), "book.cue");
  EXPECT_EQ(got.at("ffmpeg"), want);
  for (const char* format : {"mkvxml", "ogm", "podcast"}) EXPECT_EQ(got.at(format), starts(want)) << format;
  // The XML's ends are Matroska's own, read back as mkvextract gives them.
  const auto xml = run({"/usr/bin/env", "mkvextract", dir.path("mkvxml.mka"), "chapters", "-"});
  EXPECT_NE(xml.out.find("<ChapterTimeEnd>01:30:00.000000000</ChapterTimeEnd>"), std::string::npos) << xml.out;
  EXPECT_NE(xml.out.find("<ChapterTimeEnd>00:10:02.493333333</ChapterTimeEnd>"), std::string::npos) << xml.out;
  // The file's own title and artist.
  const auto format = run({"/usr/bin/env", "ffprobe", "-v", "error", "-show_format", "-of", "default=nw=1", dir.path("ff.mka")});
  EXPECT_NE(format.out.find("TAG:title=The #1 Book\n"), std::string::npos) << format.out;
  EXPECT_NE(format.out.find("TAG:ARTIST=A = B; C\n"), std::string::npos) << format.out;
  // The audiobook recipe: an M4B of the same chapters (MP4 keeps them in
  // milliseconds, which still give the frame).
  const auto m4b = run({"/usr/bin/env", "ffmpeg", "-v", "error", "-y", "-i", dir.path("silent.wav"), "-i",
                        dir.path("chapters.txt"), "-map_metadata", "1", "-c:a", "aac", "-f", "mp4", dir.path("book.m4b")});
  ASSERT_EQ(m4b.status, 0) << m4b.err;
  EXPECT_EQ(ffprobe_chapters(dir.path("book.m4b")), want);
  // Gap modes and the title template reach the judges too: -g prepend
  // begins a chapter at its track's INDEX 00.
  const auto prepended = judged(dir.path(), "book.cue", {"-g", "prepend"});
  EXPECT_EQ(prepended.at("ffmpeg"), (std::vector<Read>{{0, 45001, want[0].title},
                                                        {45001, 274574, want[1].title},
                                                        {274574, 405000, want[2].title}}));
  const auto appended = judged(dir.path(), "book.cue", {"-g", "append", "--title", "%n - %a - %t"});
  EXPECT_EQ(appended.at("ffmpeg"), (std::vector<Read>{{0, 45187, "01 - A = B; C - Opening = \\ ; # & <x> 'q'"},
                                                       {45187, 274574, "02 - A = B; C - Björk's Chapter"},
                                                       {274574, 405000, "03 - A = B; C - Past an hour"}}));
  const auto split = judged(dir.path(), "book.cue", {"-g", "split"});
  EXPECT_EQ(split.at("mkvxml"), (std::vector<Read>{{0, -1, want[0].title}, {45001, -1, ""}, {45187, -1, want[1].title},
                                                   {274574, -1, want[2].title}}));
}

/// The first line of a text, without its line end.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(Chapters, WhatCannotBeWrittenIsAnErrorThatSaysWhy) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("mix.cue", "FILE \"mix.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                                "TRACK 02 AUDIO\nINDEX 01 05:00:00\n");
  auto flip = [&](std::vector<std::string> args) {
    args.insert(args.begin(), SHEETFLIP);
    return run(args);
  };
  // No audio to measure: an open end where the format has one, --length,
  // or an error.
  const auto open = flip({"-f", sheet, "-t", "mkvxml", "-f", "-"});
  EXPECT_EQ(open.status, 0);
  EXPECT_NE(open.out.find("<ChapterTimeStart>00:05:00.000000000</ChapterTimeStart>\n      <ChapterDisplay>"),
            std::string::npos)
      << open.out;
  const auto ff = flip({"-f", sheet, "-t", "ffmetadata", "-f", dir.path("x.txt")});
  EXPECT_EQ(ff.status, 1);
  EXPECT_EQ(ff.err, "error: the end of the last chapter is not known: \"mix.flac\" is missing, and no --length "
                    "gives it: " + sheet + "\n");
  EXPECT_FALSE(fs::exists(dir.path("x.txt")));
  EXPECT_EQ(flip({"-f", sheet, "--length", "600", "-t", "audacity", "-f", "-"}).out,
            "0.000000\t300.000000\t\n300.000000\t600.000000\t\n");
  EXPECT_EQ(flip({"-f", sheet, "--length", "4:00", "-t", "audacity", "-f", "-"}).err,
            "error: the recording ends at 0:04:00.00, before track 2 begins at 0:05:00.00: " + sheet + "\n");
  // The options that only chapters take, and formats only written.
  const auto g = flip({"-g", "append", "-f", sheet, "-t", "cue", "-f", "-"});
  EXPECT_EQ(g.status, 1);
  EXPECT_EQ(first_line(g.err),
            "sheetflip: -g: only for a chapter file (-t ffmetadata, mkvxml, ogm, podcast, audacity, timestamps)");
  EXPECT_EQ(first_line(flip({"-t", "podcast", "-f", sheet, "-f", "-"}).err),
            "sheetflip: -t: podcast chapters are written, not read");
  EXPECT_EQ(first_line(flip({"--length", "soon", "-f", sheet, "-t", "ogm", "-f", "-"}).err),
            "sheetflip: --length: 'soon' is no length ([H:]MM:SS[.fff] or seconds)");
  // Several files: each but the last must be measured.
  const std::string two = dir.file("two.cue", "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                              "FILE \"b.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
  EXPECT_EQ(flip({"-f", two, "-t", "ogm", "-f", "-"}).err,
            "error: the length of \"a.wav\" is not known (it is missing), and the files after it begin where it "
            "ends: " + two + "\n");
  test_support::write_wave(dir.path("a.wav"), 4500 * 2352);
  EXPECT_EQ(flip({"-f", two, "-t", "timestamps", "-f", "-"}).out, "0:00\n1:00\n");
}

}  // namespace

namespace {

/// The chapters a sheet should give by default: one a track with a
/// point, at 0 and then at the points of splitmarks -g append (each
/// track's INDEX 01), titled with the track's TITLE; audio before track
/// 1's INDEX 01 from the start of its file, a hidden track, is an
/// untitled chapter before it. splitmarks prints the first track's point
/// where it is not 0; the first chapter begins at 0 all the same.
std::vector<Read> expected(const sheet::Disc& disc, const std::string& marks) {
  std::vector<Read> want;
  std::istringstream lines(marks);
  for (int i = 0; i < disc.track_count(); ++i) {
    const auto& points = disc.tracks[i].indexes;
    if (points.empty()) continue;
    const auto* start = sheet::track_start(disc, i);
    const bool hidden = i == 0 && points.front().number == 0 && points.front().position == 0 && start->number == 1 &&
                        start->position > 0 && start->file == points.front().file;
    long long skipped = 0;
    if (hidden) {
      want.push_back(Read{0, -1, ""});
    } else if (start->position != 0) {
      lines >> skipped;
    }
    break;
  }
  for (int i = 0; i < disc.track_count(); ++i) {
    if (disc.tracks[i].indexes.empty()) continue;
    const auto* title = sheet::cdtext_get("TITLE", disc.tracks[i].cdtext ? &*disc.tracks[i].cdtext : nullptr);
    Read r{0, -1, title ? sheet::plain_text(*title) : ""};
    if (!want.empty()) {
      long long samples = -1;
      lines >> samples;
      r.start = samples / 588;
    }
    want.push_back(r);
  }
  return want;
}

/// The corpus in eight shards, which ctest runs side by side: the judges
/// take a tenth of a second a file.
constexpr int SHARDS = 8;
class ChapterJudges : public testing::TestWithParam<int> {};

TEST_P(ChapterJudges, EveryOneFileSheetReadsBack) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  REQUIRE_JUDGES();
  e2e::TempDir temp;
  int judged_sheets = 0, refused = 0, n = 0, k = 0;
  for (const auto& path : e2e::corpus_sheets()) {
    if (k++ % SHARDS != GetParam()) continue;
    const sheet::Disc found = e2e::read_disc(path.string());
    if (!e2e::one_audio_file(found)) continue;
    const auto placed = e2e::place_sheet(path, temp.path() + "/" + std::to_string(++n), found);
    const std::string& dir = placed.dir;
    const std::string& sheet = placed.sheet;
    const sheet::Disc& disc = placed.disc;
    // No audio beside it: --length gives the end, 100 hours.
    const std::vector<std::string> length = {"--length", "360000"};
    const auto probe = run({SHEETFLIP, "--length", "360000", "-f", sheet, "-t", "ogm", "-f", "-"}, e2e::in_dir(dir));
    if (probe.status != 0) {
      // Points out of order make no chapter list; the error says so.
      EXPECT_NE(probe.err.find(", before track "), std::string::npos) << path << "\n" << probe.err;
      ++refused;
      continue;
    }
    const auto marks = run({SPLITMARKS, "-g", "append", "-F", "samples", "-f", sheet}, e2e::in_dir(dir));
    const auto got = judged(dir, sheet, length);
    // Each chapter ends where the next begins; one that holds nothing is
    // left out.
    std::vector<Read> ends;
    const auto all = expected(disc, marks.out);
    for (std::size_t k = 0; k < all.size(); ++k) {
      Read r = all[k];
      r.end = k + 1 < all.size() ? all[k + 1].start : 360000 * 75;
      if (r.end != r.start) ends.push_back(r);
    }
    const auto want = starts(ends);
    EXPECT_EQ(got.at("ffmpeg"), ends) << path;
    for (const char* format : {"mkvxml", "podcast"}) EXPECT_EQ(got.at(format), want) << path << " " << format;
    // mkvmerge names a chapter of an empty OGM name "Chapter NN" itself.
    auto ogm = want;
    for (std::size_t c = 0; c < ogm.size(); ++c) {
      char name[32];
      std::snprintf(name, sizeof name, "Chapter %02zu", c + 1);
      if (ogm[c].title.empty()) ogm[c].title = name;
    }
    EXPECT_EQ(got.at("ogm"), ogm) << path;
    // Read back as a sheet, each chapter file gives a CUE sheet of the
    // same starts and titles, but for a double quote, which the CUE sheet
    // writes as an apostrophe (and says so); sheetflip tells the format by
    // its content.
    auto written = want;
    for (auto& r : written) std::replace(r.title.begin(), r.title.end(), '"', '\'');
    for (const char* file : {"chapters.txt", "chapters.mkvxml", "chapters.ogm"}) {
      const auto back = run({SHEETFLIP, "-f", file, "-t", "cue", "-f", "back.cue"}, e2e::in_dir(dir));
      ASSERT_EQ(back.status, 0) << path << " " << file << "\n" << back.err;
      const sheet::Disc again = e2e::read_disc(dir + "/back.cue");
      std::vector<Read> tracks;
      for (const auto& t : again.tracks) {
        const auto* title = sheet::cdtext_get("TITLE", t.cdtext ? &*t.cdtext : nullptr);
        tracks.push_back(Read{t.indexes.at(0).position, -1, title ? *title : ""});
      }
      EXPECT_EQ(tracks, written) << path << " " << file;
    }
    ++judged_sheets;
  }
  std::cout << "ffprobe, mkvextract and jq read back the chapters of " << judged_sheets
            << " one-file sheets; " << refused << " sheets have points out of order and make none\n";
  EXPECT_GE(judged_sheets, 100 / SHARDS);
}

INSTANTIATE_TEST_SUITE_P(Corpus, ChapterJudges, testing::Range(0, SHARDS));

}  // namespace

namespace {

// An audiobook of 130 chapters, past a disc's 99, keeps every one in each
// chapter file.
TEST(Chapters, AnAudiobookKeepsAll130Chapters) {
  REQUIRE_JUDGES();
  e2e::TempDir dir;
  std::string text = "TITLE \"Book\"\nFILE \"book.m4a\" MP4\n";
  std::vector<Read> want;
  for (int t = 1; t <= 130; ++t) {
    text += "TRACK " + std::to_string(t) + " AUDIO\nTITLE \"Chapter " + std::to_string(t) + "\"\nINDEX 01 " +
            std::to_string((t - 1) * 3) + ":00:00\n";
    want.push_back(Read{(t - 1) * 3 * 4500LL, -1, "Chapter " + std::to_string(t)});
  }
  dir.file("book.cue", text);
  const auto got = judged(dir.path(), "book.cue", {"--length", "7:00:00"});
  for (const char* format : {"ffmpeg", "mkvxml", "ogm", "podcast"}) EXPECT_EQ(starts(got.at(format)), want) << format;
  EXPECT_EQ(got.at("ffmpeg").back().end, 7 * 3600 * 75);
  const auto stamps = run({SHEETFLIP, "-f", dir.path("book.cue"), "-t", "timestamps", "-f", "-"});
  EXPECT_NE(stamps.out.find("\n6:27:00 Chapter 130\n"), std::string::npos) << stamps.out;
  EXPECT_EQ(std::count(stamps.out.begin(), stamps.out.end(), '\n'), 130);
}

// A chapter file made with --length reads back with its end: each
// chapter format written from it gives the same chapters again.
TEST(Chapters, AChapterFileKeepsItsEnd) {
  e2e::TempDir dir;
  const std::string sheet = dir.file("a.cue", "TITLE \"Book\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\n"
                                              "INDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 00:30:00\n");
  auto flip = [&](std::vector<std::string> args) {
    args.insert(args.begin(), SHEETFLIP);
    return run(args);
  };
  const std::string chapters = dir.path("book.ffmeta");
  ASSERT_EQ(flip({"-f", sheet, "--length", "100", "-t", "ffmetadata", "-f", chapters}).status, 0);
  for (const char* to : {"ffmetadata", "audacity", "mkvxml"}) {
    const auto direct = flip({"-f", sheet, "--length", "100", "-t", to, "-f", "-"});
    const auto again = flip({"-f", chapters, "-t", to, "-f", "-"});
    EXPECT_EQ(again.err, "") << to;
    EXPECT_EQ(again.status, 0) << to;
    EXPECT_EQ(again.out, direct.out) << to;
  }
  EXPECT_EQ(flip({"-f", chapters, "-t", "ffmetadata", "-f", "-"}).out, e2e::slurp(chapters));
  // --length still gives the end where it is asked for.
  EXPECT_EQ(flip({"-f", chapters, "--length", "60", "-t", "audacity", "-f", "-"}).out,
            "0.000000\t30.000000\tOne\n30.000000\t60.000000\tTwo\n");
}

}  // namespace
