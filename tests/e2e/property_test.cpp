// What sheetflip -s promises, over every real sheet and mutants of them:
// a conversion X -> Y to the other format is either refused, with what it
// would lose said in a clean message (or the broken sheet's read errors),
// or it loses nothing: Y converted back under -s is refused nowhere and is,
// byte for byte, the sheet sheetflip writes of X in X's own format; and a
// TOC file so written is one cdrdao's show-toc takes, beside audio files
// as long as the sheet needs.
//
// The mutants are made from a seed (SHEETTOOLS_PROPERTY_SEED, 1 unless
// set), as many as SHEETTOOLS_PROPERTY_MUTANTS says (a bounded number
// unless set); a failing one is said with its seed and index and kept as
// a file under the build's property-failures folder, and
// SHEETTOOLS_PROPERTY_FIRST=INDEX SHEETTOOLS_PROPERTY_MUTANTS=1 (with the
// seed) makes it again alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "peers.hpp"
#include "sheet_mutator.hpp"

namespace {

namespace fs = std::filesystem;

/// One sheet the property is asked of.
struct Case {
  std::string text;
  bool cue = true;  ///< a CUE sheet, else a TOC file
  /// What it is, to say of a failure: its path, or how a mutant was made.
  std::string what;
};

/// What the property found of one case.
struct Outcome {
  bool refused = false;
  /// cdrdao judged the TOC file written (the audio could be made).
  bool judged = false;
  /// The kinds of KNOWN the round trip was refused for, when it was, and
  /// compared without -s.
  std::set<std::string> known;
  /// Where the property does not hold, why; "" where it does.
  std::string fault;
};

/// The lines of a text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// Whether the point `index` of track `number` of the source, read from a
/// TOC file, is where a later piece of a file begins that does not take
/// up the file where the piece before it ended.
bool point_where_a_piece_begins(const sheet::Disc& source, int number, int index) {
  if (number < 1 || number > source.track_count()) return false;
  const sheet::Track& t = source.tracks[number - 1];
  const sheet::TrackPiece* before = nullptr;
  for (const sheet::TrackPiece& piece : t.toc.layout.pieces) {
    if (piece.file < 0) continue;
    if (before != nullptr && !sheet::piece_continues(*before, piece)) {
      for (const sheet::IndexPoint& p : t.indexes) {
        if (p.number == index && p.file == piece.file && p.position == piece.start) return true;
      }
    }
    before = &piece;
  }
  return false;
}

/// Whether the source written again in its own format said the loss too.
bool said_again(const std::string& loss, const std::string& written_again) {
  return written_again.find("warning: " + loss + "\n") != std::string::npos;
}

/// Losses a round trip is refused for that the conversion before it did
/// not make: of each, why it stays. Where the round trip refuses for these
/// alone, it is compared without -s.
const struct {
  const char* name;
  const char* why;
  /// Whether a loss (without "error: ") is of this kind: the source, its
  /// disc, and what writing it again in its own format said.
  bool (*of_it)(const std::string& loss, const sheet::Disc& source, const std::string& written_again);
} KNOWN[] = {
    {"a double quote in a CUE sheet's value",
     "a CUE sheet has no escape for a double quote: the reader takes a value to the last double quote of its line, as "
     "DJ sheets write TITLE \"12\" Mix\", and the writer writes an apostrophe, so the source written again says the "
     "same loss",
     [](const std::string& loss, const sheet::Disc&, const std::string& again) {
       return (loss.ends_with("holds a double quote, written as an apostrophe") ||
               loss.starts_with("a file name holds a double quote: ")) &&
              said_again(loss, again);
     }},
    {"a TOC file's code or CD-TEXT that cdrdao refuses",
     "a CATALOG that is not 13 digits, an ISRC not of the form CCOOOYYSSSSS, a field of the disc alone in a track's "
     "CD_TEXT block: the TOC reader takes them, the TOC writer leaves them out or moves them to the disc, so the "
     "source written again says the same loss",
     [](const std::string& loss, const sheet::Disc&, const std::string& again) {
       return (loss.ends_with("is not 13 digits; it is not written") ||
               loss.ends_with("is not of the form CCOOOYYSSSSS; it is not written") ||
               loss.find(" is a field of the disc alone") != std::string::npos) &&
              said_again(loss, again);
     }},
    {"what a TOC file cannot say of the source's own",
     "a TOC file's CD-TEXT beyond ISO-8859-1 or too long for a line once escaped, a file name its writer's line (a "
     "DATAFILE for a FILE, a byte offset) makes too long for one, audio a disc writer cannot read (FLAC, MP3): the TOC "
     "reader takes them, and the TOC writer says so of every TOC file it writes of them, the source written again too",
     [](const std::string& loss, const sheet::Disc&, const std::string& again) {
       return (loss.ends_with("holds text that ISO-8859-1 cannot hold") ||
               loss.starts_with("a file name is longer than a line the format is read in, which cuts it: ") ||
               loss.find(" is longer than a line of the format holds; it is cut to ") != std::string::npos ||
               loss.ends_with(" audio, which must be decoded before burning")) &&
              said_again(loss, again);
     }},
    {"a TOC track's point where a later piece of it begins",
     "the TOC reader takes the start of a track's later piece that does not take up its file where the piece before "
     "ended (another file, or another place in it) for an index point, which the CUE sheet writes; cdrdao reads no "
     "index point there, so the TOC writer says a CUE sheet's point there is not written, though the FILE line it "
     "writes is the source's",
     [](const std::string& loss, const sheet::Disc& source, const std::string&) {
       int number = 0, index = 0;
       char rest[2];
       return std::sscanf(loss.c_str(), "track %d: index point %d is not written%1s", &number, &index, rest) == 2 &&
              point_where_a_piece_begins(source, number, index);
     }},
};

/// The names of the kinds of KNOWN the refusal of the round trip is for;
/// none where a loss it says is of none of them.
std::set<std::string> known_refusal(const std::string& refused, const sheet::Disc& source,
                                    const std::string& written_again) {
  std::set<std::string> kinds;
  for (const std::string& line : lines_of(refused)) {
    if (line.rfind("error: ", 0) != 0) continue;
    const std::string loss = line.substr(7);
    const auto kind = std::find_if(std::begin(KNOWN), std::end(KNOWN),
                                   [&](const auto& k) { return k.of_it(loss, source, written_again); });
    if (kind == std::end(KNOWN)) return {};
    kinds.insert(kind->name);
  }
  return kinds;
}

/// Why a refusal is not a clean one, or "": status 1, the output not
/// written, and on stderr nothing but the reader's findings (`read`, as
/// the library says them, and "INPUT: warning: ...") and warnings and
/// errors, at least one of them an error, none of them about the output
/// (an unrelated failure to write it).
std::string unclean_refusal(const e2e::Result& r, const std::string& dir, const std::string& input,
                            const std::string& output, const std::string& read) {
  const auto found = lines_of(read);
  if (r.status != 1) return "refused with status " + std::to_string(r.status);
  if (fs::exists(dir + "/" + output)) return "refused, and wrote " + output;
  bool error = false;
  for (const std::string& line : lines_of(r.err)) {
    if (line.rfind("error: ", 0) == 0) {
      error = true;
      if (line.find(output) != std::string::npos) return "refused for another reason than a loss: " + line;
      continue;
    }
    if (line.rfind("warning: ", 0) == 0 || line.rfind(input + ": warning: ", 0) == 0) continue;
    if (std::find(found.begin(), found.end(), line) != found.end()) continue;
    return "refused with a line that is no message: " + line;
  }
  return error ? "" : "refused, and no error said";
}

std::vector<std::string> sheetflip(std::initializer_list<std::string> args) {
  // A hostile sheet gets twenty seconds, as no real one needs one.
  std::vector<std::string> argv = {"/usr/bin/timeout", "20", SHEETFLIP};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

/// The property, asked of one case in `dir` (made, and left to the caller
/// to remove).
Outcome ask(const Case& c, const std::string& dir) {
  Outcome outcome;
  const std::string a = c.cue ? "cue" : "toc", b = c.cue ? "toc" : "cue";
  const std::string x = "x." + a, y = "y." + b, a1 = "a1." + a, a2 = "a2." + a;
  fs::create_directories(dir);
  std::ofstream(dir + "/" + x, std::ios::binary) << c.text;
  const auto in = e2e::in_dir(dir);
  // The audio beside it, unless it would take the place of one of the
  // sheets.
  const auto read = test_support::read_sheet_file(dir + "/" + x);
  const sheet::Disc& disc = read.read.disc;
  bool made = true;
  for (const auto& f : disc.files) made = made && f.name != x && f.name != y && f.name != a1 && f.name != a2;
  made = made && e2e::make_files(disc, dir, e2e::file_lengths(disc));

  const auto flip = e2e::run(sheetflip({"-s", "-f", x, "-t", b, "-f", y}), in);
  if (flip.status != 0) {
    outcome.refused = true;
    outcome.fault = unclean_refusal(flip, dir, x, y, read.diagnostics);
    if (!outcome.fault.empty()) outcome.fault += "\n" + flip.err;
    return outcome;
  }
  const auto again = e2e::run(sheetflip({"-f", x, "-t", a, "-f", a1}), in);
  if (again.status != 0) {
    outcome.fault = "-s wrote " + y + ", and the source is not written again in its format:\n" + again.err;
    return outcome;
  }
  auto back = e2e::run(sheetflip({"-s", "-f", y, "-t", a, "-f", a2}), in);
  if (back.status != 0) outcome.known = known_refusal(back.err, disc, again.err);
  // Nothing else may differ.
  if (!outcome.known.empty()) back = e2e::run(sheetflip({"-f", y, "-t", a, "-f", a2}), in);
  if (back.status != 0) {
    outcome.fault =
        "what -s wrote does not convert back under -s:\n" + back.err + "\n" + y + ":\n" + e2e::slurp(dir + "/" + y);
    return outcome;
  }
  const std::string first = e2e::slurp(dir + "/" + a1), second = e2e::slurp(dir + "/" + a2);
  if (first != second) {
    const auto diff = e2e::run({"/usr/bin/diff", "-u", a1, a2}, in);
    outcome.fault = "the round trip through " + y + " is another sheet than the source written again:\n" + diff.out +
                    "\n" + y + ":\n" + e2e::slurp(dir + "/" + y);
    return outcome;
  }
  if (b == "toc" && made) {
    outcome.judged = true;
    const auto shown = e2e::show_toc(y, dir);
    if (shown.status != 0) {
      outcome.fault =
          "cdrdao refuses the TOC file -s wrote:\n" + shown.err + "\n" + y + ":\n" + e2e::slurp(dir + "/" + y);
    }
  }
  return outcome;
}

/// Counts of what the cases came to, said at the end of a test.
struct Tally {
  int refused = 0, kept = 0, judged = 0, failed = 0;
  std::map<std::string, int> known;

  void add(const Outcome& o) {
    (o.refused ? refused : kept) += 1;
    judged += o.judged;
    for (const auto& kind : o.known) ++known[kind];
    failed += !o.fault.empty();
  }
  std::string text() const {
    std::string text = std::to_string(refused) + " refused, " + std::to_string(kept) + " kept (cdrdao judged " +
                       std::to_string(judged) + " TOC files), " + std::to_string(failed) + " failed";
    for (const auto& [kind, n] : known) text += "; " + std::to_string(n) + " round trips refused for " + kind;
    return text;
  }
};

std::uint64_t env_number(const char* name, std::uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : otherwise;
}

/// The cases of the corpus and the mutants, each in `SHARDS` shards that
/// ctest runs side by side.
constexpr int SHARDS = 8;

/// Every sheet of the corpus and the interop set, as cases.
const std::vector<Case>& real_sheets() {
  static const std::vector<Case> cases = [] {
    std::vector<Case> all;
    for (const auto& path : e2e::corpus_sheets()) {
      all.push_back(Case{e2e::slurp(path.string()), path.extension() == ".cue", path.string()});
    }
    return all;
  }();
  return cases;
}

class Property : public testing::TestWithParam<int> {};

TEST_P(Property, EveryRealSheetIsRefusedOrKept) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  e2e::TempDir temp;
  Tally tally;
  const auto& cases = real_sheets();
  for (std::size_t k = GetParam(); k < cases.size(); k += SHARDS) {
    const std::string dir = temp.path() + "/" + std::to_string(k);
    const Outcome o = ask(cases[k], dir);
    tally.add(o);
    if (!o.fault.empty()) ADD_FAILURE() << cases[k].what << ": " << o.fault;
    fs::remove_all(dir);
  }
  std::cout << "shard " << GetParam() << " of the real sheets: " << tally.text() << "\n";
}

/// The mutants of a run by default: the shards take half a minute for
/// them on many cores. The sanitizers' suite asks a tenth as many (its
/// preset sets SHEETTOOLS_PROPERTY_MUTANTS), since every sanitized
/// sheetflip starts slowly and the sheet fuzz target, sanitized too, asks
/// the same of its inputs in-process.
constexpr std::uint64_t MUTANTS = 4000;

TEST_P(Property, EveryMutantIsRefusedOrKept) {
  if (!fs::is_directory(CORPUS)) GTEST_SKIP() << "the corpus is not at " CORPUS;
  if (!e2e::have_program("cdrdao")) GTEST_SKIP() << "cdrdao is not installed (Debian's cdrdao package)";
  const std::uint64_t seed = env_number("SHEETTOOLS_PROPERTY_SEED", 1);
  const std::uint64_t first = env_number("SHEETTOOLS_PROPERTY_FIRST", 0);
  const std::uint64_t count = env_number("SHEETTOOLS_PROPERTY_MUTANTS", MUTANTS);
  const auto& sources = real_sheets();
  ASSERT_FALSE(sources.empty());
  e2e::TempDir temp;
  Tally tally;
  for (std::uint64_t index = first; index < first + count; ++index) {
    if (index % SHARDS != static_cast<std::uint64_t>(GetParam())) continue;
    // The source and the mutations, from the mutant's seed alone.
    const std::uint64_t own = test_support::mutant_seed(seed, index);
    const Case& source = sources[own % sources.size()];
    const auto mutant = test_support::mutant_of(source.text, own);
    const Case c{mutant.text, source.cue, source.what + " (" + mutant.how + ")"};
    const std::string dir = temp.path() + "/" + std::to_string(index);
    const Outcome o = ask(c, dir);
    tally.add(o);
    if (!o.fault.empty()) {
      const std::string kept = std::string(PROPERTY_FAILURES) + "/" + std::to_string(seed) + "-" +
                               std::to_string(index) + (c.cue ? ".cue" : ".toc");
      fs::create_directories(PROPERTY_FAILURES);
      std::ofstream(kept, std::ios::binary) << c.text;
      ADD_FAILURE() << "mutant " << index << " of seed " << seed << ", of " << c.what << ", kept as " << kept
                    << "; again with SHEETTOOLS_PROPERTY_SEED=" << seed << " SHEETTOOLS_PROPERTY_FIRST=" << index
                    << " SHEETTOOLS_PROPERTY_MUTANTS=1\n"
                    << o.fault;
    }
    fs::remove_all(dir);
  }
  std::cout << "shard " << GetParam() << " of " << count << " mutants of seed " << seed << ": " << tally.text() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Sheetflip, Property, testing::Range(0, SHARDS));

}  // namespace
