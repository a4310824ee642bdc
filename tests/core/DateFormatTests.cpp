// Date and time text: formats in both cultures, parsing and its errors, and the JSON forms.

#include "TimeZoneScope.h"
#include "vt/date_json.h"
#include "vt/datetime.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

// The en-US expectations below depend on the current culture being en-US; the tests do not set it
// themselves.
const CultureInfo& EnUs() {
    return CultureInfo::CurrentCulture();
}
const CultureInfo& Invariant() {
    return CultureInfo::InvariantCulture();
}

// One format with its expected text in each culture; the loop formats the same value twice per
// row.
struct FormatCase {
    const char* format;
    const char* enUs;
    const char* invariant;
};

} // namespace

TEST(DateFormatTests, StandardFormatsInBothCultures) {
    // Month, day and hour have one digit, so missing or extra zero padding shows. Of the listed
    // formats only "O" prints the 120 milliseconds, as .1200000.
    const DateTime value(2025, 3, 4, 8, 5, 9, 120);
    const FormatCase cases[] = {
        {"d", "3/4/2025", "03/04/2025"},
        {"D", "Tuesday, March 4, 2025", "Tuesday, 04 March 2025"},
        {"f", "Tuesday, March 4, 2025 8:05 AM", "Tuesday, 04 March 2025 08:05"},
        {"F", "Tuesday, March 4, 2025 8:05:09 AM", "Tuesday, 04 March 2025 08:05:09"},
        {"g", "3/4/2025 8:05 AM", "03/04/2025 08:05"},
        {"G", "3/4/2025 8:05:09 AM", "03/04/2025 08:05:09"},
        {"", "3/4/2025 8:05:09 AM", "03/04/2025 08:05:09"},
        {"M", "March 4", "March 04"},
        {"Y", "March 2025", "2025 March"},
        {"t", "8:05 AM", "08:05"},
        {"T", "8:05:09 AM", "08:05:09"},
        {"s", "2025-03-04T08:05:09", "2025-03-04T08:05:09"},
        {"u", "2025-03-04 08:05:09Z", "2025-03-04 08:05:09Z"},
        {"R", "Tue, 04 Mar 2025 08:05:09 GMT", "Tue, 04 Mar 2025 08:05:09 GMT"},
        {"O", "2025-03-04T08:05:09.1200000", "2025-03-04T08:05:09.1200000"},
    };
    // The rows for "s", "u", "R" and "O" expect the same text twice, because these formats ignore
    // the culture. An empty format gives the same text as "G".
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(value, c.format, EnUs()), c.enUs) << c.format;
        EXPECT_EQ(ToString(value, c.format, Invariant()), c.invariant) << c.format;
    }
}

TEST(DateFormatTests, CustomFormatsUsedByTheProgram) {
    const DateTime value(2025, 3, 4, 14, 7, 9);
    // A percent sign turns a single letter into a custom format: "%d" is the day, 4, where "d"
    // alone would be the short date. Quotes and backslashes make letters literal. For the year,
    // "y" and "yy" give the last two digits and longer runs pad the full year, so "yyyyy" is
    // 02025.
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-MM-dd", "2025-03-04"},
        {"HH:mm", "14:07"},
        {"HH:mm:ss", "14:07:09"},
        {"d MMM", "4 Mar"},
        {"d MMM yyyy", "4 Mar 2025"},
        {"dd MMM yyyy", "04 Mar 2025"},
        {"dd MMM HH:mm", "04 Mar 14:07"},
        {"MMM yyyy", "Mar 2025"},
        {"ddd d MMM", "Tue 4 Mar"},
        {"ddd, MMM d, yyyy", "Tue, Mar 4, 2025"},
        {"MMM d, yyyy h:mm tt", "Mar 4, 2025 2:07 PM"},
        {"yyyyMMdd-HHmm", "20250304-1407"},
        {"yyyyMMddHHmmss", "20250304140709"},
        {"yyyy-MM-dd'T'HH:mm:ss'Z'", "2025-03-04T14:07:09Z"},
        {"%d", "4"},
        {"%h", "2"},
        {"\\d\\a\\y d", "day 4"},
        {"\"at\" H", "at 14"},
        {"y yy yyy yyyyy", "25 25 2025 02025"},
        {"g", "3/4/2025 2:07 PM"}, // a single letter is always a standard format
        {"gg", "A.D."},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(ToString(value, format, EnUs()), expected) << format;
}

