#include "frontends/common/screenshot_key.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "frontends/common/png_writer.h"
#include "frontends/common/quoted.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

namespace {

// Several presses within a second, and other runs saving into the same
// folder, get their own files; past this many something else is filling
// the folder.
constexpr int kMaxAttempts = 1000;

// Whether the longest name the key makes fits in folder, and folder/name
// in a path the system takes.
bool names_fit(const std::string& folder) {
  const std::tm any{};
  const std::size_t longest = screenshot_name(any, kMaxAttempts).size();
  const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const long path_max = ::pathconf(folder.c_str(), _PC_PATH_MAX);
  return longest <= static_cast<std::size_t>(name_max > 0 ? std::min<long>(name_max, NAME_MAX) : NAME_MAX) &&
         folder.size() + 1 + longest < static_cast<std::size_t>(path_max > 0 ? std::min<long>(path_max, PATH_MAX)
                                                                               : PATH_MAX);
}

}  // namespace

// The stamp takes 15 characters, well within the array; the number appears from the second attempt
// on.
std::string screenshot_name(const std::tm& local_time, int attempt) {
  std::array<char, 32> stamp{};
  std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local_time);
  std::string name = std::string("perudan-") + stamp.data();
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".png";
}

std::string screenshot_folder_problem(const std::string& folder) {
  struct stat info {};
  int reason = 0;
  if (::stat(folder.c_str(), &info) != 0)
    reason = errno;
  else if (!S_ISDIR(info.st_mode))
    reason = ENOTDIR;
  else if (::access(folder.c_str(), W_OK | X_OK) != 0)
    reason = errno;
  else if (!names_fit(folder))
    reason = ENAMETOOLONG;
  return reason ? "cannot write screenshots into " + quoted(folder) + ": " + std::strerror(reason) : "";
}

std::string save_screenshot(const machine::Machine& machine, const std::string& folder) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string prefix = folder.empty() ? "" : folder.back() == '/' ? folder : folder + "/";
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string path = prefix + screenshot_name(local, attempt);
    bool exists = false;
    std::string error;
    // Another run may take the name between the look and the commit: the
    // next one is tried then too.
    std::unique_ptr<PngFile> file = PngFile::create(path, &exists, &error);
    if (file && file->write(machine::screen_image(machine), &error, &exists))
      return "perudan: screenshot saved to " + quoted(path);
    if (exists) continue;
    return "perudan: no screenshot: " + error;
  }
  return "perudan: no screenshot: " + std::to_string(kMaxAttempts) + " files named " +
         quoted(prefix + screenshot_name(local, 1)) + " and after it exist already";
}

}  // namespace perudan::frontends
