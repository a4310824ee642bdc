#pragma once

// Time zones from the system's zone database (through ICU). The local zone is read from TZ or
// /etc/localtime once; tests pin their own with SetLocalForTesting (see TimeZoneScope).

#include "vt/datetime.h"
#include "vt/exception.h"

#include <memory>
#include <string>
#include <string_view>

namespace vt {

VT_EXCEPTION(TimeZoneNotFoundException, vt::Exception, "System.TimeZoneNotFoundException")

class TimeZoneInfo {
public:
    ~TimeZoneInfo();
    TimeZoneInfo(const TimeZoneInfo&) = delete;
    TimeZoneInfo& operator=(const TimeZoneInfo&) = delete;

    static const TimeZoneInfo& Local();
    static const TimeZoneInfo& Utc();
    static std::shared_ptr<const TimeZoneInfo> LocalShared();
    static std::shared_ptr<const TimeZoneInfo> UtcShared();
    // IANA ("Europe/London") or Windows ("GMT Standard Time") ids; unknown → TimeZoneNotFoundException.
    static std::shared_ptr<const TimeZoneInfo> FindSystemTimeZoneById(std::string_view id);
    // Replaces the local zone until called again with null (which returns to the machine's zone).
    static void SetLocalForTesting(std::shared_ptr<const TimeZoneInfo> zone);

    const std::string& Id() const { return m_id; }
    // "(UTC+00:00) Greenwich Mean Time", in English.
    const std::string& DisplayName() const { return m_displayName; }
    const std::string& StandardName() const { return m_standardName; }
    const std::string& DaylightName() const { return m_daylightName; }
    TimeSpan BaseUtcOffset() const { return m_baseOffset; }
    bool SupportsDaylightSavingTime() const;

    // A Utc DateTime is an instant; a Local one is first converted from the local zone; an Unspecified
    // one is a clock reading in this zone (skipped or repeated readings get the standard offset).
    TimeSpan GetUtcOffset(DateTime dateTime) const;
    TimeSpan GetUtcOffset(const DateTimeOffset& dateTimeOffset) const;
    bool IsDaylightSavingTime(DateTime dateTime) const;
    bool IsDaylightSavingTime(const DateTimeOffset& dateTimeOffset) const;
    // A clock reading skipped by a forward change (01:30 on the spring-forward night in London).
    bool IsInvalidTime(DateTime dateTime) const;
    // A clock reading that happens twice when the clocks go back.
    bool IsAmbiguousTime(DateTime dateTime) const;

    static DateTimeOffset ConvertTime(const DateTimeOffset& dateTimeOffset, const TimeZoneInfo& destination);
    // Source kind must be Utc or Unspecified (read as UTC); the result is Local when the zone is Local.
    static DateTime ConvertTimeFromUtc(DateTime dateTime, const TimeZoneInfo& destination);
    // A clock reading in source (the local zone by default) to UTC. A skipped reading → ArgumentException.
    static DateTime ConvertTimeToUtc(DateTime dateTime);
    static DateTime ConvertTimeToUtc(DateTime dateTime, const TimeZoneInfo& source);

    bool operator==(const TimeZoneInfo& other) const { return m_id == other.m_id; }

private:
    struct Impl;
    explicit TimeZoneInfo(std::unique_ptr<Impl> impl, std::string id);
    static std::shared_ptr<const TimeZoneInfo> Create(std::string_view icuId, std::string id);
    // The offset at a UTC instant, and whether daylight time applies there.
    int64_t OffsetAtUtc(int64_t utcTicks, bool* daylight = nullptr) const;
    // The offset of a clock reading in this zone.
    int64_t OffsetOfClock(int64_t clockTicks) const;
    bool IsLocal() const;

    std::unique_ptr<Impl> m_impl;
    std::string m_id;
    std::string m_displayName;
    std::string m_standardName;
    std::string m_daylightName;
    TimeSpan m_baseOffset;
};

} // namespace vt
