#pragma once

// Identity of a toolkit type or value type, as the control catalogue and the inspector know it: one
// constant descriptor per type, compared by address. It gives the short and full name, the base
// type, what kind of type it is, and for a list type its item type.

#include <string_view>
#include <typeinfo>

namespace Vantrel {

enum class TypeKind {
    Element, // UiElement or a type derived from it
    Item,    // a plain object that elements hold in lists
    Enum,
    Value, // numbers, text, colours and the other values members hold
    List,  // a list, set or sequence; ItemType names what it holds
    Callback,
};

struct TypeDescriptor {
    std::string_view Name;
    std::string_view FullName;
    const TypeDescriptor* Base = nullptr;
    TypeKind Kind = TypeKind::Value;
    // The held type of a list, or the value type of an optional value.
    const TypeDescriptor* ItemType = nullptr;
    bool IsOptional = false;
    // The C++ class of an element or item type, which maps an object to its descriptor.
    const std::type_info* CppType = nullptr;

    bool IsEnum() const { return Kind == TypeKind::Enum; }
    // UiElement or a type derived from it.
    bool IsElement() const { return Kind == TypeKind::Element; }
    bool IsListOf(const TypeDescriptor* item) const { return Kind == TypeKind::List && ItemType == item; }
    bool DerivesFrom(const TypeDescriptor* ancestor) const {
        for (const TypeDescriptor* type = this; type; type = type->Base)
            if (type == ancestor) return true;
        return false;
    }
};

using TypeHandle = const TypeDescriptor*;

} // namespace Vantrel
