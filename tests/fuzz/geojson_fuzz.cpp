// Reads arbitrary bytes as a GeoJSON geometry: it is read or refused with a sentence, and what is read
// holds only finite-or-not numbers in bounds that include every point it lists.
#include "Toolkit/Geography/GeoJson.h"

#include "vt/exception.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto shape = Vantrel::Maps::GeoJson::Parse(text);
        const auto bounds = shape.Bounds();
        const auto all = shape.AllPoints();
        if (all.empty() != shape.IsEmpty()) {
            std::fprintf(stderr, "IsEmpty disagrees with AllPoints\n");
            std::abort();
        }
        for (const auto& point : all) {
            const bool finite = point.Latitude == point.Latitude && point.Longitude == point.Longitude;
            if (finite && !bounds.Intersects(Vantrel::Maps::GeoBounds::At(point))) {
                std::fprintf(stderr, "a point lies outside the shape's bounds\n");
                std::abort();
            }
        }
    } catch (const vt::FormatException&) {
    } catch (const vt::ArgumentException&) {
    }
    return 0;
}
