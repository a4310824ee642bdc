// Time zones: look-up by IANA and Windows ids, offsets across daylight-saving changes, conversions.

#include "TimeZoneScope.h"
#include "vt/datetime.h"
#include "vt/exception.h"
#include "vt/timezone.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// Every call does its own look-up and hands back a shared pointer, so tests dereference it where a
// call wants the zone itself.
std::shared_ptr<const TimeZoneInfo> London() {
    return TimeZoneInfo::FindSystemTimeZoneById("Europe/London");
}

} // namespace

TEST(TimeZoneTests, FindsIanaAndWindowsIds) {
    auto london = London();
    EXPECT_EQ(london->Id(), "Europe/London");
    EXPECT_EQ(london->BaseUtcOffset(), TimeSpan::Zero());
    EXPECT_TRUE(london->SupportsDaylightSavingTime());
    // The search asks only that "(UTC)" appears somewhere in the name, and the name is streamed so
    // that a failure shows what was found.
    EXPECT_NE(london->DisplayName().find("(UTC)"), std::string::npos) << london->DisplayName();

    auto eastern = TimeZoneInfo::FindSystemTimeZoneById("Eastern Standard Time");
    // The id reads back as the Windows name that was asked for, not as an IANA equivalent.
    EXPECT_EQ(eastern->Id(), "Eastern Standard Time");
    EXPECT_EQ(eastern->BaseUtcOffset(), TimeSpan(-5, 0, 0));
    // Eleven characters is exactly the length of "(UTC-05:00)", so the offset must open the name
    // and whatever follows it is left open.
    EXPECT_EQ(eastern->DisplayName().substr(0, 11), "(UTC-05:00)");

    auto kolkata = TimeZoneInfo::FindSystemTimeZoneById("Asia/Kolkata");
    EXPECT_EQ(kolkata->BaseUtcOffset(), TimeSpan(5, 30, 0));
    EXPECT_FALSE(kolkata->SupportsDaylightSavingTime());

    EXPECT_EQ(TimeZoneInfo::Utc().Id(), "UTC");
    // A July date is used because a summer offset, if one were applied, would show then.
    EXPECT_EQ(TimeZoneInfo::Utc().GetUtcOffset(DateTime(2025, 7, 1)), TimeSpan::Zero());
}

TEST(TimeZoneTests, UnknownIdsThrowTimeZoneNotFound) {
    // The empty id must fail like the others; its message then holds two adjacent quotes, "The
    // time zone ID '' was not found...".
    for (const char* id : {"Mars/Olympus_Mons", "", "Not A Zone Standard Time"}) {
        try {
            TimeZoneInfo::FindSystemTimeZoneById(id);
            // FAIL returns from the test, so the first id that is wrongly found ends the loop.
            FAIL() << id;
        } catch (const TimeZoneNotFoundException& error) {
            EXPECT_EQ(error.Message(),
                      std::string("The time zone ID '") + id + "' was not found on the local computer.");
            EXPECT_EQ(error.TypeFullName(), "System.TimeZoneNotFoundException");
        }
    }
}

