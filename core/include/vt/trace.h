#pragma once

// The process's diagnostic trace (.NET's Trace.TraceWarning and friends): silent unless something
// listens, as .NET's default listener is without a debugger attached.

#include "vt/event.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

enum class TraceEventType : int32_t { Critical = 1, Error = 2, Warning = 4, Information = 8, Verbose = 16 };

// Trace.TraceWarning and friends: silent unless something listens (tests, a debugging session).
class Trace final {
public:
    Trace() = delete;
    static void TraceError(std::string_view message);
    static void TraceWarning(std::string_view message);
    static void TraceInformation(std::string_view message);
    // Raised on the tracing thread for every trace call. A listener that throws is ignored.
    static Event<TraceEventType, std::string>& Listeners();
};

} // namespace vt
