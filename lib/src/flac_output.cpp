#include "sheet/flac_output.hpp"

#include <FLAC/metadata.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sheet/printable.hpp"
#include "sheet/replace_file.hpp"

namespace sheet {

namespace {

struct ChainDelete {
  void operator()(FLAC__Metadata_Chain* c) const { FLAC__metadata_chain_delete(c); }
};
struct IteratorDelete {
  void operator()(FLAC__Metadata_Iterator* i) const { FLAC__metadata_iterator_delete(i); }
};
struct BlockDelete {
  void operator()(FLAC__StreamMetadata* b) const { FLAC__metadata_object_delete(b); }
};
using Block = std::unique_ptr<FLAC__StreamMetadata, BlockDelete>;

/// Why a file could not take the sheet: its text and reason, the name
/// left to flac_embed.
using Why = SheetFailure;

/// libFLAC's word for the state of a chain.
std::string chain_status(FLAC__Metadata_Chain* chain) {
  return FLAC__Metadata_ChainStatusString[FLAC__metadata_chain_status(chain)];
}

/// Why the disc's points do not all lie in a stream of `total` samples at
/// `rate`: the first past its end.
std::optional<std::string> past_end(const Disc& disc, unsigned rate, FLAC__uint64 total) {
  for (int i = 0; i < disc.track_count(); ++i) {
    for (const IndexPoint& p : disc.tracks[i].indexes) {
      if (static_cast<FLAC__uint64>(p.position) * rate / 75 >= total) {
        return "track " + std::to_string(i + 1) + ": index " + std::to_string(p.number) + " at " +
               time_text(p.position) + " is past the end of the file (" +
               time_text(static_cast<frames>(total * 75 / rate)) + ")";
      }
    }
  }
  return std::nullopt;
}

/// A CUESHEET block of the disc for a stream of `total` samples at `rate`,
/// whose points all lie in it (past_end).
std::optional<std::string> cuesheet_block(const Disc& disc, unsigned rate, FLAC__uint64 total, Block& out) {
  Block block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_CUESHEET));
  if (!block) return "out of memory";
  auto& cs = block->data.cue_sheet;
  const bool cd = rate == 44100;
  cs.is_cd = cd;
  cs.lead_in = cd ? 2 * 44100 : 0;
  if (disc.catalog) std::snprintf(cs.media_catalog_number, sizeof cs.media_catalog_number, "%s", disc.catalog->c_str());
  const auto samples = [rate](frames f) { return static_cast<FLAC__uint64>(f) * rate / 75; };
  if (!FLAC__metadata_object_cuesheet_resize_tracks(block.get(), disc.track_count() + 1)) return "out of memory";
  for (int i = 0; i < disc.track_count(); ++i) {
    const Track& t = disc.tracks[i];
    if (t.indexes.empty()) return "track " + std::to_string(i + 1) + " has no index point";
    auto& ft = cs.tracks[i];
    ft.number = static_cast<FLAC__byte>(t.number > 0 && t.number < 100 ? t.number : i + 1);
    ft.type = t.mode == AUDIO ? 0 : 1;
    ft.pre_emphasis = (t.flags & FLAG_PRE_EMPHASIS) != 0;
    if (t.isrc) std::snprintf(ft.isrc, sizeof ft.isrc, "%s", t.isrc->c_str());
    ft.offset = samples(t.indexes.front().position);
    if (!FLAC__metadata_object_cuesheet_track_resize_indices(block.get(), i, static_cast<unsigned>(t.indexes.size()))) {
      return "out of memory";
    }
    for (std::size_t k = 0; k < t.indexes.size(); ++k) {
      const IndexPoint& p = t.indexes[k];
      cs.tracks[i].indices[k].number = static_cast<FLAC__byte>(p.number);
      cs.tracks[i].indices[k].offset = samples(p.position) - ft.offset;
    }
  }
  auto& leadout = cs.tracks[disc.track_count()];
  leadout.number = cd ? 170 : 255;
  leadout.offset = total;
  const char* violation = nullptr;
  if (!FLAC__metadata_object_cuesheet_is_legal(block.get(), cd, &violation)) {
    return std::string("the FLAC CUESHEET block cannot hold it: ") + (violation ? violation : "");
  }
  out = std::move(block);
  return std::nullopt;
}

/// A descriptor as libFLAC's I/O handle, keeping whether a read found
/// its end and the errno of the first failure.
struct Stream {
  int fd;
  bool end = false;
  int error = 0;
};