TEST(TimeZoneTests, OffsetsAcrossTheLondonChanges) {
    auto london = London();
    // 2025: clocks go forward at 01:00 UTC on 30 March and back at 01:00 UTC on 26 October.
    struct Case {
        // The kind decides how the value is read: Utc values are instants, while those with no
        // kind are readings of a London clock.
        DateTime value;
        TimeSpan offset;
        bool daylight;
    };
    const TimeSpan hour(1, 0, 0);
    // The Utc rows sit one second either side of each change, which pins the switch to the exact
    // second. In October the clock goes from 02:00 back to 01:00, so 01:30 occurs twice but 00:30
    // only once, still in summer time with the one-hour offset.
    const Case cases[] = {
        {DateTime(2025, 3, 30, 0, 59, 59, DateTimeKind::Utc), TimeSpan::Zero(), false},
        {DateTime(2025, 3, 30, 1, 0, 0, DateTimeKind::Utc), hour, true},
        {DateTime(2025, 10, 26, 0, 59, 59, DateTimeKind::Utc), hour, true},
        {DateTime(2025, 10, 26, 1, 0, 0, DateTimeKind::Utc), TimeSpan::Zero(), false},
        {DateTime(2025, 3, 30, 0, 30, 0), TimeSpan::Zero(), false},
        {DateTime(2025, 3, 30, 2, 30, 0), hour, true},
        // Skipped (01:30 on the spring-forward night) and repeated readings take the standard offset.
        {DateTime(2025, 3, 30, 1, 30, 0), TimeSpan::Zero(), false},
        {DateTime(2025, 10, 26, 1, 30, 0), TimeSpan::Zero(), false},
        {DateTime(2025, 10, 26, 0, 30, 0), hour, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(london->GetUtcOffset(c.value), c.offset) << c.value;
        EXPECT_EQ(london->IsDaylightSavingTime(c.value), c.daylight) << c.value;
    }
    // The skipped hour includes its start but not its end: 00:59 exists, 01:30 does not, and 02:00
    // is the first reading after the jump.
    EXPECT_TRUE(london->IsInvalidTime(DateTime(2025, 3, 30, 1, 30, 0)));
    EXPECT_FALSE(london->IsInvalidTime(DateTime(2025, 3, 30, 2, 0, 0)));
    EXPECT_FALSE(london->IsInvalidTime(DateTime(2025, 3, 30, 0, 59, 0)));
    EXPECT_TRUE(london->IsAmbiguousTime(DateTime(2025, 10, 26, 1, 30, 0)));
    EXPECT_FALSE(london->IsAmbiguousTime(DateTime(2025, 10, 26, 2, 0, 0)));
    // A skipped reading is not ambiguous: it occurs no times, rather than twice.
    EXPECT_FALSE(london->IsAmbiguousTime(DateTime(2025, 3, 30, 1, 30, 0)));
    // The value's own +05:00 only fixes the instant, 07:00 UTC; the answer is London's offset at
    // that instant.
    EXPECT_EQ(london->GetUtcOffset(DateTimeOffset(2025, 7, 1, 12, 0, 0, TimeSpan(5, 0, 0))), hour);
}

TEST(TimeZoneTests, Conversions) {
    auto london = London();
    auto tokyo = TimeZoneInfo::FindSystemTimeZoneById("Asia/Tokyo");
    DateTimeOffset instant(2025, 7, 1, 12, 0, 0, TimeSpan::Zero());
    DateTimeOffset inTokyo = TimeZoneInfo::ConvertTime(instant, *tokyo);
    // Equality between DateTimeOffset values compares instants, so 21:00 +09:00 equals 12:00
    // +00:00. The offset and hour therefore need checks of their own.
    EXPECT_EQ(inTokyo, instant);
    EXPECT_EQ(inTokyo.Offset(), TimeSpan(9, 0, 0));
    EXPECT_EQ(inTokyo.Hour(), 21);

    DateTime fromUtc =
        TimeZoneInfo::ConvertTimeFromUtc(DateTime(2025, 7, 1, 12, 0, 0, DateTimeKind::Utc), *london);
    EXPECT_EQ(fromUtc, DateTime(2025, 7, 1, 13, 0, 0));
    EXPECT_EQ(fromUtc.Kind(), DateTimeKind::Unspecified);
    DateTime toUtc = TimeZoneInfo::ConvertTimeToUtc(DateTime(2025, 7, 1, 13, 0, 0), *london);
    // The expected value has no kind while the result is Utc, so DateTime equality looks at the
    // clock reading alone and the kind is checked separately.
    EXPECT_EQ(toUtc, DateTime(2025, 7, 1, 12, 0, 0));
    EXPECT_EQ(toUtc.Kind(), DateTimeKind::Utc);
    // 01:30 occurs twice that night. The standard offset of zero gives hour 1; the summer offset
    // would have given 0.
    EXPECT_EQ(TimeZoneInfo::ConvertTimeToUtc(DateTime(2025, 10, 26, 1, 30, 0), *london).Hour(), 1);

    // GetUtcOffset answers for this skipped reading, but converting it throws.
    EXPECT_THROW(TimeZoneInfo::ConvertTimeToUtc(DateTime(2025, 3, 30, 1, 30, 0), *london), ArgumentException);
    // A kind that contradicts the call is refused: a Local value cannot be the UTC input here, nor
    // a Utc value a London reading below.
    EXPECT_THROW(
        TimeZoneInfo::ConvertTimeFromUtc(DateTime(2025, 1, 1, 0, 0, 0, DateTimeKind::Local), *london),
        ArgumentException);
    EXPECT_THROW(TimeZoneInfo::ConvertTimeToUtc(DateTime(2025, 1, 1, 0, 0, 0, DateTimeKind::Utc), *london),
                 ArgumentException);
}

TEST(TimeZoneTests, ScopePinsAndRestoresTheLocalZone) {
    // Taken before a scope opens, to be compared once both have closed.
    auto before = TimeZoneInfo::LocalShared();
    {
        vt::testing::TimeZoneScope outer("Asia/Tokyo");
        EXPECT_EQ(TimeZoneInfo::Local().Id(), "Asia/Tokyo");
        {
            // Scopes nest: closing this one must bring back Tokyo, the zone the outer scope set,
            // and not the zone from before the test.
            vt::testing::TimeZoneScope inner("Europe/London");
            EXPECT_EQ(TimeZoneInfo::Local().Id(), "Europe/London");
            DateTime local = DateTime(2025, 7, 1, 12, 0, 0, DateTimeKind::Utc).ToLocalTime();
            EXPECT_EQ(local.Hour(), 13);
            // Converting to the local zone marks the result Local, whereas London looked up by id
            // gave Unspecified above. The input has no kind and is taken as UTC.
            EXPECT_EQ(TimeZoneInfo::ConvertTimeFromUtc(DateTime(2025, 7, 1, 12, 0, 0), TimeZoneInfo::Local())
                          .Kind(),
                      DateTimeKind::Local);
        }
        EXPECT_EQ(TimeZoneInfo::Local().Id(), "Asia/Tokyo");
        // A DateTime with no kind gets the local zone's offset, here Tokyo's nine hours.
        EXPECT_EQ(DateTimeOffset(DateTime(2025, 1, 1, 9, 0, 0)).Offset(), TimeSpan(9, 0, 0));
    }
    EXPECT_EQ(TimeZoneInfo::LocalShared(), before);
}

TEST(TimeZoneTests, NowAgreesWithUtcNowInThePinnedZone) {
    // An offset with a half hour would expose code that keeps whole hours only.
    vt::testing::TimeZoneScope zone("Asia/Kolkata");
    DateTimeOffset now = DateTimeOffset::Now();
    EXPECT_EQ(now.Offset(), TimeSpan(5, 30, 0));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Today().TimeOfDay(), TimeSpan::Zero());
}
