// The disc-writing program is the judge of how a TOC file reads: for every
// TOC file of the corpus that cdrdao's show-toc accepts, our reading must
// give each track the mode, pregap, start and end that show-toc reports.
#include <discid/discid.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "peers.hpp"

namespace {

namespace fs = std::filesystem;

/// One track as show-toc reports it, in frames from the disc's start.
struct Layout {
  std::string mode;
  long pregap = 0, start = 0, end = 0;
  bool operator==(const Layout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Layout& l) {
  return out << l.mode << " pregap=" << l.pregap << " start=" << l.start << " end=" << l.end;
}

std::vector<Layout> layouts(const std::string& report) {
  std::vector<Layout> tracks;
  const std::regex track(R"(^TRACK\s+\d+\s+Mode (\S+):)"), field(R"(^\s+(PREGAP|START|END)\s+\S+\(\s*(\d+)\))");
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, track)) {
      tracks.push_back(Layout{m[1], 0, 0, 0});
    } else if (!tracks.empty() && std::regex_search(line, m, field)) {
      const long value = std::stol(m[2]);
      (m[1] == "PREGAP" ? tracks.back().pregap : m[1] == "START" ? tracks.back().start : tracks.back().end) = value;
    }
  }
  return tracks;
}

/// Each track's layout from our reading, the files being `lengths` frames
/// long.
std::vector<Layout> ours(const sheet::Disc& disc, const std::map<int, long>& lengths) {
  std::vector<Layout> tracks;
  long at = 0;
  for (int i = 0; i < disc.track_count(); ++i) {
    const sheet::Track& t = disc.tracks[i];
    const sheet::IndexPoint* first = sheet::track_first_index(disc, i);
    const sheet::IndexPoint* start = sheet::track_start(disc, i);
    long in_file_pregap = 0, data = 0;
    if (first != nullptr && first->file >= 0) {
      if (first != start) in_file_pregap = start->position - first->position;
      data = t.length != 0 ? t.length : lengths.at(first->file) - first->position;
    }
    Layout l{std::string(sheet::track_mode_words(t.mode).toc), t.pregap + in_file_pregap, 0, 0};
    if (!t.toc.layout.pieces.empty()) {
      // A track of pieces: its pregap is what comes before START.
      const auto& pieces = t.toc.layout.pieces;
      long before = 0, total = 0;
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        const auto& p = pieces[k];
        const long length = p.open ? lengths.at(p.file) - p.start : p.length;
        if (static_cast<int>(k) < t.toc.layout.start_piece) before += length;
        total += length;
      }
      l.pregap = before + t.toc.layout.start_offset;
      l.start = at + l.pregap;
      at += total;
      l.end = at;
      tracks.push_back(l);
      continue;
    }
    l.start = at + l.pregap;
    at += t.pregap + t.toc.opening + data + t.toc.silence + t.postgap;
    l.end = at;
    tracks.push_back(l);
  }
  return tracks;
}

TEST(Cdrdao, ShowTocReadsTocFilesAsWeDo) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  e2e::TempDir dir;
  int judged = 0, refused = 0;
  for (const char* folder : {"cdrdao__cdrdao", "whipper", "ShiftMediaProject__libcdio", "rocky__pycdio", "../interop"}) {
    const std::string path = std::string(CORPUS) + "/" + folder;
    if (!fs::is_directory(path)) continue;
    for (const auto& entry : fs::directory_iterator(path)) {
      if (entry.path().extension() != ".toc") continue;
      const sheet::Disc disc = e2e::read_disc(entry.path().string());
      const auto lengths = e2e::file_lengths(disc);
      const std::string work = dir.path() + "/" + entry.path().stem().string();
      fs::create_directories(work);
      if (!e2e::make_files(disc, work, lengths)) continue;
      fs::copy_file(entry.path(), work + "/sheet.toc", fs::copy_options::overwrite_existing);
      const auto report = e2e::show_toc("sheet.toc", work);
      const auto theirs = layouts(report.layout);
      if (report.status != 0 || theirs.empty()) {
        ++refused;
        continue;
      }
      ++judged;
      EXPECT_EQ(ours(disc, lengths), theirs) << entry.path();
    }
  }
  std::cout << "show-toc judged " << judged << " TOC files and refused " << refused << "\n";
  EXPECT_GE(judged, 20);
}

/// The lines cdrdao's messages name ("ERROR: sheet.toc:8: ..."), of its
/// errors alone.
std::set<int> error_lines(const std::string& messages, const std::string& sheet) {
  std::set<int> lines;
  const std::regex error("ERROR: " + sheet + ":(\\d+):");
  for (auto it = std::sregex_iterator(messages.begin(), messages.end(), error); it != std::sregex_iterator(); ++it) {
    lines.insert(std::stoi((*it)[1]));
  }
  return lines;
}

// The reader is as strict as the disc writer: over the corpus's TOC files,
// each placed beside files that hold all it names, where show-toc refuses
// a file for its lines, sheetflip -c finds an error on a line show-toc
// names; where show-toc takes one, the reader says no error.
TEST(Cdrdao, TheCheckFindsAnErrorInEveryTocFileShowTocRefuses) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  e2e::TempDir dir;
  // The format's ENCODING_ words of a LANGUAGE block are younger than
  // some cdrdao releases, which refuse them: such a cdrdao judges no file
  // that has them.
  dir.file("encoding.toc", "CD_DA\nCD_TEXT { LANGUAGE_MAP { 0: 9 } LANGUAGE 0 { ENCODING_ISO_8859_1 TITLE \"x\" } }\n"
                           "TRACK AUDIO\nSILENCE 00:10:00\n");
  const bool knows_encodings = e2e::show_toc("encoding.toc", dir.path()).status == 0;
  int refused = 0, taken = 0, n = 0;
  for (const auto& path : e2e::corpus_sheets()) {
    if (path.extension() != ".toc") continue;
    const std::string text = e2e::slurp(path.string());
    if (!knows_encodings && text.find("ENCODING_") != std::string::npos) continue;
    sheet::DiagnosticList said;
    const sheet::Disc disc = sheet::sheet_read(sheet::SheetFile{path.c_str(), sheet::FORMAT_TOC, {}}, said).disc;
    const std::string work = dir.path() + "/" + std::to_string(++n);
    fs::create_directories(work);
    // A file named outside the folder is not made: the disc is not judged.
    if (!e2e::make_files(disc, work, e2e::file_lengths(disc))) continue;
    fs::copy_file(path, work + "/sheet.toc");
    const auto report = e2e::show_toc("sheet.toc", work);
    if (report.status == 0) {
      ++taken;
      const bool errors = std::any_of(said.items.begin(), said.items.end(),
                                      [](const auto& d) { return d.severity == sheet::Severity::ERROR; });
      EXPECT_FALSE(errors) << path << "\n" << said.text();
      continue;
    }
    ++refused;
    const std::set<int> theirs = error_lines(report.err, "sheet.toc");
    const auto check = e2e::run({SHEETFLIP, "-c", "-f", "sheet.toc"}, e2e::in_dir(work));
    EXPECT_EQ(check.status, 1) << path << "\n" << report.err << check.out;
    std::set<int> ours;
    const std::regex finding(R"(^sheet\.toc:(\d+): error: )");
    std::istringstream lines(check.out);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (std::regex_search(line, m, finding)) ours.insert(std::stoi(m[1]));
    }
    const bool shared = std::any_of(ours.begin(), ours.end(), [&](int line) { return theirs.count(line) != 0; });
    EXPECT_TRUE(shared || theirs.empty()) << path << "\ncdrdao:\n" << report.err << "ours:\n" << check.out;
  }
  std::cout << "show-toc refused " << refused << " TOC files and took " << taken << "\n";
  // The corpus has eight TOC files of FILE or SILENCE in a data track.
  EXPECT_GE(refused, 8);
  EXPECT_GE(taken, 20);
}