TEST(DateFormatTests, TwelveHourClockAtMidnightAndNoon) {
    // The 12-hour clock has no hour 0: midnight is 12 AM and noon is 12 PM. A single "t" keeps the
    // first letter of the marker.
    const std::tuple<int, const char*, const char*> cases[] = {{0, "12:00 AM", "12 A"},
                                                               {1, "1:00 AM", "01 A"},
                                                               {11, "11:00 AM", "11 A"},
                                                               {12, "12:00 PM", "12 P"},
                                                               {23, "11:00 PM", "11 P"}};
    for (const auto& [hour, full, shortForm] : cases) {
        DateTime value(2025, 3, 4, hour, 0, 0);
        EXPECT_EQ(ToString(value, "h:mm tt", EnUs()), full) << hour;
        EXPECT_EQ(ToString(value, "hh t", EnUs()), shortForm) << hour;
        // Reading back needs the reverse rule: 12 AM must become hour 0 and 12 PM must stay 12, so
        // plainly adding 12 for PM would give 24.
        EXPECT_EQ(DateTime::ParseExact(full, "h:mm tt", EnUs()).Hour(), hour);
        EXPECT_EQ(DateTime::ParseExact(shortForm, "hh t", EnUs()).Hour(), hour);
    }
}

TEST(DateFormatTests, FractionSpecifiers) {
    // A tick is 100 nanoseconds, so 1,230,000 ticks are 0.123 seconds.
    const DateTime value = DateTime(2025, 3, 4, 8, 0, 0).AddTicks(1'230'000);
    EXPECT_EQ(ToString(value, "ss.fff", EnUs()), "00.123");
    EXPECT_EQ(ToString(value, "ss.fffffff", EnUs()), "00.1230000");
    // Lower-case "f" prints a fixed number of digits, while upper-case "F" drops trailing zeros.
    EXPECT_EQ(ToString(value, "ss.FFFFFFF", EnUs()), "00.123");
    EXPECT_EQ(ToString(value, "ss.F", EnUs()), "00.1");
    // An empty "F" group drops the dot before it.
    EXPECT_EQ(ToString(DateTime(2025, 3, 4, 8, 0, 0), "HH:mm:ss.FFF", EnUs()), "08:00:00");
    // Seven digits are the finest a tick can express, so an eighth is an error.
    EXPECT_THROW(ToString(value, "ffffffff", EnUs()), FormatException);
}

TEST(DateFormatTests, OffsetsAndKinds) {
    // London is at +00:00 in March and +01:00 in July. The dates below use both, so the local
    // offset must be worked out for each date.
    vt::testing::TimeZoneScope zone("Europe/London");
    const DateTimeOffset offset(2025, 3, 4, 8, 30, 0, TimeSpan(1, 0, 0));
    EXPECT_EQ(ToString(offset, "O"), "2025-03-04T08:30:00.0000000+01:00");
    EXPECT_EQ(ToString(offset), "3/4/2025 8:30:00 AM +01:00");
    EXPECT_EQ(ToString(offset, "G"), "3/4/2025 8:30:00 AM");
    // "u" and "R" claim to be UTC, so the offset is taken off first: 08:30 at +01:00 prints as
    // 07:30. "O" and "G" keep the clock time as it is.
    EXPECT_EQ(ToString(offset, "u"), "2025-03-04 07:30:00Z");
    EXPECT_EQ(ToString(offset, "R"), "Tue, 04 Mar 2025 07:30:00 GMT");
    EXPECT_EQ(ToString(offset, "z zz zzz K"), "+1 +01 +01:00 +01:00");
    // Both parts of the offset are negative. The constructor adds them up, so -5 and +30 would
    // mean -04:30.
    EXPECT_EQ(ToString(DateTimeOffset(2025, 3, 4, 8, 30, 0, TimeSpan(-5, -30, 0)), "zzz"), "-05:30");
    // A zero offset prints as digits here; the "Z" belongs to a DateTime of kind Utc.
    EXPECT_EQ(ToString(offset.ToOffset(TimeSpan::Zero()), "%K"), "+00:00");
    EXPECT_THROW(ToString(offset, "U"), FormatException);

    EXPECT_EQ(ToString(DateTime(2025, 3, 4, 8, 0, 0, DateTimeKind::Utc), "O"),
              "2025-03-04T08:00:00.0000000Z");
    EXPECT_EQ(ToString(DateTime(2025, 7, 4, 8, 0, 0, DateTimeKind::Local), "O"),
              "2025-07-04T08:00:00.0000000+01:00");
    // An unspecified kind has no offset to show, so "K" yields nothing.
    EXPECT_EQ(ToString(DateTime(2025, 7, 4, 8, 0, 0), "%K"), "");
    // A lone letter is looked up as a standard format, and there is none called "K". The percent
    // sign above avoids that lookup.
    EXPECT_THROW(ToString(DateTime(2025, 7, 4, 8, 0, 0), "K"), FormatException);
    // Unlike "K", "zzz" has to print something for an unspecified kind, and uses the local zone's
    // offset on that date.
    EXPECT_EQ(ToString(DateTime(2025, 7, 4, 8, 0, 0), "zzz"), "+01:00");
    EXPECT_EQ(ToString(DateTime(2025, 7, 4, 8, 0, 0, DateTimeKind::Utc), "zzz"), "+00:00");
    // "U" converts to UTC before printing, which turns 8:00 London summer time into 7:00.
    EXPECT_EQ(ToString(DateTime(2025, 7, 4, 8, 0, 0, DateTimeKind::Local), "U"),
              "Friday, July 4, 2025 7:00:00 AM");
}

