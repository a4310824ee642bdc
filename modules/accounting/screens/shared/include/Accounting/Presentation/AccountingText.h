#pragma once

// How the accounting pages write amounts and days: in the user's culture, amounts exact and rounded
// half away from zero, so half a cent still owed shows as a cent.

#include "vt/date_only.h"
#include "vt/decimal.h"

#include <cstdint>
#include <exception>
#include <string>

namespace Vantrel::Accounting::Presentation {

class AccountingText final {
public:
    AccountingText() = delete;
    // "N2": two decimals with group separators.
    static std::string Money(const vt::Decimal& amount);
    // "N0": whole units with group separators.
    static std::string Whole(const vt::Decimal& amount);
    // A day in a format such as "d MMM" or "d MMM yyyy".
    static std::string Day(const vt::DateOnly& date, const char* format);
    // A roster's count: "1 " and the singular for one row, else the count in "N0" and the plural.
    static std::string Counted(int64_t n, const std::string& singular, const std::string& plural);
    // What a failure says to the person: a relay failure's own sentence (without its code), else the
    // failure's message.
    static std::string Failure(const std::exception_ptr& failure);
};

} // namespace Vantrel::Accounting::Presentation