// Each line the reader takes that cdrdao refuses, beside its neighbour
// that cdrdao takes: show-toc's verdict is the judge of each, and
// sheetflip -c says the refusal at its line, as an error of its rule.
TEST(Cdrdao, TheCheckSaysAtItsLineWhatShowTocRefuses) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const std::string audio = "CD_DA\nTRACK AUDIO\n", data = "CD_ROM\nTRACK MODE1\n";
  const std::string wav = "FILE \"a.wav\" 0 1:00:00\n", bin = "DATAFILE \"d.bin\" 1:00:00\n";
  const std::string map = "CD_TEXT { LANGUAGE_MAP { 0: 9 } LANGUAGE 0 { TITLE \"x\" } }\n";
  const std::string text = "CD_TEXT { LANGUAGE 0 { TITLE \"y\" } }\n";
  const struct {
    std::string toc;
    const char* finding;  // what -c says; "" where cdrdao takes the file
  } cases[] = {
      {data + "FILE \"d.bin\" 0 1:00:00\n", "3: error: track-mode: not allowed in a data track: FILE"},
      {"CD_ROM_XA\nTRACK MODE2_FORM_MIX\nAUDIOFILE \"d.bin\" 0 1:00:00\n",
       "3: error: track-mode: not allowed in a data track: AUDIOFILE"},
      {data + "SILENCE 0:02:00\n" + bin, "3: error: track-mode: not allowed in a data track: SILENCE"},
      {data + "PREGAP 0:02:00\nZERO 0:01:00\n" + bin, ""},
      {"CD_DA\nTRACK AUDIO RW\n" + wav, "3: error: track-mode: not allowed in an audio track with a sub-channel mode: FILE"},
      {"CD_DA\nTRACK AUDIO RW\nZERO 0:02:00\n" + bin, ""},
      {audio + wav + "ZERO 0:02:00\n", "4: error: track-mode: not allowed with FILE in an audio track: ZERO"},
      {audio + "PREGAP 0:02:00\nZERO 0:02:00\nFILE \"a.wav\" 0 1:00:00\n",
       "4: error: track-mode: not allowed with PREGAP in an audio track: ZERO"},
      {audio + "ZERO 0:02:00\n", ""},
      // The order of a track's statements, and of the disc's.
      {audio + wav + "COPY\n", "4: error: syntax: not allowed after the track's data: COPY"},
      {"CD_DA\n" + map + "TRACK AUDIO\n" + text + "ISRC \"USABC1234567\"\n" + wav,
       "5: error: syntax: not allowed after CD_TEXT: ISRC"},
      {"CD_DA\n" + map + "TRACK AUDIO\nCOPY\nISRC \"USABC1234567\"\n" + text + "PREGAP 0:02:00\n" + wav + "INDEX 0:10:00\n",
       ""},
      {audio + wav + "START 0:02:00\nSTART 0:05:00\n", "5: error: syntax: not allowed after START: START"},
      {audio + "PREGAP 0:02:00\nSTART 0:01:00\n" + wav, "4: error: syntax: not allowed after PREGAP: START"},
      {audio + "INDEX 0:10:00\n" + wav, "3: error: syntax: not allowed before the track's data: INDEX"},
      {audio + wav + "INDEX 0:10:00\nFILE \"b.wav\" 0 1:00:00\n", "5: error: syntax: not allowed after INDEX: FILE"},
      {audio + "START\n" + wav, ""},
      {"CD_DA\n" + map + "CATALOG \"0652637280326\"\nTRACK AUDIO\n" + wav,
       "3: error: syntax: not allowed after CD_TEXT: CATALOG"},
      {"CD_DA\n" + map + map + "TRACK AUDIO\n" + wav, "3: error: syntax: not allowed after CD_TEXT: CD_TEXT"},
      {"CATALOG \"0652637280326\"\nCD_DA\nCATALOG \"0652637280326\"\n" + map + "TRACK AUDIO\n" + wav, ""},
      // Words.
      {audio + "COPY x\n" + wav, "3: error: syntax: format error: COPY"},
      {audio + "NO OTHER\n" + wav, "3: error: syntax: format error: NO"},
      {"CATALOG 0652637280326\nCD_DA\nTRACK AUDIO\n" + wav, "1: error: syntax: format error: CATALOG"},
      {"CD_DA\nTRACK AUDIO RAW\n" + wav, "2: error: syntax: format error: TRACK"},
      {audio + "SILENCE MODE1 0:02:00\n" + wav, "3: error: syntax: format error: SILENCE"},
      {data + "ZERO MODE1 MODE1 0:02:00\n" + bin, "3: error: syntax: format error: ZERO"},
      {data + "ZERO MODE0 RW 0:02:00\n" + bin, ""},
      {data + "DATAFILE \"d.bin\" SWAP 1:00:00\n", "3: error: syntax: format error: DATAFILE"},
      {audio + "FILE \"a.wav\"\n", "3: error: syntax: format error: FILE"},
      {audio + "SILENCE 0\n" + wav, "3: error: time-range: zero length: SILENCE"},
      {audio + "PREGAP 0:0:0\n" + wav, "3: error: time-range: zero length: PREGAP"},
      {audio + "SILENCE 1\nFILE \"a.wav\" 0 0\n", ""},
      // CD-TEXT.
      {audio + "TITLE \"x\"\n" + wav, "3: error: syntax: only allowed in CD_TEXT: TITLE"},
      {"CD_DA\nLANGUAGE 0 { TITLE \"x\" }\nTRACK AUDIO\n" + wav, "2: error: syntax: only allowed in CD_TEXT: LANGUAGE"},
      {"CD_DA\nTRACK AUDIO\n" + map + wav, "3: error: syntax: only allowed in global section: LANGUAGE_MAP"},
      {"CD_DA\nCD_TEXT { LANGUAGE_MAP { 0: 9 8: 9 } }\nTRACK AUDIO\n" + wav, "2: error: syntax: format error: 8"},
      {"CD_DA\nCD_TEXT { LANGUAGE_MAP { 0: DE } }\nTRACK AUDIO\n" + wav, "2: error: syntax: format error: DE"},
      {"CD_DA\nCD_TEXT { LANGUAGE_MAP { 0: EN 7: 255 } }\nTRACK AUDIO\n" + wav, ""},
      {"CD_DA\n" + map + "TRACK AUDIO\nCD_TEXT { LANGUAGE 0 { GENRE { 0, 0 } } }\n" + wav,
       "4: error: syntax: only allowed in global section: GENRE"},
      {"CD_DA\nCD_TEXT { LANGUAGE_MAP { 0: 9 } LANGUAGE 0 { GENRE { 0, 0 } TOC_INFO1 { 1 } } }\nTRACK AUDIO\n"
       "CD_TEXT { LANGUAGE 0 { DISC_ID \"d\" UPC_EAN \"u\" } }\n" + wav,
       ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    e2e::TempDir dir;
    const std::string what = std::to_string(++n) + ":\n" + c.toc;
    test_support::write_wave(dir.path("a.wav"), 4500 * 2352);
    test_support::write_wave(dir.path("b.wav"), 4500 * 2352);
    dir.file("d.bin", "");
    fs::resize_file(dir.path("d.bin"), 4500 * 2352);
    dir.file("s.toc", c.toc);
    const bool refused = *c.finding != '\0';
    const auto shown = e2e::show_toc("s.toc", dir.path());
    EXPECT_EQ(shown.status != 0, refused) << what << shown.err;
    const auto check = e2e::run({SHEETFLIP, "-c", "-f", "s.toc"}, e2e::in_dir(dir.path()));
    if (refused) {
      EXPECT_NE(check.out.find(std::string("s.toc:") + c.finding + "\n"), std::string::npos) << what << check.out;
      EXPECT_EQ(check.status, 1) << what;
    } else {
      // The reader's rules; a rule over the disc may be stricter (an
      // audio track of DATAFILE is a data-layout error).
      for (const char* rule : {": error: syntax:", ": error: track-mode:", ": error: time-range:"}) {
        EXPECT_EQ(check.out.find(rule), std::string::npos) << what << check.out;
      }
    }
  }
}

