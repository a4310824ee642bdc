#pragma once

#include <sys/types.h>

namespace vt::testing {

// The peak resident size the process has reached (VmHWM), in MiB; 0 when it cannot be read.
double PeakResidentMiB(pid_t pid);

} // namespace vt::testing
