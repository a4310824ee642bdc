/*
 * Computes what the read models derive from their counts and texts, and holds the shared default
 * values.
 */
#include "Monitor/Application/FaultReadModels.h"

#include <algorithm>
#include <climits>

namespace Vantrel::Monitor::Application {

int32_t LevelCounts::Total() const {
    // Counts come from the install; a sum past the 32-bit range stays at its limit.
    const int64_t total = int64_t{Critical} + Error + Warning;
    // Widening Critical first makes both additions 64-bit: 2147483647 critical and 1 error sum to
    // 2147483648, which is returned as 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// The order of the tests decides: 0 critical, 2 errors and 7 warnings give Error, however many
// warnings there are.
std::optional<FaultLevel> LevelCounts::Worst() const {
    if (Critical > 0) return FaultLevel::Critical;
    if (Error > 0) return FaultLevel::Error;
    if (Warning > 0) return FaultLevel::Warning;
    return std::nullopt;
}

const FaultCounts& FaultCounts::Empty() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const FaultCounts empty{.ByApp = vt::ReadOnlyList<AppFaultCounts>::Empty(),
                                   .NewByDay = vt::ReadOnlyList<DayFaultCounts>::Empty()};
    return empty;
}

const AlertThreshold& AlertThreshold::Default() {
    static const AlertThreshold rule{
        .MinLevel = FaultLevel::Error, .MinOccurrences = 5, .Quiet = vt::TimeSpan::FromHours(1)};
    return rule;
}

std::string FaultRules::CopyText(const FaultGroup& group) {
    return group.Fingerprint + "\n" + group.Type + "\n" + group.Message;
}

} // namespace Vantrel::Monitor::Application
