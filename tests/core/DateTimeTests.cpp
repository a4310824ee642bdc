// Calendar arithmetic, ranges and comparisons of the date types.

#include "TimeZoneScope.h"
#include "vt/datetime.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt;

TEST(TimeSpanTests, FromUnitsTruncatesToTicksAndRejectsOverflow) {
    EXPECT_EQ(TimeSpan::FromMilliseconds(1.23456789).Ticks(), 12345);
    EXPECT_EQ(TimeSpan::FromMilliseconds(-1.23456789).Ticks(), -12345);
    EXPECT_EQ(TimeSpan::FromDays(1.5), TimeSpan(1, 12, 0, 0));
    EXPECT_EQ(TimeSpan::FromHours(25).Days(), 1);
    try {
        TimeSpan::FromDays(1e20);
        FAIL();
    } catch (const OverflowException& error) {
        EXPECT_EQ(error.Message(), "TimeSpan overflowed because the duration is too long.");
    }
    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), ArgumentException);
    EXPECT_THROW(TimeSpan::MaxValue() + TimeSpan(1), OverflowException);
    EXPECT_THROW(-TimeSpan::MinValue(), OverflowException);
}

TEST(TimeSpanTests, ComponentsAndTotals) {
    TimeSpan span(1, 2, 3, 4, 567);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 567);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 1, 30, 0).TotalHours(), 1.5);
    TimeSpan negative = -span;
    EXPECT_EQ(negative.Days(), -1);
    EXPECT_EQ(negative.Hours(), -2);
    EXPECT_EQ(negative.Duration(), span);
    EXPECT_EQ(TimeSpan::InfiniteTimeSpan().TotalMilliseconds(), -1);
    EXPECT_EQ(TimeSpan(0, 0, 10) * 1.5, TimeSpan(0, 0, 15));
    EXPECT_EQ(TimeSpan(0, 0, 10) / 4.0, TimeSpan(25'000'000));
    EXPECT_DOUBLE_EQ(TimeSpan(0, 0, 10) / TimeSpan(0, 0, 4), 2.5);
    EXPECT_LT(TimeSpan(-1), TimeSpan::Zero());
}

TEST(DateTimeTests, FieldsOfKnownDates) {
    struct Case {
        int y, m, d;
        DayOfWeek dow;
        int dayOfYear;
    };
    const Case cases[] = {
        {1, 1, 1, DayOfWeek::Monday, 1},         {2000, 2, 29, DayOfWeek::Tuesday, 60},
        {2024, 12, 31, DayOfWeek::Tuesday, 366}, {2025, 3, 4, DayOfWeek::Tuesday, 63},
        {1970, 1, 1, DayOfWeek::Thursday, 1},    {9999, 12, 31, DayOfWeek::Friday, 365},
    };
    for (const auto& c : cases) {
        DateTime date(c.y, c.m, c.d, 13, 45, 30, 250);
        EXPECT_EQ(date.Year(), c.y);
        EXPECT_EQ(date.Month(), c.m);
        EXPECT_EQ(date.Day(), c.d);
        EXPECT_EQ(date.DayOfWeek(), c.dow) << c.y;
        EXPECT_EQ(date.DayOfYear(), c.dayOfYear) << c.y;
        EXPECT_EQ(date.Hour(), 13);
        EXPECT_EQ(date.Minute(), 45);
        EXPECT_EQ(date.Second(), 30);
        EXPECT_EQ(date.Millisecond(), 250);
        EXPECT_EQ(date.Date(), DateTime(c.y, c.m, c.d));
        EXPECT_EQ(date.TimeOfDay(), TimeSpan(0, 13, 45, 30, 250));
    }
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime::MaxValue().Ticks(), DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999);
}

TEST(DateTimeTests, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_FALSE(DateTime::IsLeapYear(2025));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2025, 4), 30);
    EXPECT_THROW(DateTime::DaysInMonth(2025, 13), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2025, 2, 29), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2025, 1, 1, 24, 0, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(-1), ArgumentOutOfRangeException);
}

