#pragma once

// The range the books keep: every amount, rate and quantity, and what they multiply to, stays below
// 10^21 either way, so that the sums of a book's many lines stay well inside what a decimal holds. And
// the places they keep: a quantity and a rate to 4 decimals, a price to the cent; a line's amount is
// their product as it comes, however small.

#include "vt/decimal.h"

#include <cstddef>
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

// The places a figure typed as text keeps ("125.5000" keeps 1): the digits after its point, less the
// zeros that end them. A text of more places than a decimal holds would be read as its rounding.
inline size_t PlacesOfText(std::string_view text) {
    const auto point = text.find('.');
    if (point == std::string_view::npos) return 0;
    const auto fraction = text.substr(point + 1);
    const auto last = fraction.find_last_not_of('0');
    return last == std::string_view::npos ? 0 : last + 1;
}

// PlacesRefusal for a figure typed as text, quoted as it was typed (its first 32 characters).
inline std::optional<std::string> TextPlacesRefusal(const std::string& what, std::string_view of,
                                                    std::string_view text, int32_t places) {
    if (PlacesOfText(text) <= static_cast<size_t>(places)) return std::nullopt;
    const auto shown = text.size() > 32 ? std::string(text.substr(0, 32)) + "..." : std::string(text);
    const auto most = std::to_string(places);
    return what + " has a " + std::string(of) + " of " + shown + ", more than the " + most +
           " decimals the book keeps of a " + std::string(of) + "; round it to " + most + " decimals.";
}

} // namespace Vantrel::Install::Relay
