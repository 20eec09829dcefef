/*
 * Finds a module by following /proc/self/exe to the executable's folder, which is tried before
 * ../lib/perudan; the error code keeps filesystem errors from throwing.
 */
#include "app/module_path.h"

#include <system_error>

namespace perudan::app {

std::filesystem::path module_path(const char* file) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
  for (const std::filesystem::path& path : {folder / file, (folder / ".." / "lib" / "perudan" / file).lexically_normal()})
    if (std::filesystem::exists(path, ignored)) return path;
  return {};
}

}  // namespace perudan::app
