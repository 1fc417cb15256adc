#include "sheet/paths.hpp"
#include "sheet/text.hpp"
#include "sheet/files.hpp"

#include <strings.h>

#include <sys/stat.h>

#include <algorithm>

namespace sheet {

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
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

}  // namespace

AudioKind audio_kind(const FileEntry& file) {
  const auto dot = file.name.rfind('.');
  const std::string suffix = dot == std::string::npos ? "" : ascii_lower(std::string_view(file.name).substr(dot + 1));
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

std::string sheet_file_path(const std::string& directory, const std::string& name, bool* slashed) {
  if (slashed != nullptr) *slashed = false;
  const std::string path = under(directory, name);
  if (name.find('\\') == std::string::npos || exists(path)) return path;
  std::string forward = name;
  std::replace(forward.begin(), forward.end(), '\\', '/');
  const std::string other = under(directory, forward);
  if (!exists(other)) return path;
  if (slashed != nullptr) *slashed = true;
  return other;
}

std::vector<Renamed> disc_slash_names(Disc& disc, const std::string& directory) {
  std::vector<Renamed> renamed;
  for (FileEntry& f : disc.files) {
    bool slashed = false;
    sheet_file_path(directory, f.name, &slashed);
    if (!slashed) continue;
    std::string forward = f.name;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    renamed.emplace_back(f.name, forward);
    f.name = std::move(forward);
  }
  return renamed;
}

}  // namespace sheet
