/*
 * Keeps the throw statements for a bad index, a missing key and a duplicate key in one place; each
 * function throws unconditionally, so control never returns to the caller.
 */
#include "vt/collections.h"

namespace vt::detail {

void ThrowIndexOutOfRange() {
    throw ArgumentOutOfRangeException(
        "index", "Index was out of range. Must be non-negative and less than the size of the collection.");
}

void ThrowKeyNotFound(const std::string& keyText) {
    throw KeyNotFoundException(fmt::format("The given key '{}' was not present in the dictionary.", keyText));
}

void ThrowDuplicateKey(const std::string& keyText) {
    throw ArgumentException(
        fmt::format("An item with the same key has already been added. Key: {}", keyText));
}

} // namespace vt::detail
