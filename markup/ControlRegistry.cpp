/*
 * Turns markup element names into live elements and attribute names into the accessors that read
 * and write them. A registry instance holds its own name, type and factory maps, while the
 * generated lists, the joined extension classes, the attribute table and the inspector
 * registration are shared by the whole process. Create joins the kits to the shared tables first,
 * then fills a registry from the toolkit's rows followed by the markup runtime's, and registers
 * platform components last. Attribute lookups go through MarkupProperties to the shared property
 * table, which walks a type's base chain and caches the result per type.
 */
#include "Markup/ControlRegistry.h"

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Markup/Generated/CatalogueTypes.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/UiElement.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace Vantrel::Markup {

// ---- The markup runtime's own elements ------------------------------------------------------------
// The rows come from generated/MarkupControls.catalogue through tools/cataloguegen.

namespace {

namespace Own = ::Vantrel::Markup::Generated;

// Filled once by Lists() and read without a lock afterwards, so nothing may change it after
// construction. Markup and Inspector hold pointers to the generated rows rather than copies, so
// those rows have to stay in place for as long as the lists are used.
struct OwnLists {
    std::vector<Generated::ControlRow> Controls;
    std::vector<const Generated::MarkupRow*> Markup;
    std::vector<const InspectableProperty*> Inspector;
    std::vector<EnumValueList> Enums;
    std::unordered_map<TypeHandle, std::vector<std::string_view>> EnumNames;
    std::unordered_map<std::type_index, TypeHandle> Classes;
};

// The function-local static is built on the first call, and concurrent first callers wait until it
// is complete.
const OwnLists& Lists() {
    static const OwnLists lists = [] {
        OwnLists built;
        const auto controls = Own::GeneratedControls();
        built.Controls.assign(controls.begin(), controls.end());
        for (const Own::RowsSource* source : Own::GeneratedSources()) {
            for (const auto& row : source->Markup)
                built.Markup.push_back(&row);
            for (const auto& row : source->Inspector)
                built.Inspector.push_back(&row);
        }
        built.Enums = Own::GeneratedEnumValues();
        // Only the two types named here get an entry, so EnumNames answers null for other type
        // handles. The key is the address of the type descriptor, not its name.
        built.EnumNames[&Own::Types::WipeStyle] = {"Fade",     "Hard",    "Gradient",
                                                   "Pixelate", "Columns", "Scatter"};
        built.EnumNames[&Own::Types::WipeDirection] = {"LeftToRight", "RightToLeft",    "TopToBottom",
                                                       "BottomToTop", "InToOut",        "OutToIn",
                                                       "RandomInOut", "RandomStraight", "Random"};
        // Types without a C++ class cannot be matched to a live element and are skipped. If two
        // descriptors share a class, emplace keeps the first.
        for (TypeHandle type : Own::GeneratedTypes())
            if (type->CppType) built.Classes.emplace(std::type_index(*type->CppType), type);
        return built;
    }();
    return lists;
}

} // namespace

const std::vector<Generated::ControlRow>& MarkupControlTable::Controls() {
    return Lists().Controls;
}

const std::vector<const Generated::MarkupRow*>& MarkupControlTable::MarkupRows() {
    return Lists().Markup;
}

std::span<const InspectableProperty* const> MarkupControlTable::InspectorRows() {
    return Lists().Inspector;
}

// The returned pointer leads into the static lists, so it stays valid after the call; null means
// the type has no name list.
const std::vector<std::string_view>* MarkupControlTable::EnumNames(TypeHandle type) {
    const auto& names = Lists().EnumNames;
    const auto found = names.find(type);
    return found == names.end() ? nullptr : &found->second;
}

namespace {
// Guards the map returned by ExtendedClasses(), which can grow while other threads look up types.
// Hold it for both reads and writes.
std::mutex ExtendedLock;
std::unordered_map<std::type_index, TypeHandle>& ExtendedClasses() {
    static std::unordered_map<std::type_index, TypeHandle> classes;
    return classes;
}
} // namespace

// Matches the exact dynamic class of the element, so an instance of an unregistered subclass
// yields null even when its base class is registered. The generated classes are searched first,
// without a lock, and therefore win over an extension that lists the same class.
TypeHandle MarkupControlTable::TypeOf(const UiElement& element) {
    const auto& classes = Lists().Classes;
    const std::type_index key(typeid(element));
    if (const auto found = classes.find(key); found != classes.end()) return found->second;
    std::lock_guard guard(ExtendedLock);
    const auto& extended = ExtendedClasses();
    const auto found = extended.find(key);
    return found == extended.end() ? nullptr : found->second;
}

// Adds a kit's types, attribute rows and inspector rows to the process-wide tables. It registers
// no names or factories on a registry. Repeated calls with the same object do nothing.
void MarkupControlTable::Extend(const Extension& extension) {
    // Held through the whole join, so a second caller returns only once the rows are there.
    static std::mutex joining;
    // Extensions are recognised by address, so an equal copy at another address would join again
    // and add its rows a second time.
    static std::vector<const Extension*> joined;
    std::lock_guard join(joining);
    if (std::find(joined.begin(), joined.end(), &extension) != joined.end()) return;
    joined.push_back(&extension);
    {
        // This lock covers only the class map and is released before the attribute table takes its
        // own lock in Merge.
        std::lock_guard guard(ExtendedLock);
        for (TypeHandle type : extension.Types)
            if (type && type->CppType) ExtendedClasses().emplace(std::type_index(*type->CppType), type);
    }
    MarkupPropertyTable::Shared().Merge(extension.Markup);
    InspectableTypes::Add(extension.Inspector, {}, {}, extension.Types);
}

// ---- Attribute rows ---------------------------------------------------------------------------------

vt::Object MarkupProperty::GetValue(const ElementRef& element) const {
    if (!element) throw vt::ArgumentNullException("element");
    return Getter(element);
}

// Rows that are not scalar, and inspector properties without a setter, arrive here with no Setter
// and are refused with an exception that names the control and attribute.
void MarkupProperty::SetValue(const ElementRef& element, const vt::Object& value) const {
    if (!element) throw vt::ArgumentNullException("element");
    if (!Setter)
        throw vt::InvalidOperationException(std::string(ControlType->Name) + "." + Name +
                                            " has no public setter.");
    Setter(element, value);
}

std::string MarkupProperty::ToString() const {
    return std::string(ControlType->Name) + "." + Name;
}

// Copies what it needs out of the generated row, so the property stands on its own strings.
MarkupProperty MarkupProperty::FromRow(const Generated::MarkupRow& row) {
    MarkupProperty property;
    property.Getter = row.Getter;
    // A row that is not scalar loses its setter even if the row carries one, which makes the
    // attribute read-only through SetValue.
    property.Setter = row.IsScalar ? row.Setter : nullptr;
    property.Name = std::string(row.AttributeName);
    property.MarkupName = property.Name;
    // Only the first character changes, so WipeStyle becomes wipeStyle. The cast to unsigned char
    // is required because tolower is undefined for negative char values.
    if (!property.MarkupName.empty())
        property.MarkupName[0] =
            static_cast<char>(std::tolower(static_cast<unsigned char>(property.MarkupName[0])));
    property.PropertyType = row.ValueType;
    property.ControlType = row.ControlType;
    if (row.Description) property.Description = std::string(*row.Description);
    return property;
}

// Builds the same kind of property from an inspector description. The lambdas capture the accessor
// by value, so they do not refer back to the local variable, and they adapt the element argument
// to the boxed form.
MarkupProperty MarkupProperty::FromReflection(const InspectableProperty& described) {
    MarkupProperty property;
    // Inspector rows take their target boxed as an object; elements box as a UiElement pointer.
    if (const auto getter = described.Getter())
        property.Getter = [getter](const ElementRef& element) { return getter(vt::Object(element)); };
    if (const auto setter = described.Setter())
        property.Setter = [setter](const ElementRef& element, const vt::Object& value) {
            setter(vt::Object(element), value);
        };
    property.Name = std::string(described.Name());
    property.MarkupName = property.Name;
    if (!property.MarkupName.empty())
        property.MarkupName[0] =
            static_cast<char>(std::tolower(static_cast<unsigned char>(property.MarkupName[0])));
    property.PropertyType = described.PropertyType();
    property.ControlType = described.DeclaringType();
    if (const auto description = described.Description()) property.Description = std::string(*description);
    return property;
}

MarkupPropertyTable& MarkupPropertyTable::Shared() {
    static MarkupPropertyTable table;
    return table;
}

// Groups rows by the type that declares them; inheritance is resolved later, in EntryFor. Built-in
// rows are loaded here, before any Merge can run, so they come first within their group.
MarkupPropertyTable::MarkupPropertyTable() {
    for (const auto* row : ::Vantrel::Generated::ToolkitControlTable::MarkupRows())
        m_groups[row->ControlType].push_back(MarkupProperty::FromRow(*row));
    for (const auto* row : MarkupControlTable::MarkupRows())
        m_groups[row->ControlType].push_back(MarkupProperty::FromRow(*row));
}

// Appends rows to the groups and drops the cached view of them. The lock spans both steps, so no
// lookup can cache an entry built from half the rows.
void MarkupPropertyTable::Merge(std::span<const Generated::MarkupRow* const> rows) {
    std::lock_guard guard(m_lock);
    for (const auto* row : rows)
        m_groups[row->ControlType].push_back(MarkupProperty::FromRow(*row));
    // Any cached type may derive from a type that just gained rows; entries are rebuilt on demand and
    // the old ones kept, since references into them may still be held.
    for (auto& [type, entry] : m_cache)
        m_retired.push_back(std::move(entry));
    // Moving the unique_ptr into m_retired leaves the entry at the same address, so pointers
    // returned earlier by Find still work, though they show the rows as they were before the
    // merge.
    m_cache.clear();
}

// Returns the merged attribute list for a type, building it on first request. The lock is held
// through the build, so two threads asking for the same type cannot both build it. A type with no
// rows anywhere in its chain gets an empty entry, which is cached too.
const MarkupPropertyTable::TypeEntry& MarkupPropertyTable::EntryFor(TypeHandle type) {
    std::lock_guard guard(m_lock);
    if (auto found = m_cache.find(type); found != m_cache.end()) return *found->second;
    auto entry = std::make_unique<TypeEntry>();
    // Walking from the type towards its bases makes the most derived row win: if a type and its
    // base both declare Width, the base row is skipped below. Within one type the earlier row
    // wins, so a merged row cannot replace an existing one of the same name.
    for (TypeHandle walk = type; walk; walk = walk->Base) {
        auto group = m_groups.find(walk);
        if (group == m_groups.end()) continue;
        for (const auto& row : group->second) {
            const auto folded = vt::text::ToLowerInvariant(row.Name);
            if (entry->ByFoldedName.contains(folded)) continue;
            entry->ByFoldedName.emplace(folded, entry->Sorted.size());
            entry->Sorted.push_back(row);
        }
    }
    // Sorts indices rather than rows, then copies the rows in that order. With Zoom at 0 and Angle
    // at 1, order becomes 1, 0. The comparison is case-sensitive.
    std::vector<size_t> order(entry->Sorted.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return entry->Sorted[a].Name < entry->Sorted[b].Name; });
    std::vector<MarkupProperty> sorted;
    sorted.reserve(order.size());
    for (size_t index : order)
        sorted.push_back(entry->Sorted[index]);
    entry->Sorted = std::move(sorted);
    // The positions recorded during the walk refer to the unsorted list, so the index has to be
    // rebuilt after the sort or Find would return the wrong rows.
    entry->ByFoldedName.clear();
    for (size_t i = 0; i < entry->Sorted.size(); ++i)
        entry->ByFoldedName.emplace(vt::text::ToLowerInvariant(entry->Sorted[i].Name), i);
    // Entries are never removed, so the reference outlives the lock.
    return *m_cache.emplace(type, std::move(entry)).first->second;
}