TEST(DateFormatTests, DateOnlyAndTimeOnlyFormats) {
    const DateOnly date(2025, 3, 4);
    EXPECT_EQ(ToString(date), "3/4/2025");
    EXPECT_EQ(ToString(date, "d", Invariant()), "03/04/2025");
    EXPECT_EQ(ToString(date, "O"), "2025-03-04");
    EXPECT_EQ(ToString(date, "D"), "Tuesday, March 4, 2025");
    // The date-only form of "R" stops after the year, with no time and no GMT.
    EXPECT_EQ(ToString(date, "R"), "Tue, 04 Mar 2025");
    EXPECT_EQ(ToString(date, "dd MMM yyyy"), "04 Mar 2025");
    // A format that asks for a part the type does not have is an error, not a run of zeros. The
    // same holds for TimeOnly below.
    EXPECT_THROW(ToString(date, "yyyy HH"), FormatException);
    EXPECT_THROW(ToString(date, "t"), FormatException);

    const TimeOnly time(14, 5, 0);
    // The default is the short pattern, so seconds are left out unless a format asks for them.
    EXPECT_EQ(ToString(time), "2:05 PM");
    EXPECT_EQ(ToString(time, "t", Invariant()), "14:05");
    EXPECT_EQ(ToString(time, "T"), "2:05:00 PM");
    EXPECT_EQ(ToString(time, "O"), "14:05:00.0000000");
    EXPECT_EQ(ToString(time, "HH:mm"), "14:05");
    EXPECT_THROW(ToString(time, "yyyy"), FormatException);
    EXPECT_THROW(ToString(time, "d"), FormatException);
}

TEST(DateFormatTests, BadFormatsThrow) {
    const DateTime value(2025, 3, 4);
    // In turn: an unknown standard letter, an unclosed quote, a backslash with nothing to escape,
    // a percent sign with nothing after it, and a doubled percent sign.
    for (const char* format : {"Q", "'unclosed", "\\", "%", "%%"})
        EXPECT_THROW(ToString(value, format), FormatException) << format;
}

