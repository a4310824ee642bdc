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
#include <string>

namespace Vantrel::Monitor::Application {

VT_DEFINE_ENUM(FaultLevel, int32_t, "Vantrel.Monitor.Application.FaultLevel", (Warning, Error, Critical))

// Where a fault came from. Its printed form is "App · Module", then " · Surface" when there is one.
struct FaultOrigin {
    // The application (the name under which fault capture was registered).
    std::string App;
    // The module of that application.
    std::string Module;
    // The finer place inside the module; capture puts the whole logger category here.
    std::optional<std::string> Surface;
};
VT_RECORD_OWN_TEXT(FaultOrigin, "Vantrel.Monitor.Application.FaultOrigin", (App, Module, Surface), ())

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