const std::vector<MarkupProperty>& MarkupPropertyTable::All(TypeHandle type) {
    return EntryFor(type).Sorted;
}

// Case does not matter: wipestyle and WipeStyle find the same row. Null means that neither the
// type nor its bases have the attribute.
const MarkupProperty* MarkupPropertyTable::Find(TypeHandle type, std::string_view name) {
    const auto& entry = EntryFor(type);
    const auto found = entry.ByFoldedName.find(vt::text::ToLowerInvariant(name));
    return found == entry.ByFoldedName.end() ? nullptr : &entry.Sorted[found->second];
}

// Looks only at rows declared on the type itself. A type that merely inherits attributes answers
// false, although Find succeeds for it.
bool MarkupPropertyTable::Knows(TypeHandle type) {
    std::lock_guard guard(m_lock);
    return m_groups.contains(type);
}

const MarkupProperty* MarkupProperties::Describe(TypeHandle type, std::string_view name) {
    if (!type) throw vt::ArgumentNullException("type");
    if (name.empty()) throw vt::ArgumentException("An attribute name is needed.", "name");
    return MarkupPropertyTable::Shared().Find(type, name);
}

// The markup runtime's own and extended types are asked first; the toolkit table is the fallback.
TypeHandle MarkupProperties::TypeOf(const UiElement& element) {
    if (auto own = MarkupControlTable::TypeOf(element)) return own;
    return ::Vantrel::Generated::ToolkitControlTable::TypeOf(element);
}

