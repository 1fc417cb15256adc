// Text in another encoding than UTF-8, for the tests of what reads it.
#pragma once

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace test_support {

/// `text` (UTF-8) in the encoding `to`.
inline std::string encoded(const std::string& text, const char* to) {
  iconv_t cd = iconv_open(to, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
  std::string in = text, out(4 * text.size() + 4, '\0');
  char* from = in.data();
  char* into = out.data();
  std::size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(cd, &from, &left, &into, &room), static_cast<std::size_t>(-1)) << to;
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

}  // namespace test_support
