// The CD-TEXT table: one fixed keyword list, shared by every table and by
// the keyword test.
#include "sheet/cdtext.hpp"

namespace sheet {

namespace {

const CdTextTable& table_template() {
  static const CdTextTable templ = {{{
      {"TITLE", {}},
      {"PERFORMER", {}},
      {"SONGWRITER", {}},
      {"COMPOSER", {}},
      {"ARRANGER", {}},
      {"MESSAGE", {}},
      {"DISC_ID", {}},
      {"GENRE", {}},
      {"TOC_INFO", {}},
      {"TOC_INFO2", {}},
      {"UPC_EAN", {}},
      {"ISRC", {}},
      {"SIZE_INFO", {}},
      {nullptr, {}},
  }}};
  return templ;
}

template <typename Table>
auto* entry_of(std::string_view keyword, Table* table) {
  decltype(&table->entries[0]) found = nullptr;
  if (table == nullptr) return found;
  for (auto& entry : table->entries) {
    if (entry.keyword == nullptr) break;
    if (keyword == entry.keyword) return &entry;
  }
  return found;
}

}  // namespace

CdTextTable cdtext_create() { return table_template(); }

int cdtext_is_keyword(std::string_view text) {
  return entry_of(text, &table_template()) != nullptr ? 0 : -1;
}

void cdtext_set(std::string_view keyword, std::optional<std::string_view> value,
                CdTextTable* table) {
  if (!value) return;
  if (auto* entry = entry_of(keyword, table)) entry->value.emplace(*value);
}

const std::string* cdtext_get(std::string_view keyword, const CdTextTable* table) {
  const auto* entry = entry_of(keyword, table);
  if (entry == nullptr || !entry->value) return nullptr;
  return &*entry->value;
}

void cdtext_print(std::FILE* out, const CdTextTable* table) {
  if (table == nullptr) return;
  for (const auto& entry : table->entries) {
    if (entry.keyword == nullptr) break;
    if (!entry.value) continue;
    std::fprintf(out, "%s \"", entry.keyword);
    std::fwrite(entry.value->data(), 1, entry.value->size(), out);
    std::fputs("\"\n", out);
  }
}

}  // namespace sheet
