// sheetflip: reads a CUE sheet or TOC file (or a chapter file) and writes
// it again in either format, or as a chapter file. The first -f names the
// input, the last one the output; a -t sets the format of the side whose
// -f comes next.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "chapter_list.hpp"
#include "disc_ids.hpp"
#include "check.hpp"
#include "cli.hpp"
#include "file_length.hpp"
#include "from_files.hpp"
#include "options.hpp"  // trackmove's
#include "piece_names.hpp"  // trackcut's
#include "relayout.hpp"
#include "option_table.hpp"
#include "say.hpp"
#include "tag_helper.hpp"
#include "track_list.hpp"
#include "sheet/chapters.hpp"
#include "sheet/files.hpp"
#include "sheet/flac_input.hpp"
#include "sheet/flac_output.hpp"
#include "sheet/paths.hpp"
#include "sheet/printable.hpp"
#include "sheet/sheet_input.hpp"
#include "sheet/sheet_output.hpp"
#include "sheet/tags.hpp"

namespace {

// Long options without a letter.
constexpr int BOM = 1000, FOR = 1001, JSON = 1002, TITLE = 1003, LENGTH = 1004, NO_HTOA = 1005, LAYOUT = 1006;
constexpr unsigned CONVERT = 1, CHECK = 2, CHAPTERS = 4, IDS = 8, EMBED = 16, MAKE = 32;  // the usage forms

constexpr const char* PURPOSE_WORDS[] = {"burn", "play", nullptr};
constexpr const char* GAP_WORDS[] = {"prepend", "append", "split", nullptr};
constexpr const char* LAYOUT_WORDS[] = {"single", "appended", "prepended", nullptr};

// The usage's words of each kind of format, from the format table.
const std::string SHEET_WORDS = tool::format_words_text(sheet::FormatKind::SHEET, "|");
const std::string CHAPTER_WORDS = tool::format_words_text(sheet::FormatKind::CHAPTERS, "|");
const std::string PRODUCT_WORDS = tool::format_words_text(sheet::FormatKind::PRODUCT, "|");
const std::string CONTAINER_WORDS = tool::format_words_text(sheet::FormatKind::CONTAINER, "|");
const std::string CONVERT_FORM = "[-t " + SHEET_WORDS + "] -f <infile> [-t " + SHEET_WORDS + "] -f <outfile>";
const std::string CHECK_FORM = "-c [-t " + SHEET_WORDS + "] -f <file>";
const std::string CHAPTERS_FORM = "[-t <format>] -f <infile> -t " + CHAPTER_WORDS + " -f <outfile>";
const std::string IDS_FORM = "[-t <format>] -f <infile> -t " + PRODUCT_WORDS + " -f <outfile>";
const std::string EMBED_FORM = "[-t <format>] -f <infile> -t " + CONTAINER_WORDS + " -f <file.flac>";
const std::string MAKE_FORM = "-m [-c] [-t " + SHEET_WORDS + "|" + CHAPTER_WORDS + "|" + PRODUCT_WORDS +
                              "] -f <outfile> <audiofile>...";

const tool::OptionTable OPTIONS = {
    "sheetflip",
    {
        {'v', nullptr, nullptr, "say the input's encoding where it is not UTF-8, and files found by other names", nullptr,
         nullptr, CONVERT | CHECK | CHAPTERS | IDS | EMBED | MAKE},
        {'s', "strict", nullptr, "make any loss of the conversion an error, and write nothing", nullptr, nullptr,
         CONVERT | CHAPTERS | EMBED | MAKE},
        {BOM, "bom", nullptr, "put a UTF-8 byte-order mark before a CUE sheet", nullptr, nullptr, CONVERT | MAKE},
        {'e', "encoding", "encoding", "the input's text encoding (found if not given)", nullptr, nullptr,
         CONVERT | CHECK | CHAPTERS | IDS | EMBED},
        {'g', "gaps", "mode", "chapters: where a track's gap (INDEX 00) goes, as splitmarks -g has it (default append)", GAP_WORDS,
         "gap mode", CHAPTERS},
        {NO_HTOA, "no-htoa", nullptr, "chapters: with -g append or split, leave audio before track 1 with track 1",
         nullptr, nullptr, CHAPTERS},
        {TITLE, "title", "template", "chapters: each title from the template, as trackmove's (default %t)", nullptr,
         nullptr, CHAPTERS | MAKE},
        {LENGTH, "length", "time", "chapters: the recording's length ([H:]MM:SS[.fff] or seconds) where it cannot be measured",
         nullptr, nullptr, CHAPTERS},
        {LAYOUT, "layout", "layout",
         "rewrite the sheet for one image, or a file per track with each gap at the end of the file before or at the "
         "start of its own, from the files' lengths",
         LAYOUT_WORDS, "layout", CONVERT},
        {'W', nullptr, nullptr, "with -c, count warnings as errors", nullptr, nullptr, CHECK},
        {FOR, "for", "purpose", "with -c, check for a disc to burn (default) or a player", PURPOSE_WORDS, "purpose", CHECK},
        {JSON, "json", nullptr, "with -c, print findings as JSON Lines", nullptr, nullptr, CHECK},
        {'c', "check", nullptr, "check one sheet and write none; with -m, check the sheet made", nullptr, nullptr, 0},
        {'m', "make", nullptr, "make a sheet of the audio files named after the options, a track each, from their lengths and tags",
         nullptr, nullptr, 0},
        {'t', nullptr, "format", "the format of the side whose -f comes next", tool::all_format_words(), "sheet format", 0},
        {'f', nullptr, "file", "the input, then the output; - is standard input or output", nullptr, nullptr, 0},
        // trackmove's option string, which has no part here: refused with
        // a word, and not offered.
        {'o', nullptr, "options", nullptr, nullptr, nullptr, 0},
    },
    {{CONVERT, CONVERT_FORM.c_str()},
     {CHECK, CHECK_FORM.c_str()},
     {CHAPTERS, CHAPTERS_FORM.c_str()},
     {IDS, IDS_FORM.c_str()},
     {EMBED, EMBED_FORM.c_str()},
     {MAKE, MAKE_FORM.c_str()}},
};

void usage(std::FILE* out) { std::fputs(tool::usage_text(OPTIONS).c_str(), out); }

struct Check {
  bool on = false;
  bool werror = false;
  bool json = false;
  sheetflip::Purpose purpose = sheetflip::Purpose::BURN;
};

/// With `verbose`, says each file found other than by its name
/// (sheet::disc_found_names), and what was taken.
void say_found(const sheet::SheetFile& sheet, const std::vector<sheet::FoundName>& found, bool verbose) {
  if (!verbose) return;
  for (const auto& f : found) {
    std::fprintf(stderr, "%s: %s is found as %s\n", sheet::printable(sheet.name).c_str(),
                 sheet::printable(f.names.first).c_str(), sheet::printable(f.names.second).c_str());
  }
}

/// With `verbose`, says each of the disc's files found other than by its
/// name, leaving the disc as it is.
void say_found(const sheet::SheetFile& sheet, const sheet::Disc& disc, bool verbose) {
  if (!verbose) return;
  sheet::Disc renamed = disc;
  say_found(sheet, sheet::disc_found_names(renamed, sheet::sheet_directory(sheet.name)), verbose);
}

/// sheetflip -c: every finding on stdout; 0 without errors, 1 with, 2 when
/// the sheet cannot be read at all.
int check(const sheet::SheetFile& input, const Check& how, bool verbose) {
  sheet::DiagnosticList sink;
  const sheet::SheetRead read = sheet::sheet_read(tool::with_tag_helper(input), sink);
  if (read.failure) {
    tool::say_failure(*read.failure);
    return 2;
  }
  const sheet::Disc& disc = read.disc;
  sheetflip::CheckOptions options;
  options.purpose = how.purpose;
  options.cue = read.format == sheet::FORMAT_CUE;
  const std::string name = input.name;
  options.directory = sheet::sheet_directory(name);
  say_found(input, disc, verbose);  // the check looks files up the same way
  auto findings = sheetflip::check_diagnostics(sink.items);
  const auto rules = sheetflip::check_disc(disc, options);
  findings.insert(findings.end(), rules.begin(), rules.end());
  std::stable_sort(findings.begin(), findings.end(),
                   [](const sheetflip::Finding& a, const sheetflip::Finding& b) { return a.line < b.line; });
  bool errors = false;
  for (auto& f : findings) {
    if (how.werror) f.severity = sheet::Severity::ERROR;
    errors = errors || f.severity == sheet::Severity::ERROR;
    const std::string line = how.json ? sheetflip::finding_json(name, f) : sheetflip::finding_line(name, f);
    std::fputs(line.c_str(), stdout);
  }
  return errors ? 1 : 0;
}

/// What measuring each file that chapters take points from found
/// (tool::file_length); MISSING, unmeasured, for the rest.
std::vector<tool::FileLength> chapter_file_lengths(const sheet::Disc& disc, const std::string& directory) {
  std::vector<tool::FileLength> lengths(disc.files.size());
  for (int f : sheetflip::chapter_files(disc)) lengths[f] = tool::file_length(disc, f, directory);
  return lengths;
}

/// The measured lengths of the files a TOC track's data ends in before
/// the end of the file, which a CUE sheet's track runs to, and which a
/// TOC file writes as running to the end where the file ends there; those
/// that cannot be measured are left out, as not known.
sheet::KnownLengths ended_file_lengths(const sheet::Disc& disc, const std::string& directory) {
  sheet::KnownLengths lengths;
  auto measure = [&](int file) {
    if (file < 0 || lengths.count(file) != 0) return;
    if (const auto length = tool::file_length(disc, file, directory).length()) lengths[file] = *length;
  };
  for (int i = 0; i < disc.track_count(); ++i) {
    const sheet::Track& t = disc.tracks[i];
    for (const sheet::TrackPiece& p : t.toc.layout.pieces) {
      if (!p.open) measure(p.file);
    }
    if (const sheet::IndexPoint* first = sheet::track_first_index(disc, i); first != nullptr && t.length != 0) {
      measure(first->file);
    }
  }
  return lengths;
}

/// Says each loss once on stderr, one that many tracks share once for all
/// of them (tool::losses_grouped): a warning, or with -s the failure of
/// the conversion ("error: TEXT"); gives whether the run goes on to write.
bool say_losses(const sheet::Losses& losses, bool strict) {
  for (const auto& loss : tool::losses_grouped(losses)) {
    if (strict) {
      tool::say_failure(sheet::SheetFailure{sheet::printable(loss), "", 0});
    } else {
      tool::warn(loss);
    }
  }
  return !(strict && !losses.empty());
}

/// The disc as a chapter file of the output's format.
int write_chapters(const sheet::Disc& disc, const sheet::SheetFile& input, const sheet::SheetFile& output,
                   const sheetflip::ChapterSettings& settings, bool strict) {
  sheet::ChapterList list;
  sheet::Losses losses;
  auto lengths = chapter_file_lengths(disc, sheet::sheet_directory(input.name));
  // A chapter file's last END (its last track's length) ends its audio
  // where that cannot be measured and no --length does.
  const sheet::IndexPoint* last = disc.tracks.empty() ? nullptr : sheet::track_first_index(disc, disc.track_count() - 1);
  if (sheet::format_is(input.format, sheet::FormatKind::CHAPTERS) && !settings.length && last != nullptr && last->file >= 0 &&
      !lengths[last->file].length() && disc.tracks.back().length != 0) {
    lengths[last->file] = tool::FileLength(last->position + disc.tracks.back().length);
  }
  if (const auto error = sheetflip::chapters_build(disc, settings, lengths, output.format, list, &losses)) {
    tool::fail(sheet::SheetFailure{*error, input.name, 0});
  }
  const std::string text = sheet::chapters_text(list, output.format, &losses);
  if (!say_losses(losses, strict)) return 1;
  if (const auto failure = sheet::sheet_put(output, text)) tool::fail(*failure);
  return 0;
}

/// The disc's IDs, one a line, from the sheet and its files' lengths.
int write_disc_ids(const sheet::Disc& disc, const sheet::SheetFile& input, const sheet::SheetFile& output) {
  tool::DiscToc toc;
  const auto lengths = tool::disc_file_lengths(disc, sheet::sheet_directory(input.name));
  if (const auto error = tool::disc_toc(disc, lengths, toc)) tool::fail(sheet::SheetFailure{*error, input.name, 0});
  std::string text;
  if (const auto error = tool::disc_ids_text(toc, text)) tool::fail(sheet::SheetFailure{*error, input.name, 0});
  if (const auto failure = sheet::sheet_put(output, text)) tool::fail(*failure);
  return 0;
}

/// The disc into the FLAC file the output names: its CUESHEET block and
/// tag (-t flac), or the tag alone (-t tag), which a WavPack, APE or Ogg
/// file takes too; a FLAC file's points are checked against its audio
/// either way, and -t tag rewrites or removes a block it had.
int write_into_flac(const sheet::Disc& read, const sheet::SheetFile& output, const sheet::WriteOptions& write,
                    bool strict) {
  // The sheet inside the file names the file itself.
  sheet::Disc disc = read;
  if (disc.files.size() == 1) {
    const std::string name = output.name;
    disc.files.front().name = sheet::base_name(name);
  }
  sheet::SheetFile cue{output.name, sheet::FORMAT_CUE, {}};
  std::string text;
  sheet::Losses losses;
  sheet::WriteOptions options = write;
  options.lengths = ended_file_lengths(disc, sheet::sheet_directory(output.name));
  if (const auto failure = sheet::sheet_render(disc, cue, options, text, &losses)) tool::fail(*failure);
  if (!say_losses(losses, strict)) return 1;
  // -t tag takes the containers whose tags TagLib keeps, as well as FLAC.
  char head[64];
  std::size_t got = 0;
  if (std::FILE* f = std::fopen(output.name, "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  const std::string_view first(head, got);
  if (output.format == sheet::FORMAT_TAG && !sheet::flac_sniff(first)) {
    std::optional<std::string> error = "not a FLAC, WavPack, APE or Ogg file";
    if (sheet::tag_sniff(first)) error = sheet::tag_write(tool::tag_helper(), output.name, text);
    if (error) tool::fail(sheet::SheetFailure{*error, output.name, 0});
  } else {
    // The tag alone leaves no block that tells another layout; which of
    // them went or changed is said.
    sheet::FlacBlockChange change;
    const auto block = output.format == sheet::FORMAT_FLAC ? sheet::FlacBlock::WRITE : sheet::FlacBlock::MATCH;
    if (const auto failure = sheet::flac_embed(disc, output.name, text, block, &change)) tool::fail(*failure);
    const std::string file = output.name;
    if (change.kind == sheet::FlacBlockChange::Kind::REWRITTEN) {
      tool::warn("the CUESHEET block of " + file + " is rewritten to agree with the tag");
    } else if (change.kind == sheet::FlacBlockChange::Kind::REMOVED) {
      tool::warn("the CUESHEET block of " + file + " is removed, as none can agree with the tag: " + change.why);
    }
  }
  return 0;
}

/// The disc of --layout: each audio file measured (an error names each
/// one whose length is not known, and nothing is written), then laid out
/// as `layout` says. The image of a set made single is named after the
/// output sheet (the input's where the output is standard output), with
/// the suffix of the set's first file; the pieces of a set are named as
/// trackcut names them, with the suffix of the image's codec (FLAC,
/// WavPack, else WAV), beside the output sheet. `lengths` gets the new
/// files' lengths.
sheet::Disc relayout(const sheet::Disc& disc, sheetflip::Layout layout, const sheet::SheetFile& input,
                     const sheet::SheetFile& output, sheet::KnownLengths& lengths) {
  const std::string directory = sheet::sheet_directory(input.name);
  std::map<int, sheet::SampleLength> measured;
  bool unknown = false;
  const std::vector<int> files = sheet::audio_files(disc);
  for (const int f : files) {
    const tool::FileLength length = tool::file_length(disc, f, directory);
    if (!length.length()) {
      tool::say_failure(sheet::SheetFailure{"the file " + length.unknown_words() + ": its length is not known, and no sheet is written",
                                            disc.files[f].name, 0});
      unknown = true;
      continue;
    }
    measured[f] = length.samples >= 0 && length.rate > 0
                      ? sheet::SampleLength{static_cast<std::uint64_t>(length.samples), static_cast<unsigned>(length.rate)}
                      : sheet::SampleLength{static_cast<std::uint64_t>(length.frames) * 588, 44100};
  }
  if (unknown) throw tool::SheetExit{1};
  if (files.empty()) tool::fail(sheet::SheetFailure{"no track lies in a file", input.name, 0});
  const sheet::FileEntry& first = disc.files[files.front()];
  const std::string first_base = sheet::base_name(first.name);
  const auto dot = first_base.rfind('.');
  const std::string first_suffix = dot == std::string::npos ? "" : first_base.substr(dot);
  std::string image = first.name;
  if (files.size() > 1 || layout == sheetflip::Layout::SINGLE) {
    const std::string named_after = std::string(output.name) == "-" ? input.name : output.name;
    image = sheet::name_stem(sheet::base_name(named_after)) + first_suffix;
  }
  const std::string base = sheet::base_name(image);
  auto named = [&](std::string_view own) { return base.size() > own.size() && base.ends_with(own); };
  const std::string suffix = named(".flac") ? "flac" : named(".wv") ? "wv" : "wav";
  trackmove::RenameSettings names;
  names.name_template = trackcut::DEFAULT_TEMPLATE;
  trackmove::options_read_home(names);
  sheetflip::Relaid relaid = sheetflip::relaid(disc, layout, measured, sheet::base_name(image), first.type, names, suffix);
  if (!relaid.disc) tool::fail(sheet::SheetFailure{relaid.error, input.name, 0});
  for (const auto& w : relaid.warnings) tool::warn(w);
  lengths = relaid.lengths;
  return std::move(*relaid.disc);
}

/// `path` as a sheet in the directory `sheet_directory` names it: by its
/// path from there where both are relative or both absolute, else as given.
std::string name_from(const std::string& sheet_directory, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path from = fs::absolute(sheet_directory, ec);
  const fs::path to = fs::absolute(path, ec);
  if (ec) return path;
  const fs::path relative = to.lexically_normal().lexically_relative(from.lexically_normal());
  return relative.empty() ? path : relative.generic_string();
}

/// sheetflip -m: the sheet, chapter file or disc IDs of the audio files
/// `paths`, a track each, into `output`; with `checking`, the sheet made
/// is checked as -c checks it. Each file is measured and its tags read
/// first: one that cannot be measured is an error that names it, and
/// nothing is written.
int make(const std::vector<std::string>& paths, sheet::SheetFile output, const sheet::WriteOptions& write,
         const sheetflip::ChapterSettings& settings, const Check& checking, bool verbose, bool strict) {
  if (output.format == sheet::FORMAT_UNKNOWN) output.format = sheet::format_from_name(output.name);
  const bool chapters = sheet::format_is(output.format, sheet::FormatKind::CHAPTERS);
  const bool ids = sheet::format_is(output.format, sheet::FormatKind::PRODUCT);
  if (sheet::format_is(output.format, sheet::FormatKind::CONTAINER)) {
    tool::option_error(OPTIONS, 'm', "makes a sheet, chapter file or disc IDs, not a sheet inside an audio file");
  }
  if (checking.on && (chapters || ids)) tool::option_error(OPTIONS, 'c', "checks a CUE sheet or TOC file that -m made");
  if (checking.on && std::string(output.name) == "-") {
    tool::option_error(OPTIONS, 'c', "checks the sheet -m writes to a file: -f names it");
  }
  const std::string directory = sheet::sheet_directory(output.name);
  std::vector<sheetflip::SourceFile> files;
  std::vector<std::string> inexact;
  bool unmeasured = false;
  for (const std::string& path : paths) {
    sheetflip::SourceFile file{name_from(directory, path), tool::audio_length(path), {}};
    if (!file.length.length() || file.length.samples < 0) {
      const std::string why = file.length.state == tool::FileLength::State::MEASURED ? "it holds no audio"
                                                                                     : file.length.unknown_words();
      tool::say_failure(sheet::SheetFailure{"the audio file " + why + ", and no sheet is made", path, 0});
      unmeasured = true;
      continue;
    }
    if (!file.length.exact) inexact.push_back(path);
    sheet::TagInfo info;
    if (!sheet::tag_info(tool::tag_helper(), path, info)) file.tags = std::move(info.tags);
    files.push_back(std::move(file));
  }
  if (unmeasured) return 1;
  if (!inexact.empty()) {
    tool::warn(sheet::printable(inexact.front()) +
               (inexact.size() > 1 ? " and " + std::to_string(inexact.size() - 1) + " more files are" : " is") +
               " measured to the millisecond (TagLib's length), not exact to the sample");
  }
  const bool toc = output.format == sheet::FORMAT_TOC;
  sheetflip::MadeDisc made =
      sheetflip::disc_from_files(files, chapters || ids ? sheetflip::Timeline::NEAREST : sheetflip::Timeline::CUT);
  if (verbose) {
    static constexpr const char* ORDERS[] = {"the files' track numbers", "the natural order of the files' names",
                                             "the order the files are given in"};
    std::fprintf(stderr, "%s: the tracks are in %s: %s\n", sheet::printable(output.name).c_str(),
                 ORDERS[static_cast<int>(made.order)], sheet::printable(made.order_why).c_str());
  }
  const sheet::Disc& disc = made.disc;
  // A CUE track runs to its file's end: no length is lost.
  sheet::Losses losses = toc || chapters || ids ? made.losses : sheet::Losses{};
  std::string text;
  if (chapters) {
    sheet::ChapterList list;
    if (const auto error = sheetflip::chapters_build(disc, settings, made.lengths, output.format, list, &losses)) {
      tool::fail(sheet::SheetFailure{*error, output.name, 0});
    }
    text = sheet::chapters_text(list, output.format, &losses);
  } else if (ids) {
    tool::DiscToc disc_toc;
    if (const auto error = tool::disc_toc(disc, made.lengths, disc_toc)) {
      tool::fail(sheet::SheetFailure{*error, output.name, 0});
    }
    if (const auto error = tool::disc_ids_text(disc_toc, text)) tool::fail(sheet::SheetFailure{*error, output.name, 0});
  } else {
    sheet::WriteOptions options = write;
    for (int f = 0; f < disc.track_count(); ++f) options.lengths[f] = disc.tracks[f].length;
    if (const auto failure = sheet::sheet_render(disc, output, options, text, &losses)) tool::fail(*failure);
  }
  if (!say_losses(losses, strict)) return 1;
  if (const auto failure = sheet::sheet_put(output, text)) tool::fail(*failure);
  if (checking.on) return check(sheet::SheetFile{output.name, output.format}, checking, verbose);
  return 0;
}

int run(int argc, char** argv) {
  sheet::SheetFile input, output;
  sheet::WriteOptions write;
  Check checking;
  sheetflip::ChapterSettings chapters;
  int chapter_option = 0;  // the last option given that only chapters take
  bool verbose = false, strict = false, making = false;
  std::optional<sheetflip::Layout> layout;
  tool::TableReader options(OPTIONS, argc, argv);
  for (int c; (c = options.next()) != -1;) {
    sheet::SheetFile& side = input.name == nullptr ? input : output;
    switch (c) {
      case 'f': side.name = options.argument(); break;
      case 't': side.format = tool::format_from_word(OPTIONS, options.argument()); break;
      case 'v': verbose = true; break;
      case 'e': input.encoding = options.argument(); break;
      case 's': strict = true; break;
      case BOM: write.bom = true; break;
      case 'c': checking.on = true; break;
      case 'm': making = true; break;
      case 'W': checking.werror = true; break;
      case JSON: checking.json = true; break;
      case FOR:
        checking.purpose = tool::option_choice(OPTIONS, FOR, options.argument()) == 0 ? sheetflip::Purpose::BURN
                                                                                    : sheetflip::Purpose::PLAY;
        break;
      case 'g':
        chapters.gaps = static_cast<sheet::GapMode>(tool::option_choice(OPTIONS, 'g', options.argument()));
        chapter_option = 'g';
        break;
      case LAYOUT: layout = static_cast<sheetflip::Layout>(tool::option_choice(OPTIONS, LAYOUT, options.argument())); break;
      case NO_HTOA: chapters.hidden_apart = false; chapter_option = NO_HTOA; break;
      case TITLE: chapters.title_template = options.argument(); chapter_option = TITLE; break;
      case LENGTH:
        chapters.length = sheetflip::length_parse(options.argument());
        if (!chapters.length) {
          tool::option_error(OPTIONS, LENGTH,
                             std::string("'") + options.argument() + "' is no length ([H:]MM:SS[.fff] or seconds)");
        }
        chapter_option = LENGTH;
        break;
      case 'o': tool::option_error(OPTIONS, 'o', "trackmove's option string has no part here");
      default: tool::usage_exit(1);
    }
  }
  if (argc == 1) tool::usage_exit(0);
  if (making && layout) tool::option_error(OPTIONS, LAYOUT, "rewrites a sheet that -f names, not with -m");
  if (checking.on && layout) tool::option_error(OPTIONS, LAYOUT, "rewrites a sheet, which -c does not");
  if (making) {
    // The one -f names the output; the audio files follow the options.
    if (output.name != nullptr) tool::option_error(OPTIONS, 'm', "makes one output of the audio files: one -f");
    if (input.name == nullptr) tool::command_error(OPTIONS, "no output: -f names it");
    if (options.operands() == argc) tool::command_error(OPTIONS, "no audio files: name them after the options");
    if (chapter_option != 0 && !sheet::format_is(input.format, sheet::FormatKind::CHAPTERS)) {
      tool::option_error(OPTIONS, chapter_option,
                         "only for a chapter file (-t " + tool::format_words_text(sheet::FormatKind::CHAPTERS, ", ") + ")");
    }
    std::signal(SIGXFSZ, SIG_IGN);
    return make(std::vector<std::string>(argv + options.operands(), argv + argc), input, write, chapters, checking,
                verbose, strict);
  }
  if (options.operands() < argc) {
    tool::command_error(OPTIONS, std::string("unexpected argument '") + argv[options.operands()] + "'");
  }
  if (input.name == nullptr) tool::command_error(OPTIONS, "no input: -f names it");
  if (const sheet::Format* in = sheet::format_row(input.format); in != nullptr && in->not_read != nullptr) {
    tool::option_error(OPTIONS, 't', in->not_read);
  }
  const bool to_chapters = sheet::format_is(output.format, sheet::FormatKind::CHAPTERS);
  if (chapter_option != 0 && !to_chapters) {
    tool::option_error(OPTIONS, chapter_option,
                       "only for a chapter file (-t " + tool::format_words_text(sheet::FormatKind::CHAPTERS, ", ") + ")");
  }
  // A check reads one sheet and writes none.
  if (checking.on) {
    if (output.name != nullptr) tool::option_error(OPTIONS, 'c', "checks one sheet and writes none: one -f");
    return check(input, checking, verbose);
  }
  if (output.name == nullptr) tool::command_error(OPTIONS, "no output: a second -f names it");

  // The whole input is read before the output is written, and the output
  // replaces its file only when all of it is there, so both may be the
  // same file. A file-size limit is a failed write, not the end of the run.
  std::signal(SIGXFSZ, SIG_IGN);
  sheet::SheetRead read = tool::read_sheet(input, verbose);
  input.format = read.format;  // as it was read, for what is made of it
  sheet::Disc& disc = read.disc;
  // A sheet of no tracks gives no sheet a program takes.
  if (disc.tracks.empty()) tool::fail(sheet::SheetFailure{"no tracks", input.name, 0});
  sheet::KnownLengths relaid_lengths;
  if (layout) {
    const bool sheet_out = output.format == sheet::FORMAT_CUE || output.format == sheet::FORMAT_TOC ||
                           (output.format == sheet::FORMAT_UNKNOWN &&
                            (sheet::format_from_name(output.name) == sheet::FORMAT_CUE ||
                             sheet::format_from_name(output.name) == sheet::FORMAT_TOC));
    if (!sheet_out) tool::option_error(OPTIONS, LAYOUT, "writes a CUE sheet or TOC file");
    disc = relayout(disc, *layout, input, output, relaid_lengths);
  }
  if (to_chapters || sheet::format_is(output.format, sheet::FormatKind::PRODUCT)) say_found(input, disc, verbose);
  if (to_chapters) return write_chapters(disc, input, output, chapters, strict);
  if (sheet::format_is(output.format, sheet::FormatKind::PRODUCT)) return write_disc_ids(disc, input, output);
  if (sheet::format_is(output.format, sheet::FormatKind::CONTAINER)) {
    return write_into_flac(disc, output, write, strict);
  }
  // A TOC file is read on this system: a file gets the name it is found
  // by where its own finds nothing (a Windows sheet's folders with '/', a
  // file beside the sheet by its base name or another audio suffix).
  const bool toc = output.format == sheet::FORMAT_TOC ||
                   (output.format == sheet::FORMAT_UNKNOWN && sheet::format_from_name(output.name) == sheet::FORMAT_TOC);
  if (toc && !layout) say_found(input, sheet::disc_found_names(disc, sheet::sheet_directory(input.name)), verbose);
  // A CUE sheet names the file its tracks lie in: one made of another
  // format's tracks that lie in none (a TOC file of silence alone) would
  // name none, and is not written.
  const bool cue = output.format == sheet::FORMAT_CUE ||
                   (output.format == sheet::FORMAT_UNKNOWN && sheet::format_from_name(output.name) == sheet::FORMAT_CUE);
  if (cue && read.format != sheet::FORMAT_CUE && !sheet::disc_in_a_file(disc)) {
    tool::fail(sheet::SheetFailure{"a CUE sheet needs a file, and no track lies in one", input.name, 0});
  }
  // A CUE sheet keeps the names as written, and its reader takes one name
  // for one file: names of one file found (a TOC file's "\a.bin" and
  // "a.bin") are made one, so that points out of order in it are said.
  if (cue && read.format == sheet::FORMAT_TOC && !layout) {
    sheet::disc_files_found_as_one(disc, sheet::sheet_directory(input.name));
  }
  if (cue || toc) write.lengths = layout ? relaid_lengths : ended_file_lengths(disc, sheet::sheet_directory(input.name));
  std::string text;
  sheet::Losses losses;
  if (const auto failure = sheet::sheet_render(disc, output, write, text, &losses)) tool::fail(*failure);
  // What the output's format cannot hold is said; with -s it is an error
  // and nothing is written.
  if (!say_losses(losses, strict)) return 1;
  if (const auto failure = sheet::sheet_put(output, text)) tool::fail(*failure);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