TEST(DateFormatTests, TimeSpanFormats) {
    // A value with its expected text under the formats "c", "g" and "G"; the default format must
    // match "c".
    struct Case {
        TimeSpan value;
        const char* c;
        const char* g;
        const char* G;
    };
    // "c" omits zero days, "g" also trims the hour's padding and the fraction's trailing zeros,
    // and "G" prints days and seven digits in each row. The one-argument constructor counts ticks.
    // MinValue lies one tick further from zero than MaxValue (final digit 8 against 7), so its
    // sign cannot be removed by negating the tick count, which would overflow.
    const Case cases[] = {
        {TimeSpan::Zero(), "00:00:00", "0:00:00", "0:00:00:00.0000000"},
        {TimeSpan(1, 2, 3, 4, 500), "1.02:03:04.5000000", "1:2:03:04.5", "1:02:03:04.5000000"},
        {-TimeSpan(0, 0, 1, 30), "-00:01:30", "-0:01:30", "-0:00:01:30.0000000"},
        {TimeSpan(1), "00:00:00.0000001", "0:00:00.0000001", "0:00:00:00.0000001"},
        {TimeSpan::MaxValue(), "10675199.02:48:05.4775807", "10675199:2:48:05.4775807",
         "10675199:02:48:05.4775807"},
        {TimeSpan::MinValue(), "-10675199.02:48:05.4775808", "-10675199:2:48:05.4775808",
         "-10675199:02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(c.value), c.c);
        EXPECT_EQ(ToString(c.value, "c"), c.c);
        EXPECT_EQ(ToString(c.value, "g"), c.g);
        EXPECT_EQ(ToString(c.value, "G"), c.G);
        // The "c" text must read back to the same value, including both extremes.
        EXPECT_EQ(TimeSpan::Parse(c.c), c.value) << c.c;
    }
    // Separators in a custom TimeSpan format must be escaped or quoted; the bare colon in "hh:mm"
    // below is refused.
    EXPECT_EQ(ToString(TimeSpan(0, 1, 2, 3), "hh\\:mm\\:ss"), "01:02:03");
    EXPECT_EQ(ToString(TimeSpan(3, 1, 2, 3), "d' days 'h' h'"), "3 days 1 h");
    EXPECT_THROW(ToString(TimeSpan(0, 1, 2, 3), "hh:mm"), FormatException);
    EXPECT_THROW(ToString(TimeSpan(0, 1, 2, 3), "x"), FormatException);
}

TEST(DateFormatTests, TimeSpanParsing) {
    // A lone number means days, so "3" is three days and not three hours. Two parts are hours and
    // minutes, and four parts start with days. Outer spaces are ignored, and the fraction .25 is
    // 250 milliseconds.
    const std::pair<const char*, TimeSpan> good[] = {
        {"08:30", TimeSpan(8, 30, 0)},
        {"08:30:15", TimeSpan(8, 30, 15)},
        {"1.08:30:15.25", TimeSpan(1, 8, 30, 15, 250)},
        {"3", TimeSpan(3, 0, 0, 0)},
        {"-0:00:01", TimeSpan(0, 0, -1)},
        {" 12:00 ", TimeSpan(12, 0, 0)},
        {"1:02:03:04", TimeSpan(1, 2, 3, 4)},
    };
    for (const auto& [text, expected] : good)
        EXPECT_EQ(TimeSpan::Parse(text), expected) << text;
    // These have the wrong shape: missing digits, stray separators, too many parts. TryParse
    // returns empty where Parse throws.
    for (const char* bad : {"", "abc", "1:", "1.2", "08:30:", "08:30:00.", "--1", "1:2:3:4:5"}) {
        EXPECT_FALSE(TimeSpan::TryParse(bad).has_value()) << bad;
        EXPECT_THROW(TimeSpan::Parse(bad), FormatException) << bad;
    }
    // These have the right shape but a part beyond its limit, which raises a different exception:
    // hour 24, minute or second 60, more than 10675199 days, or an eighth fraction digit.
    for (const char* tooBig : {"24:00", "00:60", "00:00:60", "99999999", "0:00:00.12345678"})
        EXPECT_THROW(TimeSpan::Parse(tooBig), OverflowException) << tooBig;
    try {
        TimeSpan::Parse("abc");
    } catch (const FormatException& error) {
        EXPECT_EQ(error.Message(), "String 'abc' was not recognized as a valid TimeSpan.");
    }
    EXPECT_EQ(TimeSpan::ParseExact("01:02", "hh\\:mm"), TimeSpan(1, 2, 0));
    // "hh" needs exactly two digits when reading.
    EXPECT_FALSE(TimeSpan::TryParseExact("1:02", "hh\\:mm").has_value());
}

TEST(DateParseTests, ParseExactReadsEachField) {
    struct Case {
        const char* text;
        const char* format;
        DateTime expected;
    };
    // The rows include a month name in lower case, a fraction that is present once and absent once
    // under the same ".FFF" format, and two-digit years on both sides of the pivot: 49 is read as
    // 2049, 50 as 1950.
    const Case cases[] = {
        {"2025-03-04", "yyyy-MM-dd", DateTime(2025, 3, 4)},
        {"4 Mar 2025", "d MMM yyyy", DateTime(2025, 3, 4)},
        {"04 march 2025 14:07", "dd MMMM yyyy HH:mm", DateTime(2025, 3, 4, 14, 7, 0)},
        {"Tue, Mar 4, 2025", "ddd, MMM d, yyyy", DateTime(2025, 3, 4)},
        {"Mar 4, 2025 2:07 PM", "MMM d, yyyy h:mm tt", DateTime(2025, 3, 4, 14, 7, 0)},
        {"20250304-1407", "yyyyMMdd-HHmm", DateTime(2025, 3, 4, 14, 7, 0)},
        {"20250304140709", "yyyyMMddHHmmss", DateTime(2025, 3, 4, 14, 7, 9)},
        {"2025-03-04T14:07:09Z", "yyyy-MM-dd'T'HH:mm:ss'Z'", DateTime(2025, 3, 4, 14, 7, 9)},
        {"3/4/2025", "d", DateTime(2025, 3, 4)},
        {"3/4/2025 2:07:09 PM", "G", DateTime(2025, 3, 4, 14, 7, 9)},
        {"2025-03-04 14:07:09.5", "yyyy-MM-dd HH:mm:ss.FFF", DateTime(2025, 3, 4, 14, 7, 9, 500)},
        {"2025-03-04 14:07:09", "yyyy-MM-dd HH:mm:ss.FFF", DateTime(2025, 3, 4, 14, 7, 9)},
        {"04/03/49", "dd/MM/yy", DateTime(2049, 3, 4)},
        {"04/03/50", "dd/MM/yy", DateTime(1950, 3, 4)},
    };
    for (const auto& c : cases) {
        auto parsed = DateTime::TryParseExact(c.text, c.format, EnUs());
        // Stops the test on failure, because the next line dereferences the result.
        ASSERT_TRUE(parsed.has_value()) << c.text << " / " << c.format;
        EXPECT_EQ(*parsed, c.expected) << c.text;
        // Even the row ending in Z stays unspecified, since its format quotes the letter and so
        // treats it as plain text.
        EXPECT_EQ(parsed->Kind(), DateTimeKind::Unspecified) << c.text;
    }
    // The formats are alternatives: the text does not fit "d", so the second one reads it.
    EXPECT_EQ(DateTime::ParseExact("2025-03-04", std::vector<std::string>{"d", "yyyy-MM-dd"}, EnUs()),
              DateTime(2025, 3, 4));
}

TEST(DateParseTests, ParseExactRejectsMismatches) {
    // Some rows fail on meaning, not on shape: 2025 has no 29 February, 4 March 2025 is a Tuesday
    // and not a Wednesday, and hour 13 contradicts AM. Others fail on digit counts, or on extra
    // characters at either end.
    const std::pair<const char*, const char*> cases[] = {
        {"2025-13-01", "yyyy-MM-dd"},
        {"2025-02-29", "yyyy-MM-dd"},
        {"2025-3-4", "yyyy-MM-dd"},
        {"25-03-04", "yyyy-MM-dd"},
        {"2025-03-04x", "yyyy-MM-dd"},
        {" 2025-03-04", "yyyy-MM-dd"},
        {"Wed 4 Mar 2025", "ddd d MMM yyyy"},
        {"13:00 AM", "HH:mm tt"},
        {"", "yyyy"},
        {"Foo 4", "MMM d"},
    };
    for (const auto& [text, format] : cases) {
        EXPECT_FALSE(DateTime::TryParseExact(text, format, EnUs()).has_value()) << text;
        EXPECT_THROW(DateTime::ParseExact(text, format, EnUs()), FormatException) << text;
    }
    try {
        DateTime::ParseExact("2025-13-01", "yyyy-MM-dd", EnUs());
    } catch (const FormatException& error) {
        EXPECT_EQ(error.Message(), "String '2025-13-01' was not recognized as a valid DateTime.");
    }
    EXPECT_THROW(DateTime::ParseExact("2025", "Q", EnUs()), FormatException);
    // With an invalid format the Try form still returns empty, although ParseExact throws.
    EXPECT_FALSE(DateTime::TryParseExact("2025", "Q", EnUs()).has_value());
    // The outer spaces that are refused above are accepted once the style allows them.
    EXPECT_TRUE(
        DateTime::TryParseExact(" 2025-03-04 ", "yyyy-MM-dd", EnUs(), DateTimeStyles::AllowWhiteSpaces));
}

TEST(DateParseTests, EndOfTextNeverMatchesALiteralNul) {
    using namespace std::string_view_literals;
    // A NUL in the format is a literal to find in the text, not the end of it; the readers used to take
    // the end for one and read past it.
    for (auto format : {"\0/"sv, "\0"sv, "'\0'"sv, "\0t"sv, "\\\0''"sv}) {
        // The sv suffix keeps the length of each literal. Through a plain char pointer the text
        // would end at the first NUL and the cases would test nothing.
        for (auto text : {""sv, "/"sv}) {
            EXPECT_NO_THROW(EXPECT_FALSE(DateTime::TryParseExact(text, format, EnUs())));
            EXPECT_NO_THROW(EXPECT_FALSE(DateTimeOffset::TryParseExact(text, format, EnUs())));
            EXPECT_NO_THROW(EXPECT_FALSE(TimeSpan::TryParseExact(text, format, EnUs())));
        }
    }
    // The counterpart: a NUL that really is in the text does match the escaped one in the format.
    EXPECT_TRUE(TimeSpan::TryParseExact("\0"sv, "\\\0"sv, EnUs()).has_value());
}

TEST(DateParseTests, OffsetsTurnIntoLocalTimeUnlessAskedOtherwise) {
    vt::testing::TimeZoneScope zone("Europe/London");
    // With no style given, the instant is converted to local time, so 08:00 UTC becomes 09:00 in
    // London in July.
    DateTime local = DateTime::ParseExact("2025-07-04T08:00:00.0000000Z", "o", Invariant());
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Hour(), 9);
    // RoundtripKind keeps the Utc kind and the hour as written.
    DateTime utc =
        DateTime::ParseExact("2025-07-04T08:00:00.0000000Z", "o", Invariant(), DateTimeStyles::RoundtripKind);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.Hour(), 8);
    // Taking off the +02:00 offset turns 08:00 into 06:00 UTC.
    DateTime adjusted = DateTime::ParseExact("2025-07-04 08:00 +02:00", "yyyy-MM-dd HH:mm zzz", Invariant(),
                                             DateTimeStyles::AdjustToUniversal);
    EXPECT_EQ(adjusted, DateTime(2025, 7, 4, 6, 0, 0));
    EXPECT_EQ(adjusted.Kind(), DateTimeKind::Utc);

    DateTimeOffset offset = DateTimeOffset::ParseExact("2025-03-04T08:30:00.0000000+01:00", "O", Invariant());
    EXPECT_TRUE(offset.EqualsExact(DateTimeOffset(2025, 3, 4, 8, 30, 0, TimeSpan(1, 0, 0))));
    // Without an offset in the text, the local zone's offset for that reading applies.
    EXPECT_EQ(DateTimeOffset::ParseExact("2025-07-04 08:00", "yyyy-MM-dd HH:mm", Invariant()).Offset(),
              TimeSpan(1, 0, 0));
    // The "u" format implies UTC, so the July offset of London does not apply here.
    EXPECT_EQ(DateTimeOffset::ParseExact("2025-07-04 08:00:00Z", "u", Invariant()).Offset(),
              TimeSpan::Zero());
}

