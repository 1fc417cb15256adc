#include "names.hpp"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "filters.hpp"
#include "name_template.hpp"
#include "sheet/text.hpp"

namespace trackmove {

namespace {

/// The longest name most file systems take, in bytes.
constexpr std::size_t NAME_MAX_BYTES = 255;

/// A piece of a name: text of the template, a value from the sheet (which
/// the safe= rules may change), or text of the old name.
struct Piece {
  enum Kind { LITERAL, SHEET, OLD } kind;
  std::string text;
};

/// The byte length of the UTF-8 character that ends `text`.
std::size_t last_character(std::string_view text) {
  std::size_t n = 1;
  while (n < text.size() && n < 4 && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80) ++n;
  return n;
}

bool reserved_on_windows(std::string_view component) {
  const std::string_view base = component.substr(0, component.find('.'));
  for (const char* r : {"CON", "PRN", "AUX", "NUL"}) {
    if (base.size() == 3 && strncasecmp(base.data(), r, 3) == 0) return true;
  }
  for (const char* r : {"COM", "LPT"}) {
    if (base.size() == 4 && strncasecmp(base.data(), r, 3) == 0 && base[3] >= '1' && base[3] <= '9') return true;
  }
  return false;
}

/// What windows does not take in a name, from the sheet: < > : " \ | ? *
/// and control characters become '_'.
void windows_characters(std::string& text) {
  text = sheet::without_controls(text, '_');
  for (char& c : text) {
    if (std::string_view("<>:\"\\|?*").find(c) != std::string_view::npos) c = '_';
  }
}

/// The pieces of one name made safe for the file system, joined; sets
/// `refused` when no safe form exists.
std::string safe_join(const RenameSettings& settings, std::vector<Piece>& pieces, std::string& refused) {
  const bool windows = settings.safe == SAFE_WINDOWS;
  // No control character enters a name, whatever its piece came from (the
  // old name, the template, a replace rule): '_' on windows, else a blank
  // (a value and the old name's pieces had theirs before the filters).
  for (auto& p : pieces) {
    if (windows && p.kind == Piece::SHEET) {
      windows_characters(p.text);
    } else {
      p.text = sheet::without_controls(p.text, windows ? '_' : ' ');
    }
  }
  // The name is cut into components at the template's own slashes.
  std::vector<std::vector<Piece*>> components(1);
  std::vector<Piece> split;
  split.reserve(pieces.size() * 2);
  for (auto& p : pieces) {
    if (p.kind != Piece::LITERAL || p.text.find('/') == std::string::npos) {
      split.push_back(p);
      continue;
    }
    std::size_t from = 0;
    for (std::size_t slash; (slash = p.text.find('/', from)) != std::string::npos; from = slash + 1) {
      split.push_back(Piece{Piece::LITERAL, p.text.substr(from, slash - from)});
      split.push_back(Piece{Piece::LITERAL, "/"});
    }
    split.push_back(Piece{Piece::LITERAL, p.text.substr(from)});
  }
  for (auto& p : split) {
    if (p.kind == Piece::LITERAL && p.text == "/") {
      components.emplace_back();
    } else {
      components.back().push_back(&p);
    }
  }
  std::string name;
  for (std::size_t c = 0; c < components.size(); ++c) {
    auto& parts = components[c];
    auto length = [&] {
      std::size_t n = 0;
      for (const Piece* p : parts) n += p->text.size();
      return n;
    };
    if (windows) {
      // Trailing dots and blanks that the sheet brought are dropped.
      for (auto p = parts.rbegin(); p != parts.rend(); ++p) {
        if ((*p)->kind != Piece::SHEET) break;
        while (!(*p)->text.empty() && ((*p)->text.back() == '.' || (*p)->text.back() == ' ')) (*p)->text.pop_back();
        if (!(*p)->text.empty()) break;
      }
    }
    // Too long: the sheet's pieces give way, whole characters from their
    // ends, last piece first; the rest (the suffix among it) stays. On
    // windows the '_' that keeps a reserved name off the device counts.
    std::string uncut;
    for (const Piece* p : parts) uncut += p->text;
    std::string component;
    for (std::size_t limit : {NAME_MAX_BYTES, NAME_MAX_BYTES - 1}) {
      std::size_t size = length();
      for (auto p = parts.rbegin(); p != parts.rend() && size > limit; ++p) {
        if ((*p)->kind != Piece::SHEET) continue;
        while (!(*p)->text.empty() && size > limit) {
          const std::size_t n = last_character((*p)->text);
          (*p)->text.erase((*p)->text.size() - n);
          size -= n;
        }
      }
      component.clear();
      for (const Piece* p : parts) component += p->text;
      if (windows && reserved_on_windows(component)) {
        const std::size_t dot = component.find('.');
        component.insert(dot == std::string::npos ? component.size() : dot, "_");
      }
      if (component.size() <= NAME_MAX_BYTES) break;
    }
    if (component.size() > NAME_MAX_BYTES) {
      // Too long whatever the sheet gives: the name is said as the template
      // makes it.
      component = uncut;
      if (refused.empty()) refused = "longer than 255 bytes";
    }
    // An empty component between slashes, or at the start, is no name.
    if ((component.empty() || component == "." || component == "..") && refused.empty()) {
      refused = component.empty() ? "an empty name" : "the name \"" + component + "\"";
    }
    if (c > 0) name += '/';
    name += component;
  }
  return name;
}

}  // namespace

NewName name_build(const RenameSettings& settings, const sheet::Disc& disc, int i, const std::string& old_name) {
  const std::string::size_type slash = old_name.rfind('/');
  // The new name lands beside the old file; %f and %F see its name alone.
  const std::string dir = slash == std::string::npos ? "" : old_name.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? old_name : old_name.substr(slash + 1);
  // The old name's pieces are filtered as a value is, and have their
  // control characters blanks before the filters as it does.
  const std::string old_text = settings.safe == SAFE_WINDOWS ? base : sheet::without_controls(base, ' ');
  std::vector<Piece> pieces;
  auto literal = [&](const std::string& text) {
    if (!pieces.empty() && pieces.back().kind == Piece::LITERAL) {
      pieces.back().text += text;
    } else {
      pieces.push_back(Piece{Piece::LITERAL, text});
    }
  };
  // A value from the sheet through the filters, its control characters
  // blanks before them (windows has a rule of its own for them, after); a
  // '/' left after them becomes '_', so the sheet's text never picks a
  // directory.
  // Whether the template asks the sheet, gets text, and keeps some of it.
  bool asks = false, answered = false, kept = false;
  auto value = [&](const std::string* v) {
    asks = true;
    if (v == nullptr) return;
    answered = answered || !v->empty();
    std::string text = filters_apply(settings, settings.safe == SAFE_WINDOWS ? *v : sheet::without_controls(*v, ' '));
    kept = kept || !text.empty();
    std::replace(text.begin(), text.end(), '/', '_');
    pieces.push_back(Piece{Piece::SHEET, std::move(text)});
  };
  auto old_piece = [&](std::string text) { pieces.push_back(Piece{Piece::OLD, std::move(text)}); };
  for (auto& p : tool::template_pieces(settings.name_template, disc, i)) {
    switch (p.kind) {
      case tool::TemplatePiece::LITERAL: literal(p.text); break;
      case tool::TemplatePiece::SHEET: value(p.present ? &p.text : nullptr); break;
      case tool::TemplatePiece::OLD_SUFFIX: {
        std::string suffix;
        name_append_suffix(settings, suffix, old_text);
        old_piece(std::move(suffix));
        break;
      }
      case tool::TemplatePiece::OLD_PREFIX: {
        std::string prefix;
        name_append_prefix(settings, prefix, old_text);
        old_piece(std::move(prefix));
        break;
      }
      case tool::TemplatePiece::DOT:
        if (base.find('.') != std::string::npos) literal(".");
        break;
    }
  }
  NewName name;
  name.path = dir + safe_join(settings, pieces, name.refused);
  name.no_sheet_text = asks && !kept;
  name.filtered_away = name.no_sheet_text && answered;
  name.track = i + 1;
  return name;
}

std::string name_expand(const RenameSettings& settings, const sheet::Disc& disc, int i, const std::string& old_name) {
  return name_build(settings, disc, i, old_name).path;
}

}  // namespace trackmove
