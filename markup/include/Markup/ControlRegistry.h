#pragma once

// Markup names controls and their attributes by text. ControlRegistry turns an element name into a
// fresh element; MarkupPropertyTable holds every attribute row of the toolkit's catalogue and of the
// markup runtime's own elements and answers which attributes an element type takes, base types
// included. Names are compared without regard to letter case.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Markup/FormDocument.h"
#include "Toolkit/Core/InspectableProperty.h"
#include "Toolkit/Core/TypeDescriptor.h"
#include "vt/exception.h"
#include "vt/json.h"
#include "vt/object.h"
#include "vt/text.h"

namespace Vantrel {
class UiElement;
}

namespace Vantrel::Markup {

using ElementRef = std::shared_ptr<UiElement>;

// The error of every failure to build elements from markup; its message is a full sentence.
class MarkupException : public vt::Exception {
public:
    static constexpr std::string_view FullName = "Vantrel.Markup.MarkupException";
    explicit MarkupException(std::string message, std::exception_ptr inner = {})
        : vt::Exception(std::move(message), inner) {}
    std::string_view TypeFullName() const override { return FullName; }
};

// An element that accepts attributes no catalogue row declares.
class IDynamicMarkupProperties {
public:
    virtual ~IDynamicMarkupProperties() = default;
    virtual bool TrySetProperty(std::string_view name, const vt::json::Value& value) = 0;
};

// One attribute row.
struct MarkupProperty {
    std::function<vt::Object(const ElementRef& element)> Getter;
    std::function<void(const ElementRef& element, const vt::Object& value)> Setter; // empty: not settable
    std::string MarkupName;
    std::string Name;
    TypeHandle PropertyType = nullptr;
    TypeHandle ControlType = nullptr;
    std::optional<std::string> Description;

    vt::Object GetValue(const ElementRef& element) const;
    // InvalidOperationException "<Type>.<Name> has no public setter." without a setter.
    void SetValue(const ElementRef& element, const vt::Object& value) const;
    std::string ToString() const;
    static MarkupProperty FromRow(const Generated::MarkupRow& row);
    // A property of an element type that no attribute row covers, from the description the type's
    // inspector rows give of it (the nearest this program has to asking the type itself): the same
    // members, the description from the row's, a setter only when the row can write.
    static MarkupProperty FromReflection(const InspectableProperty& property);
};

// The markup runtime's own elements, in the catalogue's row shapes.
class MarkupControlTable final {
public:
    MarkupControlTable() = delete;
    static const std::vector<Generated::ControlRow>& Controls();
    static const std::vector<const Generated::MarkupRow*>& MarkupRows();
    static std::span<const InspectableProperty* const> InspectorRows();
    // Enums of the markup runtime: their member names in value order, or null for another type.
    static const std::vector<std::string_view>* EnumNames(TypeHandle type);
    // The descriptor of an element's own type, the markup runtime's types included; null for none.
    static TypeHandle TypeOf(const UiElement& element);

    // Rows of element types that stand in libraries above the markup runtime (the entity kits): their
    // attribute rows join the attribute table, their types the element look-up, and their inspector
    // rows the property inspector. A kit hands its rows to ControlRegistry::Create, which joins them
    // before the registry exists, so nothing built from that registry meets a kit element whose rows
    // are not there yet.
    struct Extension {
        std::span<const Generated::MarkupRow* const> Markup;
        std::span<const InspectableProperty* const> Inspector;
        std::span<const TypeHandle> Types;
    };

private:
    friend class ControlRegistry;
    // Joins a kit's rows once per process (by the extension's address); later calls return at once.
    static void Extend(const Extension& extension);
};

class MarkupPropertyTable final {
public:
    // The process's table, built on first use from the toolkit's rows then the markup runtime's.
    static MarkupPropertyTable& Shared();

