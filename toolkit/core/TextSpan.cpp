/*
 * Gives a text span its hash and its printed form, which the stream operator reuses.
 */
#include "Toolkit/Core/TextSpan.h"

#include <fmt/format.h>

#include <functional>

namespace Vantrel {

// Each part is mixed into the shifted seed, so the order of the parts counts towards the hash.
std::size_t TextSpan::GetHashCode() const {
    std::size_t seed = std::hash<int32_t>{}(Start);
    for (std::size_t part : {std::size_t(Length), std::size_t(Color.Argb)})
        seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

std::string TextSpan::ToString() const {
    // Doubled braces print as single ones.
    return fmt::format("TextSpan {{ Start = {}, Length = {}, Color = {} }}", Start, Length, Color.ToString());
}

std::ostream& operator<<(std::ostream& stream, const TextSpan& span) {
    return stream << span.ToString();
}

} // namespace Vantrel
