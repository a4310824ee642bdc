#include "TimeZoneScope.h"

namespace vt::testing {
namespace {

// The pin in force before this scope: null when the machine's own zone was in use.
std::shared_ptr<const TimeZoneInfo> CurrentPin() {
    auto local = TimeZoneInfo::LocalShared();
    TimeZoneInfo::SetLocalForTesting(nullptr);
    auto machine = TimeZoneInfo::LocalShared();
    if (local == machine) return nullptr;
    TimeZoneInfo::SetLocalForTesting(local);
    return local;
}

} // namespace

TimeZoneScope::TimeZoneScope(std::string_view zoneId)
    : TimeZoneScope(TimeZoneInfo::FindSystemTimeZoneById(zoneId)) {}

TimeZoneScope::TimeZoneScope(std::shared_ptr<const TimeZoneInfo> zone)
    : m_zone(std::move(zone)), m_previous(CurrentPin()) {
    TimeZoneInfo::SetLocalForTesting(m_zone);
}

TimeZoneScope::~TimeZoneScope() {
    TimeZoneInfo::SetLocalForTesting(m_previous);
}

} // namespace vt::testing
