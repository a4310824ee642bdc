#include "Catalogue/Generated/ToolkitControlTable.h"

#include <algorithm>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Toolkit/Core/UiElement.h"

namespace Vantrel::Generated {

namespace {

// ASCII case folding is enough: element and attribute names are ASCII identifiers.
char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Ordinal comparison of case-folded names.
int CompareFolded(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The lists, put together in one pass in the table's order: controls, markup rows, inspector rows,
// item factories, value lists.
struct Lists {
    std::vector<ControlRow> Controls;
    std::vector<const MarkupRow*> Markup;
    std::vector<const InspectableProperty*> Inspector;
    std::vector<ItemFactory> Items;
    std::vector<EnumValueList> Enums;
    // Control rows by folded element name.
    std::vector<const ControlRow*> ControlsByName;
};

const Lists& Build() {
    static const Lists lists = [] {
        Lists built;
        auto controls = GeneratedControls();
        built.Controls.assign(controls.begin(), controls.end());
        for (const RowsSource* source : GeneratedSources())
            for (const MarkupRow& row : source->Markup)
                built.Markup.push_back(&row);
        // Each source is in order already; merging them is ordering by type name, then member name.
        std::stable_sort(built.Markup.begin(), built.Markup.end(),
                         [](const MarkupRow* a, const MarkupRow* b) {
                             if (a->ControlType->Name != b->ControlType->Name)
                                 return a->ControlType->Name < b->ControlType->Name;
                             return a->AttributeName < b->AttributeName;
                         });
        for (const RowsSource* source : GeneratedSources())
            for (const InspectableProperty& row : source->Inspector)
                built.Inspector.push_back(&row);
        // Within a type the declaration order stands, so only the type names order the merge.
        std::stable_sort(built.Inspector.begin(), built.Inspector.end(),
                         [](const InspectableProperty* a, const InspectableProperty* b) {
                             return a->DeclaringType()->Name < b->DeclaringType()->Name;
                         });
        auto items = GeneratedItemFactories();
        built.Items.assign(items.begin(), items.end());
        built.Enums = GeneratedEnumValues();
        for (const ControlRow& row : built.Controls)
            built.ControlsByName.push_back(&row);
        std::stable_sort(built.ControlsByName.begin(), built.ControlsByName.end(),
                         [](const ControlRow* a, const ControlRow* b) {
                             return CompareFolded(a->ElementName, b->ElementName) < 0;
                         });
        return built;
    }();
    return lists;
}

} // namespace

const std::vector<ControlRow>& ToolkitControlTable::Controls() {
    return Build().Controls;
}
const std::vector<const MarkupRow*>& ToolkitControlTable::MarkupRows() {
    return Build().Markup;
}
const std::vector<const InspectableProperty*>& ToolkitControlTable::InspectorRows() {
    return Build().Inspector;
}
const std::vector<ItemFactory>& ToolkitControlTable::ItemFactories() {
    return Build().Items;
}
const std::vector<EnumValueList>& ToolkitControlTable::EnumValues() {
    return Build().Enums;
}
std::span<const TypeHandle> ToolkitControlTable::Types() {
    return GeneratedTypes();
}

const ControlRow* ToolkitControlTable::FindControl(std::string_view elementName) {
    const auto& byName = Build().ControlsByName;
    auto found = std::lower_bound(byName.begin(), byName.end(), elementName,
                                  [](const ControlRow* row, std::string_view name) {
                                      return CompareFolded(row->ElementName, name) < 0;
                                  });
    if (found == byName.end() || CompareFolded((*found)->ElementName, elementName) != 0) return nullptr;
    return *found;
}

ElementRef ToolkitControlTable::CreateElement(std::string_view elementName) {
    const ControlRow* row = FindControl(elementName);
    return row ? row->Factory() : nullptr;
}

TypeHandle ToolkitControlTable::TypeOf(const UiElement& element) {
    static const std::unordered_map<std::type_index, TypeHandle> classes = [] {
        std::unordered_map<std::type_index, TypeHandle> map;
        for (TypeHandle type : GeneratedTypes())
            if (type->CppType) map.emplace(std::type_index(*type->CppType), type);
        return map;
    }();
    auto found = classes.find(std::type_index(typeid(element)));
    return found == classes.end() ? nullptr : found->second;
}

TypeHandle ToolkitControlTable::TypeOf(const vt::Object& value) {
    if (const auto* element = value.TryAs<ElementRef>()) return *element ? TypeOf(**element) : nullptr;
    for (const ItemFactory& factory : ItemFactories()) {
        // An item object is boxed under its own pointer type; its descriptor names that class.
        if (value.TypeFullName() == factory.ItemType->FullName) return factory.ItemType;
    }
    return nullptr;
}

InspectableTables ToolkitControlTable::InspectorTables() {
    const Lists& lists = Build();
    return InspectableTables{lists.Inspector, lists.Items, lists.Enums, GeneratedTypes()};
}

void ToolkitControlTable::InstallInspectables() {
    InspectableTypes::InstallStartupSource(&InspectorTables);
}

// ---- Markup attributes ---------------------------------------------------------------------------

namespace {

struct TypeAttributes {
    std::vector<const MarkupRow*> Ordinal; // by name, ordinal
    std::vector<const MarkupRow*> Folded;  // by name without regard to case, for the look-up
};

struct AttributeCache {
    std::mutex Lock;
    std::unordered_map<TypeHandle, std::unique_ptr<TypeAttributes>> ByType;
};

const TypeAttributes& AttributesOf(TypeHandle type);

std::vector<const MarkupRow*> Gather(TypeHandle type) {
    // Most derived first, so that a type's own row hides its base's row of the same name.
    std::vector<const MarkupRow*> merged;
    const auto& rows = ToolkitControlTable::MarkupRows();
    for (TypeHandle level = type; level; level = level->Base) {
        auto first = std::find_if(rows.begin(), rows.end(),
                                  [&](const MarkupRow* r) { return r->ControlType == level; });
        for (auto it = first; it != rows.end() && (*it)->ControlType == level; ++it) {
            const bool hidden = std::any_of(merged.begin(), merged.end(), [&](const MarkupRow* have) {
                return CompareFolded(have->AttributeName, (*it)->AttributeName) == 0;
            });
            if (!hidden) merged.push_back(*it);
        }
    }
    std::stable_sort(merged.begin(), merged.end(), [](const MarkupRow* a, const MarkupRow* b) {
        return a->AttributeName < b->AttributeName;
    });
    return merged;
}

} // namespace

namespace {

const TypeAttributes& AttributesOf(TypeHandle type) {
    static AttributeCache cache;
    std::lock_guard guard(cache.Lock);
    auto& entry = cache.ByType[type];
    if (!entry) {
        entry = std::make_unique<TypeAttributes>();
        entry->Ordinal = Gather(type);
        entry->Folded = entry->Ordinal;
        std::sort(entry->Folded.begin(), entry->Folded.end(), [](const MarkupRow* a, const MarkupRow* b) {
            return CompareFolded(a->AttributeName, b->AttributeName) < 0;
        });
    }
    return *entry;
}

} // namespace

std::span<const MarkupRow* const> MarkupAttributes::Of(TypeHandle type) {
    return AttributesOf(type).Ordinal;
}

const MarkupRow* MarkupAttributes::Find(TypeHandle type, std::string_view name) {
    const auto& folded = AttributesOf(type).Folded;
    auto found =
        std::lower_bound(folded.begin(), folded.end(), name, [](const MarkupRow* row, std::string_view n) {
            return CompareFolded(row->AttributeName, n) < 0;
        });
    if (found == folded.end() || CompareFolded((*found)->AttributeName, name) != 0) return nullptr;
    return *found;
}

} // namespace Vantrel::Generated
