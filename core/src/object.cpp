#include "vt/object.h"

#include <fmt/format.h>

namespace vt::detail {

void ThrowInvalidCast(std::string_view from, std::string_view to) {
    throw InvalidCastException(fmt::format("Unable to cast object of type '{}' to type '{}'.", from, to));
}

void ThrowNullUnbox() {
    throw NullReferenceException();
}

} // namespace vt::detail