std::size_t stream_read(void* data, std::size_t size, std::size_t count, FLAC__IOHandle handle) {
  auto& s = *static_cast<Stream*>(handle);
  if (size == 0) return 0;
  const std::size_t want = size * count;
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::read(s.fd, static_cast<char*>(data) + got, want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && s.error == 0) s.error = errno;
    if (n == 0) s.end = true;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got / size;
}

std::size_t stream_write(const void* data, std::size_t size, std::size_t count, FLAC__IOHandle handle) {
  auto& s = *static_cast<Stream*>(handle);
  if (!write_all(s.fd, std::string_view(static_cast<const char*>(data), size * count))) {
    if (s.error == 0) s.error = errno;
    return 0;
  }
  return count;
}

int stream_seek(FLAC__IOHandle handle, FLAC__int64 offset, int whence) {
  auto& s = *static_cast<Stream*>(handle);
  if (::lseek(s.fd, static_cast<off_t>(offset), whence) < 0) return -1;
  s.end = false;
  return 0;
}

FLAC__int64 stream_tell(FLAC__IOHandle handle) { return ::lseek(static_cast<Stream*>(handle)->fd, 0, SEEK_CUR); }

int stream_eof(FLAC__IOHandle handle) { return static_cast<Stream*>(handle)->end ? 1 : 0; }

constexpr FLAC__IOCallbacks STREAM = {stream_read, stream_write, stream_seek, stream_tell, stream_eof, nullptr};

/// Copies the rest of `in` to `out`, in pieces.
std::optional<Why> copy_bytes(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Why{"unable to read file", "", errno};
    if (n == 0) return std::nullopt;
    if (!write_all(out, std::string_view(buffer, static_cast<std::size_t>(n)))) return Why{"unable to write file", "", errno};
  }
}

/// Writes the FLAC file read from `in` to the empty `out` with the blocks
/// put into its chain: its metadata then every audio byte as it was. The
/// metadata is rewritten in place in a copy where its padding allows, as
/// libFLAC would in the file itself, else the whole file is written anew.
/// `cuesheet` (none where none can be made) takes the old block's place;
/// with MATCH, only where there was one, and `change` says what became
/// of it.
std::optional<Why> write_blocks(int in, int out, Block cuesheet, FlacBlock mode, const std::string& cue_text,
                                FlacBlockChange& change) {
  Stream source{in}, target{out};
  std::unique_ptr<FLAC__Metadata_Chain, ChainDelete> chain(FLAC__metadata_chain_new());
  if (!chain || !FLAC__metadata_chain_read_with_callbacks(chain.get(), &source, STREAM)) {
    return Why{"unable to read FLAC metadata", "", 0, chain ? chain_status(chain.get()) : "out of memory"};
  }
  std::unique_ptr<FLAC__Metadata_Iterator, IteratorDelete> it(FLAC__metadata_iterator_new());
  FLAC__metadata_iterator_init(it.get(), chain.get());
  FLAC__StreamMetadata* tags = nullptr;
  bool had_block = false, same = false;
  do {
    const auto type = FLAC__metadata_iterator_get_block_type(it.get());
    if (type == FLAC__METADATA_TYPE_VORBIS_COMMENT && tags == nullptr) tags = FLAC__metadata_iterator_get_block(it.get());
    if (type != FLAC__METADATA_TYPE_CUESHEET) continue;
    had_block = true;
    // With the tag alone, a block that is the sheet's already stays.
    if (mode == FlacBlock::MATCH && !same && cuesheet &&
        FLAC__metadata_object_is_equal(FLAC__metadata_iterator_get_block(it.get()), cuesheet.get())) {
      same = true;
      continue;
    }
    // The old CUESHEET block gives way to the new one, or to none (as padding).
    FLAC__metadata_iterator_delete_block(it.get(), true);
  } while (FLAC__metadata_iterator_next(it.get()));
  change = FlacBlockChange{};
  if (mode == FlacBlock::MATCH) {
    // ... and a new one is written only in place of an old one.
    if (!had_block || same) {
      cuesheet.reset();
    } else {
      change.kind = cuesheet ? FlacBlockChange::Kind::REWRITTEN : FlacBlockChange::Kind::REMOVED;
    }
  }
  // New blocks go after the last.
  Block new_tags;
  if (tags == nullptr) {
    new_tags.reset(FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT));
    tags = new_tags.get();
  }
  FLAC__StreamMetadata_VorbisComment_Entry entry;
  if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, "CUESHEET", cue_text.c_str())) {
    return Why{"the sheet is no text a tag holds", ""};
  }
  FLAC__metadata_object_vorbiscomment_remove_entries_matching(tags, "CUESHEET");
  if (!FLAC__metadata_object_vorbiscomment_replace_comment(tags, entry, true, false)) return Why{"out of memory", ""};
  if (new_tags && !FLAC__metadata_iterator_insert_block_after(it.get(), new_tags.release())) return Why{"out of memory", ""};
  if (cuesheet && !FLAC__metadata_iterator_insert_block_after(it.get(), cuesheet.release())) return Why{"out of memory", ""};
  FLAC__metadata_chain_sort_padding(chain.get());
  bool written = false;
  if (FLAC__metadata_chain_check_if_tempfile_needed(chain.get(), true)) {
    written = FLAC__metadata_chain_write_with_callbacks_and_tempfile(chain.get(), true, &source, STREAM, &target, STREAM);
  } else {
    if (::lseek(in, 0, SEEK_SET) < 0) return Why{"unable to read file", "", errno};
    if (auto error = copy_bytes(in, out)) return error;
    written = FLAC__metadata_chain_write_with_callbacks(chain.get(), true, &target, STREAM);
  }
  if (source.error != 0) return Why{"unable to read file", "", source.error};
  if (target.error != 0) return Why{"unable to write file", "", target.error};
  if (!written) return Why{"unable to write file", "", 0, chain_status(chain.get())};
  return std::nullopt;
}