/// The first samples cdrdao's show-data reads of a TOC file, as
/// "left right" lines.
std::string first_samples(const std::string& toc, const std::string& dir) {
  // --force: a short track is only a warning's matter here.
  const auto r = e2e::run({"/usr/bin/timeout", "10", "cdrdao", "show-data", "--force", toc}, e2e::in_dir(dir));
  std::string samples;
  const std::regex sample(R"(^\s*\d+:\s+(-?\d+)\s+(-?\d+))");
  std::istringstream lines(r.out + r.err);
  int n = 0;
  for (std::string line; std::getline(lines, line) && n < 3;) {
    std::smatch m;
    if (std::regex_search(line, m, sample)) {
      samples += std::string(m[1]) + " " + std::string(m[2]) + "\n";
      ++n;
    }
  }
  return samples;
}

// Raw audio in either byte order, and a backslash in a file's name: what
// cdrdao reads from our TOC file is the audio the CUE sheet means.
TEST(Cdrdao, ShowDataReadsOurTocFilesInTheSheetsByteOrder) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  e2e::TempDir dir;
  // Samples 1, 2, 3 left and -1, -2, -3 right, for four seconds.
  std::string little, big;
  for (int i = 0; i < 4 * 44100; ++i) {
    for (const int v : {(i % 30000) + 1, -((i % 30000) + 1)}) {
      const auto u = static_cast<std::uint16_t>(v);
      little += static_cast<char>(u & 0xFF), little += static_cast<char>(u >> 8);
      big += static_cast<char>(u >> 8), big += static_cast<char>(u & 0xFF);
    }
  }
  dir.file("le.bin", little);
  dir.file("be.bin", big);
  dir.file("back\\slash.bin", big);
  const struct {
    const char* file;
    const char* type;
  } cases[] = {{"le.bin", "BINARY"}, {"be.bin", "MOTOROLA"}, {"back\\slash.bin", "MOTOROLA"}};
  for (const auto& c : cases) {
    dir.file("s.cue", std::string("FILE \"") + c.file + "\" " + c.type + "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    const auto flip = e2e::run({SHEETFLIP, "-f", "s.cue", "-f", "s.toc"}, e2e::in_dir(dir.path()));
    ASSERT_EQ(flip.status, 0) << flip.err;
    EXPECT_EQ(first_samples("s.toc", dir.path()), "1 -1\n2 -2\n3 -3\n") << c.file << "\n" << e2e::slurp(dir.path("s.toc"));
  }
}