// ---- The registry -----------------------------------------------------------------------------------

namespace {
std::once_flag InspectorOnce;
std::atomic<int> InspectorCount{0};
} // namespace

// A null kit throws, but kits before it in the list have already been joined and stay joined.
std::shared_ptr<ControlRegistry>
ControlRegistry::Create(std::span<const MarkupControlTable::Extension* const> kits) {
    for (const auto* kit : kits) {
        if (!kit) throw vt::ArgumentNullException("kits");
        MarkupControlTable::Extend(*kit);
    }
    // Built in place: the component factories keep the registry's address.
    auto registry = std::make_shared<ControlRegistry>(CreateDefault());
    registry->RegisterPlatformComponents();
    return registry;
}

// Platform components are not included, because their factories need the registry's final address
// and this one is returned by value.
ControlRegistry ControlRegistry::CreateDefault() {
    ControlRegistry registry;
    registry.RegisterTable(::Vantrel::Generated::ToolkitControlTable::Controls());
    // Registered after the toolkit's rows, so on a shared element name the markup row replaces the
    // toolkit's.
    registry.RegisterTable(MarkupControlTable::Controls());
    RegisterInspectorTable();
    return registry;
}

// Writes all three maps for a row together, which is what lets CreateInstance go from name to type
// to factory. Later rows overwrite earlier ones. A bad row throws, leaving the rows before it
// registered.
void ControlRegistry::RegisterTable(std::span<const Generated::ControlRow> rows) {
    for (const auto& row : rows) {
        if (!row.ElementType || !row.ElementType->IsElement())
            throw vt::ArgumentException(std::string(row.ElementType ? row.ElementType->FullName : "") +
                                            " is not a UiElement.",
                                        "rows");
        m_names[std::string(row.ElementName)] = row.ElementType;
        // If one type is registered under two names, both names create it, but NameOf reports the
        // later one.
        m_typeNames[row.ElementType] = std::string(row.ElementName);
        m_factories[row.ElementType] = row.Factory;
    }
}

