#include "Vantrel/Ziverur/Application/Container.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

std::string Container::Normalise(std::optional<std::string_view> number) {
    if (!number) return {};
    // Splitting on white space drops every kind of it (tabs, no-break spaces, line separators) and
    // leaves punctuation where it was.
    std::string joined;
    joined.reserve(number->size());
    for (const std::string& part :
         vt::text::SplitWhiteSpace(*number, vt::StringSplitOptions::RemoveEmptyEntries))
        joined += part;
    return vt::text::ToUpperInvariant(joined);
}

bool ContainerSaved::Stored() const {
    return Container.has_value();
}

} // namespace Vantrel::Ziverur::Application