// A TOC file has no type word for its audio: cdrdao takes a file named
// .wav for WAVE and any other for raw samples. A CUE sheet's WAVE audio in
// a file of another name, or raw samples in a .wav file, is a loss: -s
// refuses it, and without -s cdrdao shows what the TOC file we write
// reads as (the WAVE header as samples, or no WAVE file at all).
TEST(Cdrdao, TocFilesSayTheirAudioByTheNameAlone) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const struct {
    const char* file;
    const char* type;
    bool wave;  // the file holds a WAVE header
    const char* loss;  // "" for none
  } cases[] = {
      {"audio.bin", "WAVE", true, "audio.bin holds WAVE audio, which a TOC file reads as raw samples in a file not named .wav"},
      {"A", "WAVE", true, "A holds WAVE audio, which a TOC file reads as raw samples in a file not named .wav"},
      {"data.wav", "BINARY", false, "data.wav holds raw samples, which a TOC file reads as WAVE audio in a file named .wav"},
      {"data.WAV", "MOTOROLA", false, "data.WAV holds raw samples, which a TOC file reads as WAVE audio in a file named .wav"},
      {"audio.wav", "WAVE", true, ""},
      {"audio.bin", "BINARY", false, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    e2e::TempDir dir;
    const std::string what = std::string(c.file) + " " + c.type + " (" + std::to_string(++n) + ")";
    if (c.wave) {
      test_support::write_wave(dir.path(c.file), 4500 * 2352);
    } else {
      dir.file(c.file, std::string(4500 * 2352, '\0'));
    }
    dir.file("s.cue", std::string("FILE \"") + c.file + "\" " + c.type + "\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
    const auto strict = e2e::run({SHEETFLIP, "-s", "-f", "s.cue", "-f", "s.toc"}, e2e::in_dir(dir.path()));
    const bool lossy = *c.loss != '\0';
    EXPECT_EQ(strict.err, lossy ? std::string("error: ") + c.loss + "\n" : "") << what;
    EXPECT_EQ(strict.status, lossy ? 1 : 0) << what;
    EXPECT_EQ(fs::exists(dir.path("s.toc")), !lossy) << what;
    const auto flip = e2e::run({SHEETFLIP, "-f", "s.cue", "-f", "s.toc"}, e2e::in_dir(dir.path()));
    EXPECT_EQ(flip.err, lossy ? std::string("warning: ") + c.loss + "\n" : "") << what;
    ASSERT_EQ(flip.status, 0) << what;
    // The audio is silence: cdrdao reads it as such only where the TOC
    // file says what the file holds.
    const auto shown = e2e::show_toc("s.toc", dir.path());
    const bool silence = shown.status == 0 && first_samples("s.toc", dir.path()) == "0 0\n0 0\n0 0\n";
    EXPECT_EQ(silence, !lossy) << what << "\n" << shown.err << e2e::slurp(dir.path("s.toc"));
  }
}

// Index points out of order, which sheetflip -c finds: the TOC file we
// write of them is one cdrdao refuses, or another disc. The conversion
// says each in the words of -c, and -s refuses it.
TEST(Cdrdao, PointsOutOfOrderAreALossOfATocConversion) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const std::string head = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
  const struct {
    const char* body;  // after track 1's lines
    const char* fault;  // what -c says
    bool refused;  // cdrdao refuses the TOC file written without -s
  } cases[] = {
      {"TRACK 02 AUDIO\nINDEX 01 01:00:00\nINDEX 02 00:50:00\n", "track 2: index 2 at 00:50:00 does not come after 01:00:00",
       false},
      {"TRACK 02 AUDIO\nINDEX 01 01:00:00\nINDEX 02 01:00:00\n", "track 2: index 2 at 01:00:00 does not come after 01:00:00",
       true},
      {"TRACK 02 AUDIO\nINDEX 00 01:00:00\nINDEX 01 01:00:00\n", "track 2: index 1 at 01:00:00 does not come after 01:00:00",
       false},
      {"TRACK 02 AUDIO\nINDEX 00 01:00:00\nINDEX 01 00:50:00\n", "track 2: index 1 at 00:50:00 does not come after 01:00:00",
       true},
      {"INDEX 02 01:00:00\nTRACK 02 AUDIO\nINDEX 01 00:50:00\n", "track 2 begins at 00:50:00, not after track 1 (01:00:00)",
       true},
      {"TRACK 02 AUDIO\nINDEX 01 01:00:00\nINDEX 03 01:10:00\nINDEX 02 01:20:00\n", "track 2: index 2 comes after index 3",
       false},
      {"TRACK 02 AUDIO\nINDEX 01 01:00:00\nINDEX 02 03:00:00\nTRACK 03 AUDIO\nINDEX 01 02:00:00\n",
       "track 3 begins at 02:00:00, not after track 2 (03:00:00)", true},
  };
  for (const auto& c : cases) {
    e2e::TempDir dir;
    test_support::write_wave(dir.path("a.wav"), 600 * 75 * 2352);
    dir.file("s.cue", head + c.body);
    const auto check = e2e::run({SHEETFLIP, "-c", "-f", "s.cue"}, e2e::in_dir(dir.path()));
    EXPECT_NE(check.out.find(std::string("error: index-order: ") + c.fault + "\n"), std::string::npos) << check.out;
    const auto strict = e2e::run({SHEETFLIP, "-s", "-f", "s.cue", "-f", "s.toc"}, e2e::in_dir(dir.path()));
    EXPECT_NE(strict.err.find(std::string("error: ") + c.fault + "\n"), std::string::npos) << c.fault << "\n" << strict.err;
    EXPECT_EQ(strict.status, 1) << c.fault;
    EXPECT_FALSE(fs::exists(dir.path("s.toc"))) << c.fault;
    const auto flip = e2e::run({SHEETFLIP, "-f", "s.cue", "-f", "s.toc"}, e2e::in_dir(dir.path()));
    EXPECT_NE(flip.err.find(std::string("warning: ") + c.fault + "\n"), std::string::npos) << c.fault << "\n" << flip.err;
    ASSERT_EQ(flip.status, 0) << c.fault;
    const auto shown = e2e::show_toc("s.toc", dir.path());
    EXPECT_EQ(shown.status != 0, c.refused) << c.fault << "\n" << shown.err << e2e::slurp(dir.path("s.toc"));
  }
  // In order, the same points are no loss, and cdrdao takes them.
  e2e::TempDir dir;
  test_support::write_wave(dir.path("a.wav"), 600 * 75 * 2352);
  dir.file("s.cue", head + "TRACK 02 AUDIO\nINDEX 00 00:50:00\nINDEX 01 01:00:00\nINDEX 02 01:20:00\n");
  const auto strict = e2e::run({SHEETFLIP, "-s", "-f", "s.cue", "-f", "s.toc"}, e2e::in_dir(dir.path()));
  EXPECT_EQ(strict.err, "");
  EXPECT_EQ(strict.status, 0);
  EXPECT_EQ(e2e::show_toc("s.toc", dir.path()).status, 0);
}

/// The index numbers show-toc gives track 2 of its report: 0 for a
/// pregap, 1 at START, then those of its INDEX lines.
std::string second_track_numbers(const std::string& report) {
  const auto from = report.find("TRACK  2 ");
  if (from == std::string::npos) return "none";
  const auto to = report.find("TRACK  3 ", from);
  std::istringstream lines(report.substr(from, to == std::string::npos ? std::string::npos : to - from));
  std::string numbers;
  const std::regex index(R"(^\s*INDEX\s+(\d+)\s)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.find("PREGAP") != std::string::npos) numbers += "0 ";
    if (line.find("START") != std::string::npos) numbers += "1 ";
    if (std::regex_search(line, m, index)) numbers += std::string(m[1]) + " ";
  }
  return numbers;
}

