#pragma once

// Pins the program's local time zone for the lifetime of the scope, then puts the previous one back.
// The process environment (TZ) is never touched, so tests in other threads see no change of
// variables, only of the zone the date types consult.

#include "vt/timezone.h"

#include <memory>
#include <string_view>

namespace vt::testing {

class TimeZoneScope {
public:
    // An IANA or Windows zone id, e.g. "Europe/London".
    explicit TimeZoneScope(std::string_view zoneId);
    explicit TimeZoneScope(std::shared_ptr<const TimeZoneInfo> zone);
    ~TimeZoneScope();
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

    const TimeZoneInfo& Zone() const { return *m_zone; }

private:
    std::shared_ptr<const TimeZoneInfo> m_zone;
    std::shared_ptr<const TimeZoneInfo> m_previous;
};

} // namespace vt::testing
