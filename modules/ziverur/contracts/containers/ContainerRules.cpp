#include "Ziverur/Application/ContainerRules.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Application {

const vt::ReadOnlyList<std::string>& ContainerRules::Sizes() {
    static const vt::ReadOnlyList<std::string> sizes{"20GP", "40GP", "40HC", "45HC", "40RH"};
    return sizes;
}

std::optional<std::string> ContainerRules::DeleteRefusal(const Container& container,
                                                         const vt::ReadOnlyList<Order>& orders) {
    // A returned container has finished its life; whatever orders still name it do not hold it back.
    if (container.Status == ContainerStatus::Returned) return std::nullopt;
    if (orders.IsNull()) throw vt::ArgumentNullException("orders");
    if (!orders.empty())
        return std::string(
            "The container is on an open order. It cannot be deleted while that order is open.");
    return std::nullopt;
}

} // namespace Vantrel::Ziverur::Application
