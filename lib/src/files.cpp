#include "sheet/files.hpp"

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

}  // namespace

std::string sheet_directory(std::string_view sheet_name) {
  const auto slash = sheet_name.rfind('/');
  if (sheet_name == "-" || slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(sheet_name.substr(0, slash));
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