TEST(DateTimeTests, AddMonthsClampsToMonthEnd) {
    struct Case {
        DateTime start;
        int months;
        DateTime expected;
    };
    const Case cases[] = {
        {DateTime(2025, 1, 31), 1, DateTime(2025, 2, 28)},
        {DateTime(2024, 1, 31), 1, DateTime(2024, 2, 29)},
        {DateTime(2025, 3, 31), -1, DateTime(2025, 2, 28)},
        {DateTime(2025, 5, 31), 1, DateTime(2025, 6, 30)},
        {DateTime(2025, 12, 15), 1, DateTime(2026, 1, 15)},
        {DateTime(2025, 1, 15), -13, DateTime(2023, 12, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.start.AddMonths(c.months), c.expected) << c.start << " " << c.months;
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 29, 10, 0, 0).AddYears(4), DateTime(2028, 2, 29, 10, 0, 0));
}

TEST(DateTimeTests, ArithmeticKeepsKindAndRejectsOutOfRange) {
    DateTime start(2025, 3, 4, 8, 30, 0, DateTimeKind::Utc);
    EXPECT_EQ(start.AddDays(1.5), DateTime(2025, 3, 5, 20, 30, 0));
    EXPECT_EQ(start.AddHours(-9).Day(), 3);
    EXPECT_EQ(start.AddMilliseconds(0.5).Ticks() - start.Ticks(), 5000);
    EXPECT_EQ(start.AddMinutes(90).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime(2025, 3, 5) - DateTime(2025, 3, 4, 12, 0, 0), TimeSpan(0, 12, 0, 0));
    try {
        DateTime::MaxValue().AddTicks(1);
        FAIL();
    } catch (const ArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "value");
    }
    EXPECT_THROW(DateTime::MinValue().AddDays(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), ArgumentOutOfRangeException);
    EXPECT_THROW(start.AddDays(std::numeric_limits<double>::quiet_NaN()), ArgumentOutOfRangeException);
    EXPECT_THROW(start.AddYears(10001), ArgumentOutOfRangeException);
}

TEST(DateTimeTests, EqualityIgnoresKind) {
    DateTime utc(2025, 3, 4, 8, 0, 0, DateTimeKind::Utc);
    DateTime unspecified(2025, 3, 4, 8, 0, 0);
    EXPECT_EQ(utc, unspecified);
    EXPECT_EQ(utc.GetHashCode(), unspecified.GetHashCode());
    EXPECT_EQ(std::hash<DateTime>{}(utc), std::hash<DateTime>{}(unspecified));
    EXPECT_LT(unspecified, unspecified.AddTicks(1));
}

TEST(DateTimeTests, LocalConversionsFollowThePinnedZone) {
    vt::testing::TimeZoneScope zone("Europe/London");
    DateTime summerUtc(2025, 7, 1, 12, 0, 0, DateTimeKind::Utc);
    DateTime local = summerUtc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Hour(), 13);
    EXPECT_EQ(local.ToUniversalTime(), summerUtc);
    EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);
    // Unspecified counts as local when converting to UTC and as UTC when converting to local.
    EXPECT_EQ(DateTime(2025, 1, 10, 9, 0, 0).ToUniversalTime().Hour(), 9);
    EXPECT_EQ(DateTime(2025, 7, 10, 9, 0, 0).ToUniversalTime().Hour(), 8);
    EXPECT_EQ(DateTime(2025, 7, 10, 9, 0, 0).ToLocalTime().Hour(), 10);
    EXPECT_EQ(DateTime::MaxValue().ToLocalTime(), DateTime::MaxValue());
}

