// sheettools-tags: the CUESHEET tag of an audio file in any container
// TagLib knows (WavPack and APE's APEv2, Ogg's Vorbis comments, ...), for
// the sheet tools, which are static programs and run this one to reach a
// shared library.
//   sheettools-tags get FILE   prints the tag's value; status 3 when the
//                              file has none, 2 when TagLib cannot open it
//   sheettools-tags set FILE   sets it to standard input, in a copy of the
//                              file that replaces it once saved; status 2
//                              when it cannot be
#include <fileref.h>
#include <tpropertymap.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

namespace {

constexpr const char* KEY = "CUESHEET";

int get(const char* path) {
  TagLib::FileRef file(path, false);
  if (file.isNull() || file.file() == nullptr || !file.file()->isValid()) {
    std::fprintf(stderr, "sheettools-tags: not a file TagLib reads: %s\n", path);
    return 2;
  }
  const TagLib::PropertyMap properties = file.file()->properties();
  const auto it = properties.find(KEY);
  if (it == properties.end() || it->second.isEmpty()) return 3;
  const std::string value = it->second.front().to8Bit(true);
  std::fwrite(value.data(), 1, value.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
}

int set(const char* name) {
  namespace fs = std::filesystem;
  const std::string value((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::error_code ec;
  const fs::path path = fs::canonical(name, ec);  // a link is followed
  if (ec) {
    std::fprintf(stderr, "sheettools-tags: %s: %s\n", name, ec.message().c_str());
    return 2;
  }
  // The new file is made whole beside the old one, then takes its place.
  const fs::path temp = path.string() + ".sheettools-" + std::to_string(::getpid());
  fs::copy_file(path, temp, fs::copy_options::none, ec);
  bool saved = false;
  if (!ec) {
    TagLib::FileRef file(temp.c_str(), false);
    if (!file.isNull() && file.file() != nullptr && file.file()->isValid()) {
      TagLib::PropertyMap properties = file.file()->properties();
      properties.replace(KEY, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
      file.file()->setProperties(properties);
      saved = file.save();
    }
  }
  if (saved) fs::rename(temp, path, ec);
  if (!saved || ec) {
    fs::remove(temp);
    std::fprintf(stderr, "sheettools-tags: unable to write the tag: %s\n", name);
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "get") == 0) return get(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "set") == 0) return set(argv[2]);
  std::fputs("usage: sheettools-tags get|set FILE\n", stderr);
  return 1;
}
