// Template expansion with arbitrary templates, values, old names and
// filter settings. The input is cut at NUL bytes into: an option string,
// the template, the disc title, the track title, the track performer and
// the old file name. In the three values, byte 1 stands for a NUL, which a
// TOC string's escape can put there.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "names.hpp"
#include "options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(6);
  std::size_t part = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      if (++part == parts.size()) break;
    } else {
      parts[part] += static_cast<char>(data[i]);
    }
  }
  for (int value = 2; value <= 4; ++value) {
    for (char& c : parts[value]) c = c == '\x01' ? '\0' : c;
  }
  trackmove::RenameSettings settings;
  trackmove::options_parse(settings, parts[0]);
  settings.name_template = parts[1];

  static auto disc = std::make_unique<sheet::Disc>();
  *disc = sheet::Disc{};
  disc->tracks.resize(2);
  disc->cdtext = sheet::cdtext_create();
  sheet::cdtext_set("TITLE", parts[2], &*disc->cdtext);
  disc->tracks[0].cdtext = sheet::cdtext_create();
  sheet::cdtext_set("TITLE", parts[3], &*disc->tracks[0].cdtext);
  sheet::cdtext_set("PERFORMER", parts[4], &*disc->tracks[0].cdtext);

  const std::vector<trackmove::NewName> names = {trackmove::name_build(settings, *disc, 0, parts[5]),
                                                 trackmove::name_build(settings, *disc, 1, parts[5])};
  // Sheet text never brings a '/' into a name.
  const bool slash_elsewhere = parts[1].find('/') != std::string::npos ||
                               parts[5].find('/') != std::string::npos ||
                               !settings.replace_rules.empty();
  // Nor a C0 control or DEL, in any safe= profile. (A C1 control is two
  // bytes, which the template's own text could complete; the unit tests
  // cover those.)
  auto has_control = [](const std::string& text) {
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
  };
  bool control_elsewhere = has_control(parts[1]) || has_control(parts[5]);
  for (const auto& rule : settings.replace_rules) control_elsewhere = control_elsewhere || has_control(rule);
  for (const auto& name : names) {
    if (!slash_elsewhere && name.path.find('/') != std::string::npos) __builtin_trap();
    if (!control_elsewhere && has_control(name.path)) __builtin_trap();
    // A name that is not refused is one a file system takes: no component
    // that the template built longer than 255 bytes (the old file's
    // directory comes first and is the file system's own).
    if (name.refused.empty()) {
      const std::size_t slash = parts[5].rfind('/');
      const std::size_t dir = slash == std::string::npos ? 0 : slash + 1;
      std::size_t run = 0;
      for (char c : name.path.substr(dir)) {
        run = c == '/' ? 0 : run + 1;
        if (run > 255) __builtin_trap();
      }
    }
  }
  return 0;
}
