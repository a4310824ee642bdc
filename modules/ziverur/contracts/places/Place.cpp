/*
 * Builds a place's label and defines the normal form in which location codes are compared.
 */
#include "Ziverur/Application/Place.h"

#include "vt/text.h"

namespace Vantrel::Ziverur::Application {

std::string Place::ComposedLabel() const {
    return Locode + " \u00B7 " + Name;
}

std::string Place::NormaliseLocode(std::optional<std::string_view> code) {
    if (!code) return {};
    // Trimming makes a code of blanks only come out empty, which CataloguePicks::Toggle refuses.
    return vt::text::ToUpperInvariant(vt::text::Trim(*code));
}

bool PlaceSaved::Stored() const {
    return Place.has_value();
}

} // namespace Vantrel::Ziverur::Application
