#pragma once

// Finds the exception worth reporting inside the wrappers that only carry it: an aggregate of exactly
// one failure and a reflective invocation's wrapper.

#include <exception>

namespace Vantrel::Monitor::Application {

class FaultFactory final {
public:
    FaultFactory() = delete;

    // Unwraps, as long as a rule applies, an aggregate holding exactly one exception and an invocation
    // wrapper with an inner exception. `exception` must be present.
    static std::exception_ptr Root(std::exception_ptr exception);
};

} // namespace Vantrel::Monitor::Application
