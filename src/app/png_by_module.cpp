// The program's encode_png: the encoder's module, loaded at the first PNG
// and kept for the life of the process. The front-ends' tests link the
// encoder itself instead.
#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "app/module_path.h"
#include "frontends/common/png_encoding.h"
#include "frontends/png/png_module.h"

namespace perudan::frontends {

namespace {

struct PngModule {
  PngModuleEntry entry = nullptr;
  std::string problem;  // why there is no entry
};

PngModule load_png_module() {
  PngModule module;
  const std::filesystem::path path = app::module_path(kPngModuleFile);
  if (path.empty()) {
    module.problem = std::string(kPngModuleFile) + " is neither beside the executable nor in ../lib/perudan";
    return module;
  }
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    module.problem = ::dlerror();
    return module;
  }
  module.entry = reinterpret_cast<PngModuleEntry>(::dlsym(handle, kPngModuleEntry));
  if (!module.entry) module.problem = path.string() + " has no " + kPngModuleEntry;
  return module;
}

}  // namespace

std::string encode_png(std::span<const machine::Rgb> pixels, int width, int height, PngColours colours) {
  static const PngModule module = load_png_module();
  if (!module.entry) throw std::runtime_error("cannot load the PNG encoder: " + module.problem);
  std::string png, error;
  if (!module.entry(pixels.data(), pixels.size(), width, height, static_cast<int>(colours), &png, &error))
    throw std::runtime_error(error);
  return png;
}

}  // namespace perudan::frontends