// A TOC file numbers a track's points itself: 0 for the pregap, 1 at
// START, then 2, 3, ... in order. A CUE sheet's other numbers (INDEX 02 or
// 00 where the track has no 01, numbers that skip) are a loss of a TOC
// conversion, which -s refuses; cdrdao shows the numbers written.
TEST(Cdrdao, IndexNumbersATocFileCannotHoldAreALoss) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const std::string head = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n";
  const std::string why = ", as a TOC file numbers its points in order from 1 at START";
  const struct {
    const char* points;  // track 2's INDEX lines
    const char* numbers;  // as cdrdao reads them from the TOC file written
    const char* loss;  // "" for none
  } cases[] = {
      {"INDEX 02 01:00:00\n", "1 ", "index 2 is written as index 1"},
      {"INDEX 00 01:00:00\n", "1 ", "index 0 is written as index 1"},
      {"INDEX 01 01:00:00\nINDEX 03 01:10:00\n", "1 2 ", "index 3 is written as index 2"},
      {"INDEX 00 00:58:00\nINDEX 02 01:00:00\n", "1 2 ", "index 0 is written as index 1"},
      {"INDEX 00 00:58:00\nINDEX 01 01:00:00\nINDEX 02 01:10:00\nINDEX 03 01:20:00\n", "0 1 2 3 ", ""},
      {"INDEX 01 01:00:00\nINDEX 02 01:10:00\n", "1 2 ", ""},
  };
  for (const auto& c : cases) {
    e2e::TempDir dir;
    test_support::write_wave(dir.path("a.wav"), 600 * 75 * 2352);
    dir.file("s.cue", head + c.points);
    const bool lossy = *c.loss != '\0';
    const std::string loss = "track 2: " + std::string(c.loss) + why + "\n";
    const auto strict = e2e::run({SHEETFLIP, "-s", "-f", "s.cue", "-f", "s.toc"}, e2e::in_dir(dir.path()));
    EXPECT_EQ(strict.err, lossy ? "error: " + loss : "") << c.points;
    EXPECT_EQ(strict.status, lossy ? 1 : 0) << c.points;
    const auto flip = e2e::run({SHEETFLIP, "-f", "s.cue", "-f", "s.toc"}, e2e::in_dir(dir.path()));
    EXPECT_EQ(flip.err, lossy ? "warning: " + loss : "") << c.points;
    ASSERT_EQ(flip.status, 0) << c.points;
    const auto shown = e2e::show_toc("s.toc", dir.path());
    ASSERT_EQ(shown.status, 0) << c.points << shown.err;
    EXPECT_EQ(second_track_numbers(shown.layout), c.numbers) << c.points << "\n" << shown.layout;
    // The numbers of the sheet, which cdrdao reads back where nothing is lost.
    std::string written;
    std::istringstream lines(c.points);
    for (std::string line; std::getline(lines, line);) written += std::to_string(std::stoi(line.substr(6, 2))) + " ";
    EXPECT_EQ(written == c.numbers, !lossy) << c.points;
  }
}

// A TOC track may end its data before its file ends; a CUE track runs to
// the next track or the file's end. sheetflip measures the file: where it
// ends where the track does, the CUE sheet is the same disc to cdrdao;
// where it is longer, or not there, the length is a loss, which -s
// refuses, and cdrdao lays out another disc.
TEST(Cdrdao, ATocTracksLengthIsALossWhereItsFileDoesNotEndThere) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const std::string ends = " of it, which a CUE sheet cannot say: it runs to the end of the file";
  const struct {
    const char* body;  // after CD_DA or CD_ROM
    const char* file;
    long frames;  // the file's length; 0 for no file
    int block;  // bytes of a frame of raw data; 0 for a WAVE file
    std::string loss;  // "" for none
  } cases[] = {
      {"TRACK AUDIO\nFILE \"data.wav\" 0 01:00:00\n", "data.wav", 4500, 0, ""},
      {"TRACK AUDIO\nFILE \"data.wav\" 0 01:00:00\n", "data.wav", 6750, 0,
       "track 1: the data of data.wav ends at 01:00:00" + ends + ", at 01:30:00"},
      {"TRACK AUDIO\nFILE \"data.wav\" 0 01:00:00\n", "data.wav", 0, 0,
       "track 1: the data of data.wav ends at 01:00:00" + ends + ", whose length is not known"},
      {"TRACK AUDIO\nFILE \"data.wav\" 0 02:00:00\nTRACK AUDIO\nFILE \"data.wav\" 02:00:00 01:00:00\n", "data.wav", 13500,
       0, ""},
      {"TRACK AUDIO\nFILE \"data.wav\" 0 02:00:00\nTRACK AUDIO\nFILE \"data.wav\" 02:00:00 01:00:00\n", "data.wav",
       18000, 0, "track 2: the data of data.wav ends at 03:00:00" + ends + ", at 04:00:00"},
      {"TRACK AUDIO\nFILE \"data.wav\" 0 01:00:00\nTRACK AUDIO\nFILE \"data.wav\" 01:30:00 01:00:00\n", "data.wav",
       11250, 0, "track 1: the data of data.wav ends at 01:00:00 of it, which a CUE sheet cannot say: it runs on to track 2"},
      {"TRACK MODE1\nDATAFILE \"data_1\" 27:30:00\n", "data_1", 123750, 2048, ""},
      {"TRACK MODE1\nDATAFILE \"data_1\" 27:30:00\n", "data_1", 126000, 2048,
       "track 1: the data of data_1 ends at 27:30:00" + ends + ", at 28:00:00"},
      {"TRACK MODE1\nDATAFILE \"data_1\" 27:30:00\n", "data_1", 0, 2048,
       "track 1: the data of data_1 ends at 27:30:00" + ends + ", whose length is not known"},
  };
  for (const auto& c : cases) {
    e2e::TempDir dir;
    const std::string what = std::string(c.body) + " in " + std::to_string(c.frames) + " frames";
    if (c.frames > 0 && c.block == 0) test_support::write_wave(dir.path(c.file), static_cast<std::uint32_t>(c.frames * 2352));
    if (c.frames > 0 && c.block > 0) {
      dir.file(c.file, "");
      fs::resize_file(dir.path(c.file), static_cast<std::uintmax_t>(c.frames) * c.block);
    }
    dir.file("s.toc", std::string(c.block == 0 ? "CD_DA\n" : "CD_ROM\n") + c.body);
    const bool lossy = !c.loss.empty();
    const auto strict = e2e::run({SHEETFLIP, "-s", "-f", "s.toc", "-f", "s.cue"}, e2e::in_dir(dir.path()));
    EXPECT_EQ(strict.err, lossy ? "error: " + c.loss + "\n" : "") << what;
    EXPECT_EQ(strict.status, lossy ? 1 : 0) << what;
    EXPECT_EQ(fs::exists(dir.path("s.cue")), !lossy) << what;
    const auto flip = e2e::run({SHEETFLIP, "-f", "s.toc", "-f", "s.cue"}, e2e::in_dir(dir.path()));
    EXPECT_EQ(flip.err, lossy ? "warning: " + c.loss + "\n" : "") << what;
    ASSERT_EQ(flip.status, 0) << what;
    if (c.frames == 0) continue;  // cdrdao lays out no disc of a file that is not there
    const auto source = e2e::show_toc("s.toc", dir.path());
    const auto written = e2e::show_toc("s.cue", dir.path());
    ASSERT_EQ(source.status, 0) << what << source.err;
    ASSERT_EQ(written.status, 0) << what << written.err << e2e::slurp(dir.path("s.cue"));
    EXPECT_EQ(layouts(written.layout) == layouts(source.layout), !lossy) << what << "\n" << written.layout;
  }
}