TEST(DateParseTests, LenientParseReadsIsoAndCulturePatterns) {
    vt::testing::TimeZoneScope zone("Europe/London");
    EXPECT_EQ(DateTime::Parse("2025-03-04"), DateTime(2025, 3, 4));
    EXPECT_EQ(DateTime::Parse("2025-03-04T08:30"), DateTime(2025, 3, 4, 8, 30, 0));
    EXPECT_EQ(DateTime::Parse("2025-03-04 08:30:15.25"), DateTime(2025, 3, 4, 8, 30, 15, 250));
    EXPECT_EQ(DateTime::Parse("3/4/2025"), DateTime(2025, 3, 4));
    EXPECT_EQ(DateTime::Parse("3/4/2025 2:07 PM"), DateTime(2025, 3, 4, 14, 7, 0));
    // The invariant culture also puts the month first, so this is 4 March.
    EXPECT_EQ(DateTime::Parse("03/04/2025 14:07", Invariant()), DateTime(2025, 3, 4, 14, 7, 0));
    DateTime utc = DateTime::Parse("2025-07-04T08:00:00Z", Invariant(), DateTimeStyles::RoundtripKind);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    // 08:00 at +02:00 is 06:00 UTC, which is 07:00 in London in July.
    EXPECT_EQ(DateTime::Parse("2025-07-04T08:00:00+02:00").Hour(), 7);
    EXPECT_EQ(DateTimeOffset::Parse("2025-03-04T08:30:00+01:00").Offset(), TimeSpan(1, 0, 0));
    // The list holds impossible dates and hours as well as plain words; having the right layout
    // does not make a text valid.
    for (const char* bad : {"", "yesterday", "2025-13-01", "2025-02-30T00:00", "3/4/2025 25:00"}) {
        EXPECT_FALSE(DateTime::TryParse(bad).has_value()) << bad;
        EXPECT_THROW(DateTime::Parse(bad), FormatException) << bad;
    }
    EXPECT_EQ(DateOnly::Parse("2025-03-04"), DateOnly(2025, 3, 4));
    EXPECT_EQ(DateOnly::Parse("3/4/2025"), DateOnly(2025, 3, 4));
    // A text with a time part is refused, not cut down to its date.
    EXPECT_THROW(DateOnly::Parse("2025-03-04T08:00"), FormatException);
    EXPECT_EQ(DateOnly::ParseExact("04.03.2025", "dd.MM.yyyy"), DateOnly(2025, 3, 4));
    EXPECT_THROW(DateOnly::ParseExact("04.03.2025 10", "dd.MM.yyyy HH"), FormatException);
    EXPECT_EQ(TimeOnly::Parse("14:05"), TimeOnly(14, 5));
    EXPECT_EQ(TimeOnly::Parse("2:05 PM"), TimeOnly(14, 5));
    // A one-digit hour reads as .NET's free-form reader takes it, under either culture.
    EXPECT_EQ(TimeOnly::Parse("8:30"), TimeOnly(8, 30));
    EXPECT_EQ(TimeOnly::Parse("8:30", CultureInfo::InvariantCulture()), TimeOnly(8, 30));
    EXPECT_EQ(TimeOnly::Parse("8:30:15.5", CultureInfo::InvariantCulture()),
              TimeOnly(8, 30, 15).Add(TimeSpan::FromMilliseconds(500)));
    EXPECT_EQ(DateTime::Parse("3/4/2025 8:30"), DateTime(2025, 3, 4, 8, 30, 0));
    EXPECT_THROW(TimeOnly::Parse("8:3x"), FormatException);
    EXPECT_EQ(TimeOnly::ParseExact("14:05:30", "HH:mm:ss"), TimeOnly(14, 5, 30));
    try {
        TimeOnly::Parse("25:00");
        FAIL();
    } catch (const FormatException& error) {
        EXPECT_EQ(error.Message(), "String '25:00' was not recognized as a valid TimeOnly.");
    }
}

