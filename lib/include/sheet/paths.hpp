// The parts of a path as the suite names files: '/' separates folders.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

/// The last part of a path: all after its last '/'.
inline std::string base_name(std::string_view path) {
  const auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

/// The folder part of a path: "." for none, "/" for the root.
inline std::string directory_of(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

}  // namespace sheet
