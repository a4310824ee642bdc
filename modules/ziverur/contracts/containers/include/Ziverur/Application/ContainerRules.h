#pragma once

// Instant-feedback rules of the containers list and editor.

#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Order.h"

#include "vt/collections.h"

#include <optional>
#include <string>

namespace Vantrel::Ziverur::Application {

class ContainerRules final {
public:
    ContainerRules() = delete;

    // The size codes a person picks from: "20GP", "40GP", "40HC", "45HC", "40RH", in that order.
    static const vt::ReadOnlyList<std::string>& Sizes();

    // Null when the container may be deleted, else the sentence refusing it. A returned container may
    // always go; otherwise it may not while it is on any order. A null order list is refused with
    // ArgumentNullException unless the container is returned.
    static std::optional<std::string> DeleteRefusal(const Container& container,
                                                    const vt::ReadOnlyList<Order>& orders);
};

} // namespace Vantrel::Ziverur::Application
