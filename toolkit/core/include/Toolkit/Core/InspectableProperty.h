#pragma once

// One member that the property inspector may show or edit: its declaring type, name, value type,
// description and the callbacks that read and write it on a target object. Rows are constant and
// built at compile time by the catalogues that describe the toolkit's types.

#include <optional>
#include <string>
#include <string_view>

#include "Toolkit/Core/TypeDescriptor.h"
#include "vt/object.h"

namespace Vantrel {

class InspectableProperty {
public:
    using GetterFn = vt::Object (*)(const vt::Object& target);
    using SetterFn = void (*)(const vt::Object& target, const vt::Object& value);

    constexpr InspectableProperty(TypeHandle declaringType, std::string_view name, TypeHandle propertyType,
                                  std::optional<std::string_view> description, GetterFn getter,
                                  SetterFn setter)
        : m_declaringType(declaringType), m_name(name), m_propertyType(propertyType),
          m_description(description), m_getter(getter), m_setter(setter) {}

    TypeHandle DeclaringType() const { return m_declaringType; }
    std::string_view Name() const { return m_name; }
    TypeHandle PropertyType() const { return m_propertyType; }
    std::optional<std::string_view> Description() const { return m_description; }
    GetterFn Getter() const { return m_getter; }
    SetterFn Setter() const { return m_setter; }

    vt::Object GetValue(const vt::Object& target) const { return m_getter(target); }
    // Writes through the setter; a read-only row fails with InvalidOperationException
    // "<Type>.<Name> has no public setter.".
    void SetValue(const vt::Object& target, const vt::Object& value) const;

    // "<Type>.<Name>".
    std::string ToString() const;

private:
    TypeHandle m_declaringType;
    std::string_view m_name;
    TypeHandle m_propertyType;
    std::optional<std::string_view> m_description;
    GetterFn m_getter;
    SetterFn m_setter;
};

} // namespace Vantrel