/// Why the disc could not be put into the FLAC file at `name`.
std::optional<Why> embed(const Disc& disc, const char* name, const std::string& cue_text, FlacBlock block,
                         FlacBlockChange& change) {
  // A link is followed: the file it names is the one replaced.
  char* real = ::realpath(name, nullptr);
  if (real == nullptr) return Why{"no such FLAC file", "", errno};
  const std::string path = real;
  std::free(real);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Why{"no such FLAC file", "", errno};
  if (!S_ISREG(st.st_mode)) return Why{"not a regular file", ""};
  FLAC__StreamMetadata info;
  if (!FLAC__metadata_get_streaminfo(path.c_str(), &info)) return Why{"not a FLAC file", ""};
  const unsigned rate = info.data.stream_info.sample_rate;
  const FLAC__uint64 total = info.data.stream_info.total_samples;
  // The sheet's audio must all lie in this one file.
  for (const auto& t : disc.tracks) {
    for (const auto& p : t.indexes) {
      if (p.file != 0 || disc.files.size() != 1) return Why{"the sheet's tracks lie in more than one file, or in none", ""};
    }
  }
  // The points lie in the audio, whatever is written; a block that cannot
  // be made is an error where it is asked for, else why an old one goes.
  if (total != 0) {
    if (auto error = past_end(disc, rate, total)) return Why{*error, ""};
  }
  Block cuesheet;
  std::optional<std::string> no_block;
  if (total == 0) {
    no_block = "the file does not say its length, which the CUESHEET block ends with";
  } else {
    no_block = cuesheet_block(disc, rate, total, cuesheet);
  }
  if (no_block && block == FlacBlock::WRITE) return Why{*no_block, ""};
  // The new file is made whole beside the old one, then takes its place.
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Why{"unable to open file for reading", "", errno};
  std::optional<Why> error;
  FlacBlockChange done;
  const auto failure = replace_file(
      path.c_str(),
      [&](int out, const char*) -> std::optional<SheetFailure> {
        error = write_blocks(in, out, std::move(cuesheet), block, cue_text, done);
        return error;
      },
      ReplaceMode::FILE_ONLY);
  ::close(in);
  if (!error && !failure) {
    if (done.kind == FlacBlockChange::Kind::REMOVED) done.why = no_block.value_or("");
    change = std::move(done);
  }
  if (error || !failure) return error;
  // The temporary that could not be made is the file that could not be
  // opened for writing.
  Why why = *failure;
  if (why.text == REPLACE_NO_TEMPORARY) why.text = "unable to open file for writing";
  return why;
}

}  // namespace

std::optional<SheetFailure> flac_embed(const Disc& disc, const char* name, const std::string& cue_text, FlacBlock block,
                                       FlacBlockChange* change) {
  FlacBlockChange done;
  if (auto failure = embed(disc, name, cue_text, block, done)) {
    failure->name = name;  // the name as given, not the file a link leads to
    return failure;
  }
  if (change != nullptr) *change = std::move(done);
  return std::nullopt;
}

}  // namespace sheet
