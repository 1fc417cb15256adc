#include "file_length.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdint>

#include "sheet/files.hpp"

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

/// The regular file at `path` as libsndfile measures it.
FileLength sndfile_length(const std::string& path) {
  const Sndfile& lib = sndfile();
  if (lib.open == nullptr) return unreadable("libsndfile cannot be loaded");
  SfInfo info{};
  {
    const QuietStderr quiet;
    void* file = lib.open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return unreadable("libsndfile reads no audio in it");
    lib.close(file);
  }
  // A length that is not known (a file encoded to a pipe says the largest
  // count there is) or that no sheet time holds cannot be measured; the
  // frames are counted without a product that could overflow.
  if (info.samplerate <= 0 || info.frames < 0) return unreadable("its length is not known");
  const std::int64_t seconds = info.frames / info.samplerate, rest = info.frames % info.samplerate;
  if (seconds > (INT32_MAX - 75) / 75) return unreadable("it is longer than a sheet's time holds");
  FileLength length = measured(static_cast<sheet::frames>(seconds * 75 + rest * 75 / info.samplerate));
  length.rate = info.samplerate;
  length.channels = info.channels > 0 ? info.channels : 0;
  length.sample_bytes = sample_width(info.format & SF_FORMAT_SUBMASK);
  return length;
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
  FileLength length = sndfile_length(path);
  const sheet::AudioCoding coding = sheet::audio_kind(entry).coding;
  if (length.state == FileLength::State::MEASURED ||
      (coding != sheet::AudioCoding::RAW_LITTLE && coding != sheet::AudioCoding::RAW_BIG)) {
    return length;
  }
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

}  // namespace tool
