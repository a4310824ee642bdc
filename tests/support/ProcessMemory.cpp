/*
 * Scans Linux's /proc status file for one line; a process that is gone gives 0.
 */
#include "ProcessMemory.h"

#include <fstream>
#include <string>

namespace vt::testing {

double PeakResidentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The number follows the six characters of the label and is in kB: "VmHWM:  20480 kB" gives
    // 20.0.
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

} // namespace vt::testing
