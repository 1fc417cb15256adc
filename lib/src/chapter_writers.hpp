// The writer of each chapter format, for the format table: the chapter
// list's text as chapters_text (sheet/chapters.hpp) describes it.
#pragma once

#include <string>

#include "sheet/chapters.hpp"

namespace sheet {

std::string ffmetadata_text(const ChapterList& list, Losses* losses);
std::string mkvxml_text(const ChapterList& list, Losses* losses);
std::string ogm_text(const ChapterList& list, Losses* losses);
std::string podcast_text(const ChapterList& list, Losses* losses);
std::string audacity_text(const ChapterList& list, Losses* losses);
std::string timestamps_text(const ChapterList& list, Losses* losses);

}  // namespace sheet
