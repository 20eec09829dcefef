// The proof that sin and cos (src/platform/services/sin_cos.cpp) are
// correctly rounded for every argument the program can give them: the
// launch angle in radians is a float, so every float from 2^-27 to 2^31
// is tried (below 2^-27 the results are x and 1, and negative arguments
// mirror positive ones). An approximation is within 2^5 units of its last
// bit; where the 75 bits below the double's lie further than that from
// the midpoint between two doubles, the rounding is the correct one. The
// run prints the closest approach and fails if any lies within 2^10.
//
//   perudan_sin_cos_check [THREADS]
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/services/sin_cos.h"

namespace {

using perudan::arith::approximate;
using perudan::arith::Trig;
using Wide = unsigned __int128;

constexpr std::uint32_t kFirst = 0x32000000;  // 2^-27
constexpr std::uint32_t kLast = 0x4f000000;   // 2^31
constexpr Wide kRequiredDistance = 1 << 10;

// How far the bits that the rounding drops lie from a midpoint.
Wide distance_to_midpoint(Wide significand) {
  const Wide rest = significand & ((Wide{1} << 75) - 1);
  const Wide half = Wide{1} << 74;
  return rest > half ? rest - half : half - rest;
}

struct Closest {
  Wide distance = ~Wide{0};
  std::uint32_t argument = 0;
  Trig function = Trig::kSin;
};

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint32_t> next{kFirst};
  constexpr std::uint32_t kBlock = 1 << 16;
  std::vector<Closest> closest(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (;;) {
        const std::uint32_t from = next.fetch_add(kBlock);
        if (from > kLast) return;
        const std::uint32_t to = std::min<std::uint64_t>(std::uint64_t{from} + kBlock - 1, kLast);
        for (std::uint32_t bits = from; bits <= to; ++bits) {
          const double x = std::bit_cast<float>(bits);
          for (const Trig function : {Trig::kSin, Trig::kCos}) {
            const Wide d = distance_to_midpoint(approximate(function, x).significand);
            if (d < closest[t].distance) closest[t] = {d, bits, function};
          }
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
  const Closest c = *std::min_element(closest.begin(), closest.end(),
                                      [](const Closest& a, const Closest& b) { return a.distance < b.distance; });
  const int log2_distance = 127 - (c.distance >> 64 ? std::countl_zero(static_cast<std::uint64_t>(c.distance >> 64))
                                                     : 64 + std::countl_zero(static_cast<std::uint64_t>(c.distance)));
  std::printf("%u floats from 2^-27 to 2^31, sin and cos: closest approach to a rounding midpoint 2^%d units"
              " (%s of %a), required more than 2^10\n",
              kLast - kFirst + 1, log2_distance, c.function == Trig::kSin ? "sin" : "cos",
              static_cast<double>(std::bit_cast<float>(c.argument)));
  return c.distance > kRequiredDistance ? 0 : 1;
}
