// The formats the tools read and write, one row each: its -t word, the
// names and first bytes it is told by, how it is read, how it is written.
// Every dispatch on a format (the -t words and their errors, suffixes,
// content tests, readers, writers, completion and --help) comes from here,
// so that a new format is one row and the module that reads or writes it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sheet/diagnostics.hpp"
#include "sheet/disc.hpp"
#include "sheet/failure.hpp"
#include "sheet/losses.hpp"
#include "sheet/reader.hpp"

namespace sheet {

/// The formats' ids. A row of the table gives each one's properties; the
/// numbers mean nothing outside this program.
enum SheetFormat : std::int32_t {
  FORMAT_UNKNOWN = 0,
  FORMAT_CUE,
  FORMAT_TOC,
  FORMAT_FFMETADATA,
  FORMAT_MKVXML,
  FORMAT_OGM,
  FORMAT_PODCAST,
  FORMAT_AUDACITY,
  FORMAT_TIMESTAMPS,
  FORMAT_DISCID,
  FORMAT_FLAC,
  FORMAT_TAG,
};

/// What kind of thing a format is, which decides how a tool writes it.
enum class FormatKind {
  SHEET,      ///< a track layout written from the disc (CUE, TOC)
  CHAPTERS,   ///< a chapter file, written from a chapter list
  CONTAINER,  ///< an audio file that holds a sheet (FLAC, WavPack, ...)
  PRODUCT,    ///< something made from the sheet and its audio (disc IDs)
};

struct ChapterList;
struct SheetFile;

/// How far into a file the content tests look.
inline constexpr std::size_t FORMAT_HEAD_BYTES = 1 << 16;

struct Format {
  SheetFormat id;
  /// The -t word (taken in any case).
  const char* word;
  FormatKind kind;
  /// The suffixes of its files, lower case with their dot; null-ended.
  const char* const* suffixes;
  /// Whether a name's suffix alone settles it (without -t or a look inside).
  bool told_by_name;
  /// Whether the first bytes (at most FORMAT_HEAD_BYTES) are unmistakably
  /// this format; null when its content never tells it.
  bool (*told_by_content)(std::string_view head);

  // Reading: at most one of the three; none for a format only written.
  /// A reader fed one line at a time.
  std::unique_ptr<SheetReader> (*line_reader)(Disc& disc, DiagnosticSink& sink);
  /// A reader of the whole text at once.
  void (*text_reader)(std::string_view bytes, Disc& disc, DiagnosticSink& sink);
  /// A reader of the file by its name (a container, read with its library).
  std::optional<SheetFailure> (*file_reader)(const SheetFile& sheet, Disc& disc, DiagnosticSink& sink);
  /// Why -t cannot name it for an input, where it is never read so.
  const char* not_read;
  /// What a file of it is called in a message ("a FLAC file").
  const char* noun;

  // Writing, by kind: sheets from the disc, chapter files from a list;
  // containers and products are written by the tools.
  /// A sheet writer is given the measured lengths of the disc's files
  /// (those not in it are not known), which a format may need to say what
  /// it cannot hold.
  std::string (*sheet_writer)(const Disc& disc, Losses* losses, const KnownLengths& lengths);
  std::string (*chapter_writer)(const ChapterList& list, Losses* losses);
  /// A chapter file that must say where the last chapter ends.
  bool needs_end;
};

/// Every format, in the order content tests are tried.
std::span<const Format> formats();

/// The row of a format; null for FORMAT_UNKNOWN.
const Format* format_row(SheetFormat id);

/// The format whose -t word this is, in any case; null for none.
const Format* format_by_word(std::string_view word);

/// The format a name's suffix settles (any case); FORMAT_UNKNOWN otherwise.
SheetFormat format_from_name(std::string_view name);

/// The format that the first bytes of a file are unmistakably, tried in
/// table order; FORMAT_UNKNOWN when none.
SheetFormat format_from_content(std::string_view head);

/// Whether the format is read as a sheet (by any of its readers).
bool format_is_read(SheetFormat id);

/// Whether the format is of the kind.
bool format_is(SheetFormat id, FormatKind kind);

}  // namespace sheet
