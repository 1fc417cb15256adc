// trackcut: cuts a disc image into one file per piece that splitmarks
// prints, named by trackmove's template language, tagged from the sheet,
// checked against the image and put in place all together or not at all.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "accuraterip_disc.hpp"
#include "cli.hpp"
#include "cutter.hpp"
#include "join.hpp"
#include "option_table.hpp"
#include "options.hpp"
#include "piece_names.hpp"
#include "renames.hpp"
#include "say.hpp"
#include "sheet/files.hpp"
#include "sheet/paths.hpp"
#include "sheet/printable.hpp"
#include "sheet/replace_file.hpp"
#include "sheet/sheet_input.hpp"
#include "stop_signals.hpp"
#include "tags.hpp"

namespace {

// These start above any character's value, so they cannot clash with a letter in the switch in
// run.
constexpr int NO_HTOA = 1000, TO = 1001, SHEET = 1002, ACCURATERIP = 1003;  // long options without a letter

// The order must follow sheet::GapMode, since run casts the chosen word's place in this list
// straight to that type. The null ends the list.
constexpr const char* GAP_WORDS[] = {"prepend", "append", "split", nullptr};
constexpr const char* CODEC_WORDS[] = {"flac", "wav", "wavpack", nullptr};
// Parallel to CODEC_WORDS: the place of the word given to --to picks the codec here, so "wavpack",
// at place 2, gives WAVPACK. A codec added to one list must be added to the other at the same
// place.
constexpr audio::Codec CODECS[] = {audio::Codec::FLAC, audio::Codec::WAV, audio::Codec::WAVPACK};

// The ranges and defaults in this text are written by hand and must be kept in step with
// own_suboptions, CutSettings and the two default templates.
const char HELP[] =
    "\n"
    "-o options: a string of suboptions separated by commas, blanks or tabs:\n"
    "   level=N\t\t\tFLAC compression level, 0 to 8 (default 5)\n"
    "   jobs=N\t\t\tpieces encoded at once (default: the processors)\n"
    "   and trackmove's: template=, case=, underscore, strict[=CHARS],\n"
    "   nostrict, replace=FROM/TO, safe=posix|windows (see trackmove(1))\n"
    "\n"
    "default template is \"%n - %t\"; with -j, \"%A - %T\" (\"%T\" without\n"
    "an album performer, else the sheet's name);\n"
    "the output codec's suffix follows it\n";

// Parsing, the help text and the option errors all draw on this table. An option added here also
// needs a case in run's switch, or it ends in the default there and exits with 1.
const tool::OptionTable OPTIONS = {
    "trackcut",
    {
        {'j', nullptr, nullptr, "join the sheet's files into one image, with its sheet", nullptr, nullptr, 0},
        {'v', nullptr, nullptr, "list each file written, with its length and checksum", nullptr, nullptr, 3},
        {'q', nullptr, nullptr, "no progress line"},
        {'g', "gaps", "mode", "where a track's gap (INDEX 00) goes: with its track, the track before, or a piece of its own",
         GAP_WORDS, "gap mode"},
        {NO_HTOA, "no-htoa", nullptr, "with -g append or split, leave audio before track 1 with track 1"},
        {'o', nullptr, "options", "apply an option string (below)", nullptr, nullptr, 3},
        {TO, "to", "codec", "the pieces' codec (default: the image's where it can be written, else WAV)", CODEC_WORDS,
         "codec", 3},
        {'d', nullptr, "DIR", "the directory the pieces go to (default: the image's)", nullptr, nullptr, 3},
        {SHEET, "sheet", "NAME", "also write a CUE sheet of the pieces, NAME in the same directory (-j: the image's sheet, "
         "default the image's name with .cue)", nullptr, nullptr, 3},
        {ACCURATERIP, "accuraterip", nullptr, "print each track's AccurateRip checksums and the disc's ID"},
        {'e', "encoding", "encoding", "the sheet's text encoding (found if not given)", nullptr, nullptr, 0},
        {'f', nullptr, "SHEET", "the sheet", nullptr, nullptr, 0},
    },
    {{1, "-f SHEET"}, {2, "-j -f SHEET"}},
    HELP,
};

void usage(std::FILE* out) { std::fputs(tool::help_text(OPTIONS).c_str(), out); }

/// The level= and jobs= suboptions, taken out of an option string; the
/// rest is trackmove's.
std::string own_suboptions(const char* text, trackcut::CutSettings& cut) {
  std::string rest;
  std::string_view left = text;
  while (const auto s = trackmove::suboption_next(left)) {
    // Reads the current suboption's value as a whole decimal number within lo and hi, or ends the
    // run with an option error. It refers to the loop's `s`, so it is made anew for each
    // suboption.
    auto number = [&](int lo, int hi) {
      if (!s->value) tool::option_error(OPTIONS, 'o', "bad suboption: " + std::string(s->name));
      const std::string v(*s->value);
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // The end pointer catches trailing text such as "5x". A number too large for long comes back
      // from strtol as its largest value and so fails the range test, as does level=9.
      if (v.empty() || *end != '\0' || n < lo || n > hi) {
        tool::option_error(OPTIONS, 'o', "bad suboption: " + std::string(s->name) + "=" + v + " (" +
                                             std::to_string(lo) + " to " + std::to_string(hi) + ")");
      }
      return static_cast<int>(n);
    };
    if (s->name == "level") {
      cut.level = number(0, 8);
    } else if (s->name == "jobs") {
      // 0 is refused here although CutSettings takes it to mean one job per processor; that
      // default is had by leaving jobs= out.
      cut.jobs = number(1, 256);
    } else {
      // What is not ours is put together again for trackmove's parser, each suboption closed by a
      // comma: "level=8,strict,case=X" leaves "strict,case=X,". A suboption without a value stays
      // without "=".
      rest += std::string(s->name) + (s->value ? "=" + std::string(*s->value) : "") + ",";
    }
  }
  return rest;
}

/// trackcut -j: the sheet's files joined into one image in `dir` (the
/// sheet's where none is given), named by the join's template unless
/// -o template= gave another than the option file's.
int join_main(const sheet::SheetFile& sheet, trackmove::RenameSettings names, const std::string& home_template,
              std::optional<audio::Codec> to, std::string dir, const char* sheet_name, const trackcut::CutSettings& cut) {
  if (names.name_template == home_template) names.name_template = trackcut::JOIN_TEMPLATE;
  const sheet::Disc set = tool::read_sheet(tool::with_tag_helper(sheet), false).disc;
  trackcut::JoinSettings join;
  join.names = names;
  // Without -d the image goes beside the sheet. Trailing slashes are then dropped, since join_run
  // adds its own: "out//" becomes "out", while "/" alone is kept.
  join.dir = dir.empty() ? sheet::sheet_directory(sheet.name) : dir;
  while (join.dir.size() > 1 && join.dir.back() == '/') join.dir.pop_back();
  join.codec = to;
  join.level = cut.level;
  join.verbose = cut.verbose;
  if (sheet_name != nullptr) join.sheet_name = sheet_name;
  // join_run returns only after the batch is in place, so the lines printed below speak of files
  // that exist under their final names.
  const std::vector<std::string> report = trackcut::join_run(set, sheet.name, join);
  if (cut.verbose) {
    for (const auto& line : report) std::printf("%s\n", line.c_str());
  }
  return 0;
}

int run(int argc, char** argv) {
  trackmove::RenameSettings names;
  // Set before the option file is read, so that a template in that file replaces it.
  names.name_template = trackcut::DEFAULT_TEMPLATE;
  trackmove::options_read_home(names);
  // Kept from before the command line is parsed, so that join_main can tell whether -o changed the
  // template.
  const std::string home_template = names.name_template;
  bool join = false;
  // Holds the code of the last such option rather than a flag, so that the error can name it.
  int cut_only = 0;  // an option of the cut alone, refused with -j
  trackcut::CutSettings cut;
  sheet::SheetFile sheet;
  sheet::GapMode gaps = sheet::GapMode::PREPEND;
  bool htoa_apart = true, quiet = false, accuraterip = false;
  std::optional<audio::Codec> to;
  std::string dir;
  const char* sheet_name = nullptr;
  tool::TableReader options(OPTIONS, argc, argv);
  for (int c; (c = options.next()) != -1;) {
    switch (c) {
      case 'j': join = true; break;
      case 'v': cut.verbose = true; break;
      case 'q': quiet = true; break;
      case 'g': cut_only = 'g'; gaps = static_cast<sheet::GapMode>(tool::option_choice(OPTIONS, 'g', options.argument())); break;
      case NO_HTOA: cut_only = NO_HTOA; htoa_apart = false; break;
      // Each -o is applied on top of the ones before it, so a later level= or jobs= replaces an
      // earlier one. A string holding only those two leaves nothing for trackmove's parser, which
      // is then not called.
      case 'o': {
        const std::string rest = own_suboptions(options.argument(), cut);
        std::string why;
        if (!rest.empty() && trackmove::options_parse(names, rest, &why) != 0) tool::option_error(OPTIONS, 'o', why);
        break;
      }
      case TO: to = CODECS[tool::option_choice(OPTIONS, TO, options.argument())]; break;
      case 'd': dir = options.argument(); break;
      case SHEET: sheet_name = options.argument(); break;
      case ACCURATERIP: accuraterip = true; break;
      case 'e': sheet.encoding = options.argument(); break;
      case 'f': sheet.name = options.argument(); break;
      default: tool::usage_exit(1);
    }
  }
  // Must come before the test for a missing sheet, which would turn a bare call into an error
  // instead of the help.
  if (argc == 1) tool::usage_exit(0);
  if (options.operands() < argc) tool::command_error(OPTIONS, std::string("unexpected argument '") + argv[options.operands()] + "'");
  if (sheet.name == nullptr) tool::command_error(OPTIONS, "no sheet: -f names it");
  if (std::string_view(sheet.name) == "-") tool::command_error(OPTIONS, "-f -: the sheet must be a file, beside its audio");
  // The name is appended to the output directory as it stands, so a slash would lead the sheet out
  // of it.
  if (sheet_name != nullptr && std::string_view(sheet_name).find('/') != std::string_view::npos) {
    tool::option_error(OPTIONS, SHEET, "the sheet goes beside the pieces: a name without '/'");
  }
  // The progress line is rewritten in place on stderr, which only makes sense on a terminal.
  cut.progress = !quiet && ::isatty(2) == 1;
  // Tested after all options are read, so -j and -g are refused together in either order.
  if (join && cut_only != 0) tool::option_error(OPTIONS, cut_only, "not with -j: a join keeps the set's gaps where they are");
  if (join) return join_main(sheet, names, home_template, to, dir, sheet_name, cut);

  const sheet::Disc disc = tool::read_sheet(tool::with_tag_helper(sheet), false).disc;
  trackcut::Image image = trackcut::image_open(disc, sheet::sheet_directory(sheet.name));
  trackcut::Plan plan = trackcut::plan_build(disc, gaps, htoa_apart, image.files);
  // Warnings are given even where the plan then fails, before its error ends the run.
  for (const auto& w : plan.warnings) tool::warn(w);
  if (!plan.error.empty()) tool::fail(sheet::SheetFailure{plan.error, sheet.name, 0});

  // The first file the plan reads stands for the whole image: its codec, directory, stem and tags
  // are the defaults for the pieces. This relies on the plan's error having been ruled out just
  // above.
  const int first = plan.files.front();
  const audio::Codec source = image.files[first].codec;
  cut.codec = to ? *to
              : audio::codec_writable(source) && source != audio::Codec::AIFF ? source
                                                                               : audio::Codec::WAV;
  // Here the default is the directory of the audio file, which need not be the sheet's. Trailing
  // slashes are dropped because names are joined to it with one.
  if (dir.empty()) dir = sheet::directory_of(image.paths[first]);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::vector<std::string> name_warnings;
  const std::vector<trackmove::NewName> targets =
      trackcut::piece_names(names, disc, plan.pieces, dir, sheet::name_stem(sheet::base_name(image.paths[first])),
                            audio::codec_suffix(cut.codec) + 1, name_warnings);
  for (const auto& w : name_warnings) tool::warn(w);
  // The sheet's name joins a copy, so a clash between it and a piece is found too, while `targets`
  // keeps exactly one entry per piece for the calls below.
  std::vector<trackmove::NewName> checked = targets;
  if (sheet_name != nullptr) {
    trackmove::NewName s;
    s.path = dir + "/" + sheet_name;
    checked.push_back(s);
  }
  // Done before the batch is made, so a refused name costs no encoding and leaves nothing behind.
  if (!trackmove::new_names_check(checked)) return 1;

  // The disc's IDs need the TOC; a disc with none (longer than a CD
  // holds) has no MUSICBRAINZ_DISCID, and no AccurateRip check.
  tool::DiscToc toc;
  // Holds the reason when there is no table of contents. That alone does not stop a cut; it only
  // becomes a failure with --accuraterip.
  const auto no_toc = trackcut::image_toc(disc, image, sheet::sheet_directory(sheet.name), toc);
  std::optional<trackcut::AccurateRipDisc> sums;
  if (accuraterip) {
    // Ends the run through tool::fail, so the code after each call may take its check as passed.
    auto refuse = [&](const std::string& why) { tool::fail(sheet::SheetFailure{"--accuraterip: " + why, sheet.name, 0}); };
    if (no_toc) refuse("the disc has no table of contents: " + *no_toc);
    std::string why;
    // A plan of its own, made without the gap mode or the --no-htoa choice: the checksums are the
    // same however the pieces are cut.
    const trackcut::Plan tracks = trackcut::accuraterip_tracks(disc, image.files);
    if (!tracks.error.empty()) refuse(tracks.error);
    sums = trackcut::AccurateRipDisc::make(tracks, why);
    if (!sums) refuse(why);
    // Called from cut_pieces' reading thread and bound to `sums` by reference, so nothing here may
    // touch `sums` until cut_pieces has returned.
    cut.on_read = [&](const trackcut::Segment& where, const std::int32_t* samples) { sums->add(where, samples); };
  }
  trackcut::TagSource tags;
  tags.image = image.readers[first]->metadata();
  if (!no_toc) tool::musicbrainz_id(toc, tags.musicbrainz_discid);
  // Each comparison adds 1 or 0, so only audio tracks count: ten audio tracks and one data track
  // give a total of 10.
  for (const auto& t : disc.tracks) tags.track_total += t.mode == sheet::AUDIO;
  std::vector<audio::Metadata> piece_tags;
  // Built in the order of plan.pieces, as the targets are, because cut_pieces pairs piece, path
  // and tags by their place.
  for (const auto& p : plan.pieces) piece_tags.push_back(trackcut::piece_tags(disc, p, tags));

  sheet::FileBatch batch;
  std::vector<std::string> paths;
  for (const auto& t : targets) paths.push_back(t.path);
  const std::vector<std::string> report = trackcut::cut_pieces(image, plan, paths, piece_tags, cut, batch);
  // Added to the same batch as the pieces, so the sheet appears with them or not at all.
  if (sheet_name != nullptr) trackcut::sheet_add(disc, image, plan, paths, dir + "/" + sheet_name, batch);
  // Must stand before the commit: checksums over tracks read only in part end the run while the
  // pieces are still temporaries.
  if (sums && !sums->complete()) tool::fail(sheet::SheetFailure{"the AccurateRip tracks were not read whole", sheet.name, 0});
  trackcut::batch_commit(batch);
  if (cut.verbose) {
    for (const auto& line : report) std::printf("%s\n", line.c_str());
  }
  if (sums) {
    // The table of contents is surely filled here, since `sums` is only set once a missing one has
    // been refused.
    std::fputs(sums->text(tool::accuraterip_id(toc)).c_str(), stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool::tool_main(argc, argv, usage, run); }
