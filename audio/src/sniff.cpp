// Telling an image's coding by its first bytes, and opening it with the
// library that reads it: lossy audio is refused here, by its bytes, before
// any library would decode it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "codec_io.hpp"

namespace audio {

namespace {

bool begins(std::string_view bytes, std::string_view with, std::size_t at = 0) {
  return bytes.size() >= at + with.size() && bytes.compare(at, with.size(), with) == 0;
}

unsigned char byte(std::string_view bytes, std::size_t at) {
  return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
}

/// What the first packet of an Ogg stream (its first page) holds.
Sniffed sniff_ogg(std::string_view head) {
  // The page header is 27 bytes and its segment table; the first packet,
  // which names the codec, follows (the Ogg framing, RFC 3533).
  const std::size_t packet = 27 + std::size_t{byte(head, 26)};
  if (begins(head, "\x7f" "FLAC", packet)) return {Kind::OGG_FLAC, ""};
  if (begins(head, "OpusHead", packet)) return {Kind::REFUSED, lossy_refusal("Opus")};
  if (begins(head, "\x01vorbis", packet)) return {Kind::REFUSED, lossy_refusal("Vorbis")};
  if (begins(head, "Speex   ", packet)) return {Kind::REFUSED, lossy_refusal("Speex")};
  return {Kind::REFUSED, "an Ogg stream of no coding that is read (Ogg FLAC is)"};
}

/// MPEG audio frames: MP1, MP2 or MP3 (a sync of 11 bits and a layer),
/// or AAC in ADTS frames (a sync of 12 bits and layer 0).
std::optional<std::string> mpeg_frames(std::string_view head) {
  if (byte(head, 0) != 0xff || (byte(head, 1) & 0xe0) != 0xe0) return std::nullopt;
  const unsigned layer = (byte(head, 1) >> 1) & 3;
  if (layer != 0) return std::string(layer == 1 ? "MP3" : layer == 2 ? "MP2" : "MP1");
  if ((byte(head, 1) & 0xf0) == 0xf0) return std::string("AAC");
  return std::nullopt;
}

}  // namespace

uint64_t id3v2_size(std::string_view head) {
  if (!begins(head, "ID3") || head.size() < 10) return 0;
  // Ten bytes of header, a size of four 7-bit bytes, ten more for a footer.
  uint64_t size = 0;
  for (int i = 6; i < 10; ++i) size = size << 7 | (byte(head, i) & 0x7f);
  return 10 + size + ((byte(head, 5) & 0x10) != 0 ? 10 : 0);
}

std::string lossy_refusal(const std::string& kind) {
  return kind +
         " audio is lossy: its pieces cannot be cut from it sample for sample without encoding them anew; such "
         "audio takes a chapter file instead (sheetflip -t ffmetadata, -t mkvxml or -t ogm)";
}

std::string float_refusal() {
  return "the samples are floating-point numbers; only integer samples of 8 to 32 bits are cut";
}

Sniffed sniff(std::string_view head, std::string_view after_id3) {
  if (begins(head, "fLaC")) return {Kind::FLAC, ""};
  if (begins(head, "OggS")) return sniff_ogg(head);
  if (begins(head, "wvpk")) return {Kind::WAVPACK, ""};
  if (begins(head, "ID3")) {
    // libFLAC reads past the tag itself; what else follows one is MPEG.
    if (begins(after_id3, "fLaC")) return {Kind::FLAC, ""};
    if (auto mpeg = mpeg_frames(after_id3)) return {Kind::REFUSED, lossy_refusal(*mpeg)};
    return {Kind::REFUSED, "an ID3 tag and no audio that is read after it"};
  }
  if (auto mpeg = mpeg_frames(head)) return {Kind::REFUSED, lossy_refusal(*mpeg)};
  if (begins(head, "ftyp", 4)) {
    return {Kind::REFUSED, lossy_refusal("AAC (MP4, M4A)") + "; ALAC in an M4A file, which is lossless, is not read "
                                                            "either: decode it to FLAC"};
  }
  if (begins(head, "\x30\x26\xb2\x75\x8e\x66\xcf\x11")) return {Kind::REFUSED, lossy_refusal("WMA (ASF)")};
  if (begins(head, "\x1a\x45\xdf\xa3")) {
    return {Kind::REFUSED, "Matroska (MKA, WebM) audio is not read: decode its lossless audio to FLAC; lossy audio "
                           "in it takes a chapter file instead (sheetflip -t ffmetadata, -t mkvxml or -t ogm)"};
  }
  if (begins(head, "MAC ")) return {Kind::REFUSED, "Monkey's Audio (APE) is not read; decode it to WAV or FLAC"};
  if (begins(head, "TTA1")) return {Kind::REFUSED, "TTA audio is not read; decode it to WAV or FLAC"};
  return {Kind::SNDFILE, ""};
}

std::unique_ptr<Reader> open_reader(const std::string& path, Container container, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = system_error(errno);
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = system_error(errno);
    close(fd);
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file (its length must be known)";
    close(fd);
    return nullptr;
  }
  if (container != Container::SELF_DESCRIBED) return open_raw_reader(fd, container == Container::RAW_BIG, error);
  std::string head(64, '\0'), after_id3(64, '\0');
  const ssize_t got = pread(fd, head.data(), head.size(), 0);
  head.resize(got > 0 ? got : 0);
  const uint64_t skip = id3v2_size(head);
  const ssize_t more = skip != 0 ? pread(fd, after_id3.data(), after_id3.size(), static_cast<off_t>(skip)) : 0;
  after_id3.resize(more > 0 ? more : 0);
  if (got < 0) {
    error = system_error(errno);
    close(fd);
    return nullptr;
  }
  const Sniffed what = sniff(head, after_id3);
  switch (what.kind) {
    case Kind::FLAC:
      return open_flac_reader(fd, false, error);
    case Kind::OGG_FLAC:
      return open_flac_reader(fd, true, error);
    case Kind::WAVPACK:
      return open_wavpack_reader(fd, path, error);
    case Kind::REFUSED:
      error = what.refusal;
      close(fd);
      return nullptr;
    case Kind::SNDFILE:
      break;
  }
  return open_sndfile_reader(fd, error);
}

}  // namespace audio