// Tracks of several pieces, silence before the first file, and lines
// cdrdao refuses: what we write must read in cdrdao as the source does,
// or, where it refuses the source, as we read it.
TEST(Cdrdao, ShowTocTakesOurTocFilesOfPieces) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const struct {
    const char* what;
    const char* body;  // after CD_DA
    bool refused;      // cdrdao refuses the source
  } cases[] = {
      {"two files", "TRACK AUDIO\nFILE \"a.wav\" 0 1:00:00\nAUDIOFILE \"b.wav\" 0 2:00:00\nINDEX 1:30:00\n", false},
      {"silence before the file, no START", "TRACK AUDIO\nFILE \"a.wav\" 0 1:00:00\nTRACK AUDIO\nSILENCE 0:02:00\n"
       "FILE \"a.wav\" 1:00:00 0:30:00\n", false},
      {"the format's composed track", "TRACK AUDIO\nFILE \"a.wav\" 0 0:10:00\nSTART\nFILE \"b.wav\" 1:0:0 1:0:0\n"
       "SILENCE 0:2:0\nFILE \"b.wav\" 2:0:0\nINDEX 2:0:0\nINDEX 2:30:0\n", false},
      {"PREGAP after the data", "TRACK AUDIO\nFILE \"a.wav\" 0 0:10:00\nPREGAP 0:02:00\nTRACK AUDIO\n"
       "FILE \"a.wav\" 0:10:00 0:10:00\n", true},
      {"a length that cannot be read", "TRACK AUDIO\nFILE \"a.wav\" 0 0:10:00\nTRACK AUDIO\nFILE \"b.wav\" 0 1:2\n", true},
  };
  e2e::TempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    const std::string work = dir.path() + "/" + std::to_string(++n);
    fs::create_directories(work);
    std::ofstream(work + "/in.toc") << "CD_DA\n" << c.body;
    const sheet::Disc disc = e2e::read_disc(work + "/in.toc");
    const auto lengths = e2e::file_lengths(disc);
    ASSERT_TRUE(e2e::make_files(disc, work, lengths)) << c.what;
    const auto source = e2e::show_toc("in.toc", work);
    EXPECT_EQ(source.status != 0, c.refused) << c.what << "\n" << source.err;
    const auto flip = e2e::run({SHEETFLIP, "-f", "in.toc", "-f", "out.toc"}, e2e::in_dir(work));
    EXPECT_EQ(flip.status, 0) << c.what << "\n" << flip.err;
    const auto written = e2e::show_toc("out.toc", work);
    EXPECT_EQ(written.status, 0) << c.what << "\n" << written.err << e2e::slurp(work + "/out.toc");
    if (c.refused) {
      EXPECT_EQ(layouts(written.layout), ours(disc, lengths)) << c.what;
    } else {
      EXPECT_EQ(written.layout, source.layout) << c.what << "\n" << e2e::slurp(work + "/out.toc");
      EXPECT_EQ(ours(disc, lengths), layouts(source.layout)) << c.what;
    }
  }
}

// sheetflip --layout: a set of a file per track with its gaps appended
// (the hidden track a file of its own) becomes the TOC file of one image
// that cdrdao lays out as it lays out the image's own sheet; the image's
// sheet becomes the TOC file of such a set, laid out the same; a file
// whose length is not known is named, and nothing is written. The files
// are sparse WAVE files of exact lengths, all cdrdao reads of them.
TEST(Cdrdao, LayoutRewritesASetForTheImageAndBack) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  e2e::TempDir dir;
  dir.file("disc.cue",
           "TITLE \"Album\"\nFILE \"disc.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 00 00:00:00\nINDEX 01 00:02:00\n"
           "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 00 00:10:00\nINDEX 01 00:11:00\nTRACK 03 AUDIO\nTITLE \"Three\"\n"
           "INDEX 01 00:20:00\n");
  dir.file("set.cue",
           "TITLE \"Album\"\nFILE \"01 - One (hidden track).wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 00 00:00:00\n"
           "FILE \"01 - One.wav\" WAVE\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 00 00:08:00\n"
           "FILE \"02 - Two.wav\" WAVE\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nTITLE \"Three\"\n"
           "FILE \"03 - Three.wav\" WAVE\nINDEX 01 00:00:00\n");
  const std::pair<const char*, long> files[] = {
      {"disc.wav", 2250}, {"joined.wav", 2250}, {"01 - One (hidden track).wav", 150},
      {"01 - One.wav", 675}, {"02 - Two.wav", 675}, {"03 - Three.wav", 750},
  };
  for (const auto& [name, frames] : files) test_support::write_wave(dir.path(name), static_cast<std::uint32_t>(frames * 2352));
  ASSERT_EQ(e2e::run({SHEETFLIP, "-f", "disc.cue", "-f", "disc.toc"}, e2e::in_dir(dir.path())).status, 0);
  const auto image = e2e::show_toc("disc.toc", dir.path());
  ASSERT_EQ(image.status, 0) << image.err;
  ASSERT_EQ(layouts(image.layout).size(), 3u) << image.layout;
  struct Case {
    const char* layout;
    const char* from;
    const char* to;
    const char* file;  // a file the sheet made names
  } cases[] = {
      {"single", "set.cue", "joined.toc", "\"joined.wav\""},
      {"appended", "disc.cue", "back.toc", "\"01 - One (hidden track).wav\""},
      {"appended", "set.cue", "again.toc", "\"02 - Two.wav\""},
  };
  for (const auto& c : cases) {
    const auto flip = e2e::run({SHEETFLIP, "--layout", c.layout, "-f", c.from, "-f", c.to}, e2e::in_dir(dir.path()));
    ASSERT_EQ(flip.status, 0) << c.layout << " " << c.from << ": " << flip.err;
    EXPECT_NE(e2e::slurp(dir.path(c.to)).find(c.file), std::string::npos) << e2e::slurp(dir.path(c.to));
    const auto made = e2e::show_toc(c.to, dir.path());
    ASSERT_EQ(made.status, 0) << c.to << ": " << made.err << e2e::slurp(dir.path(c.to));
    EXPECT_EQ(layouts(made.layout), layouts(image.layout)) << c.to << "\n" << e2e::slurp(dir.path(c.to));
  }
  fs::remove(dir.path("02 - Two.wav"));
  const auto missing = e2e::run({SHEETFLIP, "--layout", "single", "-f", "set.cue", "-f", "none.toc"}, e2e::in_dir(dir.path()));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("02 - Two.wav"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(dir.path("none.toc")));
}

