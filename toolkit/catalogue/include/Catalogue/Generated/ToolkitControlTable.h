#pragma once

// The toolkit's catalogue of its own element types: every element markup may create by name, every
// attribute markup may read or write, every member the property inspector may show, the item types
// that lists hold and the value lists of the enums members hold. The rows are generated from one
// table at build time; the lists are put together once, on first use, and never change afterwards,
// so any thread may read them.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Catalogue/CatalogueAccess.h"
#include "Toolkit/Core/InspectableProperty.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/TypeDescriptor.h"
#include "vt/object.h"

namespace Vantrel {
class UiElement;
}

namespace Vantrel::Generated {

using ElementRef = std::shared_ptr<UiElement>;

// An element markup names: its name (the type's short name), its type and the factory that makes one.
struct ControlRow {
    std::string_view ElementName;
    TypeHandle ElementType;
    ElementRef (*Factory)();
};

// One attribute markup may read and, when scalar, write. A collection attribute is a list the element
// owns, which markup fills in place; it has no setter.
struct MarkupRow {
    TypeHandle ControlType;
    std::string_view AttributeName;
    TypeHandle ValueType;
    bool IsScalar;
    std::optional<std::string_view> Description;
    vt::Object (*Getter)(const ElementRef& element);
    void (*Setter)(const ElementRef& element, const vt::Object& value);
};

class ToolkitControlTable final {
public:
    ToolkitControlTable() = delete;

    // In the toolkit's order of source areas.
    static const std::vector<ControlRow>& Controls();
    // By control type name, then attribute name, both ordinal.
    static const std::vector<const MarkupRow*>& MarkupRows();
    // By declaring type name (ordinal), each type's rows in the order the type declares its members.
    static const std::vector<const InspectableProperty*>& InspectorRows();
    // By item type name.
    static const std::vector<ItemFactory>& ItemFactories();
    // The toolkit's enums by name, then Skia's text alignment.
    static const std::vector<EnumValueList>& EnumValues();
    // Every type the catalogue names.
    static std::span<const TypeHandle> Types();

    // The control row of an element name in any letter case; null when markup cannot create it.
    static const ControlRow* FindControl(std::string_view elementName);
    // A new element of the control named in any letter case; null for a name no row has.
    static ElementRef CreateElement(std::string_view elementName);

    // The descriptor of an element or item object's own type; null for anything else.
    static TypeHandle TypeOf(const vt::Object& value);
    static TypeHandle TypeOf(const UiElement& element);

    // The three inspector tables, for the registry of inspectable types.
    static InspectableTables InspectorTables();
    // Makes this catalogue the registry's source on first use.
    static void InstallInspectables();
};

// The markup attributes of an element type: its own and those of its base types, one per name
// (names compared without regard to letter case, the most derived type winning), in ordinal order of
// name. Computed once per type.
class MarkupAttributes final {
public:
    MarkupAttributes() = delete;
    static std::span<const MarkupRow* const> Of(TypeHandle type);
    // The attribute named `name` in any letter case; null when the type has none.
    static const MarkupRow* Find(TypeHandle type, std::string_view name);
};

} // namespace Vantrel::Generated
