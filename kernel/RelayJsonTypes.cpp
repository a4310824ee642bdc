/*
 * Supplies the error for a type that has no JSON metadata, and shortens full type names to their
 * last segment.
 */
#include "Application/Relay/RelayJsonTypes.h"

#include "vt/exception.h"

namespace Vantrel::Application::Relay {

void RelayJsonTypes::ThrowUndeclared(std::string_view context, std::string_view type) {
    throw vt::InvalidOperationException(std::string(context) + " has no metadata for " + std::string(type) +
                                        "; declare it with [JsonSerializable].");
}

std::string RelayJsonTypes::LastSegment(std::string_view fullName) {
    // The arguments are cut off first because they may hold dots of their own: in "A.List`1[B.C]"
    // the last dot belongs to B.C.
    const auto arguments = fullName.find_first_of("`[<");
    const auto head = fullName.substr(0, arguments);
    const auto cut = head.find_last_of(".:");
    const auto name = cut == std::string_view::npos ? head : head.substr(cut + 1);
    // A generic keeps its arity mark, as in List`1.
    if (arguments != std::string_view::npos && fullName[arguments] == '`') {
        // Only the digits after the mark are kept, so "A.List`1[B.C]" gives "List`1".
        auto end = arguments + 1;
        while (end < fullName.size() && fullName[end] >= '0' && fullName[end] <= '9')
            ++end;
        return std::string(name) + std::string(fullName.substr(arguments, end - arguments));
    }
    return std::string(name);
}

} // namespace Vantrel::Application::Relay
