/*
 * Works out the UTC offset and daylight state of an instant or a clock reading in a time zone, on
 * top of ICU's zone data. One factory builds the zones and returns null for an id ICU does not
 * know; lookup by id turns that into an exception, while the local zone falls back to UTC.
 * OffsetAtUtc starts from an instant and has one answer; OffsetOfClock starts from a wall-clock
 * reading, which may be skipped or repeated. The public methods choose between them by the
 * DateTime's Kind. The local zone is kept in process-wide state behind a mutex.
 */
#include "vt/timezone.h"

#include <fmt/format.h>
#include <unicode/basictz.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace vt {

struct TimeZoneInfo::Impl {
    // Held as BasicTimeZone because getOffsetFromLocal, with its options for skipped and repeated
    // readings, is declared there and not on icu::TimeZone.
    std::unique_ptr<icu::BasicTimeZone> Zone;
    // Set from the id given to Create, not from the zone's rules: a zone looked up as "Etc/UTC"
    // has it false and takes the ordinary ICU path.
    bool IsUtc = false;
};

namespace {

constexpr int64_t TicksPerMs = TimeSpan::TicksPerMillisecond;

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU counts milliseconds since 1970; ticks count 100 ns since year 1.
UDate ToUDate(int64_t ticks) {
    int64_t delta = ticks - DateTime::UnixEpochTicks;
    int64_t ms = delta / TicksPerMs;
    // Division truncates toward zero, so times before 1970 need rounding down: a delta of -1 tick
    // gives 0 and becomes -1 ms. Without this, the last tick before a transition could land on the
    // far side of it.
    if (delta % TicksPerMs < 0) --ms;
    return static_cast<UDate>(ms);
}

// Offsets are kept in whole minutes, like every offset a DateTimeOffset can hold; the database's
// local-mean-time offsets of old dates (London's -0:01:15) round to the nearest minute.
int64_t MinuteTicks(int64_t milliseconds) {
    // Adding half a minute away from zero before the truncating division rounds to nearest:
    // -75'000 ms becomes -105'000 / 60'000 = -1 minute.
    int64_t minutes = (milliseconds + (milliseconds < 0 ? -30'000 : 30'000)) / 60'000;
    return minutes * TimeSpan::TicksPerMinute;
}

std::string OffsetText(int64_t ticks) {
    int64_t minutes = ticks / TimeSpan::TicksPerMinute;
    // The sign is taken before the value is made positive, so that -330 minutes prints as "-05:30"
    // and neither part carries its own minus.
    char sign = minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    return fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60);
}

// The zone id the machine is set to: TZ first, then the /etc/localtime link, as the C library does.
std::string DetectLocalId() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        // POSIX allows a leading ':' in TZ, and the value may be a full path:
        // ":/usr/share/zoneinfo/Europe/Paris" yields "Europe/Paris". The id is not checked here;
        // LocalShared uses UTC when Create refuses it.
        std::string id = tz[0] == ':' ? tz + 1 : tz;
        auto marker = id.find("zoneinfo/");
        if (marker != std::string::npos) id = id.substr(marker + 9);
        if (!id.empty()) return id;
    }
    std::error_code error;
    // Fails without throwing when the path is missing or is a plain file instead of a link; ICU's
    // own detection is then tried.
    auto target = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error) {
        std::string path = target.string();
        auto marker = path.find("zoneinfo/");
        if (marker != std::string::npos) return path.substr(marker + 9);
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host) host->getID(id);
    std::string text = ToUtf8(id);
    return text.empty() || text == "Etc/Unknown" ? "UTC" : text;
}

struct LocalState {
    // Guards both pointers below. Pinned wins over Machine while it is set; Machine is detected on
    // first need and then kept, so a later change of TZ is not noticed.
    std::mutex Mutex;
    std::shared_ptr<const TimeZoneInfo> Pinned;
    std::shared_ptr<const TimeZoneInfo> Machine;
};

// Never destroyed, as the system clock is not: work on the pool's threads may format a time while the
// program exits.
LocalState& State() {
    static LocalState* const state = new LocalState();
    return *state;
}

} // namespace

