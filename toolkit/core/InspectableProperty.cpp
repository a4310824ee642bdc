/*
 * Writes a property through its stored setter, throwing with the "Type.Name" text when there is
 * none, so read-only properties fail with a readable message.
 */
#include "Toolkit/Core/InspectableProperty.h"

#include <fmt/format.h>

#include "vt/exception.h"

namespace Vantrel {

void InspectableProperty::SetValue(const vt::Object& target, const vt::Object& value) const {
    if (!m_setter) throw vt::InvalidOperationException(fmt::format("{} has no public setter.", ToString()));
    m_setter(target, value);
}

std::string InspectableProperty::ToString() const {
    return fmt::format("{}.{}", m_declaringType->Name, m_name);
}

} // namespace Vantrel
