// The run-time environment's fatal floating-point faults: the message at
// the cursor of the text plane (and later on standard error), then the run
// ends with the fault's exit status.
#pragma once

namespace perudan::arith {

enum class Fault { kInvalid, kDivideByZero, kOverflow };

[[noreturn]] void raise_fault(Fault fault);

}  // namespace perudan::arith
