// The text of a sheet as UTF-8, whatever it was written in: a byte-order
// mark is skipped or selects UTF-16/UTF-32; without one, UTF-8 is passed
// through as it is, and other text is detected and converted. Bytes that
// do not convert become U+FFFD, and where the first one lies is kept so
// that the line loop can say on which line.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "encoding_guess.hpp"

namespace sheet {

class TextSource {
 public:
  /// The bytes of `head`, then those of `rest` (when it is not null) to
  /// its end. `encoding` names the sheet's encoding; empty means detect
  /// it. `head` must outlive the source; `rest` stays open, the caller's.
  TextSource(std::string_view head, std::FILE* rest, std::string_view encoding);
  ~TextSource();
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;

  /// False when the named encoding is one the converter does not know.
  bool usable() const { return usable_; }

  /// Copies up to `size` bytes of the UTF-8 text into `out` and returns
  /// how many. It returns 0 only at the end of the input (or when `size` is
  /// 0): any room of at least one byte gets at least one byte, so a
  /// character may be handed out in parts over several calls.
  std::size_t read(char* out, std::size_t size);

  /// Whether reading stopped on an error rather than at the end.
  bool failed() const { return failed_; }
  /// The errno of the failed read.
  int error() const { return error_; }

  /// The encoding the text was read in: "UTF-8" when it passed through.
  const std::string& encoding() const { return encoding_; }
  /// False when the encoding was guessed from too little to be sure of it
  /// (text_guess_encoding); true when named, marked, UTF-8 or UTF-16.
  bool encoding_sure() const { return encoding_sure_; }

  /// Where in the UTF-8 text the first replaced byte lies, if any.
  std::optional<std::uint64_t> first_replacement() const { return first_replacement_; }

 private:
  static constexpr std::size_t BLOCK = 1 << 15;
  /// Room for the UTF-8 of one raw block: no byte grows past three.
  static constexpr std::size_t TEXT_BLOCK = 3 * BLOCK + 16;

  /// Tops the raw buffer up to BLOCK bytes, unless the input has ended.
  void fill();
  /// Makes the next stretch of text pending; false when the input has no
  /// more. Valid UTF-8 stays where it was read; other text is made in
  /// text_.
  bool produce();
  void produce_utf8();
  void produce_converted();
  /// Puts U+FFFD into text_ for a byte that is no text.
  void replace_one();
  void choose(std::string_view named);

  std::string_view head_;
  std::FILE* in_;
  std::unique_ptr<char[]> raw_;
  /// Text made from raw_ where it is not valid UTF-8 as it stands.
  std::unique_ptr<char[]> text_;
  std::size_t text_end_ = 0;
  /// The text not handed out yet: in raw_ or in text_.
  std::string_view pending_;
  std::size_t raw_start_ = 0;
  std::size_t raw_end_ = 0;
  bool raw_at_end_ = false;
  bool failed_ = false;
  int error_ = 0;
  bool usable_ = true;
  std::string encoding_ = "UTF-8";
  bool encoding_sure_ = true;
  iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
  /// Bytes a conversion step skips after a byte it cannot convert.
  std::size_t unit_ = 1;
  /// UTF-8 bytes made before the pending stretch, and that stretch's size.
  std::uint64_t produced_ = 0;
  std::size_t stretch_ = 0;
  std::optional<std::uint64_t> first_replacement_;
};

/// The length of the longest start of `text` made of whole, valid UTF-8
/// sequences; `cut` tells whether what follows is a valid sequence cut
/// short by the end of the text.
std::size_t utf8_valid_prefix(std::string_view text, bool* cut = nullptr);


}  // namespace sheet
