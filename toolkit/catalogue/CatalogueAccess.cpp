#include "Catalogue/CatalogueAccess.h"

#include <fmt/format.h>

namespace Vantrel::Gfx {

namespace {
size_t Combine(std::initializer_list<float> values) {
    size_t seed = 0;
    for (float value : values)
        seed = vt::detail::HashCombine(seed, vt::ValueHash(value));
    return seed;
}
} // namespace

size_t GetHashCode(const Color& value) {
    return std::hash<uint32_t>{}(value.Argb);
}
size_t GetHashCode(const Rect& value) {
    return Combine({value.Left, value.Top, value.Right, value.Bottom});
}
size_t GetHashCode(const Size& value) {
    return Combine({value.Width, value.Height});
}
size_t GetHashCode(const Point& value) {
    return Combine({value.X, value.Y});
}
std::string ToString(const Size& value) {
    return fmt::format("{{Width={},Height={}}}", value.Width, value.Height);
}
std::string ToString(const Point& value) {
    return fmt::format("{{X={}, Y={}}}", value.X, value.Y);
}

} // namespace Vantrel::Gfx

namespace Vantrel::Catalogue {

void ThrowInvalidCast(std::string_view from, TypeHandle to) {
    vt::detail::ThrowInvalidCast(from, to->FullName);
}

void ThrowNullReference() {
    throw vt::NullReferenceException();
}

} // namespace Vantrel::Catalogue
