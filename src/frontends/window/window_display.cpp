/*
 * Reads the environment afresh on each call and opens nothing; one test, set and not empty,
 * decides the driver list, the message text and the availability answer.
 */
#include "frontends/window/window_display.h"

#include <cstdlib>

#include "frontends/common/quoted.h"

namespace perudan::frontends {

namespace {

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::string display_drivers() {
  std::string drivers;
  if (is_set("DISPLAY")) drivers = "x11";
  if (is_set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

std::string display_names() {
  std::string names;
  // is_set has ruled out null, so quoted is given a real string.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (is_set(name)) names += (names.empty() ? "" : ", ") + std::string(name) + "=" + quoted(std::getenv(name));
  return names;
}

bool window_display_available() { return !display_drivers().empty(); }

}  // namespace perudan::frontends
