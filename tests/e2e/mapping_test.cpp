// trackmove on the real sheets: each file gets its own track, whatever
// order the files are given in, through the pipelines people use (split
// the disc with splitmarks and shnsplit, then name the pieces); where it
// cannot tell, it refuses and renames nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "peers.hpp"

namespace {

namespace fs = std::filesystem;
using e2e::run;

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

/// The positions of the disc's audio tracks.
std::vector<int> audio_tracks(const sheet::Disc& disc) {
  std::vector<int> audio;
  for (int i = 0; i < disc.track_count(); ++i) {
    if (disc.tracks[i].mode == sheet::AUDIO) audio.push_back(i);
  }
  return audio;
}

std::string base_name(const std::string& name) {
  const auto slash = name.find_last_of("/\\");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

/// The file of each audio track's start, by name without folders, when
/// each track has one of its own; empty otherwise.
std::vector<std::string> own_files(const sheet::Disc& disc, const std::vector<int>& audio) {
  std::vector<std::string> names;
  for (const int t : audio) {
    const sheet::IndexPoint* start = sheet::track_start(disc, t);
    if (start == nullptr || start->file < 0) return {};
    names.push_back(base_name(disc.files[start->file].name));
  }
  std::set<std::string> distinct(names.begin(), names.end());
  if (distinct.size() != names.size() || distinct.count("") != 0) return {};
  return names;
}

/// "NN.suffix", as the template %n%.%F names track t's file.
std::string numbered(int t, const std::string& old) {
  const std::string n = (t + 1 < 10 ? "0" : "") + std::to_string(t + 1);
  const auto dot = old.rfind('.');
  return dot == std::string::npos ? n : n + old.substr(dot);
}

/// The folder's files and their content.
std::map<std::string, std::string> contents(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = e2e::slurp(e.path().string());
  return files;
}

/// The arguments in an order of their own: the second half first, each
/// half backwards.
std::vector<std::string> shuffled(std::vector<std::string> names) {
  std::rotate(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(names.size() / 2), names.end());
  std::reverse(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(names.size() - names.size() / 2));
  return names;
}

std::vector<std::string> trackmove_args(const std::string& sheet, const std::vector<std::string>& files) {
  std::vector<std::string> args = {TRACKMOVE, "-v", "-o", "template=%n%.%F", "-f", sheet};
  args.insert(args.end(), files.begin(), files.end());
  return args;
}

TEST(Mapping, EachOfASheetsOwnFilesGetsItsTrackInAnyOrder) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  e2e::TempDir temp;
  int judged = 0, n = 0;
  for (const auto& path : e2e::sheets_under({CORPUS})) {
    const sheet::Disc disc = e2e::read_disc(path.string());
    const auto audio = audio_tracks(disc);
    const auto names = own_files(disc, audio);
    if (names.size() < 2) continue;
    const auto placed = e2e::place_sheet(path, temp.path() + "/" + std::to_string(++n), disc);
    const std::string& dir = placed.dir;
    const std::string& sheet = placed.sheet;
    for (const auto& name : names) write(dir + "/" + name, "data of " + name);
    // One file short: nothing can be told for certain; nothing moves.
    std::vector<std::string> fewer(names.begin() + 1, names.end());
    const auto refused = run(trackmove_args(sheet, shuffled(fewer)), e2e::in_dir(dir));
    EXPECT_EQ(refused.status, 1) << path;
    EXPECT_NE(refused.err.find("error: no file for track " + std::to_string(audio.front() + 1) + "\n"), std::string::npos)
        << path << "\n" << refused.err;
    const auto before = contents(dir);
    const auto r = run(trackmove_args(sheet, shuffled(names)), e2e::in_dir(dir));
    ASSERT_EQ(r.status, 0) << path << "\n" << r.err;
    EXPECT_NE(r.err.find("files matched to tracks by the sheet's file names\n"), std::string::npos) << path << "\n" << r.err;
    const auto after = contents(dir);
    for (std::size_t k = 0; k < audio.size(); ++k) {
      const auto it = after.find(numbered(audio[k], names[k]));
      ASSERT_NE(it, after.end()) << path << ": track " << audio[k] + 1;
      EXPECT_EQ(it->second, before.at(names[k])) << path << ": track " << audio[k] + 1;
    }
    ++judged;
  }
  std::cout << "trackmove matched the files of " << judged << " sheets with a file per track\n";
  EXPECT_GE(judged, 10);
}

// The README's pipeline: split at the points of splitmarks -g append with
// shnsplit, then name the pieces; a sheet with audio before track 1 gives
// one piece more, which keeps its name.
TEST(Mapping, ThePiecesShnsplitMakesOfADiscWithAudioBeforeTrackOne) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  if (!e2e::have_program("shnsplit")) GTEST_SKIP() << "shnsplit is not installed (Debian's shntool)";
  e2e::TempDir temp;
  const std::string counter = temp.path() + "/count.sh";
  write(counter, "#!/bin/sh\nwc -c > \"$1\"\n");
  fs::permissions(counter, fs::perms::owner_all);
  int judged = 0, n = 0;
  for (const auto& path : e2e::sheets_under({CORPUS})) {
    const sheet::Disc disc = e2e::read_disc(path.string());
    const auto audio = audio_tracks(disc);
    if (audio.size() < 2 || disc.files.size() != 1) continue;
    const sheet::IndexPoint* first = sheet::track_start(disc, audio.front());
    if (first == nullptr || first->file != 0 || first->position <= 0) continue;
    // Points that go back in time are no disc shnsplit cuts.
    const sheet::IndexPoint* last = sheet::track_start(disc, audio.back());
    bool forward = true;
    for (std::size_t k = 1; k < audio.size(); ++k) {
      const auto* a = sheet::track_start(disc, audio[k - 1]);
      const auto* b = sheet::track_start(disc, audio[k]);
      forward = forward && a != nullptr && b != nullptr && b->file == 0 && b->position > a->position;
    }
    if (!forward) continue;
    const auto placed = e2e::place_sheet(path, temp.path() + "/" + std::to_string(++n), disc);
    const std::string& dir = placed.dir;
    const std::string& sheet = placed.sheet;
    fs::create_directories(dir + "/pieces");
    test_support::write_wave(dir + "/disc.wav", static_cast<std::uint32_t>((last->position + 750) * 2352));
    const auto split = run({"/bin/sh", "-c",
                            std::string(SPLITMARKS) + " -g append -f " + sheet + " | shnsplit -q -O always -d pieces -o 'cust ext=wav " +
                                counter + " %f' disc.wav"},
                           e2e::in_dir(dir));
    ASSERT_EQ(split.status, 0) << path << "\n" << split.err;
    const auto pieces = contents(dir + "/pieces");
    ASSERT_EQ(pieces.size(), audio.size() + 1) << path;
    std::vector<std::string> names;
    for (const auto& [name, content] : pieces) names.push_back("pieces/" + name);
    const auto r = run(trackmove_args(sheet, shuffled(names)), e2e::in_dir(dir));
    ASSERT_EQ(r.status, 0) << path << "\n" << r.err;
    EXPECT_NE(r.err.find(names.front() + ": the audio before track 1, left as it is\n"), std::string::npos) << r.err;
    // The pieces in the order shnsplit made them: the hidden one, then one a track.
    const auto after = contents(dir + "/pieces");
    auto piece = pieces.begin();
    EXPECT_EQ(after.count(piece->first), 1u) << path;
    for (const int t : audio) {
      ++piece;
      const auto it = after.find(numbered(t, piece->first));
      ASSERT_NE(it, after.end()) << path << ": track " << t + 1;
      EXPECT_EQ(it->second, piece->second) << path << ": track " << t + 1;
    }
    ++judged;
  }
  std::cout << "trackmove named the shnsplit pieces of " << judged << " discs with audio before track 1\n";
  EXPECT_GE(judged, 10);
}

}  // namespace
