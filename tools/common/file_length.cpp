#include "file_length.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdint>

#include "sheet/files.hpp"
#include "sheet/tags.hpp"
#include "tag_helper.hpp"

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
constexpr int SF_FORMAT_SUBMASK = 0xFFFF;
constexpr int SF_FORMAT_TYPEMASK = 0x0FFF0000;
constexpr int SF_FORMAT_MPEG = 0x230000;

/// Bytes of one decoded sample of libsndfile's sample coding (the
/// format's SUBMASK part), 0 for a coding of no fixed width.
int sample_width(int coding) {
  switch (coding) {
    case 0x0001: return 1;  // PCM_S8
    case 0x0005: return 1;  // PCM_U8
    case 0x0002: return 2;  // PCM_16
    case 0x0003: return 3;  // PCM_24
    case 0x0004: return 4;  // PCM_32
    case 0x0006: return 4;  // FLOAT
    case 0x0007: return 8;  // DOUBLE
    default: return 0;
  }
}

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

/// Standard error sent to /dev/null while it stands: libsndfile's MPEG
/// decoder prints what it makes of a file that holds no MPEG audio, which
/// is no message of the tool's.
class QuietStderr {
 public:
  QuietStderr() : saved_(::fcntl(2, F_DUPFD_CLOEXEC, 3)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

FileLength measured(sheet::frames frames) { return FileLength{FileLength::State::MEASURED, frames, {}}; }

FileLength unreadable(std::string reason) { return FileLength{FileLength::State::UNREADABLE, 0, std::move(reason)}; }

/// A count of `samples` at `rate` in whole CD frames (taken down), or
/// UNREADABLE where it is not known or longer than a sheet's time holds;
/// the frames are counted without a product that could overflow.
FileLength of_samples(std::int64_t samples, int rate, int channels, int sample_bytes) {
  if (rate <= 0 || samples < 0) return unreadable("its length is not known");
  const std::int64_t seconds = samples / rate, rest = samples % rate;
  if (seconds > (INT32_MAX - 75) / 75) return unreadable("it is longer than a sheet's time holds");
  FileLength length = measured(static_cast<sheet::frames>(seconds * 75 + rest * 75 / rate));
  length.rate = rate;
  length.channels = channels > 0 ? channels : 0;
  length.sample_bytes = sample_bytes;
  length.samples = samples;
  return length;
}

/// The regular file at `path` as libsndfile measures it; `mpeg` tells
/// whether it is MP3.
FileLength sndfile_length(const std::string& path, bool& mpeg) {
  mpeg = false;
  const Sndfile& lib = sndfile();
  if (lib.open == nullptr) return unreadable("libsndfile cannot be loaded");
  SfInfo info{};
  {
    const QuietStderr quiet;
    void* file = lib.open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return unreadable("libsndfile reads no audio in it");
    lib.close(file);
  }
  mpeg = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
  // A length that is not known (a file encoded to a pipe says the largest
  // count there is) cannot be measured.
  return of_samples(info.frames, info.samplerate, info.channels, sample_width(info.format & SF_FORMAT_SUBMASK));
}

/// The regular file at `path` as TagLib measures it, through the tag
/// helper; `fallback` where TagLib reads no length in it.
FileLength taglib_length(const std::string& path, FileLength fallback) {
  sheet::TagInfo info;
  if (sheet::tag_info(tag_helper(), path, info) || info.rate <= 0) return fallback;
  const int bytes = info.bits > 0 ? (info.bits + 7) / 8 : 0;
  if (info.samples) return of_samples(*info.samples, info.rate, info.channels, bytes);
  if (!info.milliseconds || *info.milliseconds <= 0) return fallback;
  // To the millisecond: the samples to the nearest.
  const std::int64_t ms = *info.milliseconds;
  FileLength length = of_samples(ms / 1000 * info.rate + (ms % 1000 * info.rate + 500) / 1000, info.rate, info.channels, bytes);
  length.exact = false;
  return length;
}

/// The regular file at `path` as libsndfile measures it, else (with
/// `taglib`, and for MP3) as TagLib does; libsndfile's reason where
/// neither measures it.
FileLength regular_audio_length(const std::string& path, bool taglib) {
  bool mpeg = false;
  FileLength length = sndfile_length(path, mpeg);
  if (!taglib || (length.state == FileLength::State::MEASURED && !mpeg)) return length;
  return taglib_length(path, length);
}

/// The mode of the first track that begins in the file, audio where none does.
sheet::TrackMode first_mode(const sheet::Disc& disc, int file) {
  for (const auto& t : disc.tracks) {
    if (!t.indexes.empty() && t.indexes.front().file == file) return t.mode;
  }
  return sheet::AUDIO;
}

}  // namespace

FileLength file_length(const sheet::Disc& disc, int file, const std::string& directory) {
  const sheet::FileEntry& entry = disc.files[file];
  const std::string path = sheet::sheet_file_path(directory, entry.name);
  // A pipe or device would be read from, and could block the run.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FileLength{FileLength::State::MISSING, 0, "there is no such file"};
  if (!S_ISREG(st.st_mode)) return unreadable("it is not a regular file");
  const sheet::AudioCoding coding = sheet::audio_kind(entry).coding;
  const bool raw = coding == sheet::AudioCoding::RAW_LITTLE || coding == sheet::AudioCoding::RAW_BIG;
  FileLength length = regular_audio_length(path, !raw);
  if (length.state == FileLength::State::MEASURED || !raw) return length;
  // Raw data or audio, as a disc writer reads it: its size in blocks.
  const sheet::TrackMode mode = first_mode(disc, file);
  const int block = sheet::track_mode_words(mode).block;
  if (st.st_size / block > INT32_MAX) return unreadable("it is longer than a sheet's time holds");
  length = measured(static_cast<sheet::frames>(st.st_size / block));
  if (mode == sheet::AUDIO) {
    length.rate = 44100;
    length.channels = 2;
    length.sample_bytes = 2;
  }
  return length;
}

FileLength audio_length(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FileLength{FileLength::State::MISSING, 0, "there is no such file"};
  if (!S_ISREG(st.st_mode)) return unreadable("it is not a regular file");
  return regular_audio_length(path, true);
}

}  // namespace tool
