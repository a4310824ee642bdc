#pragma once

// The registry of inspectable types: the members the property inspector may show per declaring
// type, factories for the item types that lists hold, and the value lists of enum types. Rows come
// from the generated catalogues; the program installs the toolkit's catalogue as the source that is
// registered on first use, and other tables add theirs once. Every operation is safe from any thread.

#include <functional>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Toolkit/Core/InspectableProperty.h"
#include "Toolkit/Core/TypeDescriptor.h"
#include "vt/object.h"

namespace Vantrel {

// A plain object type that lists hold, with the factory that makes a new one.
struct ItemFactory {
    TypeHandle ItemType;
    vt::Object (*Create)();
};

// Every value of an enum type, as objects, in ascending value order.
struct EnumValueList {
    TypeHandle EnumType;
    std::vector<vt::Object> Values;
};

// What a catalogue hands the registry.
struct InspectableTables {
    std::span<const InspectableProperty* const> Rows;
    std::span<const ItemFactory> Factories;
    std::span<const EnumValueList> EnumValues;
    // Every type the catalogue knows, so objects can be mapped to their descriptors.
    std::span<const TypeHandle> Types;
};

class InspectableTypes final {
public:
    InspectableTypes() = delete;

    // The catalogue registered on first use. Installing it after the first use registers it at once;
    // installing the same source again does nothing.
    static void InstallStartupSource(InspectableTables (*source)());

    // Appends each row to the list of its declaring type (no de-duplication); a factory or value list
    // replaces an earlier one of the same type.
    static void Add(std::span<const InspectableProperty* const> rows, std::span<const ItemFactory> factories,
                    std::span<const EnumValueList> enumValues, std::span<const TypeHandle> types = {});

    // The rows declared by exactly this type, in registration order; null when it declares none. The
    // list is the registry's own and is only appended to while tables are registered.
    static const std::vector<const InspectableProperty*>* DeclaredBy(TypeHandle type);
    // The first row named exactly `name` from `type` up through its base types.
    static const InspectableProperty* Find(TypeHandle type, std::string_view name);
    // A new item of exactly this type; null when it has no factory.
    static vt::Object Create(TypeHandle type);
    static bool IsModel(TypeHandle type);
    // The value list of exactly this enum type; null for any other type.
    static const std::vector<vt::Object>* ValuesOf(TypeHandle type);
    // The descriptor of a C++ class that a registered catalogue knows; null otherwise.
    static TypeHandle TypeOf(const std::type_info& type);
};

} // namespace Vantrel