    // The attributes of a type and its base types, one per name (the most derived wins), ordered by
    // name; computed once per type, the same list on every call.
    const std::vector<MarkupProperty>& All(TypeHandle type);
    // The attribute named `name` in any letter case; null when the type has none. One hashed look-up
    // in the type's case-folded index.
    const MarkupProperty* Find(TypeHandle type, std::string_view name);
    // Whether the table has rows declared by exactly this type.
    bool Knows(TypeHandle type);

private:
    struct TypeEntry {
        std::vector<MarkupProperty> Sorted;
        std::unordered_map<std::string, size_t> ByFoldedName;
    };
    friend class MarkupControlTable;
    MarkupPropertyTable();
    const TypeEntry& EntryFor(TypeHandle type);
    void Merge(std::span<const Generated::MarkupRow* const> rows);

    std::mutex m_lock;
    std::unordered_map<TypeHandle, std::vector<MarkupProperty>> m_groups;
    std::unordered_map<TypeHandle, std::unique_ptr<TypeEntry>> m_cache;
    // Entries a later merge replaced: callers may still hold references into them.
    std::vector<std::unique_ptr<TypeEntry>> m_retired;
};

class MarkupProperties final {
public:
    MarkupProperties() = delete;
    // Null type: ArgumentNullException "type"; empty name: ArgumentException "name".
    static const MarkupProperty* Describe(TypeHandle type, std::string_view name);
    // The descriptor of an element's own type (toolkit or markup runtime); null for none.
    static TypeHandle TypeOf(const UiElement& element);
};

class ControlRegistry {
public:
    // The name the app's services know the registry by.
    static constexpr std::string_view FullName = "Vantrel.Markup.ControlRegistry";
    using Factory = std::function<ElementRef()>;

    // A registry of the toolkit's controls, then the markup runtime's own, then the system components,
    // with the rows of each kit given joined to the attribute table and the inspector first. The
    // composition builds one and hands it to its form loaders and forms; a test builds its own.
    static std::shared_ptr<ControlRegistry>
    Create(std::span<const MarkupControlTable::Extension* const> kits = {});

    // A registry of the built-in controls (the toolkit's, then the markup runtime's own; no kits, no
    // components).
    static ControlRegistry CreateDefault();

    // Registers control rows in order; a row whose type is not an element fails with ArgumentException.
    void RegisterTable(std::span<const Generated::ControlRow> rows);
    void RegisterComponent(std::string name, Factory factory);
    // Registers every embedded system component under its markup name; the factories hold this
    // registry's address, so the registry must not move afterwards.
    void RegisterPlatformComponents();
    // Registers components whose documents `load` gives by id. The factories share one nesting guard:
    // inflating a component that is already being inflated in the same flow fails with the path of
    // components, and so does nesting deeper than MaxComponentDepth.
    void RegisterComponentDocuments(const std::vector<std::string>& ids,
                                    std::function<FormDocument(const std::string&)> load);
    static constexpr int MaxComponentDepth = 16;
    // Registers the markup runtime's inspector rows once per process; every caller returns after the
    // one registration has finished.
    static void RegisterInspectorTable();
    // How many times the inspector rows were registered (once, whatever the callers).
    static int InspectorRegistrations();

    // MarkupException "Control type '<name>' is not registered. ..." for an unknown name.
    ElementRef CreateInstance(std::string_view name) const;
    bool IsRegistered(std::string_view name) const;
    // The markup name a type is registered under, or none.
    std::optional<std::string> NameOf(TypeHandle type) const;

private:
    using Folded = vt::text::OrdinalIgnoreCaseHash;
    std::unordered_map<std::string, TypeHandle, vt::text::OrdinalIgnoreCaseHash,
                       vt::text::OrdinalIgnoreCaseEqual>
        m_names;
    std::unordered_map<TypeHandle, std::string> m_typeNames;
    std::unordered_map<std::string, Factory, vt::text::OrdinalIgnoreCaseHash,
                       vt::text::OrdinalIgnoreCaseEqual>
        m_components;
    std::unordered_map<TypeHandle, ElementRef (*)()> m_factories;
};

} // namespace Vantrel::Markup

// The registry an animation view inflates its layers with, as the property inspector names it.
VT_TYPE_NAME_AS(Vantrel::Markup::ControlRegistry*, "Vantrel.Markup.ControlRegistry")