// What cdrdao refuses is never written: a catalog or an ISRC of another
// form is left out, and a field of the disc alone that a track holds goes
// to the disc where the disc has none, else is left out, each of these a
// loss that -s refuses (the sheet read back has the field of the disc);
// where nothing is lost, -s converts.
TEST(Cdrdao, ShowTocTakesTheCodesAndCdTextWeWrite) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const std::string track = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\n";
  const struct {
    const char* what;
    std::string sheet;  // a sheet's text, or the path of one of the corpus
    const char* lost;  // what -s says, "" for nothing
  } cases[] = {
      {"a short catalog", "CATALOG 123456789012\n" + track + "INDEX 01 00:00:00\n",
       "error: CATALOG \"123456789012\" is not 13 digits; it is not written\n"},
      {"a catalog with a letter", "CATALOG 123456789012z\n" + track + "INDEX 01 00:00:00\n",
       "error: CATALOG \"123456789012z\" is not 13 digits; it is not written\n"},
      {"a short ISRC", track + "ISRC USABC123456\nINDEX 01 00:00:00\n",
       "error: track 1: ISRC \"USABC123456\" is not of the form CCOOOYYSSSSS; it is not written\n"},
      {"an ISRC in lower case", track + "ISRC usabc1234567\nINDEX 01 00:00:00\n",
       "error: track 1: ISRC \"usabc1234567\" is not of the form CCOOOYYSSSSS; it is not written\n"},
      {"an ISRC with dashes", track + "ISRC US-ABC-12-34567\nINDEX 01 00:00:00\n",
       "error: track 1: ISRC \"US-ABC-12-34567\" is not of the form CCOOOYYSSSSS; it is not written\n"},
      {"a track's GENRE", track + "REM GENRE Ambient\nINDEX 01 00:00:00\n",
       "error: track 1: GENRE is a field of the disc alone; it is written as the disc's\n"},
      {"a track's SIZE_INFO", track + "REM SIZE_INFO x\nINDEX 01 00:00:00\n",
       "error: track 1: SIZE_INFO is a field of the disc alone; it is written as the disc's\n"},
      {"TOC_INFO of the disc and of a track", "REM TOC_INFO x\n" + track + "REM TOC_INFO2 y\nINDEX 01 00:00:00\n",
       "error: track 1: TOC_INFO2 is a field of the disc alone; it is written as the disc's\n"},
      {"a track's GENRE where the disc has another", "REM GENRE Rock\n" + track + "REM GENRE Ambient\nINDEX 01 00:00:00\n",
       "error: track 1: GENRE is a field of the disc alone, which has another; it is not written\n"},
      {"valid codes", "CATALOG 0652637280326\n" + track + "ISRC USABC1234567\nINDEX 01 00:00:00\n", ""},
      {"fooyin's trailing metadata", CORPUS "/fooyin__fooyin/tests__data__playlists__multifiletrailingmetadata.cue",
       "error: track 4: GENRE is a field of the disc alone; it is written as the disc's\n"
       "error: multifile-side-b.flac is FLAC audio, which must be decoded before burning\n"},
      {"flac's catalog", CORPUS "/xiph__flac/test__cuesheets__bad.003.CATALOG_not_13_digits.cue",
       "error: CATALOG \"123456789012z\" is not 13 digits; it is not written\n"},
      {"flac's ISRC", CORPUS "/xiph__flac/test__cuesheets__bad.114.ISRC_invalid_number.cue",
       "error: track 1: ISRC \"ABCD0123456Z\" is not of the form CCOOOYYSSSSS; it is not written\n"},
  };
  e2e::TempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    const std::string work = dir.path() + "/" + std::to_string(++n);
    fs::create_directories(work);
    if (c.sheet.starts_with("/")) {
      fs::copy_file(c.sheet, work + "/in.cue");
    } else {
      std::ofstream(work + "/in.cue") << c.sheet;
    }
    const sheet::Disc disc = e2e::read_disc(work + "/in.cue");
    ASSERT_TRUE(e2e::make_files(disc, work, e2e::file_lengths(disc))) << c.what;
    const auto flip = e2e::run({SHEETFLIP, "-f", "in.cue", "-f", "out.toc"}, e2e::in_dir(work));
    EXPECT_EQ(flip.status, 0) << c.what << "\n" << flip.err;
    const auto written = e2e::show_toc("out.toc", work);
    EXPECT_EQ(written.status, 0) << c.what << "\n" << written.err << e2e::slurp(work + "/out.toc");
    EXPECT_EQ(written.err.find("ERROR"), std::string::npos) << c.what << "\n" << written.err;
    const auto strict = e2e::run({SHEETFLIP, "-s", "-f", "in.cue", "-f", "strict.toc"}, e2e::in_dir(work));
    EXPECT_EQ(strict.status, *c.lost ? 1 : 0) << c.what << "\n" << strict.err;
    EXPECT_EQ(strict.err, c.lost) << c.what;
  }
}

// A CD-TEXT field longer than a line of a TOC file holds is cut after a
// whole character, and said: the TOC file reads back, in cdrdao and in
// our reader, with the field as written, on every round trip the same.
TEST(Cdrdao, ALongCdTextFieldIsCutOnceAndSaid) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  std::string e1500;
  for (int i = 0; i < 1500; ++i) e1500 += "\xc3\xa9";
  const struct {
    const char* what;
    std::string title;
    const char* loss;  // "" for none
  } cases[] = {
      {"1,500 accented letters", e1500, "TITLE is longer than a line of the format holds; it is cut to 2042 of its 3000 bytes"},
      {"4,000 letters", std::string(4000, 'a'), ""},
      {"a title a line holds", e1500.substr(0, 2 * 1021), ""},
  };
  e2e::TempDir dir;
  int n = 0;
  for (const auto& c : cases) {
    const std::string work = dir.path() + "/" + std::to_string(++n);
    fs::create_directories(work);
    std::ofstream(work + "/in.cue") << "TITLE \"" << c.title << "\"\nFILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    test_support::write_wave(work + "/a.wav", 2352 * 4500);
    const auto toc = e2e::run({SHEETFLIP, "-f", "in.cue", "-f", "a.toc"}, e2e::in_dir(work));
    EXPECT_EQ(toc.status, 0) << c.what;
    EXPECT_EQ(toc.err, *c.loss ? "warning: " + std::string(c.loss) + "\n" : "") << c.what;
    const auto strict = e2e::run({SHEETFLIP, "-s", "-f", "in.cue", "-f", "s.toc"}, e2e::in_dir(work));
    EXPECT_EQ(strict.status, *c.loss ? 1 : 0) << c.what;
    const auto judged = e2e::show_toc("a.toc", work);
    EXPECT_EQ(judged.status, 0) << c.what << "\n" << judged.err;
    // Round and round: each trip keeps what the first wrote.
    const auto cue = e2e::run({SHEETFLIP, "-s", "-f", "a.toc", "-f", "b.cue"}, e2e::in_dir(work));
    EXPECT_EQ(cue.status, 0) << c.what << "\n" << cue.err;
    const auto again = e2e::run({SHEETFLIP, "-s", "-f", "b.cue", "-f", "c.toc"}, e2e::in_dir(work));
    EXPECT_EQ(again.status, 0) << c.what << "\n" << again.err;
    EXPECT_EQ(e2e::slurp(work + "/c.toc"), e2e::slurp(work + "/a.toc")) << c.what;
    const sheet::Disc back = e2e::read_disc(work + "/b.cue");
    ASSERT_TRUE(back.cdtext) << c.what;
    const std::string* title = sheet::cdtext_get("TITLE", &*back.cdtext);
    ASSERT_NE(title, nullptr) << c.what;
    EXPECT_EQ(*title, *c.loss ? c.title.substr(0, 2042) : c.title) << c.what;
  }
}

