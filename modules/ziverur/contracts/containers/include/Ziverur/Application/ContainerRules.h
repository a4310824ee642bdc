#pragma once

// Instant-feedback rules of the containers list and editor.

#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Order.h"

#include "vt/collections.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class ContainerRules final {
public:
    ContainerRules() = delete;

    // The size codes a person picks from: "20GP", "40GP", "40HC", "45HC", "40RH", in that order.
    static const vt::ReadOnlyList<std::string>& Sizes();
    // Whether the text is one of Sizes(), exactly.
    static bool IsSize(std::string_view size);
    // Whether the number, normalised as Container::Normalise makes it, is four letters A-Z and seven
    // digits 0-9 (ISO 6346 as far as the office checks it; the check digit is left to the install).
    static bool IsWellFormedNumber(std::string_view number);

    // Null when the container may be deleted, else the sentence refusing it. A returned container may
    // always go; otherwise it may not while it is on any order. A null order list is refused with
    // ArgumentNullException unless the container is returned.
    static std::optional<std::string> DeleteRefusal(const Container& container,
                                                    const vt::ReadOnlyList<Order>& orders);
};

} // namespace Vantrel::Ziverur::Application
