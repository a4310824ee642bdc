/*
 * Runs input deliveries so that an exception becomes a counted, reported fault and a false result
 * instead of reaching the caller. Out of memory is the exception to this: it is rethrown, neither
 * counted nor reported.
 */
#include "Toolkit/Core/InputGuard.h"

#include "Toolkit/Core/FrameGuard.h"

#include <cstdio>
#include <new>

namespace Vantrel {

namespace {

void WriteLine(const std::exception_ptr& fault) {
    const std::string line = InputGuard::DefaultReportLine(fault) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

InputGuard::InputGuard(FaultReporter onInputFault) : m_reporter(std::move(onInputFault)) {}

bool InputGuard::Deliver(const std::function<void()>& delivery) {
    try {
        delivery();
        return true;
    } catch (...) {
        const auto fault = std::current_exception();
        if (FrameGuard::IsOutOfMemory(fault)) throw;
        ++m_faults;
        Report(fault);
        return false;
    }
}

std::string InputGuard::DefaultReportLine(const std::exception_ptr& fault) {
    return "[Vantrel] input fault: " + FrameGuard::FaultText(fault);
}

void InputGuard::Report(const std::exception_ptr& fault) {
    if (!m_reporter) {
        WriteLine(fault);
        return;
    }
    // A reporter that throws must not lose the original fault, so that fault goes to stderr
    // instead; the reporter's own exception is dropped.
    try {
        m_reporter(fault);
    } catch (...) {
        if (FrameGuard::IsOutOfMemory(std::current_exception())) throw;
        WriteLine(fault);
    }
}

} // namespace Vantrel