TEST(DateParseTests, RoundTripFormatReadsBack) {
    // A zone other than UTC, so a reader that went through local time instead of using the written
    // offset would be noticed.
    vt::testing::TimeZoneScope zone("America/New_York");
    // MinValue and MaxValue leave no room for shifting the time. At 01:30 on 2 November 2025 New
    // York's clocks pass the same hour twice, so only the written -04:00 tells which one is meant.
    const DateTimeOffset offsets[] = {
        DateTimeOffset(2025, 3, 4, 8, 30, 0, TimeSpan(1, 0, 0)).AddTicks(1234567),
        DateTimeOffset::MinValue(),
        DateTimeOffset::MaxValue(),
        DateTimeOffset(2025, 11, 2, 1, 30, 0, TimeSpan(-4, 0, 0)),
    };
    for (const auto& value : offsets) {
        auto parsed = DateTimeOffset::ParseExact(ToString(value, "O"), "O", Invariant());
        EXPECT_TRUE(parsed.EqualsExact(value)) << ToString(value, "O");
    }
    // Seven ticks sit in the last digit of the fraction, so losing any precision would show.
    const DateTime utc = DateTime(2025, 3, 4, 8, 30, 0, DateTimeKind::Utc).AddTicks(7);
    EXPECT_EQ(DateTime::ParseExact(ToString(utc, "O"), "O", Invariant(), DateTimeStyles::RoundtripKind), utc);
}

