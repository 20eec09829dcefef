#include "app/window_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "frontends/window/window_module.h"

namespace perudan::app {

namespace {

// Only the folder of the running executable is searched, never a path
// from the environment or the working directory.
std::filesystem::path module_path() {
  std::error_code ignored;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
  return executable.parent_path() / kWindowModuleFile;
}

}  // namespace

std::unique_ptr<frontends::Frontend> load_window_frontend(const frontends::FrontendOptions& options,
                                                          std::string* error) {
  const std::filesystem::path path = module_path();
  // Kept loaded for the life of the process: the front-end's code lives there.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    *error = std::string("perudan: cannot load the window front-end: ") + ::dlerror();
    return nullptr;
  }
  const auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(module, kWindowModuleEntry));
  if (!entry) {
    *error = "perudan: cannot load the window front-end: " + path.string() + " has no entry point";
    return nullptr;
  }
  return std::unique_ptr<frontends::Frontend>(entry(options, error));
}

}  // namespace perudan::app