TimeZoneInfo::TimeZoneInfo(std::unique_ptr<Impl> impl, std::string id)
    : m_impl(std::move(impl)), m_id(std::move(id)) {
    icu::Locale english("en_US");
    icu::UnicodeString name;
    int32_t raw = m_impl->Zone->getRawOffset();
    m_baseOffset = TimeSpan(MinuteTicks(raw));
    // Needs m_impl already in place, which the initializer list ensures. UTC gets fixed names and
    // skips the ICU name lookups below.
    if (m_impl->IsUtc) {
        m_displayName = "(UTC) Coordinated Universal Time";
        m_standardName = m_daylightName = "Coordinated Universal Time";
        return;
    }
    m_standardName = ToUtf8(m_impl->Zone->getDisplayName(false, icu::TimeZone::LONG, english, name));
    m_daylightName = ToUtf8(m_impl->Zone->getDisplayName(true, icu::TimeZone::LONG, english, name));
    std::string generic =
        ToUtf8(m_impl->Zone->getDisplayName(false, icu::TimeZone::GENERIC_LOCATION, english, name));
    // A zone with no raw offset shows a bare "(UTC)"; one at 3'600'000 ms shows "(UTC+01:00)". The
    // raw offset leaves out daylight saving, so the text does not change with the season.
    m_displayName = fmt::format("(UTC{}) {}", raw == 0 ? "" : OffsetText(raw * TicksPerMs), generic);
}

TimeZoneInfo::~TimeZoneInfo() = default;

// `icuId` selects the rules while `id` is what the object reports; they differ for Windows ids.
// Returns null instead of throwing, so callers can try something else.
std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::Create(std::string_view icuId, std::string id) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(icuId.data(), icuId.size()))));
    icu::UnicodeString found;
    // ICU does not return null for an unknown id but a placeholder zone that behaves like GMT, so
    // the id has to be compared to notice the failure.
    if (!zone || zone->getID(found) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return nullptr;
    // A zone of another class cannot answer clock-reading queries and is refused; `zone` still
    // owns it at that point and frees it.
    auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
    if (basic == nullptr) return nullptr;
    zone.release();
    auto impl = std::make_unique<Impl>();
    impl->Zone.reset(basic);
    // Has to run before `id` is moved into the constructor call.
    impl->IsUtc = id == "UTC";
    return std::shared_ptr<const TimeZoneInfo>(new TimeZoneInfo(std::move(impl), std::move(id)));
}

const TimeZoneInfo& TimeZoneInfo::Utc() {
    return *UtcShared();
}

std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::UtcShared() {
    static const std::shared_ptr<const TimeZoneInfo> utc = Create("Etc/UTC", "UTC");
    return utc;
}

const TimeZoneInfo& TimeZoneInfo::Local() {
    // The pinned or machine zone lives in the shared state, so the reference stays valid until a test
    // replaces the pin.
    return *LocalShared();
}

std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::LocalShared() {
    LocalState& state = State();
    // Stays locked while the zone is detected and built, so that happens once. Create and
    // UtcShared must not call back into this method: std::mutex is not recursive.
    std::lock_guard lock(state.Mutex);
    if (state.Pinned) return state.Pinned;
    if (!state.Machine) {
        std::string id = DetectLocalId();
        state.Machine = Create(id, id);
        if (!state.Machine) state.Machine = UtcShared();
    }
    return state.Machine;
}

// A null `zone` removes the pin, and the cached machine zone applies again.
void TimeZoneInfo::SetLocalForTesting(std::shared_ptr<const TimeZoneInfo> zone) {
    LocalState& state = State();
    std::lock_guard lock(state.Mutex);
    state.Pinned = std::move(zone);
}

// Tries the id as ICU knows it, then as a Windows id. Apart from "UTC", a successful call builds a
// new object, so even the machine's own id gives a zone for which IsLocal is false.
std::shared_ptr<const TimeZoneInfo> TimeZoneInfo::FindSystemTimeZoneById(std::string_view id) {
    std::string text(id);
    if (text == "UTC") return UtcShared();
    if (!text.empty()) {
        if (auto zone = Create(text, text)) return zone;
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString ianaId;
        // With no region given, ICU picks the default zone for the Windows id, such as
        // "Europe/Berlin" for "W. Europe Standard Time". The result keeps the Windows id the
        // caller asked for.
        icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(text), nullptr, ianaId, status);
        if (U_SUCCESS(status) && !ianaId.isEmpty()) {
            if (auto zone = Create(ToUtf8(ianaId), text)) return zone;
        }
    }
    throw TimeZoneNotFoundException(
        fmt::format("The time zone ID '{}' was not found on the local computer.", id));
}

bool TimeZoneInfo::IsLocal() const {
    // Compares addresses, not ids or rules. Replacing the pin therefore changes the answer for
    // zones that already exist.
    return this == LocalShared().get();
}