TEST(DateJsonTests, WritesTheSerializerForms) {
    vt::testing::TimeZoneScope zone("Europe/London");
    EXPECT_EQ(ToJsonText(DateTimeOffset(2025, 3, 4, 8, 30, 0, TimeSpan(1, 0, 0))),
              "2025-03-04T08:30:00+01:00");
    // A DateTimeOffset writes a zero offset as +00:00, while a Utc DateTime below ends in Z.
    EXPECT_EQ(ToJsonText(DateTimeOffset(2025, 3, 4, 8, 30, 0, TimeSpan::Zero())),
              "2025-03-04T08:30:00+00:00");
    // For dates the fraction loses its trailing zeros, so 120 milliseconds are .12. A TimeOnly
    // with a fraction writes all seven digits, as .5000000.
    EXPECT_EQ(ToJsonText(DateTimeOffset(2025, 3, 4, 8, 30, 0, 120, TimeSpan(-5, 0, 0))),
              "2025-03-04T08:30:00.12-05:00");
    EXPECT_EQ(ToJsonText(DateTime(2025, 3, 4, 8, 30, 0, DateTimeKind::Utc)), "2025-03-04T08:30:00Z");
    EXPECT_EQ(ToJsonText(DateTime(2025, 3, 4, 8, 30, 0)), "2025-03-04T08:30:00");
    EXPECT_EQ(ToJsonText(DateTime(2025, 7, 4, 8, 30, 0, DateTimeKind::Local)), "2025-07-04T08:30:00+01:00");
    EXPECT_EQ(ToJsonText(DateTime(2025, 3, 4).AddTicks(1)), "2025-03-04T00:00:00.0000001");
    // The year is padded to four digits, so year 25 becomes 0025.
    EXPECT_EQ(ToJsonText(DateOnly(25, 3, 4)), "0025-03-04");
    EXPECT_EQ(ToJsonText(TimeOnly(8, 5)), "08:05:00");
    EXPECT_EQ(ToJsonText(TimeOnly(8, 5, 0, 500)), "08:05:00.5000000");
    EXPECT_EQ(ToJsonText(TimeSpan(1, 2, 3, 4)), "1.02:03:04");
}

