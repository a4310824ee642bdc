/*
 * Builds a container line's id from its quote's reference and its number.
 */
#include "Ziverur/Application/QuoteContainer.h"

#include <fmt/format.h>

namespace Vantrel::Ziverur::Application {

std::string QuoteContainer::Id() const {
    return fmt::format("{}:{}", QuoteRef, Seq);
}

} // namespace Vantrel::Ziverur::Application
