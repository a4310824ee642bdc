#pragma once

// What the client reads of the install's grouped faults: the groups, their counts by level, app and
// day, the two queries that ask for them, and the alert rule.

#include "Monitor/Application/Fault.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Monitor::Application {

// Who set a mark and when.
struct FaultStamp {
    vt::DateTimeOffset At;
    std::optional<std::string> By;
};
VT_RECORD(FaultStamp, "Vantrel.Monitor.Application.FaultStamp", (At, By), ())

// Every occurrence of one fingerprint. A group is open while it is not resolved.
struct FaultGroup {
    std::string Fingerprint;
    FaultOrigin Origin;
    FaultLevel Level{};
    std::string Type;
    std::string Message;
    int32_t Count = 0;
    vt::DateTimeOffset FirstSeen;
    vt::DateTimeOffset LastSeen;
    bool Acknowledged = false;
    // A later occurrence reopens a resolved group.
    bool Resolved = false;
    std::optional<FaultStamp> Acknowledgement;
    std::optional<FaultStamp> Resolution;
};
VT_RECORD(FaultGroup, "Vantrel.Monitor.Application.FaultGroup",
          (Fingerprint, Origin, Level, Type, Message, Count, FirstSeen, LastSeen, Acknowledged, Resolved,
           Acknowledgement, Resolution),
          ())

// Numbers of groups by level.
struct LevelCounts {
    int32_t Critical = 0;
    int32_t Error = 0;
    int32_t Warning = 0;

    int32_t Total() const;
    // The gravest level with a group, none when every count is 0.
    std::optional<FaultLevel> Worst() const;
};
VT_RECORD(LevelCounts, "Vantrel.Monitor.Application.LevelCounts", (Critical, Error, Warning), (Total, Worst))

// One app's open groups by level.
struct AppFaultCounts {
    std::string App;
    LevelCounts Open;
};
VT_RECORD(AppFaultCounts, "Vantrel.Monitor.Application.AppFaultCounts", (App, Open), ())

// The groups first seen on one day, by level.
struct DayFaultCounts {
    vt::DateOnly Day;
    LevelCounts New;
};
VT_RECORD(DayFaultCounts, "Vantrel.Monitor.Application.DayFaultCounts", (Day, New), ())

// The figures of the monitor's overview.
struct FaultCounts {
    LevelCounts Open;
    // Groups first seen since the query's NewSince.
    int32_t NewSince = 0;
    // Unresolved groups last seen since the query's ArrivingSince.
    int32_t ArrivingSince = 0;
    int32_t AwaitingAcknowledgement = 0;
    vt::ReadOnlyList<AppFaultCounts> ByApp;
    // Today first, then back day by day.
    vt::ReadOnlyList<DayFaultCounts> NewByDay;

    // The one shared value the overview starts from: zeros and two empty lists.
    static const FaultCounts& Empty();
};
VT_RECORD(FaultCounts, "Vantrel.Monitor.Application.FaultCounts",
          (Open, NewSince, ArrivingSince, AwaitingAcknowledgement, ByApp, NewByDay), ())

// What the overview asks for.
struct FaultCountsQuery {
    vt::DateTimeOffset NewSince;
    vt::DateTimeOffset ArrivingSince;
    // The first day of NewByDay.
    vt::DateOnly Today;
    int32_t Days = 0;
    // One app, or all when absent.
    std::optional<std::string> App;
};
VT_RECORD(FaultCountsQuery, "Vantrel.Monitor.Application.FaultCountsQuery",
          (NewSince, ArrivingSince, Today, Days, App), ())

// Which groups to list.
struct FaultQuery {
    std::optional<std::string> App;
    std::optional<std::string> Module;
    std::optional<FaultLevel> MinLevel;
    bool IncludeResolved = false;
    int32_t Take = 0;
};
VT_RECORD(FaultQuery, "Vantrel.Monitor.Application.FaultQuery",
          (App, Module, MinLevel, IncludeResolved, Take), ())

// The alert rule.
struct AlertThreshold {
    FaultLevel MinLevel{};
    // Occurrences an unresolved group must reach before its first alert.
    int32_t MinOccurrences = 0;
    // Time before the same group alerts again while it keeps arriving.
    vt::TimeSpan Quiet;

    // Error, 5 occurrences, one hour: the rule until a threshold is saved.
    static const AlertThreshold& Default();
};
VT_RECORD(AlertThreshold, "Vantrel.Monitor.Application.AlertThreshold", (MinLevel, MinOccurrences, Quiet), ())

class FaultRules final {
public:
    FaultRules() = delete;

    // The fingerprint, the type and the message on three lines, with no line feed at the end.
    static std::string CopyText(const FaultGroup& group);
};

} // namespace Vantrel::Monitor::Application
