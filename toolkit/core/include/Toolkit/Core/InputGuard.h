#pragma once

// Delivers one input event to a scene so that a fault of the handler it reaches never ends the program:
// the fault is reported (every one: each is an action of the user that did not happen) and the next event
// is delivered as usual. Running out of memory is not caught.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace Vantrel {

class InputGuard {
public:
    using FaultReporter = std::function<void(std::exception_ptr)>;

    // Without a reporter each fault is written to standard error behind "[Vantrel] input fault: ". A
    // reporter that fails itself has the fault written there too.
    explicit InputGuard(FaultReporter onInputFault = {});

    // True when the delivery completed, false when a fault was caught and reported.
    bool Deliver(const std::function<void()>& delivery);

    // Faults caught so far.
    int32_t FaultCount() const { return m_faults; }

    // The line the default reporter writes, without its line break.
    static std::string DefaultReportLine(const std::exception_ptr& fault);

private:
    void Report(const std::exception_ptr& fault);

    FaultReporter m_reporter;
    int32_t m_faults = 0;
};

} // namespace Vantrel
