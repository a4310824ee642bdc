#include "Vantrel/Markup/ControlRegistry.h"

#include "Vantrel/Generated/CatalogueTypes.h"
#include "Vantrel/InspectableTypes.h"
#include "Vantrel/Markup/AnimationView.h"
#include "Vantrel/Markup/Form.h"
#include "Vantrel/UiElement.h"

#include <algorithm>
#include <atomic>

namespace Vantrel::Markup {

namespace Types = Generated::Types;

// ---- The markup runtime's own elements ------------------------------------------------------------

namespace {

constinit const TypeDescriptor FormType{
    "Form", "Vantrel.Markup.Form", &Types::Panel, TypeKind::Element, nullptr, false, &typeid(Form)};
constinit const TypeDescriptor AnimationViewType{
    "AnimationView", "Vantrel.Markup.AnimationView", &Types::UiElement, TypeKind::Element, nullptr,
    false,           &typeid(AnimationView)};
constinit const TypeDescriptor WipeStyleType{
    "WipeStyle", "Vantrel.Reveal.WipeStyle", nullptr, TypeKind::Enum, nullptr, false, nullptr};
constinit const TypeDescriptor WipeDirectionType{
    "WipeDirection", "Vantrel.Reveal.WipeDirection", nullptr, TypeKind::Enum, nullptr, false, nullptr};

int32_t EnumNumber(const vt::Object& value) {
    if (auto number = value.EnumValue()) return *number;
    return value.As<int32_t>();
}

std::shared_ptr<Form> AsForm(const ElementRef& element) {
    return Catalogue::ElementAs<Form>(element, &FormType);
}
std::shared_ptr<Form> TargetForm(const vt::Object& target) {
    return Catalogue::TargetAs<Form>(target, &FormType);
}

vt::Object GetRevealOnLoad(const ElementRef& e) {
    return vt::Object(Catalogue::Present(AsForm(e)).RevealOnLoad());
}
void SetRevealOnLoad(const ElementRef& e, const vt::Object& v) {
    Catalogue::Present(AsForm(e)).SetRevealOnLoad(Catalogue::In<bool>(v));
}
vt::Object GetWipeStyle(const ElementRef& e) {
    return vt::Object(static_cast<int32_t>(Catalogue::Present(AsForm(e)).ContentWipeStyle()));
}
void SetWipeStyle(const ElementRef& e, const vt::Object& v) {
    Catalogue::Present(AsForm(e)).SetContentWipeStyle(static_cast<Reveal::WipeStyle>(EnumNumber(v)));
}
vt::Object GetWipeDirection(const ElementRef& e) {
    return vt::Object(static_cast<int32_t>(Catalogue::Present(AsForm(e)).ContentWipeDirection()));
}
void SetWipeDirection(const ElementRef& e, const vt::Object& v) {
    Catalogue::Present(AsForm(e)).SetContentWipeDirection(static_cast<Reveal::WipeDirection>(EnumNumber(v)));
}

std::shared_ptr<AnimationView> AsView(const ElementRef& element) {
    return Catalogue::ElementAs<AnimationView>(element, &AnimationViewType);
}

vt::Object GetAutoPlay(const ElementRef& e) {
    return vt::Object(Catalogue::Present(AsView(e)).AutoPlay());
}
void SetAutoPlay(const ElementRef& e, const vt::Object& v) {
    Catalogue::Present(AsView(e)).SetAutoPlay(Catalogue::In<bool>(v));
}
vt::Object GetLoop(const ElementRef& e) {
    return vt::Object(Catalogue::Present(AsView(e)).Loop());
}
void SetLoop(const ElementRef& e, const vt::Object& v) {
    Catalogue::Present(AsView(e)).SetLoop(Catalogue::In<bool>(v));
}
vt::Object GetSource(const ElementRef& e) {
    return vt::Object(Catalogue::Present(AsView(e)).Source());
}
void SetSource(const ElementRef& e, const vt::Object& v) {
    Catalogue::Present(AsView(e)).SetSource(Catalogue::In<std::string>(v));
}
vt::Object GetSpeed(const ElementRef& e) {
    return vt::Object(Catalogue::Present(AsView(e)).Speed());
}
void SetSpeed(const ElementRef& e, const vt::Object& v) {
    Catalogue::Present(AsView(e)).SetSpeed(Catalogue::In<float>(v));
}

vt::Object InspectContent(const vt::Object& t) {
    const auto& content = Catalogue::Present(TargetForm(t)).Content();
    return content ? vt::Object(content) : vt::Object();
}
void InspectSetContent(const vt::Object& t, const vt::Object& v) {
    Catalogue::Present(TargetForm(t)).SetContent(Catalogue::In<ElementRef>(v));
}
vt::Object InspectRevealOnLoad(const vt::Object& t) {
    return GetRevealOnLoad(Catalogue::In<ElementRef>(t));
}
void InspectSetRevealOnLoad(const vt::Object& t, const vt::Object& v) {
    SetRevealOnLoad(Catalogue::In<ElementRef>(t), v);
}
vt::Object InspectWipeStyle(const vt::Object& t) {
    return GetWipeStyle(Catalogue::In<ElementRef>(t));
}
void InspectSetWipeStyle(const vt::Object& t, const vt::Object& v) {
    SetWipeStyle(Catalogue::In<ElementRef>(t), v);
}
vt::Object InspectWipeDirection(const vt::Object& t) {
    return GetWipeDirection(Catalogue::In<ElementRef>(t));
}
void InspectSetWipeDirection(const vt::Object& t, const vt::Object& v) {
    SetWipeDirection(Catalogue::In<ElementRef>(t), v);
}
vt::Object InspectSeed(const vt::Object& t) {
    return vt::Object(Catalogue::Present(TargetForm(t)).ContentWipeSeed());
}
vt::Object InspectSettling(const vt::Object& t) {
    return vt::Object(Catalogue::Present(TargetForm(t)).IsSettling());
}

using namespace std::string_view_literals;

constinit const Generated::MarkupRow FormRows[] = {
    {&FormType, "ContentWipeDirection", &WipeDirectionType, true, std::nullopt, &GetWipeDirection,
     &SetWipeDirection},
    {&FormType, "ContentWipeStyle", &WipeStyleType, true, std::nullopt, &GetWipeStyle, &SetWipeStyle},
    {&FormType, "RevealOnLoad", &Types::V_bool, true,
     "Play the reveal animation once this form's layout has settled. Off by default."sv, &GetRevealOnLoad,
     &SetRevealOnLoad},
};

constinit const Generated::MarkupRow AnimationViewRows[] = {
    {&AnimationViewType, "AutoPlay", &Types::V_bool, true,
     "Starts playing as soon as the document is available."sv, &GetAutoPlay, &SetAutoPlay},
    {&AnimationViewType, "Loop", &Types::V_bool, true,
     "Wraps back to the start at the end; false stops and raises Completed."sv, &GetLoop, &SetLoop},
    {&AnimationViewType, "Source", &Types::V_string, true,
     "Path of the .animation.json to play: absolute, or relative \u2014 resolved by the host (the designer resolves against the open solution), else against the application directory. Loaded on the next frame."sv,
     &GetSource, &SetSource},
    {&AnimationViewType, "Speed", &Types::V_float, true, "Playback rate multiplier (1 = authored speed)."sv,
     &GetSpeed, &SetSpeed},
};

const InspectableProperty FormInspectorRows[] = {
    {&FormType, "Content", &Types::UiElement,
     "The authored content; stretched to the form's bounds. Setting it mounts the new content and unmounts the old."sv,
     &InspectContent, &InspectSetContent},
    {&FormType, "RevealOnLoad", &Types::V_bool,
     "Play the reveal animation once this form's layout has settled. Off by default."sv, &InspectRevealOnLoad,
     &InspectSetRevealOnLoad},
    {&FormType, "ContentWipeStyle", &WipeStyleType, std::nullopt, &InspectWipeStyle, &InspectSetWipeStyle},
    {&FormType, "ContentWipeDirection", &WipeDirectionType, std::nullopt, &InspectWipeDirection,
     &InspectSetWipeDirection},
    {&FormType, "ContentWipeSeed", &Types::V_int, std::nullopt, &InspectSeed, nullptr},
    {&FormType, "IsSettling", &Types::V_bool, std::nullopt, &InspectSettling, nullptr},
};

const std::vector<std::string_view> WipeStyleNames{"Fade",     "Hard",    "Gradient",
                                                   "Pixelate", "Columns", "Scatter"};
const std::vector<std::string_view> WipeDirectionNames{"LeftToRight", "RightToLeft",    "TopToBottom",
                                                       "BottomToTop", "InToOut",        "OutToIn",
                                                       "RandomInOut", "RandomStraight", "Random"};

ElementRef NewForm() {
    return std::make_shared<Form>();
}

ElementRef NewAnimationView() {
    return std::make_shared<AnimationView>();
}

} // namespace

const std::vector<Generated::ControlRow>& MarkupControlTable::Controls() {
    static const std::vector<Generated::ControlRow> rows{
        {"AnimationView", &AnimationViewType, &NewAnimationView}, {"Form", &FormType, &NewForm}};
    return rows;
}

const std::vector<const Generated::MarkupRow*>& MarkupControlTable::MarkupRows() {
    static const std::vector<const Generated::MarkupRow*> rows = [] {
        std::vector<const Generated::MarkupRow*> list;
        for (const auto& row : AnimationViewRows)
            list.push_back(&row);
        for (const auto& row : FormRows)
            list.push_back(&row);
        return list;
    }();
    return rows;
}

std::span<const InspectableProperty* const> MarkupControlTable::InspectorRows() {
    static const std::vector<const InspectableProperty*> rows = [] {
        std::vector<const InspectableProperty*> list;
        for (const auto& row : FormInspectorRows)
            list.push_back(&row);
        return list;
    }();
    return rows;
}

const std::vector<std::string_view>* MarkupControlTable::EnumNames(TypeHandle type) {
    if (type == &WipeStyleType) return &WipeStyleNames;
    if (type == &WipeDirectionType) return &WipeDirectionNames;
    return nullptr;
}

TypeHandle MarkupControlTable::TypeOf(const UiElement& element) {
    if (typeid(element) == typeid(Form)) return &FormType;
    if (typeid(element) == typeid(AnimationView)) return &AnimationViewType;
    return nullptr;
}

// ---- Attribute rows ---------------------------------------------------------------------------------

vt::Object MarkupProperty::GetValue(const ElementRef& element) const {
    if (!element) throw vt::ArgumentNullException("element");
    return Getter(element);
}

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

MarkupProperty MarkupProperty::FromRow(const Generated::MarkupRow& row) {
    MarkupProperty property;
    property.Getter = row.Getter;
    property.Setter = row.IsScalar ? row.Setter : nullptr;
    property.Name = std::string(row.AttributeName);
    property.MarkupName = property.Name;
    if (!property.MarkupName.empty())
        property.MarkupName[0] =
            static_cast<char>(std::tolower(static_cast<unsigned char>(property.MarkupName[0])));
    property.PropertyType = row.ValueType;
    property.ControlType = row.ControlType;
    if (row.Description) property.Description = std::string(*row.Description);
    return property;
}

MarkupPropertyTable& MarkupPropertyTable::Shared() {
    static MarkupPropertyTable table;
    return table;
}

MarkupPropertyTable::MarkupPropertyTable() {
    for (const auto* row : Generated::ToolkitControlTable::MarkupRows())
        m_groups[row->ControlType].push_back(MarkupProperty::FromRow(*row));
    for (const auto* row : MarkupControlTable::MarkupRows())
        m_groups[row->ControlType].push_back(MarkupProperty::FromRow(*row));
}

const MarkupPropertyTable::TypeEntry& MarkupPropertyTable::EntryFor(TypeHandle type) {
    std::lock_guard guard(m_lock);
    if (auto found = m_cache.find(type); found != m_cache.end()) return *found->second;
    auto entry = std::make_unique<TypeEntry>();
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
    entry->ByFoldedName.clear();
    for (size_t i = 0; i < entry->Sorted.size(); ++i)
        entry->ByFoldedName.emplace(vt::text::ToLowerInvariant(entry->Sorted[i].Name), i);
    // Entries are never removed, so the reference outlives the lock.
    return *m_cache.emplace(type, std::move(entry)).first->second;
}

const std::vector<MarkupProperty>& MarkupPropertyTable::All(TypeHandle type) {
    return EntryFor(type).Sorted;
}

const MarkupProperty* MarkupPropertyTable::Find(TypeHandle type, std::string_view name) {
    const auto& entry = EntryFor(type);
    const auto found = entry.ByFoldedName.find(vt::text::ToLowerInvariant(name));
    return found == entry.ByFoldedName.end() ? nullptr : &entry.Sorted[found->second];
}

bool MarkupPropertyTable::Knows(TypeHandle type) {
    std::lock_guard guard(m_lock);
    return m_groups.contains(type);
}

const MarkupProperty* MarkupProperties::Describe(TypeHandle type, std::string_view name) {
    if (!type) throw vt::ArgumentNullException("type");
    if (name.empty()) throw vt::ArgumentException("An attribute name is needed.", "name");
    return MarkupPropertyTable::Shared().Find(type, name);
}

TypeHandle MarkupProperties::TypeOf(const UiElement& element) {
    if (auto own = MarkupControlTable::TypeOf(element)) return own;
    return Generated::ToolkitControlTable::TypeOf(element);
}

// ---- The registry -----------------------------------------------------------------------------------

namespace {
std::once_flag InspectorOnce;
std::atomic<int> InspectorCount{0};
} // namespace

ControlRegistry& ControlRegistry::Default() {
    static ControlRegistry registry = CreateDefault();
    return registry;
}

ControlRegistry ControlRegistry::CreateDefault() {
    ControlRegistry registry;
    registry.RegisterTable(Generated::ToolkitControlTable::Controls());
    registry.RegisterTable(MarkupControlTable::Controls());
    RegisterInspectorTable();
    return registry;
}

void ControlRegistry::RegisterTable(std::span<const Generated::ControlRow> rows) {
    for (const auto& row : rows) {
        if (!row.ElementType || !row.ElementType->IsElement())
            throw vt::ArgumentException(std::string(row.ElementType ? row.ElementType->FullName : "") +
                                            " is not a UiElement.",
                                        "rows");
        m_names[std::string(row.ElementName)] = row.ElementType;
        m_typeNames[row.ElementType] = std::string(row.ElementName);
        m_factories[row.ElementType] = row.Factory;
    }
}

void ControlRegistry::RegisterComponent(std::string name, Factory factory) {
    m_components[std::move(name)] = std::move(factory);
}

void ControlRegistry::RegisterInspectorTable() {
    // Every caller waits for the one registration, so none returns before the rows are there.
    std::call_once(InspectorOnce, [] {
        // Item lists are filled through the inspector rows of their item types.
        Generated::ToolkitControlTable::InstallInspectables();
        static const std::vector<EnumValueList> enums{
            {&WipeStyleType,
             {vt::Object(0), vt::Object(1), vt::Object(2), vt::Object(3), vt::Object(4), vt::Object(5)}},
            {&WipeDirectionType,
             {vt::Object(0), vt::Object(1), vt::Object(2), vt::Object(3), vt::Object(4), vt::Object(5),
              vt::Object(6), vt::Object(7), vt::Object(8)}}};
        static const TypeHandle types[] = {&FormType, &WipeStyleType, &WipeDirectionType};
        InspectableTypes::Add(MarkupControlTable::InspectorRows(), {}, enums, types);
        InspectorCount.fetch_add(1);
    });
}

int ControlRegistry::InspectorRegistrations() {
    return InspectorCount.load();
}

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

std::optional<std::string> ControlRegistry::NameOf(TypeHandle type) const {
    if (auto found = m_typeNames.find(type); found != m_typeNames.end()) return found->second;
    return std::nullopt;
}

} // namespace Vantrel::Markup
