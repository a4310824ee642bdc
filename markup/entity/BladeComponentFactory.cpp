/*
 * Keeps a table from component names to builder functions and makes elements from it. Register
 * must have been called for a name before Create is asked for it; Contains answers that
 * beforehand.
 */
#include "Markup/Entity/BladeComponentFactory.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Markup {

BladeComponentFactory& BladeComponentFactory::Register(std::string_view component, Builder build) {
    if (vt::text::IsNullOrWhiteSpace(component))
        throw vt::ArgumentException("A blade component needs a name.", "component");
    // Refused here, so that Create can call what it finds without testing it.
    if (!build) throw vt::ArgumentNullException("build");
    // Registering a name again replaces its earlier builder.
    m_builders[std::string(component)] = std::move(build);
    return *this;
}

bool BladeComponentFactory::Contains(std::string_view component) const {
    return m_builders.find(std::string(component)) != m_builders.end();
}

std::shared_ptr<UiElement> BladeComponentFactory::Create(std::string_view component, const ViewItem& record,
                                                         const MainViewSection& section) const {
    auto found = m_builders.find(std::string(component));
    if (found == m_builders.end())
        throw vt::InvalidOperationException("No blade component '" + std::string(component) + "' is registered.");
    return found->second(record, section);
}

} // namespace Vantrel::Markup
