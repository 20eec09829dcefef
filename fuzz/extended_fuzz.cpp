// The software extended type against the hardware one: random sequences of
// the type's operations on eight registers, each held in both types, must
// give the same 80 bits, the same fault or none, and the same float,
// double and comparison results; and the graphics services' view
// conversion, done in integers, the results and faults of its extended
// steps in both types.
//
// Input: a stream of instructions, one byte each, followed by their
// operands; a stream cut short reads zeros. An instruction's low four bits
// are the operation, the next three the target register (and the first
// operand); a second operand register is the next byte's low three bits.
// Registers start as the values at the edges of the format (below), which
// the load instructions can also bring back, so that special values and
// boundaries come up far more often than among random bits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

#include "check.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/run_end.h"
#include "platform/services/extended_hardware.h"
#include "platform/services/extended_software.h"
#include "platform/services/graphics.h"
#include "support/power_of_two.h"
#include "support/scripted_host.h"
#include "support/view_reference.h"

namespace {

using perudan::arith::ExtBits;
using perudan::arith::HardwareExt;
using perudan::arith::SoftwareExt;
using perudan::fuzz::check;

constexpr double kInf = std::numeric_limits<double>::infinity();

// Doubles and floats that widen to the edges of their own formats.
constexpr double kDoubles[] = {
    0.0, 1.0, 2.0, 3.0, 0.5, 0.1, 9.8, 3.141592, 1e300,
    kInf, std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
    std::numeric_limits<double>::denorm_min(), std::numeric_limits<float>::max(),
    std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
    0x1.ffffffp127,       // the float overflow midpoint
    0x1.fffffefffffffp127,  // just below it
    0x1p-64, 0x1p-63, 0x1p-53, 0x1p-24, 0x1p31, 0x1p63, 0x1p64, 0x1p1000, 0x1p-1000,
    1.0 + 0x1p-52, 1.0 - 0x1p-53,
    0x1p63 * 640 / 639, 0x1p63 * 400 / 399,  // where the view's column and row leave the 64-bit integers
};

// The extended edges, which only arithmetic reaches: 2^n, the largest
// finite value, the largest subnormal, the integer bit alone and all 64
// bits set.
using perudan::test_support::power_of_two;

template <class E>
E extended_edge(int k) {
  const E all_ones = E(2.0) - 0x1p-63;  // 1.111…1 (64 ones)
  switch (k % 10) {
    case 0: return all_ones * power_of_two<E>(16383);           // the largest finite value
    case 1: return power_of_two<E>(-16382);                     // the smallest normal value
    case 2: return power_of_two<E>(-16445);                     // the smallest subnormal
    case 3: return all_ones * power_of_two<E>(-16383);          // the largest subnormal
    case 4: return all_ones;
    case 5: return E(1.0) + 0x1p-63;                            // one ulp above 1
    case 6: return E(0x1p63) - 0.5;                             // below the truncation limit
    case 7: return power_of_two<E>(16383);
    case 8: return E(std::nan("1")) * 1;                        // a NaN with a payload
    default: return -E(std::nan("3"));
  }
}

struct Registers {
  std::optional<SoftwareExt> soft[8];
  std::optional<HardwareExt> hard[8];

  template <class E>
  E at(int i) const {
    if constexpr (std::is_same_v<E, SoftwareExt>)
      return *soft[i];
    else
      return *hard[i];
  }
};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return offset_ >= size_; }
  std::uint8_t byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  template <class T>
  T value() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = byte();
    T v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// Runs an operation; the status of the fault it raised, or 0.
template <class F>
int status_of(F operation) {
  try {
    operation();
  } catch (const perudan::machine::RunEnd& end) {
    return end.status;
  }
  return 0;
}

// Runs the same operation on both types: they must raise the same fault or
// none; without a fault, the two results.
template <class Soft, class Hard>
auto both(Soft soft, Hard hard) {
  std::optional<decltype(soft())> soft_result;
  std::optional<decltype(hard())> hard_result;
  const int soft_status = status_of([&] { soft_result = soft(); });
  const int hard_status = status_of([&] { hard_result = hard(); });
  check(soft_status == hard_status, "the same fault or none");
  return soft_result ? std::optional(std::pair(*soft_result, *hard_result)) : std::nullopt;
}

template <class T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_bits(SoftwareExt a, HardwareExt b) { return a.bits() == b.bits(); }

template <class T>
void set(Registers& r, int target, T value) {
  r.soft[target] = SoftwareExt(value);
  r.hard[target] = HardwareExt(value);
}

