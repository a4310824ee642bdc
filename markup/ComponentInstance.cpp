#include "Markup/ComponentInstance.h"

#include <algorithm>
#include <unordered_map>

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/EmbeddedResource.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/Label.h"
#include "Markup/PropertyValues.h"
#include "Toolkit/Core/Theme.h"
#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Markup {

namespace {

// The element types whose presence adds an input of their own: the host passes a trail, a command
// list or a status into them.
struct ImplicitEntry {
    std::string_view ElementType;
    std::string_view InputType;
    std::string_view Member;
};
constexpr ImplicitEntry ImplicitTable[] = {
    {"CommandBar", "CommandBar", "PrimaryItems"},
    {"StatusBadge", "Status", "Current"},
    {"Breadcrumb", "Breadcrumb", "Items"},
};

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string joined;
    for (const auto& item : items) {
        if (!joined.empty()) joined += separator;
        joined += item;
    }
    return joined;
}

// The components being inflated in this flow, per registration: the frame thread inflates them one
// inside another, so the stack belongs to the thread.
thread_local std::unordered_map<const void*, std::vector<std::string>> InflationStacks;

// Pushes a component on its registration's stack and pops it on every way out.
class InflationScope {
public:
    InflationScope(const void* guard, const std::string& name) : m_stack(InflationStacks[guard]) {
        const bool repeat = std::find(m_stack.begin(), m_stack.end(), name) != m_stack.end();
        if (repeat || static_cast<int>(m_stack.size()) > ControlRegistry::MaxComponentDepth) {
            std::vector<std::string> path = m_stack;
            path.push_back(name);
            throw MarkupException("Component reference cycle detected while inflating '" + name + "' (" +
                                  Join(path, " \u2192 ") + ").");
        }
        m_stack.push_back(name);
    }
    ~InflationScope() { m_stack.pop_back(); }
    InflationScope(const InflationScope&) = delete;
    InflationScope& operator=(const InflationScope&) = delete;

private:
    std::vector<std::string>& m_stack;
};

// Element names in document order: the loader's name map has none, the element tree has.
void NamedInOrder(const ElementRef& element, const std::unordered_map<const UiElement*, std::string>& names,
                  std::vector<std::pair<std::string, ElementRef>>& out) {
    if (!element) return;
    if (auto found = names.find(element.get()); found != names.end()) out.emplace_back(found->second, element);
    if (dynamic_cast<ComponentInstance*>(element.get())) return; // its own elements are its own
    for (const auto& child : element->Children())
        NamedInOrder(child, names, out);
}

std::string SimpleTypeName(TypeHandle type) { return type ? std::string(type->Name) : "null"; }

std::string SimpleValueTypeName(const vt::Object& value) {
    if (value.IsNull()) return "null";
    const auto full = value.TypeFullName();
    const auto generic = full.find('`');
    const auto head = full.substr(0, generic == std::string_view::npos ? full.size() : generic);
    const auto cut = head.find_last_of('.');
    return std::string(cut == std::string_view::npos ? head : head.substr(cut + 1));
}

} // namespace

// ---- names and library ----------------------------------------------------------------------------

std::string ComponentNames::For(std::optional<std::string_view> pathOrStem) {
    if (!pathOrStem) throw vt::ArgumentNullException("pathOrStem");
    std::string_view name = *pathOrStem;
    if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name = name.substr(slash + 1);
    if (const auto at = vt::text::IndexOfIgnoreCase(name, ".component"); at != std::string::npos && at > 0)
        name = name.substr(0, at);
    return Identifiers::Pascal(name);
}

const std::vector<std::string>& ComponentLibrary::Ids() {
    static const std::vector<std::string> ids = EmbeddedResource::Stems(ResourcePrefix, ResourceSuffix);
    return ids;
}

const ComponentLibrary::GroupMap& ComponentLibrary::Groups() {
    static const GroupMap groups = {{"record-header", "Bands"}, {"record-footer", "Bands"}, {"view-header", "Bands"},
                                    {"explorer-pane", "Panes"}, {"property-pane", "Panes"}};
    return groups;
}

std::optional<std::string> ComponentLibrary::GroupOf(std::string_view id) {
    const auto found = Groups().find(std::string(id));
    if (found == Groups().end()) return std::nullopt;
    return found->second;
}

