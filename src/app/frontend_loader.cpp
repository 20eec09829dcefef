#include "app/frontend_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace perudan::app {

namespace {

// Only the folder of the running executable is searched, never a path
// from the environment or the working directory.
std::filesystem::path module_path(const char* file) {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / file;
}

}  // namespace

std::unique_ptr<frontends::Frontend> load_frontend(const frontends::FrontendModule& module,
                                                   const frontends::FrontendOptions& options, std::string* error) {
  const std::filesystem::path path = module_path(module.file);
  // Kept loaded for the life of the process: the front-end's code lives there.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    *error = std::string("perudan: cannot load a front-end: ") + ::dlerror();
    return nullptr;
  }
  const auto entry = reinterpret_cast<frontends::FrontendModuleEntry>(::dlsym(handle, module.entry));
  if (!entry) {
    *error = "perudan: cannot load a front-end: " + path.string() + " has no " + module.entry;
    return nullptr;
  }
  return std::unique_ptr<frontends::Frontend>(entry(options, error));
}

}  // namespace perudan::app
