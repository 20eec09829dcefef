// sin, cos and sqrt of the run-time library on doubles, with its own error
// reports on the console: they report and go on with the result 0. All
// three are correctly rounded (sin and cos by sin_cos.h, not the C
// library's), so that every processor gives the same bits.
#pragma once

namespace perudan::arith {

double sin(double x);   // |x| > 2^31 or infinite: "sin: TLOSS error"
double cos(double x);   // likewise "cos: TLOSS error"
double sqrt(double x);  // x < 0: "sqrt: DOMAIN error"

}  // namespace perudan::arith
