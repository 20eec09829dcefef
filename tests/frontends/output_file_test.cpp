#include "frontends/common/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/common/file_calls.h"

namespace perudan::frontends {
namespace {

namespace fs = std::filesystem;

// Gives a test its own folder under /tmp and removes it afterwards with what is in it, so the name
// lists can be compared whole.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/perudan_output_file_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  void write_text(const char* name, const std::string& text) const { std::ofstream(path(name)) << text; }

  std::string read_text(const char* name) const {
    std::ifstream in(path(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Hidden names are included, which is what lets a leftover temporary file show up. Directory
  // order is not specified, hence the sort.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path dir_;
};

TEST_F(OutputFileTest, CreateNeverReplacesAFile) {
  write_text("taken.png", "old");
  std::string error;
  bool exists = false;
  EXPECT_EQ(OutputFile::create(path("taken.png"), &exists, &error), nullptr);
  EXPECT_TRUE(exists);

  auto file = OutputFile::create(path("new.png"), &exists, &error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_FALSE(exists);
  ASSERT_TRUE(file->write("mine", &error)) << error;
  write_text("new.png", "theirs");  // appears while ours is written
  EXPECT_FALSE(file->commit(&error));
  EXPECT_EQ(error, "cannot write '" + path("new.png") + "': File exists");
  EXPECT_EQ(read_text("new.png"), "theirs");
  EXPECT_EQ(names(), (std::vector<std::string>{"new.png", "taken.png"}));

  auto other = OutputFile::create(path("other.png"), &exists, &error);
  ASSERT_NE(other, nullptr) << error;
  ASSERT_TRUE(other->write("mine", &error)) << error;
  ASSERT_TRUE(other->commit(&error)) << error;
  EXPECT_EQ(read_text("other.png"), "mine");
  EXPECT_EQ(names(), (std::vector<std::string>{"new.png", "other.png", "taken.png"}));  // no temporary file left
}

// File systems without some of the calls, as the table makes them: each
// refusal a FUSE file system or network share may give.
class RefusedCalls {
 public:
  RefusedCalls() : saved_(file_calls()) {}
  ~RefusedCalls() { file_calls() = saved_; }
  RefusedCalls(const RefusedCalls&) = delete;
  RefusedCalls& operator=(const RefusedCalls&) = delete;

  static void refuse_link(int reason) {
    link_refusal_ = reason;
    file_calls().linkat = [](int, const char*, int, const char*, int) {
      errno = link_refusal_;
      return -1;
    };
  }
  static void refuse_rename_flags(int reason) {
    rename_refusal_ = reason;
    file_calls().renameat2 = [](int, const char*, int, const char*, unsigned) {
      errno = rename_refusal_;
      return -1;
    };
  }
  // As fusefat: no byte past the end of a file that the descriptor did not
  // create (one opened again, to append).
  static void refuse_extending() {
    file_calls().write = [](int fd, const void* data, std::size_t size) -> ssize_t {
      if (::fcntl(fd, F_GETFL) & O_APPEND) {
        errno = EPERM;
        return -1;
      }
      return ::write(fd, data, size);
    };
  }
  static void disk_full() {
    file_calls().write = [](int, const void*, std::size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    };
  }

 private:
  FileCalls saved_;
  static inline int link_refusal_ = 0;
  static inline int rename_refusal_ = 0;
};

// Where link() is refused, a new file still never replaces one: renamed
// without replacing where that is offered, else created under its name
// exclusively with the bytes copied in.
TEST_F(OutputFileTest, WithoutLinkANewFileStillNeverReplacesOne) {
  const struct {
    int link_refusal;
    int rename_refusal;  // 0: RENAME_NOREPLACE works (this tmpfs)
  } cases[] = {{EPERM, 0}, {EPERM, EINVAL}, {EOPNOTSUPP, EOPNOTSUPP}, {EXDEV, ENOSYS}, {ENOSYS, EINVAL}};
  for (const auto& c : cases) {
    SCOPED_TRACE("link " + std::string(std::strerror(c.link_refusal)) + ", renameat2 " +
                 (c.rename_refusal ? std::strerror(c.rename_refusal) : "works"));
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    RefusedCalls refused;
    RefusedCalls::refuse_link(c.link_refusal);
    if (c.rename_refusal) RefusedCalls::refuse_rename_flags(c.rename_refusal);
    std::string error;
    bool exists = true;
    auto file = OutputFile::create(path("new.png"), &exists, &error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_TRUE(file->write("mine", &error)) << error;
    ASSERT_TRUE(file->commit(&error, &exists)) << error;
    EXPECT_FALSE(exists);
    EXPECT_EQ(read_text("new.png"), "mine");
    struct stat status {};
    ASSERT_EQ(::stat(path("new.png").c_str(), &status), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);

    auto late = OutputFile::create(path("late.png"), &exists, &error);
    ASSERT_NE(late, nullptr) << error;
    ASSERT_TRUE(late->write("mine", &error)) << error;
    write_text("late.png", "theirs");  // another run takes the name meanwhile
    EXPECT_FALSE(late->commit(&error, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(error, "cannot write '" + path("late.png") + "': File exists");
    EXPECT_EQ(read_text("late.png"), "theirs");
    EXPECT_EQ(names(), (std::vector<std::string>{"late.png", "new.png"}));
  }
}

// The bytes copied under the final name: a failure removes the part, with
// the reason of the call that failed.
TEST_F(OutputFileTest, ACopyThatFailsLeavesNothing) {
  RefusedCalls refused;
  RefusedCalls::refuse_link(EPERM);
  RefusedCalls::refuse_rename_flags(EINVAL);
  std::string error;
  bool exists = false;
  auto file = OutputFile::create(path("new.png"), &exists, &error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write("mine", &error)) << error;
  RefusedCalls::disk_full();
  EXPECT_FALSE(file->commit(&error, &exists));
  EXPECT_FALSE(exists);
  EXPECT_EQ(error, "cannot write '" + path("new.png") + "': No space left on device");
  EXPECT_EQ(names(), std::vector<std::string>{});
}

// A file system that will not add to a file once it is in place (fusefat):
// the whole file is written anew with each part, and the name never holds
// less than the parts written.
TEST_F(OutputFileTest, APublishedFileThatCannotGrowIsWrittenAnew) {
  write_text("trace.csv", "old");
  RefusedCalls refused;
  RefusedCalls::refuse_extending();
  std::string error;
  auto file = OutputFile::open(path("trace.csv"), &error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write("first\n", &error)) << error;
  ASSERT_TRUE(file->publish(&error)) << error;
  for (const char* part : {"second\n", "third\n"}) {
    ASSERT_TRUE(file->write(part, &error)) << error;
    EXPECT_TRUE(file->at_target());
    EXPECT_EQ(names(), std::vector<std::string>{"trace.csv"});
  }
  EXPECT_EQ(read_text("trace.csv"), "first\nsecond\nthird\n");
  // Still the file being written: a name taken is noticed as before.
  write_text("other.csv", "theirs");
  fs::rename(dir_ / "other.csv", dir_ / "trace.csv");
  EXPECT_FALSE(file->at_target());

  // Where writing anew fails too, the file keeps its whole parts and the
  // first failure is told.
  file = OutputFile::open(path("full.csv"), &error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write("first\n", &error)) << error;
  ASSERT_TRUE(file->publish(&error)) << error;
  RefusedCalls::disk_full();
  EXPECT_FALSE(file->write("second\n", &error));
  EXPECT_EQ(error, "cannot write '" + path("full.csv") + "': No space left on device");
  file.reset();
  EXPECT_EQ(read_text("full.csv"), "first\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"full.csv", "trace.csv"}));
}

// A name longer than the folder takes, or a path longer than a call takes,
// is refused when the file is opened, not after the run: the temporary
// name alone would be cut to fit.
TEST_F(OutputFileTest, NamesTooLongAreRefusedAtOnce) {
  const std::string long_name(300, 'n');
  // A path over PATH_MAX whose folder part is still a path.
  std::string long_path = dir_.string() + "/";
  while (long_path.size() + 2 < PATH_MAX - 10) long_path += "./";
  long_path += std::string(100, 'p');
  for (const std::string& too_long : {path(long_name.c_str()), long_path}) {
    std::string error;
    bool exists = false;
    const std::string expected = "cannot open '" + too_long + "' for writing: File name too long";
    EXPECT_EQ(OutputFile::open(too_long, &error), nullptr);
    EXPECT_EQ(error, expected);
    EXPECT_EQ(OutputFile::create(too_long, &exists, &error), nullptr);
    EXPECT_EQ(error, expected);
    EXPECT_FALSE(exists);
  }
  // A link to such a name, too.
  fs::create_symlink(long_name, dir_ / "link.csv");
  std::string error;
  EXPECT_EQ(OutputFile::open(path("link.csv"), &error), nullptr);
  EXPECT_EQ(error, "cannot open '" + path("link.csv") + "' for writing: File name too long");
  EXPECT_EQ(names(), std::vector<std::string>{"link.csv"});
}

TEST_F(OutputFileTest, CommitReplacesTheFileAndKeepsItsMode) {
  write_text("keep.png", "old");
  ::chmod(path("keep.png").c_str(), 0640);
  std::string error;
  auto file = OutputFile::open(path("keep.png"), &error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write("new", &error)) << error;
  EXPECT_EQ(read_text("keep.png"), "old");  // until the commit
  ASSERT_TRUE(file->commit(&error)) << error;
  EXPECT_EQ(read_text("keep.png"), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"keep.png"});
  struct stat status {};
  ASSERT_EQ(::stat(path("keep.png").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(OutputFileTest, PublishPutsThePartWrittenInPlaceAndWritesOnThere) {
  write_text("trace.csv", "old");
  std::string error;
  auto file = OutputFile::open(path("trace.csv"), &error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write("first\n", &error)) << error;
  EXPECT_EQ(read_text("trace.csv"), "old");
  ASSERT_TRUE(file->publish(&error)) << error;
  EXPECT_EQ(read_text("trace.csv"), "first\n");
  EXPECT_EQ(names(), std::vector<std::string>{"trace.csv"});
  ASSERT_TRUE(file->write("second\n", &error)) << error;
  ASSERT_TRUE(file->publish(&error)) << error;  // now a flush of the target itself
  EXPECT_EQ(read_text("trace.csv"), "first\nsecond\n");
  ASSERT_TRUE(file->write("rest", &error)) << error;
  // Dropped without a commit after publishing: what was published stays.
  file.reset();
  EXPECT_EQ(read_text("trace.csv"), "first\nsecond\nrest");
  EXPECT_EQ(names(), std::vector<std::string>{"trace.csv"});
}

TEST_F(OutputFileTest, WithoutCommitTheOldFileStaysAndNoTemporaryIsLeft) {
  write_text("keep.png", "old");
  std::string error;
  auto file = OutputFile::open(path("keep.png"), &error);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write("half", &error)) << error;
  // The temporary file beside it, named so that a user who finds one after
  // a kill -9 knows what it is.
  ASSERT_EQ(names().size(), 2u);
  const std::string temporary = names()[0], prefix = ".keep.png.perudan-";
  EXPECT_TRUE(temporary.starts_with(prefix) && temporary.size() == prefix.size() + 6 &&
              std::all_of(temporary.begin() + prefix.size(), temporary.end(), [](char c) { return std::isalnum(c); }))
      << temporary;
  file.reset();
  EXPECT_EQ(read_text("keep.png"), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"keep.png"});

  // A file that did not exist does not appear.
  file = OutputFile::open(path("new.png"), &error);
  ASSERT_NE(file, nullptr) << error;
  file.reset();
  EXPECT_EQ(names(), std::vector<std::string>{"keep.png"});
}

TEST_F(OutputFileTest, ALinkIsFollowedAndTargetsCompareResolved) {
  write_text("real.png", "old");
  fs::create_directory(dir_ / "sub");
  fs::create_symlink(dir_ / "real.png", dir_ / "link.png");
  std::string error;
  auto through_link = OutputFile::open(path("link.png"), &error);
  auto roundabout = OutputFile::open(path("sub/../real.png"), &error);
  ASSERT_NE(through_link, nullptr) << error;
  ASSERT_NE(roundabout, nullptr) << error;
  EXPECT_EQ(through_link->target(), roundabout->target());
  roundabout.reset();
  ASSERT_TRUE(through_link->write("new", &error)) << error;
  ASSERT_TRUE(through_link->commit(&error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(read_text("real.png"), "new");
}

// A dangling link is a file to come: its target is made, the link stays.
// A link into a missing folder fails as the shell's `>` does.
TEST_F(OutputFileTest, ADanglingLinkGetsItsTargetMade) {
  fs::create_directory(dir_ / "sub");
  const struct {
    const char* link;
    fs::path to;
    const char* made;  // null: refused
  } cases[] = {
      {"relative.png", "target.png", "target.png"},
      {"into_folder.png", "sub/inner.png", "sub/inner.png"},
      {"absolute.png", dir_ / "absolute_target.png", "absolute_target.png"},
      {"chain.png", "relative.png", "target.png"},
      {"missing_folder.png", "missing/x.png", nullptr},
  };
  for (const auto& c : cases) {
    if (!fs::is_symlink(dir_ / c.link)) fs::create_symlink(c.to, dir_ / c.link);
    std::string error;
    auto file = OutputFile::open(path(c.link), &error);
    if (c.made == nullptr) {
      EXPECT_EQ(file, nullptr) << c.link;
      EXPECT_EQ(error, "cannot open '" + path(c.link) + "' for writing: No such file or directory");
      continue;
    }
    ASSERT_NE(file, nullptr) << c.link << ": " << error;
    ASSERT_TRUE(file->write(c.link, &error)) << error;
    ASSERT_TRUE(file->commit(&error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link)) << c.link;
    EXPECT_EQ(read_text(c.made), c.link);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"absolute.png", "absolute_target.png", "chain.png", "into_folder.png",
                                               "missing_folder.png", "relative.png", "sub", "target.png"}));
}

// Beyond PATH_MAX a path cannot name the folder, but the folder can be
// worked in: the shell writes there, and so does an output file.
TEST_F(OutputFileTest, AFolderDeeperThanPathMaxIsWrittenIn) {
  const std::string step(200, 'd');
  std::vector<int> folders{::open(dir_.c_str(), O_RDONLY | O_DIRECTORY)};
  while (folders.size() * (step.size() + 1) < 2 * PATH_MAX) {
    ASSERT_EQ(::mkdirat(folders.back(), step.c_str(), 0700), 0);
    folders.push_back(::openat(folders.back(), step.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_GE(folders.back(), 0);
  }
  const int here = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::fchdir(folders.back()), 0);
  std::string error;
  auto file = OutputFile::open("deep.png", &error);
  bool committed = false;
  if (file) committed = file->write("deep", &error) && file->commit(&error);
  ASSERT_EQ(::fchdir(here), 0);
  ::close(here);
  EXPECT_TRUE(committed) << error;
  EXPECT_EQ(::unlinkat(folders.back(), "deep.png", 0), 0);
  // std::filesystem cannot remove what lies beyond PATH_MAX: step back up.
  for (std::size_t i = folders.size() - 1; i > 0; --i) {
    ::close(folders[i]);
    EXPECT_EQ(::unlinkat(folders[i - 1], step.c_str(), AT_REMOVEDIR), 0);
  }
  ::close(folders[0]);
}

// A pipe nobody reads would block the start; one with a reader is written.
TEST_F(OutputFileTest, APipeIsWrittenOnlyWhenSomeoneReadsIt) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::string error;
  ::alarm(10);  // the failure is a hang: end it
  EXPECT_EQ(OutputFile::open(path("pipe"), &error), nullptr);
  EXPECT_EQ(error, "cannot open '" + path("pipe") + "' for writing: it is a pipe that nobody reads");
  const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto file = OutputFile::open(path("pipe"), &error);
  ::alarm(0);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(file->write("through", &error)) << error;
  ASSERT_TRUE(file->commit(&error)) << error;
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  ::close(reader);
  EXPECT_EQ(names(), std::vector<std::string>{"pipe"});
}

// Once published, the file knows when its name is taken by another
// (a rename over it, as editors save) or removed.
TEST_F(OutputFileTest, APublishedFileNoticesItsNameTaken) {
  for (const bool removed : {false, true}) {
    std::string error;
    auto file = OutputFile::open(path("trace.csv"), &error);
    ASSERT_NE(file, nullptr) << error;
    EXPECT_TRUE(file->at_target());
    ASSERT_TRUE(file->publish(&error)) << error;
    EXPECT_TRUE(file->at_target());
    if (removed) {
      fs::remove(dir_ / "trace.csv");
    } else {
      write_text("other.csv", "theirs");
      // The name exists again but stands for another file, so looking only for the name would not
      // be enough.
      fs::rename(dir_ / "other.csv", dir_ / "trace.csv");
    }
    EXPECT_FALSE(file->at_target()) << (removed ? "removed" : "replaced");
  }
}

TEST_F(OutputFileTest, FailuresAreOneLine) {
  std::string error;
  EXPECT_EQ(OutputFile::open(path("missing/x.png"), &error), nullptr);
  EXPECT_EQ(error, "cannot open '" + path("missing/x.png") + "' for writing: No such file or directory");
  EXPECT_EQ(OutputFile::open(dir_.string(), &error), nullptr);
  EXPECT_EQ(error, "cannot open '" + dir_.string() + "' for writing: Is a directory");
  if (::geteuid() != 0) {  // root writes anything
    write_text("read-only.png", "old");
    ::chmod(path("read-only.png").c_str(), 0444);
    EXPECT_EQ(OutputFile::open(path("read-only.png"), &error), nullptr);
    EXPECT_EQ(error, "cannot open '" + path("read-only.png") + "' for writing: Permission denied");
  }

  // A device is written directly; its failure shows at once.
  auto full = OutputFile::open("/dev/full", &error);
  ASSERT_NE(full, nullptr) << error;
  EXPECT_FALSE(full->write("bytes", &error));
  EXPECT_EQ(error, "cannot write '/dev/full': No space left on device");
}

// A signal that ends the process removes the temporary file and still
// ends it by that signal; exit() removes it too.
TEST_F(OutputFileTest, EndingSignalsAndExitLeaveNoTemporary) {
#if PERUDAN_TESTS_EMULATED
  GTEST_SKIP() << "fork() hangs under the emulator; the end-to-end tests kill the program instead";
#endif
  write_text("keep.png", "old");
  for (const int ending : {SIGTERM, SIGHUP, SIGQUIT, 0}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};  // SIGQUIT's default action dumps one
      ::setrlimit(RLIMIT_CORE, &no_core);
      std::string error;
      auto file = OutputFile::open(path("keep.png"), &error);
      if (!file) ::_exit(99);
      if (!file->write("half", &error)) ::_exit(98);
      if (ending != 0) ::raise(ending);
      std::exit(7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (ending != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << ending << ": status " << status;
      EXPECT_EQ(WTERMSIG(status), ending);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 7);
    }
    EXPECT_EQ(read_text("keep.png"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"keep.png"}) << "signal " << ending;
  }
}

}  // namespace
}  // namespace perudan::frontends
