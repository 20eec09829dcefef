// The proof that sin and cos (src/platform/services/sin_cos.cpp) are
// correctly rounded for every argument the program can give them: the
// launch angle in radians is a float, so every float from 2^-27 to 2^31
// is tried (below 2^-27 the results are x and 1, and negative arguments
// mirror positive ones). An approximation is within 2^5 units of its last
// bit; where the 75 bits below the double's lie further than that from
// the midpoint between two doubles, the rounding is the correct one. The
// run prints the closest approach and fails if any lies within 2^10.
// Of that bound it measures the series' part on every argument: the
// approximation against one whose series is 12 terms longer, required
// within 2^4 units (half the bound, the rest left to the roundings of the
// 128-bit steps), and prints the widest gap.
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
using perudan::arith::kSeriesTerms;
using perudan::arith::Trig;
using perudan::arith::TrigApproximation;
using perudan::arith::units_apart;
using Wide = unsigned __int128;

constexpr std::uint32_t kFirst = 0x32000000;  // 2^-27
constexpr std::uint32_t kLast = 0x4f000000;   // 2^31
constexpr Wide kRequiredDistance = 1 << 10;
constexpr Wide kSeriesGapBound = 1 << 4;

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

int log2_of(Wide value) {
  return 127 - (value >> 64 ? std::countl_zero(static_cast<std::uint64_t>(value >> 64))
                            : 64 + std::countl_zero(static_cast<std::uint64_t>(value)));
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? std::max(1, std::atoi(argv[1])) : std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::uint32_t> next{kFirst};
  constexpr std::uint32_t kBlock = 1 << 16;
  std::vector<Closest> closest(threads);
  std::vector<Wide> widest_gaps(threads);  // to the longer series
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      Wide widest_gap = 0;
      for (;;) {
        const std::uint32_t from = next.fetch_add(kBlock);
        if (from > kLast) break;
        const std::uint32_t to = std::min<std::uint64_t>(std::uint64_t{from} + kBlock - 1, kLast);
        for (std::uint32_t bits = from; bits <= to; ++bits) {
          const double x = std::bit_cast<float>(bits);
          for (const Trig function : {Trig::kSin, Trig::kCos}) {
            const TrigApproximation a = approximate(function, x);
            const Wide d = distance_to_midpoint(a.significand);
            if (d < closest[t].distance) closest[t] = {d, bits, function};
            widest_gap = std::max(widest_gap, units_apart(a, approximate(function, x, kSeriesTerms + 12)));
          }
        }
      }
      widest_gaps[t] = widest_gap;
    });
  }
  for (std::thread& w : workers) w.join();
  const Closest c = *std::min_element(closest.begin(), closest.end(),
                                      [](const Closest& a, const Closest& b) { return a.distance < b.distance; });
  const Wide widest_gap = *std::max_element(widest_gaps.begin(), widest_gaps.end());
  std::printf("%u floats from 2^-27 to 2^31, sin and cos: closest approach to a rounding midpoint 2^%d units"
              " (%s of %a), required more than 2^10\n",
              kLast - kFirst + 1, log2_of(c.distance), c.function == Trig::kSin ? "sin" : "cos",
              static_cast<double>(std::bit_cast<float>(c.argument)));
  std::printf("the series %d terms longer: at most %llu units apart, required at most 2^4\n", 12,
              static_cast<unsigned long long>(widest_gap > ~std::uint64_t{0} ? ~std::uint64_t{0} : widest_gap));
  return c.distance > kRequiredDistance && widest_gap <= kSeriesGapBound ? 0 : 1;
}
