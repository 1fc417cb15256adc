#include "sheet/paths.hpp"
#include "sheet/text.hpp"
#include "sheet/files.hpp"

#include <strings.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>

namespace sheet {

namespace {

/// Whether a regular file is at the path (a directory, pipe or device is
/// no file of audio).
bool regular(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string under(const std::string& directory, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  return directory + "/" + name;
}

/// The suffixes of encoded audio, with their formats.
constexpr std::pair<std::string_view, std::string_view> ENCODED_SUFFIXES[] = {
    {"flac", "FLAC"}, {"ape", "APE"},   {"mp3", "MP3"},  {"ogg", "Ogg"},      {"oga", "Ogg"},
    {"opus", "Opus"}, {"wv", "WavPack"}, {"m4a", "M4A"},  {"m4b", "M4B"},      {"aac", "AAC"},
    {"wma", "WMA"},   {"aif", "AIFF"},  {"aiff", "AIFF"}, {"mpc", "Musepack"}, {"tta", "TTA"},
};

/// The suffixes the lookup tries where a file is not there by its own.
constexpr std::string_view AUDIO_SUFFIXES[] = {"wav", "flac", "wv", "ape", "aiff", "aif", "ogg", "opus", "mp3", "m4a"};

/// A name with '/' for its backslashes, made to count from the sheet's
/// directory (no leading '/'); empty where a ".." part would leave it.
std::string slashed_inside(const std::string& name) {
  std::string forward = name;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  const auto first = forward.find_first_not_of('/');
  if (first == std::string::npos) return {};
  forward.erase(0, first);
  for (std::size_t at = 0; at <= forward.size();) {
    const auto end = std::min(forward.find('/', at), forward.size());
    if (std::string_view(forward).substr(at, end - at) == "..") return {};
    at = end + 1;
  }
  return forward;
}

/// The name's suffix after its last dot, in lower case; empty for none.
std::string suffix_of(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? "" : ascii_lower(name.substr(dot + 1));
}

}  // namespace

bool wave_named(std::string_view name) { return suffix_of(name) == "wav"; }

AudioKind audio_kind(const FileEntry& file) {
  const std::string suffix = suffix_of(file.name);
  for (const auto& [s, format] : ENCODED_SUFFIXES) {
    if (suffix == s) return {AudioCoding::ENCODED, format};
  }
  // A disc writer takes a .wav file for WAVE, whatever the sheet says.
  if (suffix == "wav") return {AudioCoding::WAVE, {}};
  const std::string type = ascii_lower(file.type);
  if (type == "file" || type == "audiofile" || type == "datafile") {
    return {file.swap ? AudioCoding::RAW_LITTLE : AudioCoding::RAW_BIG, {}};
  }
  if (type == "binary") return {AudioCoding::RAW_LITTLE, {}};
  if (type == "motorola") return {AudioCoding::RAW_BIG, {}};
  if (type == "mp3") return {AudioCoding::ENCODED, "MP3"};
  if (type == "aiff") return {AudioCoding::ENCODED, "AIFF"};
  for (const auto& [s, format] : ENCODED_SUFFIXES) {
    if (type == s) return {AudioCoding::ENCODED, format};  // a type word of no sheet format: FLAC, APE
  }
  return {AudioCoding::WAVE, {}};
}

std::string_view cue_type_word(std::string_view word, bool read) {
  static constexpr std::string_view TYPES[] = {"WAVE", "MP3", "AIFF", "BINARY", "MOTOROLA", "FLAC"};
  for (const std::string_view type : TYPES) {
    if (type == "FLAC" && !read) break;
    if (word.size() == type.size() && strncasecmp(word.data(), type.data(), type.size()) == 0) return type;
  }
  return {};
}

std::string sheet_directory(std::string_view sheet_name) {
  return sheet_name == "-" ? "." : directory_of(sheet_name);
}

std::string sheet_base_name(std::string_view name) {
  const auto slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

std::string name_stem(std::string_view base) {
  const auto dot = base.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? base : base.substr(0, dot));
}

std::span<const std::string_view> audio_suffixes() { return AUDIO_SUFFIXES; }

FoundFile sheet_file_find(const std::string& directory, const std::string& name) {
  const std::string as_written = under(directory, name);
  if (regular(as_written)) return FoundFile{as_written, name, FoundBy::NAME};
  // Each fallback names a file in the sheet's directory, never above it.
  const auto beside = [&](const std::string& found) { return !found.empty() && regular(directory + "/" + found); };
  if (name.find('\\') != std::string::npos) {
    if (const std::string forward = slashed_inside(name); beside(forward)) {
      return FoundFile{directory + "/" + forward, forward, FoundBy::SLASHES};
    }
  }
  const std::string base = sheet_base_name(name);
  if (base != name && beside(base)) return FoundFile{directory + "/" + base, base, FoundBy::BASE_NAME};
  const std::string stem = name_stem(base);
  if (!stem.empty()) {
    const std::string_view own = std::string_view(base).substr(stem.size());
    for (const std::string_view suffix : AUDIO_SUFFIXES) {
      if (own.size() == suffix.size() + 1 && own.substr(1) == suffix) continue;
      const std::string other = stem + "." + std::string(suffix);
      if (beside(other)) return FoundFile{directory + "/" + other, other, FoundBy::OTHER_SUFFIX};
    }
  }
  return FoundFile{as_written, name, FoundBy::NONE};
}

std::string sheet_file_path(const std::string& directory, const std::string& name) {
  return sheet_file_find(directory, name).path;
}

namespace {

/// Makes the disc's files of one key (`keys`, one for each of
/// Disc::files) one file, in the place of the first of them: the entry of
/// the first that `own` marks, else of the first, every point and piece of
/// the others with it. Whether any were.
bool merge_files(Disc& disc, const std::vector<std::string>& keys, const std::vector<bool>& own) {
  std::vector<int> to(disc.files.size());
  std::map<std::string, int> ids;
  std::vector<std::size_t> kept;  // the entry each file is made of
  for (std::size_t k = 0; k < disc.files.size(); ++k) {
    const auto [it, added] = ids.try_emplace(keys[k], static_cast<int>(kept.size()));
    if (added) {
      kept.push_back(k);
    } else if (own[k] && !own[kept[it->second]]) {
      kept[it->second] = k;
    }
    to[k] = it->second;
  }
  if (kept.size() == disc.files.size()) return false;
  std::vector<FileEntry> files;
  for (const std::size_t k : kept) files.push_back(std::move(disc.files[k]));
  disc.files = std::move(files);
  for (Track& t : disc.tracks) {
    for (IndexPoint& p : t.indexes) {
      if (p.file >= 0) p.file = to[p.file];
    }
    for (TrackPiece& p : t.toc.layout.pieces) {
      if (p.file >= 0) p.file = to[p.file];
    }
  }
  return true;
}

}  // namespace

std::vector<FoundName> disc_found_names(Disc& disc, const std::string& directory) {
  std::vector<FoundName> renamed;
  for (FileEntry& f : disc.files) {
    FoundFile found = sheet_file_find(directory, f.name);
    if (found.by == FoundBy::NAME || found.by == FoundBy::NONE) continue;
    renamed.push_back(FoundName{{f.name, found.name}, found.by});
    f.name = std::move(found.name);
  }
  // One name is one file, as the readers keep it: a file found under the
  // name of another ("x.flac" as the "x.wav" the sheet also names) becomes
  // that file, so that its points are weighed on the one file's timeline.
  if (!renamed.empty()) {
    std::vector<std::string> names;
    for (const FileEntry& f : disc.files) names.push_back(f.name);
    merge_files(disc, names, std::vector<bool>(names.size(), false));
  }
  return renamed;
}

bool disc_files_found_as_one(Disc& disc, const std::string& directory) {
  std::vector<std::string> paths;
  std::vector<bool> own;
  for (const FileEntry& f : disc.files) {
    const FoundFile found = sheet_file_find(directory, f.name);
    paths.push_back(found.path);
    own.push_back(found.by == FoundBy::NAME);
  }
  return merge_files(disc, paths, own);
}

}  // namespace sheet
