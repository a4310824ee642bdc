#pragma once

// A fault: one warning or error that an application raised, as the monitor records it. The program
// turns its own warnings and errors into faults and sends them to the install; the install groups
// repeated occurrences by their fingerprint.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace Vantrel::Monitor::Application {

enum class FaultLevel : int32_t { Warning = 0, Error = 1, Critical = 2 };
VT_ENUM(FaultLevel, "Vantrel.Monitor.Application.FaultLevel", (Warning, Error, Critical))

// Where a fault came from. Its printed form is "App · Module", then " · Surface" when there is one.
struct FaultOrigin {
    // The application (the name under which fault capture was registered).
    std::string App;
    // The module of that application.
    std::string Module;
    // The finer place inside the module; capture puts the whole logger category here.
    std::optional<std::string> Surface;
};
BOOST_DESCRIBE_STRUCT(FaultOrigin, (), (App, Module, Surface))
[[maybe_unused]] inline std::string_view VtTypeFullName(::vt::detail::TypeTag<FaultOrigin>) {
    return "Vantrel.Monitor.Application.FaultOrigin";
}
[[maybe_unused]] constexpr bool VtRecordMarker(::vt::detail::TypeTag<FaultOrigin>) {
    return true;
}
inline bool operator==(const FaultOrigin& a, const FaultOrigin& b) {
    return ::vt::RecordEquals(a, b);
}
inline std::size_t GetHashCode(const FaultOrigin& origin) {
    return ::vt::RecordHash(origin);
}
std::string ToString(const FaultOrigin& origin);
inline std::ostream& operator<<(std::ostream& stream, const FaultOrigin& origin) {
    return stream << ToString(origin);
}

struct Fault {
    // 32 lower-case hexadecimal digits of a new random GUID when capture makes it.
    std::string Id;
    FaultOrigin Origin;
    FaultLevel Level{};
    // The reported exception's full type name, or "LogEntry" for an entry without an exception.
    std::string Type;
    // The exception's message or the entry's formatted message; may be empty.
    std::string Message;
    // One frame per line.
    std::optional<std::string> StackTrace;
    vt::DateTimeOffset At;
    // Named values that came with the log entry, in the order they came.
    vt::ReadOnlyMap<std::string, std::string> Context = vt::ReadOnlyMap<std::string, std::string>::Empty();
    std::optional<std::string> Version;

    // FaultFingerprint::Of(Type, StackTrace): never stored, always recomputed.
    std::string Fingerprint() const;
};
VT_RECORD(Fault, "Vantrel.Monitor.Application.Fault",
          (Id, Origin, Level, Type, Message, StackTrace, At, Context, Version), (Fingerprint))

} // namespace Vantrel::Monitor::Application
