#pragma once

// The range the books keep: every amount, rate and quantity, and what they multiply to, stays below
// 10^21 either way, so that the sums of a book's many lines stay well inside what a decimal holds.

#include "vt/decimal.h"

#include <optional>

namespace Vantrel::Install::Relay {

inline const vt::Decimal& LargestFigure() {
    static const auto largest = vt::Decimal::ParseInvariant("1000000000000000000000");
    return largest;
}

// a × b, when it stays below LargestFigure either way; none when it would not. Worked out without
// overflowing, whatever the two are.
inline std::optional<vt::Decimal> ProductWithin(const vt::Decimal& a, const vt::Decimal& b) {
    const auto x = vt::Decimal::Abs(a), y = vt::Decimal::Abs(b);
    const vt::Decimal one(1);
    // The larger of the two, divided by a number of at least 1, cannot overflow.
    if (x >= one && y > LargestFigure() / x) return std::nullopt;
    if (y >= one && x > LargestFigure() / y) return std::nullopt;
    // Both below 1 or one below 1 and the other in range: the product is no larger than the larger.
    auto product = a * b;
    if (vt::Decimal::Abs(product) >= LargestFigure()) return std::nullopt;
    return product;
}

} // namespace Vantrel::Install::Relay