TEST(DateJsonTests, ReadsIsoFormsStrictly) {
    vt::testing::TimeZoneScope zone("Europe/London");
    auto offset = TryParseJsonText<DateTimeOffset>("2025-03-04T08:30:00.1234567+01:00");
    ASSERT_TRUE(offset);
    EXPECT_TRUE(
        offset->EqualsExact(DateTimeOffset(2025, 3, 4, 8, 30, 0, TimeSpan(1, 0, 0)).AddTicks(1234567)));
    EXPECT_EQ(TryParseJsonText<DateTimeOffset>("2025-03-04T08:30:00Z")->Offset(), TimeSpan::Zero());
    // Without an offset the local one for that date applies, +01:00 in July.
    EXPECT_EQ(TryParseJsonText<DateTimeOffset>("2025-07-04T08:30:00")->Offset(), TimeSpan(1, 0, 0));
    EXPECT_EQ(TryParseJsonText<DateTimeOffset>("2025-03-04T08:30:00.5-05:30")->Millisecond(), 500);

    auto utc = TryParseJsonText<DateTime>("2025-03-04T08:30:00Z");
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->Kind(), DateTimeKind::Utc);
    // Seconds may be left out, and without an offset a DateTime keeps the kind Unspecified.
    EXPECT_EQ(TryParseJsonText<DateTime>("2025-03-04T08:30")->Kind(), DateTimeKind::Unspecified);
    // 08:30 at +02:00 is 06:30 UTC, or 07:30 in London in July.
    EXPECT_EQ(TryParseJsonText<DateTime>("2025-07-04T08:30:00+02:00")->Hour(), 7);

    // The JSON reader is stricter than Parse: it wants two-digit fields and a "T" before the time.
    // It also refuses a dot without digits, an eighth fraction digit, hour 24, an offset of 15
    // hours, trailing text, and quotes left around the value.
    for (const char* bad : {"", "2025-3-4", "2025-03-04T8:30", "2025-03-04 08:30", "2025-03-04T08:30:00.",
                            "2025-03-04T08:30:00.12345678", "2025-03-04T24:00", "2025-03-04T08:30:00+15:00",
                            "2025-02-29", "2025-03-04T08:30:00Zjunk", "\"2025-03-04\""}) {
        EXPECT_FALSE(TryParseJsonText<DateTimeOffset>(bad)) << bad;
        EXPECT_FALSE(TryParseJsonText<DateTime>(bad)) << bad;
    }
    EXPECT_EQ(TryParseJsonText<DateOnly>("2025-03-04"), DateOnly(2025, 3, 4));
    // A date must be exactly ten characters in the dashed form, with no time and no spaces.
    for (const char* bad : {"2025-3-4", "2025-03-04T00:00", " 2025-03-04", "20250304"})
        EXPECT_FALSE(TryParseJsonText<DateOnly>(bad)) << bad;
    EXPECT_EQ(TryParseJsonText<TimeOnly>("08:05"), TimeOnly(8, 5));
    EXPECT_EQ(TryParseJsonText<TimeOnly>("08:05:00.5"), TimeOnly(8, 5, 0, 500));
    // A TimeOnly accepts neither a zone mark nor a day part, although "1.08:05:00" would be a
    // valid TimeSpan.
    for (const char* bad : {"8:05", "24:00", "08:05:00Z", "1.08:05:00"})
        EXPECT_FALSE(TryParseJsonText<TimeOnly>(bad)) << bad;
    EXPECT_EQ(TryParseJsonText<TimeSpan>("1.02:03:04.5"), TimeSpan(1, 2, 3, 4, 500));
    EXPECT_EQ(TryParseJsonText<TimeSpan>("-00:00:01"), TimeSpan(0, 0, -1));
    // TimeSpan::Parse ignores outer spaces, but the JSON reader does not.
    EXPECT_FALSE(TryParseJsonText<TimeSpan>(" 00:00:01"));
    EXPECT_FALSE(TryParseJsonText<TimeSpan>("1 day"));
}
