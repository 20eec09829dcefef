#include "platform/services/extended.h"

namespace perudan::arith {

void Ext::check_non_finite(long double result, long double a, long double b, bool division) {
  // A NaN operand passes quietly, as on the coprocessor; only a NaN made
  // here (inf × 0, inf − inf, 0 ÷ 0, inf ÷ inf) is invalid.
  if (std::isnan(result)) {
    if (!std::isnan(a) && !std::isnan(b)) raise_fault(Fault::kInvalid);
    return;
  }
  // An infinity already among the operands carries on (inf ÷ 0 included).
  if (!std::isfinite(a) || !std::isfinite(b)) return;
  raise_fault(division && b == 0 ? Fault::kDivideByZero : Fault::kOverflow);
}

double Ext::to_double() const {
  const double narrowed = static_cast<double>(v_);
  if (std::isinf(narrowed) && std::isfinite(v_)) raise_fault(Fault::kOverflow);
  return narrowed;
}

void check_int64_range(Ext value) {
  constexpr long double kLimit = 0x1p63L;
  if (!(std::fabs(value.raw()) < kLimit)) raise_fault(Fault::kInvalid);
}

std::int64_t truncate_to_int64(Ext value) {
  check_int64_range(value);
  return static_cast<std::int64_t>(value.raw());
}

void store(float& target, Ext value) {
  // One rounding straight from 64 to 24 significant bits; going through
  // double first could round twice.
  const float narrowed = static_cast<float>(value.raw());
  if (std::isinf(narrowed) && std::isfinite(value.raw())) raise_fault(Fault::kOverflow);
  target = narrowed;
}

}  // namespace perudan::arith
