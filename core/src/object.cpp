/*
 * Throws the invalid-cast and null-reference exceptions, and turns a std::type_info into a
 * readable name that is computed on first use and cached behind a mutex.
 */
#include "vt/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include <fmt/format.h>

namespace vt::detail {

void ThrowInvalidCast(std::string_view from, std::string_view to) {
    throw InvalidCastException(fmt::format("Unable to cast object of type '{}' to type '{}'.", from, to));
}

std::string_view DynamicTypeName(const std::type_info& type) {
    static std::mutex lock;
    static std::unordered_map<std::type_index, std::string> names;
    std::lock_guard guard(lock);
    auto [found, added] = names.try_emplace(std::type_index(type));
    if (added) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        found->second = DottedName(status == 0 && demangled ? demangled : type.name());
        std::free(demangled);
    }
    // The view stays valid after the lock is released: entries are never erased, and unordered_map
    // keeps its elements in place when it rehashes.
    return found->second;
}

void ThrowNullUnbox() {
    throw NullReferenceException();
}

} // namespace vt::detail
