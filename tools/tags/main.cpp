// sheettools-tags: the CUESHEET tag of an audio file in any container
// TagLib knows (WavPack and APE's APEv2, Ogg's Vorbis comments, ...), for
// the sheet tools, which are static programs and run this one to reach a
// shared library.
//   sheettools-tags get FILE   prints the tag's value; status 3 when the
//                              file has none, 2 when TagLib cannot open it
//   sheettools-tags set FILE   sets it to standard input, in a copy of the
//                              file that replaces it once saved; status 2
//                              when it cannot be
//   sheettools-tags info FILE  prints the file's audio and tags, one a
//                              line (sheet/tags.hpp reads them); status 2
//                              when TagLib cannot open it
#include <fcntl.h>
#include <aifffile.h>
#include <fileref.h>
#include <flacfile.h>
#include <oggflacfile.h>
#include <wavfile.h>
#include <wavpackfile.h>
#include <tpropertymap.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "sheet/replace_file.hpp"
#include "stop_signals.hpp"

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

/// The value with backslash, line end and carriage return escaped, so
/// that it takes one line.
std::string one_line(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

/// The exact count of sample frames where the container's header gives
/// it (FLAC's STREAMINFO, WavPack's header, WAVE and AIFF's chunks), else
/// -1. A FLAC file encoded to a pipe says 0 samples, and a WavPack file
/// the largest count, for a length not known.
long long exact_samples(TagLib::File* file) {
  if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file); f != nullptr && f->audioProperties() != nullptr) {
    const auto n = f->audioProperties()->sampleFrames();
    return n == 0 ? -1 : static_cast<long long>(n);
  }
  if (auto* f = dynamic_cast<TagLib::WavPack::File*>(file); f != nullptr && f->audioProperties() != nullptr) {
    const auto n = f->audioProperties()->sampleFrames();
    return n == 0xFFFFFFFFu ? -1 : static_cast<long long>(n);
  }
  if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file); f != nullptr && f->audioProperties() != nullptr) {
    return f->audioProperties()->sampleFrames();
  }
  if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file); f != nullptr && f->audioProperties() != nullptr) {
    return f->audioProperties()->sampleFrames();
  }
  return -1;
}

/// The bits of one sample where the container says them, else 0.
int sample_bits(TagLib::File* file) {
  if (auto* f = dynamic_cast<TagLib::FLAC::File*>(file); f != nullptr && f->audioProperties() != nullptr) {
    return f->audioProperties()->bitsPerSample();
  }
  if (auto* f = dynamic_cast<TagLib::WavPack::File*>(file); f != nullptr && f->audioProperties() != nullptr) {
    return f->audioProperties()->bitsPerSample();
  }
  if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(file); f != nullptr && f->audioProperties() != nullptr) {
    return f->audioProperties()->bitsPerSample();
  }
  if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(file); f != nullptr && f->audioProperties() != nullptr) {
    return f->audioProperties()->bitsPerSample();
  }
  return 0;
}

/// Whether a file TagLib would read as MPEG audio shows it within its first
/// 64 KiB: an ID3v2 tag or a frame's sync. TagLib otherwise looks for a
/// frame through the whole file, a minute for a large file of anything
/// else under an MP3 name, which a sheet may name.
bool looks_like_mpeg(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char head[65536];
  const ssize_t got = ::read(fd, head, sizeof head);
  ::close(fd);
  if (got >= 3 && std::memcmp(head, "ID3", 3) == 0) return true;
  for (ssize_t i = 0; i + 1 < got; ++i) {
    if (head[i] == 0xFF && (head[i + 1] & 0xE0) == 0xE0) return true;
  }
  return false;
}

/// "rate N", "channels N", "bits N", then "samples N" where the count is
/// exact, else "milliseconds N"; then "tag KEY=VALUE" for each value of
/// each tag, a value on one line (one_line).
int info(const char* path) {
  const std::string suffix = std::filesystem::path(path).extension().string();
  if (strcasecmp(suffix.c_str(), ".mp3") == 0 || strcasecmp(suffix.c_str(), ".mp2") == 0) {
    if (!looks_like_mpeg(path)) return 2;
  }
  TagLib::FileRef file(path, true, TagLib::AudioProperties::Accurate);
  // Status 2 alone: the tool that measures says why in its own words, once
  // (a file it cannot measure is named beside its other findings).
  if (file.isNull() || file.file() == nullptr || !file.file()->isValid()) return 2;
  std::string out;
  if (const TagLib::AudioProperties* audio = file.audioProperties()) {
    out += "rate " + std::to_string(audio->sampleRate()) + "\n";
    out += "channels " + std::to_string(audio->channels()) + "\n";
    out += "bits " + std::to_string(sample_bits(file.file())) + "\n";
    const long long samples = exact_samples(file.file());
    if (samples >= 0) {
      out += "samples " + std::to_string(samples) + "\n";
    } else {
      out += "milliseconds " + std::to_string(audio->lengthInMilliseconds()) + "\n";
    }
  }
  const TagLib::PropertyMap properties = file.file()->properties();
  for (const auto& [key, values] : properties) {
    for (const auto& value : values) out += "tag " + one_line(key.to8Bit(true)) + "=" + one_line(value.to8Bit(true)) + "\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 2;
}

/// Copies the rest of `in` to `out`; false with errno set when it cannot.
bool copy_bytes(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    if (!sheet::write_all(out, std::string_view(buffer, static_cast<std::size_t>(n)))) return false;
  }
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
  // The new file is made whole beside the old one, then takes its place:
  // a copy of it, whose tag TagLib then sets.
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto failure = sheet::replace_file(
      path.c_str(),
      [&](int out, const char* temporary) -> std::optional<sheet::SheetFailure> {
        const sheet::SheetFailure unsaved{"unable to write the tag", name, 0};
        if (in < 0 || !copy_bytes(in, out)) return unsaved;
        TagLib::FileRef file(temporary, false);
        if (file.isNull() || file.file() == nullptr || !file.file()->isValid()) return unsaved;
        TagLib::PropertyMap properties = file.file()->properties();
        properties.replace(KEY, TagLib::StringList(TagLib::String(value, TagLib::String::UTF8)));
        file.file()->setProperties(properties);
        if (!file.save()) return unsaved;
        return std::nullopt;
      },
      sheet::ReplaceMode::FILE_ONLY);
  if (in >= 0) ::close(in);
  if (failure) {
    // The system's reason where there is one (a file the user may not write).
    if (failure->error != 0) {
      std::fprintf(stderr, "sheettools-tags: %s: %s: %s\n", failure->text.c_str(), name, std::strerror(failure->error));
    } else {
      std::fprintf(stderr, "sheettools-tags: unable to write the tag: %s\n", name);
    }
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A stop signal leaves the file as it was, and no copy of it.
  tool::remove_temporaries_on_stop();
  if (argc == 3 && std::strcmp(argv[1], "get") == 0) return get(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "set") == 0) return set(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "info") == 0) return info(argv[2]);
  std::fputs("usage: sheettools-tags get|set|info FILE\n", stderr);
  return 1;
}
