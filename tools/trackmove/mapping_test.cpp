/*
 * Checks how files_map assigns files to tracks and how natural_less orders names. Each disc is
 * built in memory from a short list of track starts, and a mapping is flattened to one line of
 * text, so a single comparison covers the files, their tracks, the rule used and the errors. An
 * expected text that ends at the rule's letter therefore also asserts that there are no errors.
 */
#include "mapping.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trackmove {
namespace {

/// A disc whose audio tracks start in the files named, at the times
/// given; a name of "" is a data track in the file before.
sheet::Disc disc_of(const std::vector<std::pair<std::string, sheet::frames>>& starts) {
  sheet::Disc disc;
  for (const auto& [name, at] : starts) {
    sheet::Track& t = disc.tracks.emplace_back();
    if (name.empty()) {
      t.mode = sheet::MODE1_RAW;
      // The file is the last one added to the disc; with none added yet the position comes out as
      // -1.
      t.indexes.push_back(sheet::IndexPoint{1, static_cast<int>(disc.files.size()) - 1, at, 0});
      continue;
    }
    int file = -1;
    // Tracks that repeat a name share one entry: "disc.wav" three times gives one file and three
    // tracks with file 0.
    for (std::size_t k = 0; k < disc.files.size(); ++k) {
      if (disc.files[k].name == name) file = static_cast<int>(k);
    }
    if (file < 0) {
      file = static_cast<int>(disc.files.size());
      disc.files.push_back(sheet::FileEntry{name, "WAVE", 0});
    }
    // No mode is set on this path, so the cases rely on a new Track counting as audio.
    t.indexes.push_back(sheet::IndexPoint{1, file, at, 0});
  }
  return disc;
}

/// "FILE>TRACK ..." (track counted from 1, 0 for the hidden audio), then
/// the rule's letter, then the errors.
std::string mapped(const Mapping& m) {
  std::string text;
  for (const Mapped& f : m.files) text += f.file + ">" + std::to_string(f.track + 1) + " ";
  text += m.rule == MapRule::FILE_NAMES ? "F" : m.rule == MapRule::NATURAL_ORDER ? "N" : "G";
  for (const auto& e : m.errors) text += "; " + e;
  return text;
}

TEST(Mapping, FilesToTracks) {
  // Natural order would give these names the same tracks, so in the full sets only the letter F
  // shows that the sheet's names decided. "02 Zebra.wav" alone differs: by name it gets track 2,
  // by position it would get track 1.
  const sheet::Disc per_file = disc_of({{"01 Apple.wav", 0}, {"02 Zebra.wav", 0}, {"03 Mango.wav", 0}});
  // One name for several tracks makes matching by name give up, which lets the cases reach the
  // number and given-order rules.
  const sheet::Disc one_file = disc_of({{"disc.wav", 0}, {"disc.wav", 9000}, {"disc.wav", 18000}});
  // INDEX 01 at 33 rather than 0 leaves audio before track 1, so a third file for these two tracks
  // is accepted as track -1.
  const sheet::Disc hidden = disc_of({{"disc.wav", 33}, {"disc.wav", 9000}});
  const sheet::Disc windows = disc_of({{"CD1\\01 Apple.wav", 0}, {"CD1\\02 Zebra.wav", 0}});
  const sheet::Disc drive = disc_of({{"C:\\Rips\\01 Apple.wav", 0}, {"C:\\Rips\\02 Zebra.wav", 0}});
  const sheet::Disc enhanced = disc_of({{"disc.wav", 0}, {"disc.wav", 9000}, {"", 20000}});
  const struct {
    const char* what;
    // Held by reference, so the discs above must outlive the table.
    const sheet::Disc& disc;
    std::vector<std::string> files;
    bool given;
    const char* mapped;
  } cases[] = {
      {"by the sheet's names, whatever the order", per_file, {"02 Zebra.wav", "03 Mango.wav", "01 Apple.wav"}, false,
       "01 Apple.wav>1 02 Zebra.wav>2 03 Mango.wav>3 F"},
      {"by stem, in another directory", per_file, {"out/03 Mango.flac", "out/01 Apple.flac", "out/02 Zebra.flac"},
       false, "out/01 Apple.flac>1 out/02 Zebra.flac>2 out/03 Mango.flac>3 F"},
      {"a sheet made on Windows", windows, {"02 Zebra.wav", "01 Apple.wav"}, false, "01 Apple.wav>1 02 Zebra.wav>2 F"},
      {"a Windows drive, by stem", drive, {"x/02 Zebra.flac", "x/01 Apple.flac"}, false,
       "x/01 Apple.flac>1 x/02 Zebra.flac>2 F"},
      {"by stem, with a suffix of no audio", per_file, {"03 Mango.tta", "01 Apple.tta", "02 Zebra.tta"}, false,
       "01 Apple.tta>1 02 Zebra.tta>2 03 Mango.tta>3 F"},
      {"a file the sheet does not name: by numbers", per_file, {"track3.wav", "track1.wav", "track2.wav"}, false,
       "track1.wav>1 track2.wav>2 track3.wav>3 N"},
      {"numbers as numbers", one_file, {"track10.wav", "track2.wav", "track1.wav"}, false,
       "track1.wav>1 track2.wav>2 track10.wav>3 N"},
      {"names without numbers: as given", one_file, {"c.wav", "a.wav", "b.wav"}, false,
       "c.wav>1 a.wav>2 b.wav>3 G"},
      {"the same numbers twice: as given", one_file, {"x1.wav", "y1.wav", "z2.wav"}, false,
       "x1.wav>1 y1.wav>2 z2.wav>3 G"},
      {"order=given", per_file, {"02 Zebra.wav", "03 Mango.wav", "01 Apple.wav"}, true,
       "02 Zebra.wav>1 03 Mango.wav>2 01 Apple.wav>3 G"},
      {"one more file: the audio before track 1", hidden, {"split-03.wav", "split-01.wav", "split-02.wav"}, false,
       "split-01.wav>0 split-02.wav>1 split-03.wav>2 N"},
      {"one more file, but no audio before track 1", one_file, {"1.wav", "2.wav", "3.wav", "4.wav"}, false,
       "1.wav>1 2.wav>2 3.wav>3 N; no track for \"4.wav\""},
      {"too few files", one_file, {"1.wav", "2.wav"}, false, "1.wav>1 2.wav>2 N; no file for track 3"},
      {"too few of the sheet's files", per_file, {"02 Zebra.wav"}, false, "02 Zebra.wav>2 F; no file for track 1; no file for track 3"},
      {"a data track gets no file", enhanced, {"1.wav", "2.wav"}, false, "1.wav>1 2.wav>2 N"},
  };
  for (const auto& c : cases) EXPECT_EQ(mapped(files_map(c.disc, c.files, c.given)), c.mapped) << c.what;
}

TEST(Mapping, NaturalOrder) {
  // "Track1" leads because 'T' sorts before 'a' by byte value. "track2" and "track02" are equal as
  // numbers, and the one with fewer leading zeros goes first; without that tie rule std::sort
  // could leave them either way round.
  std::vector<std::string> names = {"track10", "track2", "Track1", "track02", "track1b", "track1", "a"};
  std::sort(names.begin(), names.end(), natural_less);
  EXPECT_EQ(names, (std::vector<std::string>{"Track1", "a", "track1", "track1b", "track2", "track02", "track10"}));
}

}  // namespace
}  // namespace trackmove
