/*
 * Saves the screen under a name made from the local time, trying numbered variants until one is
 * free. Creating the file is itself the test for a free name, so no separate check can go stale
 * before the write. Each outcome comes back as one line of text for the user.
 */
#include "frontends/common/screenshot_key.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "frontends/common/png_writer.h"
#include "frontends/common/quoted.h"
#include "platform/machine/screen_image.h"

namespace perudan::frontends {

namespace {

// Several presses within a second get their own files; past this many
// something else is filling the folder.
constexpr int kMaxAttempts = 100;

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

// Checks run from general to specific, so the reason names the first obstacle. Creating a file in
// a folder needs search permission as well as write permission.
std::string screenshot_folder_problem(const std::string& folder) {
  struct stat info {};
  const char* reason = nullptr;
  if (::stat(folder.c_str(), &info) != 0)
    reason = std::strerror(errno);
  else if (!S_ISDIR(info.st_mode))
    reason = std::strerror(ENOTDIR);
  else if (::access(folder.c_str(), W_OK | X_OK) != 0)
    reason = std::strerror(errno);
  return reason ? "cannot write screenshots into " + quoted(folder) + ": " + reason : "";
}

std::string save_screenshot(const machine::Machine& machine, const std::string& folder) {
  // Read once, so every attempt shares one stamp and differs by its number alone.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string prefix = folder.empty() ? "" : folder.back() == '/' ? folder : folder + "/";
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::string path = prefix + screenshot_name(local, attempt);
    bool exists = false;
    std::string error;
    std::unique_ptr<PngFile> file = PngFile::create(path, &exists, &error);
    // A taken name leads to the next number; any other failure ends the search with its reason.
    if (exists) continue;
    // The image is made after the file was created, and either step leaves its reason in error.
    if (file && file->write(machine::screen_image(machine), &error)) return "perudan: screenshot saved to " + quoted(path);
    return "perudan: no screenshot: " + error;
  }
  return "perudan: no screenshot: " + std::to_string(kMaxAttempts) + " files named " +
         quoted(prefix + screenshot_name(local, 1)) + " and after it exist already";
}

}  // namespace perudan::frontends
