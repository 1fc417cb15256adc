#include "audio_length.hpp"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdint>

namespace tool {

namespace {

/// libsndfile's SF_INFO, as its header gives it.
struct SfInfo {
  std::int64_t frames;
  int samplerate;
  int channels;
  int format;
  int sections;
  int seekable;
};

constexpr int SFM_READ = 0x10;

struct Sndfile {
  void* (*open)(const char*, int, SfInfo*) = nullptr;
  int (*close)(void*) = nullptr;
};

const Sndfile& sndfile() {
  static const Sndfile library = [] {
    Sndfile s;
    if (void* handle = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL)) {
      s.open = reinterpret_cast<void* (*)(const char*, int, SfInfo*)>(dlsym(handle, "sf_open"));
      s.close = reinterpret_cast<int (*)(void*)>(dlsym(handle, "sf_close"));
      if (s.open == nullptr || s.close == nullptr) s = Sndfile{};
    }
    return s;
  }();
  return library;
}

}  // namespace

std::optional<sheet::frames> audio_length(const std::string& path) {
  // A pipe or device would be read from, and could block the run.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const Sndfile& lib = sndfile();
  if (lib.open == nullptr) return std::nullopt;
  SfInfo info{};
  void* file = lib.open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return std::nullopt;
  lib.close(file);
  // A length that is not known (a file encoded to a pipe says the largest
  // count there is) or that no sheet time holds cannot be measured; the
  // frames are counted without a product that could overflow.
  if (info.samplerate <= 0 || info.frames < 0) return std::nullopt;
  const std::int64_t seconds = info.frames / info.samplerate, rest = info.frames % info.samplerate;
  if (seconds > (INT32_MAX - 75) / 75) return std::nullopt;
  return static_cast<sheet::frames>(seconds * 75 + rest * 75 / info.samplerate);
}

}  // namespace tool
