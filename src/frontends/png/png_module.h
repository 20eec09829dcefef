// The entry of perudan-png.so, the PNG encoder: libpng and zlib are mapped
// only by a run that writes a PNG, not at every start-up.
#pragma once

#include <cstddef>
#include <string>

#include "platform/machine/palette.h"

namespace perudan::frontends {

// encode_png's work: false with *error set (libpng's reason) instead of
// throwing, so that no exception crosses between the program's C++
// library and the module's.
using PngModuleEntry = bool (*)(const machine::Rgb* pixels, std::size_t count, int width, int height,
                                int colours, std::string* png, std::string* error);
inline constexpr const char* kPngModuleFile = "perudan-png.so";
inline constexpr const char* kPngModuleEntry = "perudan_png_encode";

}  // namespace perudan::frontends
