#include "vt/culture.h"

namespace vt {
namespace {

DateTimeFormatInfo EnglishNames() {
    DateTimeFormatInfo info;
    info.MonthNames = {"January", "February", "March",     "April",   "May",      "June",
                       "July",    "August",   "September", "October", "November", "December"};
    info.AbbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    info.DayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    info.AbbreviatedDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return info;
}

CultureInfo MakeInvariant() {
    NumberFormatInfo number;
    number.CurrencySymbol = "\u00a4";
    DateTimeFormatInfo dates = EnglishNames();
    dates.ShortDatePattern = "MM/dd/yyyy";
    dates.LongDatePattern = "dddd, dd MMMM yyyy";
    dates.ShortTimePattern = "HH:mm";
    dates.LongTimePattern = "HH:mm:ss";
    dates.FullDateTimePattern = "dddd, dd MMMM yyyy HH:mm:ss";
    dates.MonthDayPattern = "MMMM dd";
    dates.YearMonthPattern = "yyyy MMMM";
    return CultureInfo("", std::move(number), std::move(dates));
}

CultureInfo MakeEnglishUnitedStates() {
    NumberFormatInfo number;
    number.PositiveInfinitySymbol = "\u221e";
    number.NegativeInfinitySymbol = "-\u221e";
    number.CurrencySymbol = "$";
    number.CurrencyNegativePattern = 1;
    number.PercentPositivePattern = 1;
    number.PercentNegativePattern = 1;
    DateTimeFormatInfo dates = EnglishNames();
    dates.ShortDatePattern = "M/d/yyyy";
    dates.LongDatePattern = "dddd, MMMM d, yyyy";
    dates.ShortTimePattern = "h:mm tt";
    dates.LongTimePattern = "h:mm:ss tt";
    dates.FullDateTimePattern = "dddd, MMMM d, yyyy h:mm:ss tt";
    dates.MonthDayPattern = "MMMM d";
    dates.YearMonthPattern = "MMMM yyyy";
    return CultureInfo("en-US", std::move(number), std::move(dates));
}

} // namespace

const CultureInfo& CultureInfo::InvariantCulture() {
    static const CultureInfo culture = MakeInvariant();
    return culture;
}

const CultureInfo& CultureInfo::CurrentCulture() {
    static const CultureInfo culture = MakeEnglishUnitedStates();
    return culture;
}

} // namespace vt