const std::vector<std::string>& ComponentLibrary::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const auto& id : Ids())
            list.push_back(ComponentNames::For(id));
        return list;
    }();
    return names;
}

std::optional<std::string> ComponentLibrary::ComponentIdOf(std::string_view component) {
    const auto markupName = ComponentNames::For(component);
    const auto& ids = Ids();
    for (size_t i = 0; i < ids.size(); ++i)
        if (vt::text::EqualsIgnoreCase(ids[i], component) || vt::text::EqualsIgnoreCase(Names()[i], markupName))
            return ids[i];
    return std::nullopt;
}

std::optional<std::string> ComponentLibrary::Json(std::string_view component) {
    if (component.empty()) throw vt::ArgumentException("The component is missing.", "component");
    const auto id = ComponentIdOf(component);
    if (!id) return std::nullopt;
    return EmbeddedResource::Text(std::string(ResourcePrefix) + *id + std::string(ResourceSuffix));
}

FormDocument ComponentLibrary::Load(std::string_view component) {
    auto json = Json(component);
    if (!json)
        throw vt::InvalidOperationException("Keystack ships no system component '" + std::string(component) +
                                            "' \u2014 shipped: " + Join(Ids(), ", "));
    return FormJson::Deserialize(*json);
}

// ---- registration -----------------------------------------------------------------------------------

void ControlRegistry::RegisterPlatformComponents() {
    RegisterComponentDocuments(ComponentLibrary::Ids(), [](const std::string& id) { return ComponentLibrary::Load(id); });
}

void ControlRegistry::RegisterComponentDocuments(const std::vector<std::string>& ids,
                                                 std::function<FormDocument(const std::string&)> load) {
    auto guard = std::make_shared<int>(0); // identifies this registration's inflation stack
    auto shared = std::make_shared<std::function<FormDocument(const std::string&)>>(std::move(load));
    for (const auto& id : ids) {
        const auto name = ComponentNames::For(id);
        RegisterComponent(name, [this, guard, shared, id, name]() -> ElementRef {
            InflationScope scope(guard.get(), name);
            const FormDocument document = (*shared)(id);
            FormInstance instance = FormLoader(this).Load(document);
            return std::make_shared<ComponentInstance>(name, std::move(instance),
                                                       document.Inputs.value_or(std::vector<ComponentInput>{}),
                                                       document.Outputs.value_or(std::vector<ComponentOutput>{}),
                                                       document.Events.value_or(std::vector<ComponentEvent>{}));
        });
    }
}

// ---- contract rules ---------------------------------------------------------------------------------

ComponentInput ComponentContractRules::Implicit(std::string name, std::string_view elementType,
                                                std::pair<std::string_view, std::string_view> entry) {
    ComponentInput input;
    input.BindsTo = name + "." + std::string(entry.second);
    input.Name = std::move(name);
    input.Type = std::string(entry.first);
    input.Implicit = true;
    input.Description = "implicit \u2014 a " + std::string(elementType) + " is a placeholder: the host passes a " +
                        std::string(entry.first) + " into it";
    return input;
}

std::vector<ComponentInput> ComponentContractRules::ImplicitInputs(const FormInstance* named,
                                                                   const std::vector<ComponentInput>* declared) {
    if (!named) throw vt::ArgumentNullException("named");
    std::vector<std::string> taken;
    auto isTaken = [&](std::string_view name) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const std::string& t) { return vt::text::EqualsIgnoreCase(t, name); });
    };
    if (declared)
        for (const auto& input : *declared)
            taken.push_back(input.Name);
    std::unordered_map<const UiElement*, std::string> names;
    for (const auto& [name, element] : named->Elements)
        names.emplace(element.get(), name);
    std::vector<std::pair<std::string, ElementRef>> ordered;
    NamedInOrder(named->Root, names, ordered);
    std::vector<ComponentInput> result;
    for (const auto& [name, element] : ordered) {
        const auto type = MarkupProperties::TypeOf(*element);
        if (!type) continue;
        for (const auto& entry : ImplicitTable) {
            if (type->Name != entry.ElementType || isTaken(name)) continue;
            taken.push_back(name);
            result.push_back(Implicit(name, entry.ElementType, {entry.InputType, entry.Member}));
        }
    }
    return result;
}

