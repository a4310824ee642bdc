#include "Ziverur/Application/Container.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

std::string Container::Normalise(std::optional<std::string_view> number) {
    if (!number) return {};
    // Splitting on white space drops every kind of it (tabs, no-break spaces, line separators) and
    // leaves punctuation where it was.
    return vt::text::ToUpperInvariant(
        vt::text::Join("", vt::text::SplitWhiteSpace(*number, vt::StringSplitOptions::RemoveEmptyEntries)));
}

bool ContainerSaved::Stored() const {
    return Container.has_value();
}

} // namespace Vantrel::Ziverur::Application
