#include "renames.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "temp_dir.hpp"

namespace trackmove {
namespace {

namespace fs = std::filesystem;

class Renames : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_.path(name); }
  void make(const std::string& name) const { dir_.file(name, name); }
  std::string content(const std::string& name) const { return test_support::slurp(path(name)); }

  test_support::TempDir dir_;
};

TEST_F(Renames, NeverOverAnExistingName) {
  for (auto rename : {rename_noreplace, rename_noreplace_fallback}) {
    make("a");
    make("b");
    errno = 0;
    EXPECT_EQ(rename(path("a").c_str(), path("b").c_str()), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(content("a"), "a");
    EXPECT_EQ(content("b"), "b");
    // A dangling symbolic link is an entry too.
    ASSERT_EQ(symlink("nowhere", path("link").c_str()), 0);
    EXPECT_EQ(rename(path("a").c_str(), path("link").c_str()), -1);
    EXPECT_TRUE(fs::exists(path("a")));
    EXPECT_EQ(rename(path("a").c_str(), path("c").c_str()), 0);
    EXPECT_FALSE(fs::exists(path("a")));
    EXPECT_EQ(content("c"), "a");
    // Directories cannot be linked; the fallback still moves them.
    fs::create_directory(path("d"));
    EXPECT_EQ(rename(path("d").c_str(), path("e").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(path("e")));
    EXPECT_EQ(rename(path("missing").c_str(), path("f").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
  }
}

TEST_F(Renames, ReportsEachFailureAndGoesOn) {
  make("1.wav");
  make("2.wav");
  make("3.wav");
  RenameSettings s;
  s.verbose = 1;
  // Two tracks give one name; a new name is a later old name; one is a no-op.
  const std::vector<std::string> old_names = {path("1.wav"), path("2.wav"), path("3.wav"),
                                              path("missing.wav")};
  const std::vector<std::string> new_names = {path("same"), path("same"), path("3.wav"),
                                              path("other")};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(renames_apply(s, old_names, new_names));
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, old_names[0] + " -> " + new_names[0] + "\n" + old_names[1] + " -> " +
                     new_names[1] + "\n" + old_names[2] + " -> " + new_names[2] + "\n" +
                     old_names[3] + " -> " + new_names[3] + "\n");
  EXPECT_EQ(err, "error: unable to rename \"" + old_names[1] + "\" to \"" + new_names[1] +
                     "\": File exists\nerror: unable to rename \"" + old_names[3] + "\" to \"" +
                     new_names[3] + "\": No such file or directory\n");
  EXPECT_EQ(content("same"), "1.wav");
  EXPECT_EQ(content("2.wav"), "2.wav");
  EXPECT_EQ(content("3.wav"), "3.wav");
}

TEST_F(Renames, TestModeTouchesNothing) {
  make("1.wav");
  RenameSettings s;
  s.test_mode = 1;
  EXPECT_TRUE(renames_apply(s, {path("1.wav"), path("gone")}, {path("x"), path("y")}));
  EXPECT_TRUE(fs::exists(path("1.wav")));
  EXPECT_FALSE(fs::exists(path("x")));
}

}  // namespace
}  // namespace trackmove