// ---- the instance -----------------------------------------------------------------------------------

ComponentInstance::ComponentInstance(std::string componentName, FormInstance component,
                                     std::vector<ComponentInput> inputs, std::vector<ComponentOutput> outputs,
                                     std::vector<ComponentEvent> events)
    : m_componentName(std::move(componentName)), m_component(std::move(component)), m_inputs(std::move(inputs)),
      m_outputs(std::move(outputs)), m_events(std::move(events)) {
    if (m_component.Root) Children().Add(m_component.Root);
    auto implicitInputs = ComponentContractRules::ImplicitInputs(&m_component, &m_inputs);
    m_inputs.insert(m_inputs.end(), implicitInputs.begin(), implicitInputs.end());
    for (const auto& input : m_inputs) {
        if (input.Default.ValueKind() == vt::json::JsonValueKind::Undefined) continue;
        const auto binding = ResolveInput(input);
        if (!binding) continue;
        binding->Apply(input.Default);
        AbsentWhenEmpty(*binding);
    }
}

std::vector<std::string> ComponentInstance::EventNames() const {
    std::vector<std::string> names;
    for (const auto& event : m_events)
        names.push_back(event.Name);
    return names;
}

const ComponentInput* ComponentInstance::FindInput(std::string_view name) const {
    for (const auto& input : m_inputs)
        if (vt::text::EqualsIgnoreCase(input.Name, name)) return &input;
    return nullptr;
}

std::optional<ComponentInstance::Binding> ComponentInstance::ResolveInput(const ComponentInput& input) const {
    if (!m_component.Root) return std::nullopt;
    const auto dot = input.BindsTo.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= input.BindsTo.size()) return std::nullopt;
    const auto found = m_component.Elements.find(std::string_view(input.BindsTo).substr(0, dot));
    if (found == m_component.Elements.end()) return std::nullopt;
    const auto type = MarkupProperties::TypeOf(*found->second);
    if (!type) return std::nullopt;
    const auto member = std::string_view(input.BindsTo).substr(dot + 1);
    if (const auto* property = MarkupProperties::Describe(type, member)) return Binding{found->second, property, nullptr};
    for (TypeHandle walk = type; walk; walk = walk->Base)
        if (const auto* row = InspectableTypes::Find(walk, member)) return Binding{found->second, nullptr, row};
    return std::nullopt;
}

vt::Object ComponentInstance::Binding::Get() const {
    if (Property) return Property->Getter ? Property->Getter(Element) : vt::Object();
    return Member->GetValue(vt::Object(Element));
}

void ComponentInstance::Binding::Set(const vt::Object& value) const {
    if (Property) Property->SetValue(Element, value);
    else Member->SetValue(vt::Object(Element), value);
}

void ComponentInstance::Binding::Apply(const vt::json::Value& value) const {
    if (Property) PropertyValues::ApplyTo(Element, *Property, value);
    else PropertyValues::ApplyTo(vt::Object(Element), *Member, value);
}

void ComponentInstance::AbsentWhenEmpty(const Binding& binding) {
    auto* button = dynamic_cast<Button*>(binding.Element.get());
    if (!button || button->Glyph() != IconGlyph::None || binding.Name() != "Text") return;
    button->SetIsVisible(!button->Text().empty());
}

void ComponentInstance::SetInput(std::string_view name, const vt::json::Value& value) {
    const auto* input = FindInput(name);
    if (!input) throw MarkupException(m_componentName + " has no input '" + std::string(name) + "'.");
    const auto binding = ResolveInput(*input);
    if (!binding)
        throw MarkupException(m_componentName + "." + input->Name + " binds to '" + input->BindsTo +
                              "', which does not resolve.");
    binding->Apply(value);
    AbsentWhenEmpty(*binding);
    ++m_writes;
}

std::optional<ComponentInstance::Binding> ComponentInstance::ResolveForWrite(std::string_view name,
                                                                            std::string& error) const {
    const auto* input = FindInput(name);
    auto binding = input ? ResolveInput(*input) : std::nullopt;
    if (!binding) error = "input '" + std::string(name) + "' does not resolve";
    return binding;
}

