/*
 * Tests how screenshots are named and saved and how their folder is checked. The saves run for
 * real in a fresh folder from mkdtemp, removed at the end, and are judged by the returned message
 * and the files left behind. One test swaps an entry in the shared table behind file_calls() and
 * must put it back.
 */
#include "frontends/common/screenshot_key.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frontends/common/file_calls.h"

namespace perudan::frontends {
namespace {

namespace fs = std::filesystem;

TEST(ScreenshotKey, NamesTheFileForTheMomentThenNumbersIt) {
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  moment.tm_mon = 0;
  moment.tm_mday = 2;
  moment.tm_hour = 3;
  moment.tm_min = 4;
  moment.tm_sec = 5;
  EXPECT_EQ(screenshot_name(moment, 1), "perudan-20260102-030405.png");
  EXPECT_EQ(screenshot_name(moment, 2), "perudan-20260102-030405-2.png");
  EXPECT_EQ(screenshot_name(moment, 13), "perudan-20260102-030405-13.png");
}

TEST(ScreenshotKey, NewFilesOnlyAndAFolderCheckedFirst) {
  char pattern[] = "/tmp/perudan_screenshot_key_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  machine::Machine machine;
  const std::string first = save_screenshot(machine, dir.string());
  // Both saves normally fall in the same second, so the second needs another number; if the clock
  // ticks between them, the times differ instead. The trailing slash must not double in the
  // message.
  const std::string second = save_screenshot(machine, dir.string() + "/");
  EXPECT_TRUE(first.starts_with("perudan: screenshot saved to '" + dir.string() + "/perudan-")) << first;
  EXPECT_TRUE(second.starts_with("perudan: screenshot saved to '" + dir.string() + "/perudan-")) << second;
  EXPECT_NE(first, second);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);

  EXPECT_EQ(screenshot_folder_problem(dir.string()), "");
  std::ofstream(dir / "plain") << "x";
  EXPECT_EQ(screenshot_folder_problem((dir / "plain").string()),
            "cannot write screenshots into '" + (dir / "plain").string() + "': Not a directory");
  EXPECT_EQ(screenshot_folder_problem((dir / "missing").string()),
            "cannot write screenshots into '" + (dir / "missing").string() + "': No such file or directory");
  const std::string missing = save_screenshot(machine, (dir / "missing").string());
  EXPECT_TRUE(missing.starts_with("perudan: no screenshot: cannot open '")) << missing;
  fs::remove_all(dir);
}

// Another run that takes each name between the look and the commit: the
// press goes on to the next name rather than fail.
TEST(ScreenshotKey, ANameTakenMeanwhileGivesTheNextOne) {
  char pattern[] = "/tmp/perudan_screenshot_key_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const FileCalls saved = file_calls();
  // The lambda captures nothing and can reach the counter only because it is static; the reset
  // below lets the test run again in one process.
  static int taken;
  taken = 0;
  file_calls().linkat = [](int from_folder, const char* from, int to_folder, const char* to, int flags) {
    if (taken < 3) {
      ++taken;
      // Creates the wanted name through the folder's descriptor, so the real linkat then fails
      // because the name exists.
      std::ofstream(std::string("/proc/self/fd/") + std::to_string(to_folder) + "/" + to) << "theirs";
    }
    return ::linkat(from_folder, from, to_folder, to, flags);
  };
  machine::Machine machine;
  const std::string line = save_screenshot(machine, dir.string());
  file_calls() = saved;
  EXPECT_TRUE(line.starts_with("perudan: screenshot saved to '" + dir.string() + "/perudan-")) << line;
  // The hook took names 1 to 3, which leaves number 4.
  EXPECT_TRUE(line.ends_with("-4.png'")) << line;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 4);
  fs::remove_all(dir);
}

// Checked at start: a folder whose names would be longer than a path takes.
TEST(ScreenshotKey, AFolderTooDeepForItsNamesIsRefused) {
  // Each "./" lengthens the path but still leads to /tmp, so only its length can be at fault. With
  // a PATH_MAX of 4096 it stops at 4085 characters: the folder fits, but a 27-character file name
  // after it does not.
  std::string deep = "/tmp/";
  while (deep.size() + 2 < PATH_MAX - 10) deep += "./";
  EXPECT_EQ(screenshot_folder_problem(deep), "cannot write screenshots into '" + deep + "': File name too long");
}

}  // namespace
}  // namespace perudan::frontends
