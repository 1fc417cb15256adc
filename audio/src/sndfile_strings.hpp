// The tags libsndfile holds in a file's own strings (RIFF INFO in WAV, its
// chunks in AIFF), by the names of Vorbis comments; the one table of the
// reader and of the WAV writer. libsndfile's other strings are not in it:
// it writes no RIFF INFO of SF_STR_LICENSE, and SF_STR_SOFTWARE names a
// program, not the audio.
#pragma once

#include <sndfile.h>

namespace audio {

struct SndfileString {
  int type;  ///< SF_STR_*
  const char* tag;
};

inline constexpr SndfileString SNDFILE_STRINGS[] = {
    {SF_STR_TITLE, "TITLE"},         {SF_STR_ARTIST, "ARTIST"},   {SF_STR_ALBUM, "ALBUM"},
    {SF_STR_TRACKNUMBER, "TRACKNUMBER"}, {SF_STR_DATE, "DATE"},   {SF_STR_GENRE, "GENRE"},
    {SF_STR_COMMENT, "COMMENT"},     {SF_STR_COPYRIGHT, "COPYRIGHT"},
};

}  // namespace audio
