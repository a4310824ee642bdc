#pragma once

// Culture data for formatting and parsing. The program's "current culture" is fixed en-US data,
// whatever the machine's locale says, so shown text is the same on every machine.

#include <array>
#include <string>

namespace vt {

struct NumberFormatInfo {
    std::string NumberDecimalSeparator = ".";
    std::string NumberGroupSeparator = ",";
    std::string NegativeSign = "-";
    std::string PositiveSign = "+";
    std::string PositiveInfinitySymbol = "Infinity";
    std::string NegativeInfinitySymbol = "-Infinity";
    std::string NaNSymbol = "NaN";
    std::string PercentSymbol = "%";
    std::string PerMilleSymbol = "\u2030";
    std::string CurrencySymbol = "\u00a4";
    std::string CurrencyDecimalSeparator = ".";
    std::string CurrencyGroupSeparator = ",";
    int CurrencyDecimalDigits = 2;
    int NumberDecimalDigits = 2;
    int PercentDecimalDigits = 2;
    // .NET pattern numbers: currency positive 0 = "$n", 2 = "$ n"; negative 1 = "-$n", 0 = "($n)",
    // 9 = "-$ n"; percent positive 0 = "n %", 1 = "n%"; percent negative 0 = "-n %", 1 = "-n%".
    int CurrencyPositivePattern = 0;
    int CurrencyNegativePattern = 0;
    int PercentPositivePattern = 0;
    int PercentNegativePattern = 0;
};

struct DateTimeFormatInfo {
    std::array<std::string, 12> MonthNames;
    std::array<std::string, 12> AbbreviatedMonthNames;
    std::array<std::string, 7> DayNames; // Sunday first
    std::array<std::string, 7> AbbreviatedDayNames;
    std::string AMDesignator = "AM";
    std::string PMDesignator = "PM";
    std::string DateSeparator = "/";
    std::string TimeSeparator = ":";
    std::string ShortDatePattern;    // "d"
    std::string LongDatePattern;     // "D"
    std::string ShortTimePattern;    // "t"
    std::string LongTimePattern;     // "T"
    std::string FullDateTimePattern; // "F"
    std::string MonthDayPattern;     // "M"
    std::string YearMonthPattern;    // "Y"
};

class CultureInfo {
public:
    // Culture-independent data ("" name): "MM/dd/yyyy", "HH:mm", "Infinity".
    static const CultureInfo& InvariantCulture();
    // The user's culture: fixed en-US data ("M/d/yyyy", "h:mm tt", "∞").
    static const CultureInfo& CurrentCulture();

    const std::string& Name() const { return m_name; }
    const NumberFormatInfo& NumberFormat() const { return m_number; }
    const DateTimeFormatInfo& DateTimeFormat() const { return m_dateTime; }
    bool IsInvariant() const { return m_name.empty(); }

    CultureInfo(std::string name, NumberFormatInfo number, DateTimeFormatInfo dateTime)
        : m_name(std::move(name)), m_number(std::move(number)), m_dateTime(std::move(dateTime)) {}

private:
    std::string m_name;
    NumberFormatInfo m_number;
    DateTimeFormatInfo m_dateTime;
};

} // namespace vt