TEST(DateTimeOffsetTests, EqualityIsByInstantAndExactComparesOffsets) {
    DateTimeOffset paris(2025, 3, 4, 8, 30, 0, TimeSpan(1, 0, 0));
    DateTimeOffset utc(2025, 3, 4, 7, 30, 0, TimeSpan::Zero());
    EXPECT_EQ(paris, utc);
    EXPECT_FALSE(paris.EqualsExact(utc));
    EXPECT_TRUE(paris.EqualsExact(utc.ToOffset(TimeSpan(1, 0, 0))));
    EXPECT_EQ(paris.GetHashCode(), utc.GetHashCode());
    EXPECT_LT(utc, paris.AddTicks(1));
    EXPECT_EQ(paris.UtcDateTime(), DateTime(2025, 3, 4, 7, 30, 0));
    EXPECT_EQ(paris.UtcDateTime().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(paris.DateTime().Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(paris.Hour(), 8);
    EXPECT_EQ(paris.ToUniversalTime().Hour(), 7);
    EXPECT_EQ(paris - utc, TimeSpan::Zero());
    EXPECT_EQ(paris.AddMonths(1).Offset(), TimeSpan(1, 0, 0));
}

TEST(DateTimeOffsetTests, OffsetsMustBeWholeMinutesWithinFourteenHours) {
    EXPECT_NO_THROW(DateTimeOffset(2025, 1, 1, 0, 0, 0, TimeSpan(14, 0, 0)));
    EXPECT_NO_THROW(DateTimeOffset(2025, 1, 1, 0, 0, 0, TimeSpan(-5, -30, 0)));
    EXPECT_THROW(DateTimeOffset(2025, 1, 1, 0, 0, 0, TimeSpan(14, 1, 0)), ArgumentException);
    EXPECT_THROW(DateTimeOffset(2025, 1, 1, 0, 0, 0, TimeSpan(0, 0, 30)), ArgumentException);
    EXPECT_THROW(DateTimeOffset(DateTime(2025, 1, 1, 0, 0, 0, DateTimeKind::Utc), TimeSpan(1, 0, 0)),
                 ArgumentException);
    EXPECT_THROW(DateTimeOffset(1, 1, 1, 0, 0, 0, TimeSpan(1, 0, 0)), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTimeOffset(2025, 1, 1, 0, 0, 0, TimeSpan::Zero()).ToOffset(TimeSpan(15, 0, 0)),
                 ArgumentException);
}

TEST(DateTimeOffsetTests, UnixTime) {
    DateTimeOffset value(2025, 3, 4, 8, 30, 0, 123, TimeSpan(1, 0, 0));
    EXPECT_EQ(value.ToUnixTimeSeconds(), 1741073400);
    EXPECT_EQ(value.ToUnixTimeMilliseconds(), 1741073400123);
    EXPECT_EQ(DateTimeOffset::FromUnixTimeSeconds(1741073400), value.AddMilliseconds(-123));
    EXPECT_EQ(DateTimeOffset::FromUnixTimeMilliseconds(-1).ToUnixTimeSeconds(), -1);
    EXPECT_EQ(DateTimeOffset::FromUnixTimeSeconds(0).Offset(), TimeSpan::Zero());
    EXPECT_THROW(DateTimeOffset::FromUnixTimeSeconds(253'402'300'800), ArgumentOutOfRangeException);
}

TEST(DateTimeOffsetTests, LocalViewsUseThePinnedZone) {
    vt::testing::TimeZoneScope zone("Europe/London");
    DateTimeOffset value(2025, 7, 1, 12, 0, 0, TimeSpan::Zero());
    EXPECT_EQ(value.ToLocalTime().Offset(), TimeSpan(1, 0, 0));
    EXPECT_EQ(value.LocalDateTime().Hour(), 13);
    EXPECT_EQ(DateTimeOffset(DateTime(2025, 1, 15, 9, 0, 0)).Offset(), TimeSpan::Zero());
    EXPECT_EQ(DateTimeOffset(DateTime(2025, 7, 15, 9, 0, 0, DateTimeKind::Local)).Offset(),
              TimeSpan(1, 0, 0));
    EXPECT_THROW(DateTimeOffset(DateTime(2025, 7, 15, 9, 0, 0, DateTimeKind::Local), TimeSpan::Zero()),
                 ArgumentException);
}

TEST(DateOnlyTests, DayNumbersFieldsAndArithmetic) {
    EXPECT_EQ(DateOnly::MinValue().DayNumber(), 0);
    EXPECT_EQ(DateOnly::MaxValue(), DateOnly(9999, 12, 31));
    EXPECT_EQ(DateOnly(2025, 3, 4).DayOfWeek(), DayOfWeek::Tuesday);
    EXPECT_EQ(DateOnly(2025, 1, 31).AddMonths(1), DateOnly(2025, 2, 28));
    EXPECT_EQ(DateOnly(2024, 2, 29).AddYears(-4), DateOnly(2020, 2, 29));
    EXPECT_EQ(DateOnly(2024, 12, 31).AddDays(1), DateOnly(2025, 1, 1));
    EXPECT_EQ(DateOnly::FromDateTime(DateTime(2025, 3, 4, 23, 59, 0)), DateOnly(2025, 3, 4));
    EXPECT_EQ(DateOnly(2025, 3, 4).ToDateTime(TimeOnly(8, 30)), DateTime(2025, 3, 4, 8, 30, 0));
    EXPECT_THROW(DateOnly::MaxValue().AddDays(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateOnly(2025, 2, 29), ArgumentOutOfRangeException);
    EXPECT_THROW(DateOnly::FromDayNumber(-1), ArgumentOutOfRangeException);
    EXPECT_LT(DateOnly(2025, 3, 4), DateOnly(2025, 3, 5));
}

TEST(TimeOnlyTests, AddWrapsAroundMidnight) {
    int32_t days = 0;
    EXPECT_EQ(TimeOnly(23, 0).Add(TimeSpan(2, 0, 0), days), TimeOnly(1, 0));
    EXPECT_EQ(days, 1);
    EXPECT_EQ(TimeOnly(1, 0).Add(TimeSpan(-2, 0, 0), days), TimeOnly(23, 0));
    EXPECT_EQ(days, -1);
    EXPECT_EQ(TimeOnly(12, 0).Add(TimeSpan(3, 0, 0, 0), days), TimeOnly(12, 0));
    EXPECT_EQ(days, 3);
    EXPECT_EQ(TimeOnly(23, 30).AddMinutes(45), TimeOnly(0, 15));
    EXPECT_EQ(TimeOnly(0, 30).AddHours(-1), TimeOnly(23, 30));
    EXPECT_EQ(TimeOnly(1, 0) - TimeOnly(23, 0), TimeSpan(2, 0, 0));
    EXPECT_EQ(TimeOnly(8, 5, 9, 120).Millisecond(), 120);
    EXPECT_EQ(TimeOnly::FromTimeSpan(TimeSpan(9, 15, 0)).ToTimeSpan(), TimeSpan(9, 15, 0));
    EXPECT_THROW(TimeOnly::FromTimeSpan(TimeSpan(24, 0, 0)), ArgumentOutOfRangeException);
    EXPECT_THROW(TimeOnly(24, 0), ArgumentOutOfRangeException);
}

TEST(TimeOnlyTests, IsBetweenHandlesRangesAcrossMidnight) {
    struct Case {
        TimeOnly value, start, end;
        bool expected;
    };
    const Case cases[] = {
        {TimeOnly(9, 0), TimeOnly(9, 0), TimeOnly(17, 0), true},   // start is inside
        {TimeOnly(17, 0), TimeOnly(9, 0), TimeOnly(17, 0), false}, // end is outside
        {TimeOnly(23, 0), TimeOnly(22, 0), TimeOnly(6, 0), true},
        {TimeOnly(5, 59), TimeOnly(22, 0), TimeOnly(6, 0), true},
        {TimeOnly(12, 0), TimeOnly(22, 0), TimeOnly(6, 0), false},
        {TimeOnly(12, 0), TimeOnly(12, 0), TimeOnly(12, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.IsBetween(c.start, c.end), c.expected) << c.value;
}
