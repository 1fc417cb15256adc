/*
 * Checks how a name in a sheet leads to a file on disk, and what the disc's file list becomes
 * afterwards. The name tests work on strings alone. The lookup tests put empty files in a
 * temporary directory, which is enough because the lookup asks only whether a regular file is at a
 * path. The last three build a Disc by hand, let the lookup change its files, and the final two of
 * them also follow the file numbers its tracks hold.
 */
#include "sheet/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "temp_dir.hpp"

namespace sheet {
namespace {

// "-" is answered by sheet_directory itself, the rest by directory_of. A bare name gives "." and
// not an empty string, since the lookup joins directory, "/" and name: an empty directory would
// turn "a.wav" into "/a.wav".
TEST(Files, SheetDirectory) {
  EXPECT_EQ(sheet_directory("-"), ".");
  EXPECT_EQ(sheet_directory("a.cue"), ".");
  EXPECT_EQ(sheet_directory("/a.cue"), "/");
  EXPECT_EQ(sheet_directory("rips/x/a.cue"), "rips/x");
}

// The suffix wins over the type word: "album.flac" typed WAVE is FLAC. The type word decides only
// where the suffix is neither "wav" nor in the table of encoded audio, as with "a.bin" or a name
// with no dot. "disc image" with WAVE matches nothing and ends at the default.
TEST(Files, AudioKindBySuffixThenTypeWord) {
  const struct {
    const char* name;
    const char* type;
    // Turns big-endian into little-endian, but only for the type words FILE, AUDIOFILE and
    // DATAFILE. BINARY and MOTOROLA fix the byte order by themselves.
    bool swap;
    AudioCoding coding;
    const char* format;
  } cases[] = {
      {"a.wav", "WAVE", false, AudioCoding::WAVE, ""},
      {"a.WAV", "MP3", false, AudioCoding::WAVE, ""},  // the suffix a disc writer goes by
      {"album.flac", "WAVE", false, AudioCoding::ENCODED, "FLAC"},
      {"album.Ape", "WAVE", false, AudioCoding::ENCODED, "APE"},
      {"a.wv", "WAVE", false, AudioCoding::ENCODED, "WavPack"},
      {"a.m4a", "WAVE", false, AudioCoding::ENCODED, "M4A"},
      {"a.opus", "WAVE", false, AudioCoding::ENCODED, "Opus"},
      {"track", "MP3", false, AudioCoding::ENCODED, "MP3"},
      {"track", "FLAC", false, AudioCoding::ENCODED, "FLAC"},
      {"a.bin", "BINARY", false, AudioCoding::RAW_LITTLE, ""},
      {"a.bin", "MOTOROLA", false, AudioCoding::RAW_BIG, ""},
      {"a.bin", "FILE", false, AudioCoding::RAW_BIG, ""},
      {"a.cdr", "AUDIOFILE", true, AudioCoding::RAW_LITTLE, ""},
      {"disc image", "WAVE", false, AudioCoding::WAVE, ""},
  };
  for (const auto& c : cases) {
    FileEntry f{c.name, c.type, 1};
    f.swap = c.swap;
    const AudioKind kind = audio_kind(f);
    EXPECT_EQ(kind.coding, c.coding) << c.name << " " << c.type;
    EXPECT_EQ(kind.format, c.format) << c.name << " " << c.type;
  }
}

// Either slash ends a directory, and the last of both kinds counts: "mixed/dir\01.ape" gives
// "01.ape". The stem loses only the last suffix, and a dot that begins the name starts no suffix,
// so ".hidden" stays whole.
TEST(Files, NamesAndStems) {
  const struct {
    const char* name;
    const char* base;
    const char* stem;  // of the base
  } cases[] = {
      {"a.wav", "a.wav", "a"},
      {"C:\\Users\\me\\Music\\disc image.wav", "disc image.wav", "disc image"},
      {"rips/x/album.tar.flac", "album.tar.flac", "album.tar"},
      {"mixed/dir\\01.ape", "01.ape", "01"},
      {"\\", "", ""},
      {".hidden", ".hidden", ".hidden"},
      {"no suffix", "no suffix", "no suffix"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sheet_base_name(c.name), c.base) << c.name;
    EXPECT_EQ(name_stem(sheet_base_name(c.name)), c.stem) << c.name;
  }
  // The order is checked as well as the content, because the lookup takes the first suffix that
  // has a file.
  const auto suffixes = audio_suffixes();
  EXPECT_EQ(std::vector<std::string_view>(suffixes.begin(), suffixes.end()),
            (std::vector<std::string_view>{"wav", "flac", "wv", "ape", "aiff", "aif", "ogg", "opus", "mp3", "m4a"}));
}

// A row reaches its step only after the earlier ones fail. "E:\Rips\album.wav" is tried as
// written, as "E:/Rips/album.wav" and as "album.wav"; then the stem "album" is tried with each
// suffix in turn, and "flac" is there.
TEST(Files, LookupByNameSlashesBaseNameThenOtherSuffix) {
  test_support::TempDir dir;
  std::filesystem::create_directories(dir.path("CD1"));
  // Keeps "\etc\hostname" inside the temporary directory: its leading slash is dropped, so it
  // means "etc/hostname" here and not the system's file.
  std::filesystem::create_directories(dir.path("etc"));
  // A directory with the name of an audio file: it exists, but it is not a regular file, so the
  // lookup must pass it over.
  std::filesystem::create_directories(dir.path("folder.wav"));
  std::filesystem::create_directories(dir.path("sub"));
  dir.file("CD1/01 Intro.wav", "");
  dir.file("odd\\name.wav", "");  // a backslash that is part of a name
  dir.file("disc image.wav", "");
  // Also lies one level above "sub", where the rows with ".." would reach it if such parts were
  // followed.
  dir.file("album.flac", "");
  dir.file("album.wv", "");  // after .flac in the fixed order
  dir.file("both.wav", "");
  // With both files there, "both.mp3" goes to the .wav, first in the order, while "both.ape" is
  // found as written before any suffix is tried.
  dir.file("both.ape", "");
  dir.file("track.opus", "");
  dir.file("sub/inner.wav", "");
  const struct {
    const char* directory;  // under dir, "" for dir itself
    const char* name;
    FoundBy by;
    const char* found;  // the name found, "" where none is (the path is then the name's)
  } cases[] = {
      {"", "CD1/01 Intro.wav", FoundBy::NAME, "CD1/01 Intro.wav"},
      {"", "odd\\name.wav", FoundBy::NAME, "odd\\name.wav"},
      {"", "CD1\\01 Intro.wav", FoundBy::SLASHES, "CD1/01 Intro.wav"},
      {"", "\\CD1\\01 Intro.wav", FoundBy::SLASHES, "CD1/01 Intro.wav"},
      {"", "C:\\Users\\me\\Music\\disc image.wav", FoundBy::BASE_NAME, "disc image.wav"},
      {"", "/nowhere/disc image.wav", FoundBy::BASE_NAME, "disc image.wav"},
      {"", "album.wav", FoundBy::OTHER_SUFFIX, "album.flac"},
      {"", "E:\\Rips\\album.wav", FoundBy::OTHER_SUFFIX, "album.flac"},
      {"", "track", FoundBy::OTHER_SUFFIX, "track.opus"},
      {"", "both.mp3", FoundBy::OTHER_SUFFIX, "both.wav"},
      {"", "both.ape", FoundBy::NAME, "both.ape"},
      {"", "CD2\\gone.wav", FoundBy::NONE, ""},
      // Nothing above the sheet's directory, and no directory, is found.
      {"", "\\", FoundBy::NONE, ""},
      {"", "\\tmp", FoundBy::NONE, ""},
      {"", "\\etc\\hostname", FoundBy::NONE, ""},
      {"", "etc\\", FoundBy::NONE, ""},
      {"", "folder.wav", FoundBy::NONE, ""},
      {"sub", "..\\album.flac", FoundBy::NONE, ""},
      {"sub", "..\\sub\\..\\album.flac", FoundBy::NONE, ""},
      {"sub", "..\\sub\\inner.wav", FoundBy::BASE_NAME, "inner.wav"},
  };
  for (const auto& c : cases) {
    const std::string directory = *c.directory == '\0' ? dir.path() : dir.path(c.directory);
    const FoundFile found = sheet_file_find(directory, c.name);
    EXPECT_EQ(found.by, c.by) << c.name;
    if (c.by == FoundBy::NONE) {
      EXPECT_EQ(found.name, c.name);
      // Plain joining is right only while no row without a file begins with '/': the lookup leaves
      // such a name as it is and puts no directory before it.
      EXPECT_EQ(found.path, directory + "/" + c.name) << c.name;
    } else {
      EXPECT_EQ(found.name, c.found) << c.name;
      // The name found counts from the sheet's directory even where the sheet gave an absolute
      // one: "/nowhere/disc image.wav" comes back as "disc image.wav".
      EXPECT_EQ(found.path, directory + "/" + c.found) << c.name;
    }
    EXPECT_EQ(sheet_file_path(directory, c.name), found.path) << c.name;
  }
  // An absolute name found as it is keeps it.
  EXPECT_EQ(sheet_file_find("/nowhere", dir.path("album.flac")).path, dir.path("album.flac"));
  // A name with a leading '/' is looked up without the directory, so one that does not exist does
  // no harm here.
  EXPECT_EQ(sheet_file_find("/nowhere", dir.path("album.flac")).by, FoundBy::NAME);
}

// Of five names, three are found by a fallback and reported in file order. "odd\name.wav" is found
// as written and "gone.wav" not at all, so both keep their names and are not reported.
TEST(Files, TheDiscTakesTheNamesFoundOtherThanByTheirOwn) {
  test_support::TempDir dir;
  std::filesystem::create_directories(dir.path("CD1"));
  dir.file("CD1/01 Intro.wav", "");
  dir.file("odd\\name.wav", "");
  dir.file("disc image.wav", "");
  dir.file("album.flac", "");
  Disc disc;
  for (const char* name : {"CD1\\01 Intro.wav", "odd\\name.wav", "C:\\Music\\disc image.wav", "album.wav", "gone.wav"}) {
    disc.files.push_back(FileEntry{name, "WAVE", 1});
  }
  const auto renamed = disc_found_names(disc, dir.path());
  ASSERT_EQ(renamed.size(), 3u);
  EXPECT_EQ(renamed[0].names, (Renamed{"CD1\\01 Intro.wav", "CD1/01 Intro.wav"}));
  EXPECT_EQ(renamed[0].by, FoundBy::SLASHES);
  EXPECT_EQ(renamed[1].names, (Renamed{"C:\\Music\\disc image.wav", "disc image.wav"}));
  EXPECT_EQ(renamed[1].by, FoundBy::BASE_NAME);
  EXPECT_EQ(renamed[2].names, (Renamed{"album.wav", "album.flac"}));
  EXPECT_EQ(renamed[2].by, FoundBy::OTHER_SUFFIX);
  const std::vector<std::string> names = {"CD1/01 Intro.wav", "odd\\name.wav", "disc image.wav", "album.flac", "gone.wav"};
  // The names are still distinct after the renaming, so nothing is merged and each entry keeps its
  // place.
  for (std::size_t k = 0; k < names.size(); ++k) EXPECT_EQ(disc.files[k].name, names[k]);
}

// "a.flac" and "b.flac" are found as the .wav files, which makes the names a, b, a, b. Entries 2
// and 3 then fold into 0 and 1.
TEST(Files, AFileFoundUnderTheNameOfAnotherBecomesThatFile) {
  test_support::TempDir dir;
  dir.file("a.wav", "");
  dir.file("b.wav", "");
  Disc disc;
  for (const char* name : {"a.wav", "b.wav", "a.flac", "b.flac"}) disc.files.push_back(FileEntry{name, "WAVE", 1});
  for (int k = 0; k < 4; ++k) {
    Track t;
    // The second value is the file's number. The index point and the piece each hold one of their
    // own, and a merge has to renumber both.
    t.indexes.push_back(IndexPoint{1, k, 0, 1});
    t.toc.layout.pieces.push_back(TrackPiece{k});
    disc.tracks.push_back(t);
  }
  const auto renamed = disc_found_names(disc, dir.path());
  ASSERT_EQ(renamed.size(), 2u);
  // Each rename is reported, even where the renamed entry is then merged away.
  EXPECT_EQ(renamed[1].names, (Renamed{"b.flac", "b.wav"}));
  ASSERT_EQ(disc.files.size(), 2u);
  EXPECT_EQ(disc.files[0].name, "a.wav");
  EXPECT_EQ(disc.files[1].name, "b.wav");
  const int files[] = {0, 1, 0, 1};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(disc.tracks[k].indexes[0].file, files[k]) << k;
    EXPECT_EQ(disc.tracks[k].toc.layout.pieces[0].file, files[k]) << k;
  }
}

// Names found at one path are one file, in the place of the first, under
// the name that is found as it is written where one is.
TEST(Files, NamesFoundAtOnePathBecomeOneFile) {
  // Unlike disc_found_names, this merge goes by the path found and rewrites no name: what is left
  // is one of the names as written.
  test_support::TempDir dir;
  dir.file("a.bin", "");
  dir.file("b.wav", "");
  // In the first row "\a.bin" and "a.bin" lead to one path. The second is found as written, so its
  // entry is kept, but in place 1, where the first stood. The missing names have different paths
  // and stay apart, and "also gone.bin" moves from 3 to 2.
  const struct {
    std::vector<std::string> names;
    std::vector<std::string> after;
    std::vector<int> files;  // of each track, one in each file before
  } cases[] = {
      {{"gone.bin", "\\a.bin", "a.bin", "also gone.bin"}, {"gone.bin", "a.bin", "also gone.bin"}, {0, 1, 1, 2}},
      {{"\\a.bin", "gone.bin", "a.bin"}, {"a.bin", "gone.bin"}, {0, 1, 0}},
      // Found by other means alone: the first name as written.
      {{"b.flac", "\\b.wav", "b"}, {"b.flac"}, {0, 0, 0}},
      {{"a.bin", "b.wav"}, {"a.bin", "b.wav"}, {0, 1}},
  };
  for (const auto& c : cases) {
    Disc disc;
    // The type is the same for all, as the lookup goes by name alone.
    for (const auto& name : c.names) disc.files.push_back(FileEntry{name, "BINARY", 1});
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      Track t;
      t.indexes.push_back(IndexPoint{1, static_cast<int>(k), 0, 1});
      t.toc.layout.pieces.push_back(TrackPiece{static_cast<int>(k)});
      disc.tracks.push_back(t);
    }
    // The answer is whether the list got shorter; the last row has nothing to merge and expects
    // false.
    EXPECT_EQ(disc_files_found_as_one(disc, dir.path()), c.after.size() < c.names.size()) << c.names[0];
    std::vector<std::string> after;
    for (const auto& f : disc.files) after.push_back(f.name);
    EXPECT_EQ(after, c.after);
    // Runs over the names before the merge, since tracks are renumbered but never removed.
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      EXPECT_EQ(disc.tracks[k].indexes[0].file, c.files[k]) << c.names[0] << " " << k;
      EXPECT_EQ(disc.tracks[k].toc.layout.pieces[0].file, c.files[k]) << c.names[0] << " " << k;
    }
  }
}

}  // namespace
}  // namespace sheet
