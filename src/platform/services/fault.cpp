#include "platform/services/fault.h"

#include <string>

#include "platform/machine/host.h"
#include "platform/machine/run_end.h"
#include "platform/machine/text_writer.h"

namespace perudan::arith {

namespace {

struct FaultReport {
  const char* code;
  const char* text;
  int status;
};

// In the order of Fault.
constexpr FaultReport kReports[] = {
    {"M6101", "invalid", 129},
    {"M6103", "divide by 0", 131},
    {"M6104", "overflow", 132},
};

}  // namespace

void raise_fault(Fault fault) {
  const FaultReport& report = kReports[static_cast<int>(fault)];
  const std::string message =
      std::string("\r\nrun-time error ") + report.code + ": MATH\r\n- floating-point error: " + report.text;
  // The run-time wrote to standard error, which showed on the console at
  // the cursor.
  machine::write_text(machine::bound_machine(), message);
  machine::end_run(report.status, message + "\r\n");
}

}  // namespace perudan::arith
