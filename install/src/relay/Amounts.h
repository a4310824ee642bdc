#pragma once

// The range the books keep: every amount, rate and quantity, and what they multiply to, stays below
// 10^21 either way, so that the sums of a book's many lines stay well inside what a decimal holds. And
// the places they keep: a quantity and a rate to 4 decimals, an amount to the cent.

#include "vt/decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

inline constexpr int32_t QuantityPlaces = 4;
inline constexpr int32_t RatePlaces = 4;

// "<what> has a <of> of <figure>, more than the <places> decimals the book keeps of a <of>; ..." for a
// figure with more places than that, else none.
inline std::optional<std::string> PlacesRefusal(const std::string& what, std::string_view of,
                                                const vt::Decimal& figure, int32_t places) {
    if (vt::Decimal::Round(figure, places) == figure) return std::nullopt;
    const auto most = std::to_string(places);
    return what + " has a " + std::string(of) + " of " + figure.ToString() + ", more than the " + most +
           " decimals the book keeps of a " + std::string(of) + "; round it to " + most + " decimals.";
}

// "<what> comes to <amount>, less than a cent: ..." for an amount that is not nothing but is nothing in
// whole cents, else none.
inline std::optional<std::string> LessThanACent(const std::string& what, const vt::Decimal& amount) {
    if (amount.IsZero() || !vt::Decimal::Round(amount, 2, vt::MidpointRounding::AwayFromZero).IsZero())
        return std::nullopt;
    return what + " comes to " + amount.ToString() +
           ", less than a cent, which the book cannot charge; enter a larger quantity, or leave the line out.";
}

} // namespace Vantrel::Install::Relay
