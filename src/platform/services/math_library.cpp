#include "platform/services/math_library.h"

#include <cmath>

#include "platform/services/console.h"
#include "platform/services/sin_cos.h"

namespace perudan::arith {

namespace {

// Beyond 2^31 radians the run-time library refuses to reduce the argument
// ("total loss of significance").
constexpr double kTotalLossLimit = 0x1p31;

double report_and_return_zero(const char* report) {
  console::printf(report);
  return 0;
}

}  // namespace

double sin(double x) {
  if (std::fabs(x) > kTotalLossLimit) return report_and_return_zero("sin: TLOSS error\n");
  return correctly_rounded(Trig::kSin, x);
}

double cos(double x) {
  if (std::fabs(x) > kTotalLossLimit) return report_and_return_zero("cos: TLOSS error\n");
  return correctly_rounded(Trig::kCos, x);
}

double sqrt(double x) {
  if (x < 0) return report_and_return_zero("sqrt: DOMAIN error\n");
  return std::sqrt(x);
}

}  // namespace perudan::arith
