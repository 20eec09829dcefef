// The digital palette of the graphics plane: colour index n (bit 0 blue,
// bit 1 green, bit 2 red) as 8-bit RGB.
#pragma once

#include <array>
#include <cstdint>

namespace perudan::machine {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Black, blue, green, cyan, red, magenta, yellow, white.
inline constexpr std::array<Rgb, 8> kPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
}};

}  // namespace perudan::machine
