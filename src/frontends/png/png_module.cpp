/*
 * Wraps encode_png in a function with C linkage that reports failure by its result and a message.
 */
#include <new>
#include <type_traits>
#include <stdexcept>

#include "frontends/common/png_encoding.h"
#include "frontends/png/png_module.h"

extern "C" [[gnu::visibility("default")]] bool perudan_png_encode(const perudan::machine::Rgb* pixels,
                                                                  std::size_t count, int width, int height,
                                                                  int colours, std::string* png,
                                                                  std::string* error) {
  using namespace perudan::frontends;
  // C linkage leaves the parameter types out of the symbol's name, so a lookup by name cannot
  // notice a changed signature; this stops the build instead.
  static_assert(std::is_same_v<decltype(&perudan_png_encode), PngModuleEntry>);
  try {
    *png = encode_png({pixels, count}, width, height, static_cast<PngColours>(colours));
    return true;
  } catch (const std::runtime_error& failure) {
    *error = failure.what();
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
  }
  return false;
}
