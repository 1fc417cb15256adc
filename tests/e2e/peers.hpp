// The programs that read sheets, as the judges of what we write: cdrdao's
// show-toc (CUE and TOC), metaflac and shnsplit. The audio a sheet names is
// made here, sparse and of a length that holds every piece of the sheet.
#pragma once

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "read_disc.hpp"
#include "run.hpp"
#include "wave.hpp"
#include "sheet/sheet.hpp"

namespace e2e {

using test_support::read_disc;

/// Every sheet (.cue, .toc) under the folders, in name order.
inline std::vector<std::filesystem::path> sheets_under(std::initializer_list<std::string> roots) {
  std::vector<std::filesystem::path> sheets;
  for (const std::string& root : roots) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
      const auto ext = entry.path().extension();
      if (ext == ".cue" || ext == ".toc") sheets.push_back(entry.path());
    }
  }
  std::sort(sheets.begin(), sheets.end());
  return sheets;
}

/// Every sheet of the corpus and of the interop set, in name order.
inline std::vector<std::filesystem::path> corpus_sheets() {
  return sheets_under({CORPUS, std::string(CORPUS) + "/../interop"});
}

/// A sheet copied into a folder of its own, and its disc as the library
/// reads it: the place each corpus test runs the tools in.
struct PlacedSheet {
  std::string dir;
  /// Its name in `dir`: "sheet.cue" or "sheet.toc".
  std::string sheet;
  /// Its path in `dir`.
  std::string path;
  sheet::Disc disc;
};

/// Copies the sheet into `dir` (made if need be) as "sheet" with its suffix.
inline PlacedSheet place_sheet(const std::filesystem::path& path, const std::string& dir, const sheet::Disc& disc) {
  namespace fs = std::filesystem;
  PlacedSheet placed{dir, "sheet" + path.extension().string(), "", disc};
  placed.path = dir + "/" + placed.sheet;
  fs::create_directories(dir);
  fs::copy_file(path, placed.path, fs::copy_options::overwrite_existing);
  return placed;
}

/// Whether the sheet's tracks are all audio, and all in one file.
inline bool one_audio_file(const sheet::Disc& disc) {
  int file = -1;
  for (const auto& t : disc.tracks) {
    if (t.mode != sheet::AUDIO) return false;
    for (const auto& p : t.indexes) {
      if (p.file < 0 || (file >= 0 && p.file != file)) return false;
      file = p.file;
    }
  }
  return file >= 0;
}

/// What sheetflip says when it refuses a CUE sheet of a TOC file whose
/// tracks lie in no file (sheet::disc_in_a_file).
inline std::string needs_a_file(const std::string& input) {
  return "error: a CUE sheet needs a file, and no track lies in one: " + input + "\n";
}

inline Options in_dir(const std::string& dir) {
  Options o;
  o.cwd = dir;
  return o;
}

/// What show-toc says of a sheet, without its version line.
struct ShowToc {
  int status = -1;
  std::string layout;
  std::string err;
};

inline ShowToc show_toc(const std::string& sheet, const std::string& dir) {
  // show-toc loops for ever on some broken sheets: it gets ten seconds.
  const auto r = run({"/usr/bin/timeout", "10", "cdrdao", "show-toc", sheet}, in_dir(dir));
  ShowToc s{r.status, "", r.err};
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Cdrdao version", 0) == 0 || line.empty()) continue;
    s.layout += line + "\n";
  }
  return s;
}


/// Frames each file of the disc must hold: every piece, as long as the
/// sheet says, and a minute after a piece without a length.
inline std::map<int, long> file_lengths(const sheet::Disc& disc) {
  std::map<int, long> lengths;
  for (const auto& t : disc.tracks) {
    for (const auto& piece : t.toc.layout.pieces) {
      if (piece.file < 0) continue;
      const long end = long{piece.start} + (piece.open ? 4500 : piece.length);
      lengths[piece.file] = std::max(lengths[piece.file], end);
    }
    for (const auto& p : t.indexes) {
      if (p.file < 0) continue;
      // A length counts from the track's first point.
      const bool first = &p == &t.indexes.front();
      const long end = p.position + (first && t.length != 0 ? t.length : 4500);
      lengths[p.file] = std::max(lengths[p.file], end);
    }
  }
  return lengths;
}

/// Makes the disc's files in `dir`: WAVE files (by their name) with a
/// header, others raw; false when a name cannot be made there, or a file
/// would be longer than a WAVE file's 4 GiB.
inline bool make_files(const sheet::Disc& disc, const std::string& dir, const std::map<int, long>& lengths) try {
  namespace fs = std::filesystem;
  for (const auto& [id, frames] : lengths) {
    const std::string& name = disc.files[id].name;
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // A disc writer takes a .wav file in any case for WAVE.
    const bool wav = name.size() > 4 && strcasecmp(fs::path(name).extension().c_str(), ".wav") == 0;
    // Bytes of a frame: the widest of the modes of the tracks that begin
    // in the file (data, then audio, in one file of a mixed disc).
    int block = 0;
    for (const auto& t : disc.tracks) {
      if (!t.indexes.empty() && t.indexes.front().file == id) {
        block = std::max(block, sheet::track_mode_words(t.mode).block);
      }
    }
    if (block == 0) block = 2352;
    if (frames * block > long{UINT32_MAX} - 44) return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(frames * block);
    const std::string path = dir + "/" + name;
    if (wav) {
      test_support::write_wave(path, bytes);
    } else {
      if (!std::ofstream(path, std::ios::binary)) return false;
      fs::resize_file(path, bytes);
    }
  }
  return true;
} catch (const std::filesystem::filesystem_error&) {
  return false;  // a name the file system does not take
}

/// A FLAC file of metadata alone whose STREAMINFO says `frames` CD frames,
/// which is all metaflac needs to take a cue sheet into it.
inline void make_flac(const std::string& path, long frames) {
  std::string info;
  auto be = [&](unsigned long long v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) info += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  be(4096, 2), be(4096, 2), be(0, 3), be(0, 3);
  const unsigned long long samples = static_cast<unsigned long long>(frames) * 588;
  be((44100ull << 44) | (1ull << 41) | (15ull << 36) | samples, 8);
  info += std::string(16, '\0');
  std::ofstream(path, std::ios::binary) << "fLaC" << std::string("\x80\x00\x00\x22", 4) << info;
}

/// The byte sizes of the pieces shnsplit cuts the audio into at the sheet's
/// points, each counted by a little encoder script, none written out.
inline std::vector<long> shnsplit_pieces(const std::string& cue, const std::string& audio, const std::string& dir,
                                         int* status) {
  namespace fs = std::filesystem;
  const std::string counter = dir + "/count.sh";
  std::ofstream(counter) << "#!/bin/sh\nwc -c > \"$1\"\n";
  fs::permissions(counter, fs::perms::owner_all);
  const std::string out = dir + "/pieces";
  fs::remove_all(out);
  fs::create_directory(out);
  const auto r = run({"/usr/bin/env", "shnsplit", "-q", "-P", "none", "-O", "always", "-f", cue, "-d", out, "-o",
                      "cust ext=len " + counter + " %f", audio},
                     in_dir(dir));
  *status = r.status;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().string());
  std::sort(names.begin(), names.end());
  std::vector<long> sizes;
  for (const auto& n : names) sizes.push_back(std::stol(slurp(n)));
  return sizes;
}

}  // namespace e2e