/// The lines `sheetflip -t discid` prints of a disc whose tracks lie as
/// cdrdao lays them out: libdiscid's MusicBrainz and freedb IDs, the
/// AccurateRip IDs, libdiscid's lookup URL.
std::string ids_of_layout(const std::vector<Layout>& tracks) {
  const int n = static_cast<int>(tracks.size());
  int offsets[100] = {static_cast<int>(tracks.back().end + 150)};
  for (int i = 0; i < n; ++i) offsets[i + 1] = static_cast<int>(tracks[i].start + 150);
  DiscId* d = discid_new();
  if (!discid_put(d, 1, n, offsets)) {
    discid_free(d);
    return "libdiscid refuses the layout";
  }
  std::uint32_t id1 = 0, id2 = 0;
  for (int i = 0; i < n; ++i) {
    const auto start = static_cast<std::uint32_t>(tracks[i].start);
    id1 += start;
    id2 += (start == 0 ? 1 : start) * static_cast<std::uint32_t>(i + 1);
  }
  const auto end = static_cast<std::uint32_t>(tracks.back().end);
  id1 += end;
  id2 += end * static_cast<std::uint32_t>(n + 1);
  char ar[48];
  std::snprintf(ar, sizeof ar, "%03d-%08" PRIx32 "-%08" PRIx32 "-%s", n, id1, id2, discid_get_freedb_id(d));
  const std::string text = std::string(discid_get_id(d)) + "\n" + discid_get_freedb_id(d) + "\n" + ar + "\n" +
                           discid_get_submission_url(d) + "\n";
  discid_free(d);
  return text;
}

// Silence that lies in no file (PREGAP, POSTGAP, a TOC file's SILENCE) is
// on the disc: the disc IDs count it where cdrdao lays the disc out, from
// the TOC file we write of the sheet, and the REM DISCID of that layout is
// the sheet's own. A rip with the gaps left out is the disc its rip with
// the gaps appended is.
TEST(Cdrdao, DiscIdsAreThoseOfTheDiscAsCdrdaoLaysItOut) {
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const struct {
    const char* what;
    const char* sheet;  ///< s.cue, or s.toc where it begins with CD_DA
    std::vector<std::pair<const char*, long>> files;  ///< names and lengths in frames
    const char* toc;  ///< the URL's toc= where known; "" for the judge alone
  } cases[] = {
      {"gaps left out",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE \"2.wav\" WAVE\nTRACK 02 AUDIO\nPREGAP 00:02:00\n"
       "INDEX 01 00:00:00\nFILE \"3.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\nFILE \"4.wav\" WAVE\nTRACK 04 AUDIO\n"
       "PREGAP 00:03:00\nINDEX 01 00:00:00\n",
       {{"1.wav", 2850}, {"2.wav", 4500}, {"3.wav", 4312}, {"4.wav", 4463}},
       "1+4+16650+150+3150+7650+12187"},
      {"gaps appended",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 00 00:38:00\nFILE \"2.wav\" WAVE\n"
       "INDEX 01 00:00:00\nFILE \"3.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\nTRACK 04 AUDIO\nINDEX 00 00:57:37\n"
       "FILE \"4.wav\" WAVE\nINDEX 01 00:00:00\n",
       {{"1.wav", 3000}, {"2.wav", 4500}, {"3.wav", 4537}, {"4.wav", 4463}},
       "1+4+16650+150+3150+7650+12187"},
      {"a pregap before track 1, postgaps",
       "FILE \"1.wav\" WAVE\nTRACK 01 AUDIO\nPREGAP 00:01:00\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:20:00\n"
       "POSTGAP 00:01:00\nFILE \"2.wav\" WAVE\nTRACK 03 AUDIO\nINDEX 01 00:00:00\nPOSTGAP 00:00:10\n",
       {{"1.wav", 2850}, {"2.wav", 4500}}, ""},
      {"one file, a pregap and a gap in it",
       "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nPREGAP 00:02:00\nINDEX 01 01:00:00\n"
       "TRACK 03 AUDIO\nINDEX 00 02:00:00\nINDEX 01 02:02:00\nPOSTGAP 00:04:00\n",
       {{"a.wav", 13500}}, ""},
      {"a TOC file's silence",
       "CD_DA\nTRACK AUDIO\nFILE \"a.wav\" 0 01:00:00\nTRACK AUDIO\nPREGAP 00:02:00\nFILE \"a.wav\" 01:00:00 01:00:00\n"
       "SILENCE 00:01:00\nTRACK AUDIO\nSILENCE 00:00:30\nFILE \"a.wav\" 02:00:00\n",
       {{"a.wav", 13500}}, ""},
  };
  e2e::TempDir dir;
  int n = 0;
  std::string appended_ids;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string work = dir.path() + "/" + std::to_string(++n);
    fs::create_directories(work);
    const bool toc = std::string(c.sheet).rfind("CD_DA", 0) == 0;
    const std::string sheet = toc ? "s.toc" : "s.cue";
    std::ofstream(work + "/" + sheet) << c.sheet;
    for (const auto& [name, frames] : c.files) {
      test_support::write_wave(work + "/" + name, static_cast<std::uint32_t>(frames * 2352));
    }
    const auto flip = e2e::run({SHEETFLIP, "-f", sheet, "-f", "judge.toc"}, e2e::in_dir(work));
    ASSERT_EQ(flip.status, 0) << flip.err;
    const auto report = e2e::show_toc("judge.toc", work);
    ASSERT_EQ(report.status, 0) << report.err;
    const auto tracks = layouts(report.layout);
    ASSERT_FALSE(tracks.empty()) << report.layout;
    const auto ids = e2e::run({SHEETFLIP, "-f", sheet, "-t", "discid", "-f", "-"}, e2e::in_dir(work));
    EXPECT_EQ(ids.status, 0) << ids.err;
    EXPECT_EQ(ids.out, ids_of_layout(tracks)) << report.layout;
    if (*c.toc != '\0') {
      EXPECT_NE(ids.out.find(std::string("&toc=") + c.toc + "\n"), std::string::npos) << ids.out;
      if (appended_ids.empty()) {
        appended_ids = ids.out;
      } else {
        EXPECT_EQ(ids.out, appended_ids);
      }
    }
    if (toc) continue;
    // The check's discid rule weighs a REM DISCID against the same layout.
    const std::string judged = ids_of_layout(tracks);
    const std::string freedb = judged.substr(judged.find('\n') + 1, 8);
    for (const std::string& rem : {freedb, std::string("0badd15c")}) {
      std::ofstream(work + "/r.cue") << "REM DISCID " << rem << "\n" << c.sheet;
      const auto check = e2e::run({SHEETFLIP, "-c", "--for", "play", "-f", "r.cue"}, e2e::in_dir(work));
      EXPECT_EQ(check.out.find("discid"), rem == freedb ? std::string::npos : check.out.find("discid")) << check.out;
      EXPECT_EQ(check.out.find("r.cue:1: warning: discid: REM DISCID 0badd15c") == 0, rem != freedb) << check.out;
    }
  }
}

}  // namespace