bool TimeZoneInfo::SupportsDaylightSavingTime() const {
    return m_impl->Zone->useDaylightTime();
}

int64_t TimeZoneInfo::OffsetAtUtc(int64_t utcTicks, bool* daylight) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    m_impl->Zone->getOffset(ToUDate(utcTicks), false, raw, dst, status);
    // If ICU fails, the zone's standard offset stands in and the time counts as not daylight.
    if (U_FAILURE(status)) raw = m_impl->Zone->getRawOffset(), dst = 0;
    if (daylight != nullptr) *daylight = dst != 0;
    // Both parts are added before rounding, so rounding happens once.
    return MinuteTicks(static_cast<int64_t>(raw) + dst);
}

int64_t TimeZoneInfo::OffsetOfClock(int64_t clockTicks) const {
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Skipped and repeated readings are taken as standard time, as .NET does.
    m_impl->Zone->getOffsetFromLocal(ToUDate(clockTicks), UCAL_TZ_LOCAL_STANDARD_FORMER,
                                     UCAL_TZ_LOCAL_STANDARD_LATTER, raw, dst, status);
    if (U_FAILURE(status)) return MinuteTicks(m_impl->Zone->getRawOffset());
    return MinuteTicks(static_cast<int64_t>(raw) + dst);
}

TimeSpan TimeZoneInfo::GetUtcOffset(DateTime dateTime) const {
    if (m_impl->IsUtc) return TimeSpan::Zero();
    switch (dateTime.Kind()) {
    case DateTimeKind::Utc:
        return TimeSpan(OffsetAtUtc(dateTime.Ticks()));
    case DateTimeKind::Local:
        // A local time seen from another zone names an instant, so it goes through UTC. In the
        // local zone itself it is a clock reading, handled like Unspecified.
        if (!IsLocal()) return TimeSpan(OffsetAtUtc(dateTime.ToUniversalTime().Ticks()));
        break;
    case DateTimeKind::Unspecified:
        break;
    }
    return TimeSpan(OffsetOfClock(dateTime.Ticks()));
}

TimeSpan TimeZoneInfo::GetUtcOffset(const DateTimeOffset& dateTimeOffset) const {
    if (m_impl->IsUtc) return TimeSpan::Zero();
    return TimeSpan(OffsetAtUtc(dateTimeOffset.UtcTicks()));
}

bool TimeZoneInfo::IsInvalidTime(DateTime dateTime) const {
    if (dateTime.Kind() == DateTimeKind::Utc || m_impl->IsUtc) return false;
    if (dateTime.Kind() == DateTimeKind::Local && !IsLocal()) return false;
    int64_t clock = dateTime.Ticks();
    int64_t utc = clock - OffsetOfClock(clock);
    // A skipped reading does not survive the round trip. Paris 02:30 on 31 March 2024 less +01:00
    // is 01:30 UTC, where the offset is already +02:00, giving 03:30. A repeated reading does come
    // back unchanged.
    return utc + OffsetAtUtc(utc) != clock;
}

bool TimeZoneInfo::IsAmbiguousTime(DateTime dateTime) const {
    if (m_impl->IsUtc) return false;
    int64_t clock = dateTime.Ticks();
    // These kinds name an instant, so they are first turned into this zone's clock reading; the
    // question is then whether that reading occurs twice.
    if (dateTime.Kind() == DateTimeKind::Utc || (dateTime.Kind() == DateTimeKind::Local && !IsLocal())) {
        int64_t utc = dateTime.Kind() == DateTimeKind::Utc ? clock : dateTime.ToUniversalTime().Ticks();
        clock = utc + OffsetAtUtc(utc);
    }
    int32_t raw1 = 0, dst1 = 0, raw2 = 0, dst2 = 0;
    UErrorCode status = U_ZERO_ERROR;
    UDate date = ToUDate(clock);
    // The two queries differ only in the choice for repeated readings, so a skipped reading gives
    // equal sums. For Paris 02:30 on 27 October 2024 they give 7'200'000 and 3'600'000 ms.
    m_impl->Zone->getOffsetFromLocal(date, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw1, dst1, status);
    m_impl->Zone->getOffsetFromLocal(date, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_LATTER, raw2, dst2, status);
    return U_SUCCESS(status) && raw1 + dst1 != raw2 + dst2;
}