bool ComponentInstance::TrySetInputFromText(std::string_view name, std::string_view text, std::string& error) {
    const auto binding = ResolveForWrite(name, error);
    if (!binding) return false;
    try {
        TypeHandle type = binding->Type();
        if (type && type->IsOptional && type->ItemType) type = type->ItemType;
        const std::string_view full = type ? type->FullName : std::string_view();
        const bool textual = full == "System.String" || full == "System.Boolean" || full == "System.Int32" ||
                             full == "System.Single" || full == "System.Double" || full == "SkiaSharp.SKColor" ||
                             (type && type->IsEnum());
        if (!textual)
            throw vt::InvalidOperationException("inputs of type " + SimpleTypeName(type) + " need JSON, not text");
        binding->Set(PropertyValues::FromJson(type, vt::json::Value::String(std::string(text))));
        AbsentWhenEmpty(*binding);
        ++m_writes;
        error.clear();
        return true;
    } catch (...) {
        error = vt::MessageOf(std::current_exception());
        return false;
    }
}

bool ComponentInstance::TrySetInputValue(std::string_view name, const vt::Object& value, std::string& error) {
    const auto binding = ResolveForWrite(name, error);
    if (!binding) return false;
    try {
        TypeHandle type = binding->Type();
        TypeHandle held = type && type->IsOptional && type->ItemType ? type->ItemType : type;
        if (binding->HasSetter() && (value.IsNull() || (held && value.TypeFullName() == held->FullName))) {
            binding->Set(value);
            ++m_writes;
            error.clear();
            return true;
        }
        const vt::Object current = binding->Get();
        if (const auto* list = current.AsLiveList()) {
            const auto* items = value.AsLiveList();
            if (!items) {
                error = "input '" + std::string(name) + "' is a list; " + SimpleValueTypeName(value) + " is not";
                return false;
            }
            std::vector<vt::Object> copied;
            for (size_t i = 0; i < items->Count(); ++i)
                copied.push_back(items->ItemAt(i));
            list->Clear();
            for (const auto& item : copied)
                list->Add(item);
            ++m_writes;
            error.clear();
            return true;
        }
        error = "input '" + std::string(name) + "' takes " + SimpleTypeName(type) + ", not " +
                SimpleValueTypeName(value);
        return false;
    } catch (...) {
        error = vt::MessageOf(std::current_exception());
        return false;
    }
}

bool ComponentInstance::TrySetProperty(std::string_view name, const vt::json::Value& value) {
    if (!FindInput(name)) return false;
    SetInput(name, value);
    return true;
}

void ComponentInstance::ReTheme() {
    if (!m_component.Root) return;
    const ThemeData* theme = &Theme();
    if (theme == m_lastTheme) return;
    m_lastTheme = theme;
    for (const auto& [name, element] : m_component.Elements) {
        const auto tokens = m_component.ThemeTokens().find(element.get());
        if (tokens == m_component.ThemeTokens().end()) continue;
        const auto type = MarkupProperties::TypeOf(*element);
        if (!type) continue;
        // A label whose code gave it a token of its own (a refusal's failure colour) already follows
        // the theme at each draw: the pattern's token would take that colour back.
        const auto* label = dynamic_cast<const Label*>(element.get());
        const bool ownTone = label && label->ColorToken();
        for (const auto& [propertyName, token] : tokens->second) {
            if (ownTone && vt::text::EqualsIgnoreCase(propertyName, "Color")) continue;
            const auto colour = FormInstance::TokenColor(token, *theme);
            const auto* property = colour ? MarkupProperties::Describe(type, propertyName) : nullptr;
            if (property && property->Setter) property->Setter(element, vt::Object(*colour));
        }
    }
}

void ComponentInstance::Layout() {
    ReTheme();
    const auto& content = Content();
    if (content) {
        content->Place(content->AlignInSlot(Bounds()));
        content->SetIsArranged(true);
    }
    UiElement::Layout();
    if (m_autoSize && content) {
        const auto& own = Bounds();
        SelfSize(Gfx::Rect::FromXYWH(own.Left, own.Top, own.Width(), content->Bounds().Height()));
    }
}

} // namespace Vantrel::Markup
