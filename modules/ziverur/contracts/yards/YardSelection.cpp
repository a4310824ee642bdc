/*
 * Swaps an optional yard id as one immutable shared string.
 */
#include "Ziverur/Application/YardSelection.h"

#include <utility>

namespace Vantrel::Ziverur::Application {

std::optional<std::string> YardSelection::LastOpenedYardId() const {
    // This local pointer keeps the string alive if another thread stores a new one before the
    // copy.
    auto value = m_lastOpenedYardId.load();
    if (!value) return std::nullopt;
    return *value;
}

void YardSelection::SetLastOpenedYardId(std::optional<std::string> value) {
    m_lastOpenedYardId.store(value ? std::make_shared<const std::string>(std::move(*value)) : nullptr);
}

} // namespace Vantrel::Ziverur::Application
