/*
 * Keeps one process-wide registry of inspectable properties, item factories, enum values and C++
 * class mappings, keyed by type. The public lookups go through Open, directly or by way of
 * DeclaredBy, which takes the lock and registers the startup source on first use. Further tables
 * can be added at any later time, and a type that was not registered yields null, false or an
 * empty object rather than an error.
 */
#include "Toolkit/Core/InspectableTypes.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace Vantrel {

namespace {

struct Registry {
    std::mutex Lock;
    bool Started = false;
    InspectableTables (*Source)() = nullptr;
    // Lists are held by pointer so that a list handed out stays where it is while others are added.
    std::unordered_map<TypeHandle, std::unique_ptr<std::vector<const InspectableProperty*>>> Declared;
    std::unordered_map<TypeHandle, vt::Object (*)()> Factories;
    std::unordered_map<TypeHandle, std::unique_ptr<std::vector<vt::Object>>> EnumValues;
    std::unordered_map<std::type_index, TypeHandle> Classes;
};

// A function-local static is built on the first call, so the registry is ready even when it is
// used during another file's static initialisation.
Registry& State() {
    static Registry registry;
    return registry;
}

// The caller must hold the registry lock. Property rows are appended to what a type already has,
// while a later factory, enum list or class mapping replaces the earlier one.
void AddLocked(Registry& registry, const InspectableTables& tables) {
    for (const InspectableProperty* row : tables.Rows) {
        auto& list = registry.Declared[row->DeclaringType()];
        if (!list) list = std::make_unique<std::vector<const InspectableProperty*>>();
        list->push_back(row);
    }
    for (const ItemFactory& factory : tables.Factories)
        registry.Factories[factory.ItemType] = factory.Create;
    for (const EnumValueList& values : tables.EnumValues)
        registry.EnumValues[values.EnumType] = std::make_unique<std::vector<vt::Object>>(values.Values);
    for (TypeHandle type : tables.Types)
        if (type->CppType) registry.Classes[std::type_index(*type->CppType)] = type;
}

// Takes the lock and registers the installed catalogue on the first use.
std::unique_lock<std::mutex> Open() {
    Registry& registry = State();
    std::unique_lock guard(registry.Lock);
    if (!registry.Started) {
        registry.Started = true;
        if (registry.Source) AddLocked(registry, registry.Source());
    }
    return guard;
}

} // namespace

void InspectableTypes::InstallStartupSource(InspectableTables (*source)()) {
    Registry& registry = State();
    std::lock_guard guard(registry.Lock);
    // Installing the same source again must not append its rows a second time.
    if (registry.Source == source) return;
    registry.Source = source;
    // Before the first use the source is only remembered and Open registers it; after that Open
    // will not look again, so the tables are added here.
    if (registry.Started && source) AddLocked(registry, source());
}

void InspectableTypes::Add(std::span<const InspectableProperty* const> rows,
                           std::span<const ItemFactory> factories, std::span<const EnumValueList> enumValues,
                           std::span<const TypeHandle> types) {
    auto guard = Open();
    AddLocked(State(), InspectableTables{rows, factories, enumValues, types});
}

const std::vector<const InspectableProperty*>* InspectableTypes::DeclaredBy(TypeHandle type) {
    auto guard = Open();
    auto& declared = State().Declared;
    auto found = declared.find(type);
    return found == declared.end() ? nullptr : found->second.get();
}

// Searches the type itself before its bases, so a property redeclared in a derived type wins. The
// lock is not held here because DeclaredBy takes it on each step and std::mutex cannot be locked
// twice by one thread.
const InspectableProperty* InspectableTypes::Find(TypeHandle type, std::string_view name) {
    for (; type; type = type->Base) {
        const auto* rows = DeclaredBy(type);
        if (!rows) continue;
        for (const InspectableProperty* row : *rows)
            if (row->Name() == name) return row;
    }
    return nullptr;
}

vt::Object InspectableTypes::Create(TypeHandle type) {
    auto guard = Open();
    auto& factories = State().Factories;
    auto found = factories.find(type);
    return found == factories.end() ? vt::Object() : found->second();
}

bool InspectableTypes::IsModel(TypeHandle type) {
    auto guard = Open();
    return State().Factories.contains(type);
}

const std::vector<vt::Object>* InspectableTypes::ValuesOf(TypeHandle type) {
    auto guard = Open();
    auto& values = State().EnumValues;
    auto found = values.find(type);
    return found == values.end() ? nullptr : found->second.get();
}

TypeHandle InspectableTypes::TypeOf(const std::type_info& type) {
    auto guard = Open();
    auto& classes = State().Classes;
    auto found = classes.find(std::type_index(type));
    return found == classes.end() ? nullptr : found->second;
}

} // namespace Vantrel