// Applies `op` to a register in both types. The result replaces the
// register only without a fault, which would have ended the program.
template <class Op>
void apply(Registers& r, int target, Op op) {
  const SoftwareExt soft = r.at<SoftwareExt>(target);
  const HardwareExt hard = r.at<HardwareExt>(target);
  if (const auto results = both([&] { return op(soft); }, [&] { return op(hard); })) {
    check(same_bits(results->first, results->second), "the same extended result");
    r.soft[target] = results->first;
    r.hard[target] = results->second;
  }
}

// Applies `op` to a register in both types for a result of another kind.
template <class Op>
void compare(const Registers& r, int target, Op op) {
  const SoftwareExt soft = r.at<SoftwareExt>(target);
  const HardwareExt hard = r.at<HardwareExt>(target);
  if (const auto results = both([&] { return op(soft); }, [&] { return op(hard); }))
    check(same_bits(results->first, results->second), "the same narrowed or compared result");
}

// The view conversion of a register's value rounded to a double, on each
// axis.
void view_conversion(const Registers& r, int target) {
  using perudan::graphics::_getviewcoord_w;
  using perudan::test_support::reference_view_to_pixel;
  const auto doubles = both([&] { return r.at<SoftwareExt>(target).to_double(); },
                            [&] { return r.at<HardwareExt>(target).to_double(); });
  if (!doubles) return;
  check(same_bits(doubles->first, doubles->second), "the same double");
  const double v = doubles->first;
  std::int16_t pixel = 0, soft = 0, hard = 0;
  for (const bool vertical : {false, true}) {
    const int numerator = vertical ? 399 : 639;
    const int status = status_of([&] { pixel = vertical ? _getviewcoord_w(0, v).ycoord : _getviewcoord_w(v, 0).xcoord; });
    const int soft_status = status_of([&] { soft = reference_view_to_pixel<SoftwareExt>(v, numerator, numerator + 1); });
    const int hard_status = status_of([&] { hard = reference_view_to_pixel<HardwareExt>(v, numerator, numerator + 1); });
    check(status == soft_status && status == hard_status, "the view conversion's fault or none");
    check(status != 0 || (pixel == soft && pixel == hard), "the view conversion's pixel");
  }
}

void step(Registers& r, Input& in) {
  const std::uint8_t instruction = in.byte();
  const int a = instruction >> 4 & 7;
  const auto operand = [&r](auto x, int b) { return r.at<decltype(x)>(b); };
  switch (instruction & 15) {
    case 0:
      set(r, a, in.value<double>());
      break;
    case 1:
      set(r, a, in.value<float>());
      break;
    case 2:
      set(r, a, in.value<std::int16_t>());
      break;
    case 3:
      set(r, a, in.value<int>());
      break;
    case 4:
      set(r, a, kDoubles[in.byte() % std::size(kDoubles)]);
      break;
    case 5: {
      const int k = in.byte();
      r.soft[a] = extended_edge<SoftwareExt>(k);
      r.hard[a] = extended_edge<HardwareExt>(k);
      check(same_bits(*r.soft[a], *r.hard[a]), "the same edge value");
      break;
    }
    case 6: {
      const int b = in.byte() & 7;
      apply(r, a, [&](auto x) { return x + operand(x, b); });
      break;
    }
    case 7: {
      const int b = in.byte() & 7;
      apply(r, a, [&](auto x) { return x - operand(x, b); });
      break;
    }
    case 8: {
      const int b = in.byte() & 7;
      apply(r, a, [&](auto x) { return x * operand(x, b); });
      break;
    }
    case 9: {
      const int b = in.byte() & 7;
      apply(r, a, [&](auto x) { return x / operand(x, b); });
      break;
    }
    case 10:
      apply(r, a, [](auto x) { return -x; });
      break;
    case 11: {
      // All five comparisons, one bit each.
      const int b = in.byte() & 7;
      compare(r, a, [&](auto x) {
        const auto y = operand(x, b);
        return (x < y) | (x > y) << 1 | (x <= y) << 2 | (x >= y) << 3 | (x == y) << 4;
      });
      break;
    }
    case 12:
      compare(r, a, [](auto x) { return x.to_double(); });
      break;
    case 13:
      compare(r, a, [](auto x) { return x.to_float(); });
      break;
    case 14:
      view_conversion(r, a);
      break;
    default: {
      // A copy, so that an operand can meet its own neighbours.
      const int b = in.byte() & 7;
      r.soft[a] = r.soft[b];
      r.hard[a] = r.hard[b];
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A fault writes its message on the machine's console before it ends
  // the run.
  static perudan::machine::Machine machine;
  perudan::test_support::ScriptedHost host;
  perudan::machine::ScopedPlatform bind(machine, host);

  Registers registers;
  for (int i = 0; i < 8; ++i) {
    registers.soft[i] = extended_edge<SoftwareExt>(i);
    registers.hard[i] = extended_edge<HardwareExt>(i);
  }
  Input input(data, size);
  while (!input.empty()) step(registers, input);
  return 0;
}
