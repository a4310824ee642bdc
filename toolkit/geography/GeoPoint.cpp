/*
 * Compares, hashes and prints a point; equality and hash go through the matching vt value helpers
 * and must change together, since equal points need equal hashes in a hashed container.
 */
#include "Toolkit/Geography/GeoPoint.h"

#include "vt/culture.h"
#include "vt/format.h"
#include "vt/value.h"

namespace Vantrel::Maps {

bool operator==(const GeoPoint& a, const GeoPoint& b) {
    return vt::ValueEquals(a.Latitude, b.Latitude) && vt::ValueEquals(a.Longitude, b.Longitude);
}

size_t GeoPoint::GetHashCode() const {
    return vt::detail::HashCombine(vt::ValueHash(Latitude), vt::ValueHash(Longitude));
}

std::string GeoPoint::ToString() const {
    const auto& invariant = vt::CultureInfo::InvariantCulture();
    return vt::ToString(Latitude, "0.#####", invariant) + ", " +
           vt::ToString(Longitude, "0.#####", invariant);
}

} // namespace Vantrel::Maps