void ControlRegistry::RegisterComponent(std::string name, Factory factory) {
    m_components[std::move(name)] = std::move(factory);
}

// Process-wide, however many registries are created. Should the registration throw, call_once lets
// a later caller try again.
void ControlRegistry::RegisterInspectorTable() {
    // Every caller waits for the one registration, so none returns before the rows are there.
    std::call_once(InspectorOnce, [] {
        // Item lists are filled through the inspector rows of their item types.
        ::Vantrel::Generated::ToolkitControlTable::InstallInspectables();
        const auto& lists = Lists();
        InspectableTypes::Add(lists.Inspector, {}, lists.Enums, Own::GeneratedTypes());
        InspectorCount.fetch_add(1);
    });
}

// Stays 0 until the shared registration has completed and is 1 from then on, since the count is
// raised as its last step.
int ControlRegistry::InspectorRegistrations() {
    return InspectorCount.load();
}

// Components are searched before controls, so a component registered under a control's name takes
// its place.
ElementRef ControlRegistry::CreateInstance(std::string_view name) const {
    if (auto component = m_components.find(name); component != m_components.end()) return component->second();
    if (auto control = m_names.find(name); control != m_names.end()) return m_factories.at(control->second)();
    throw MarkupException(
        "Control type '" + std::string(name) +
        "' is not registered. Register it on the ControlRegistry (RegisterAssembly for a whole assembly).");
}

bool ControlRegistry::IsRegistered(std::string_view name) const {
    return m_components.contains(name) || m_names.contains(name);
}

// Knows only types added through RegisterTable; component names have no type entry here.
std::optional<std::string> ControlRegistry::NameOf(TypeHandle type) const {
    if (auto found = m_typeNames.find(type); found != m_typeNames.end()) return found->second;
    return std::nullopt;
}

} // namespace Vantrel::Markup
