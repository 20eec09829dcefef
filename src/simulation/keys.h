// The keys the stages act on, compared as character codes.
#pragma once

#include "platform/machine/keyboard.h"

namespace perudan::simulation {

using machine::kEsc;
using machine::kMinus;
using machine::kPlus;
using machine::kReturn;
using machine::kSpace;

}  // namespace perudan::simulation
