// The 80-bit extended evaluation of every formula (64-bit significand,
// round to nearest even), and the one checked store into a float.
//
// Formulas see only `Ext`. Where long double is the x87 format the build
// makes it the hardware type (extended_hardware.h); elsewhere, or with
// PERUDAN_SOFT_EXTENDED, the software type (extended_software.h), which
// gives the same bits and the same faults. A constant such as 0.2 enters
// as a double, then widens: never write it as a long double literal
// (there is no constructor for one, so the compiler refuses it).
//
// The coprocessor ran with the invalid-operation, division-by-zero and
// overflow exceptions unmasked, so each operation checks its result and
// raises the fault at once; underflow and inexact results pass silently.
#pragma once

#include "platform/services/extended_software.h"
#if PERUDAN_HARDWARE_EXT
#include "platform/services/extended_hardware.h"
#endif

namespace perudan::arith {

#if PERUDAN_SOFT_EXTENDED
using Ext = SoftwareExt;
#else
using Ext = HardwareExt;
#endif

// The only narrowing point: rounds to the nearest float; a finite value
// beyond the float range is the overflow fault. An infinity stores as is.
inline void store(float& target, Ext value) { target = value.to_float(); }

}  // namespace perudan::arith
