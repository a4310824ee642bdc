#include "Ziverur/Application/ContainerRules.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Ziverur::Application {

namespace {

// Only ASCII counts, so accented capitals and other scripts' digits are refused.
bool IsIso6346Number(std::string_view number) {
    if (number.size() != 11) return false;
    const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return std::all_of(number.begin(), number.begin() + 4, letter) &&
           std::all_of(number.begin() + 4, number.end(), digit);
}

} // namespace

const vt::ReadOnlyList<std::string>& ContainerRules::Sizes() {
    static const vt::ReadOnlyList<std::string> sizes{"20GP", "40GP", "40HC", "45HC", "40RH"};
    return sizes;
}

bool ContainerRules::IsSize(std::string_view size) {
    const auto& sizes = Sizes().Vector();
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

bool ContainerRules::IsWellFormedNumber(std::string_view number) {
    return IsIso6346Number(Container::Normalise(number));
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