bool TimeZoneInfo::IsDaylightSavingTime(DateTime dateTime) const {
    if (m_impl->IsUtc) return false;
    int64_t utc = 0;
    if (dateTime.Kind() == DateTimeKind::Utc) {
        utc = dateTime.Ticks();
    } else if (dateTime.Kind() == DateTimeKind::Local && !IsLocal()) {
        utc = dateTime.ToUniversalTime().Ticks();
    } else {
        // Must come before the conversion: a skipped 02:30 would map to 01:30 UTC, just after the
        // change, and be reported as daylight time.
        if (IsInvalidTime(dateTime)) return false;
        utc = dateTime.Ticks() - OffsetOfClock(dateTime.Ticks());
    }
    bool daylight = false;
    OffsetAtUtc(utc, &daylight);
    return daylight;
}

bool TimeZoneInfo::IsDaylightSavingTime(const DateTimeOffset& dateTimeOffset) const {
    if (m_impl->IsUtc) return false;
    bool daylight = false;
    OffsetAtUtc(dateTimeOffset.UtcTicks(), &daylight);
    return daylight;
}

DateTimeOffset TimeZoneInfo::ConvertTime(const DateTimeOffset& dateTimeOffset,
                                         const TimeZoneInfo& destination) {
    return dateTimeOffset.ToOffset(destination.GetUtcOffset(dateTimeOffset));
}

DateTime TimeZoneInfo::ConvertTimeFromUtc(DateTime dateTime, const TimeZoneInfo& destination) {
    if (dateTime.Kind() == DateTimeKind::Local)
        throw ArgumentException(
            "The conversion could not be completed because the supplied DateTime did not have "
            "the Kind property set correctly. For example, when the Kind property is "
            "DateTimeKind.Local, the source time zone must be TimeZoneInfo.Local.",
            "sourceTimeZone");
    // UTC is tested before local because both can be the same object, when the machine's zone
    // could not be determined.
    DateTimeKind kind = destination.m_impl->IsUtc ? DateTimeKind::Utc
                        : destination.IsLocal()   ? DateTimeKind::Local
                                                  : DateTimeKind::Unspecified;
    int64_t ticks = dateTime.Ticks() + destination.OffsetAtUtc(dateTime.Ticks());
    // Near the ends of the calendar the shift can leave the range, as with tick 0 in a zone west
    // of Greenwich; the result stops at the limit instead of failing.
    if (ticks < 0) ticks = 0;
    if (ticks > DateTime::MaxTicks) ticks = DateTime::MaxTicks;
    return DateTime(ticks, kind);
}

DateTime TimeZoneInfo::ConvertTimeToUtc(DateTime dateTime) {
    if (dateTime.Kind() == DateTimeKind::Utc) return dateTime;
    // Dropping the Kind makes the overload read the value as a clock time of the zone passed in,
    // with no second test for being local. The temporary shared pointer keeps that zone alive
    // until the call returns.
    return ConvertTimeToUtc(DateTime::SpecifyKind(dateTime, DateTimeKind::Unspecified), *LocalShared());
}

DateTime TimeZoneInfo::ConvertTimeToUtc(DateTime dateTime, const TimeZoneInfo& source) {
    bool kindFits = dateTime.Kind() == DateTimeKind::Unspecified ||
                    (dateTime.Kind() == DateTimeKind::Utc && source.m_impl->IsUtc) ||
                    (dateTime.Kind() == DateTimeKind::Local && source.IsLocal());
    if (!kindFits)
        throw ArgumentException(
            "The conversion could not be completed because the supplied DateTime did not have "
            "the Kind property set correctly. For example, when the Kind property is "
            "DateTimeKind.Local, the source time zone must be TimeZoneInfo.Local.",
            "sourceTimeZone");
    if (source.m_impl->IsUtc) return DateTime(dateTime.Ticks(), DateTimeKind::Utc);
    DateTime clock = DateTime::SpecifyKind(dateTime, DateTimeKind::Unspecified);
    // Checked before the offset is used, since OffsetOfClock would quietly give a skipped reading
    // the standard offset. A repeated reading is accepted and taken as standard time.
    if (source.IsInvalidTime(clock))
        throw ArgumentException(
            "The supplied DateTime represents an invalid time. For example, when the clock is "
            "adjusted forward, any time in the period that is skipped is invalid.",
            "dateTime");
    int64_t ticks = clock.Ticks() - source.OffsetOfClock(clock.Ticks());
    if (ticks < 0) ticks = 0;
    if (ticks > DateTime::MaxTicks) ticks = DateTime::MaxTicks;
    return DateTime(ticks, DateTimeKind::Utc);
}

} // namespace vt
