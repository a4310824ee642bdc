#pragma once

// System components: small form documents carried in the executable that declare a contract (inputs
// bound to properties of their inner elements, outputs, events). ComponentLibrary lists and loads them;
// a ComponentInstance is one inflated component placed in the tree as a single element, whose inputs
// are written from markup attributes, from text or from values.

#include <unordered_map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Markup/ControlRegistry.h"
#include "Markup/FormDocument.h"
#include "Markup/FormLoader.h"
#include "Toolkit/Core/InspectableProperty.h"
#include "Toolkit/Core/UiElement.h"
#include "vt/live_list.h"
#include "vt/object.h"
#include "vt/text.h"

namespace Vantrel::Markup {

class ComponentNames final {
public:
    ComponentNames() = delete;
    // The markup name of a component from its id, file name or path: "record-header",
    // "forms/record-header.component.json" → "RecordHeader".
    static std::string For(std::optional<std::string_view> pathOrStem);
};

class ComponentLibrary final {
public:
    ComponentLibrary() = delete;
    static constexpr std::string_view ResourcePrefix = "Vantrel.Markup.Components.";
    static constexpr std::string_view ResourceSuffix = ".component.json";

    // The embedded component ids, ordinal order.
    static const std::vector<std::string>& Ids();
    // Id → palette group ("Bands", "Panes"), ids compared without regard to case.
    using GroupMap = std::unordered_map<std::string, std::string, vt::text::OrdinalIgnoreCaseHash,
                                        vt::text::OrdinalIgnoreCaseEqual>;
    static const GroupMap& Groups();
    // The palette group of an id; none for an id without one.
    static std::optional<std::string> GroupOf(std::string_view id);
    // The markup names of Ids, in their order.
    static const std::vector<std::string>& Names();
    static std::optional<std::string> ComponentIdOf(std::string_view component);
    // Empty component: ArgumentException "component".
    static std::optional<std::string> Json(std::string_view component);
    // InvalidOperationException "Keystack ships no system component ..." for an unknown one.
    static FormDocument Load(std::string_view component);
};

class ComponentInstance : public UiElement, public IDynamicMarkupProperties {
public:
    ComponentInstance(std::string componentName, FormInstance component, std::vector<ComponentInput> inputs,
                      std::vector<ComponentOutput> outputs, std::vector<ComponentEvent> events);

    const std::string& ComponentName() const { return m_componentName; }
    const FormInstance& Component() const { return m_component; }
    const ElementRef& Content() const { return m_component.Root; }
    const std::vector<ComponentInput>& Inputs() const { return m_inputs; }
    const std::vector<ComponentOutput>& Outputs() const { return m_outputs; }
    const std::vector<ComponentEvent>& Events() const { return m_events; }
    std::vector<std::string> EventNames() const;
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value) { m_autoSize = value; }
    int32_t Writes() const { return m_writes; }

    // The first input of that name in any letter case; null for none.
    const ComponentInput* FindInput(std::string_view name) const;

    // MarkupException for an unknown input or a binding that does not resolve; conversion failures
    // pass through.
    void SetInput(std::string_view name, const vt::json::Value& value);
    bool TrySetInputFromText(std::string_view name, std::string_view text, std::string& error);
    // A list property takes a boxed vt::LiveList of items (see Sequence).
    bool TrySetInputValue(std::string_view name, const vt::Object& value, std::string& error);
    bool TrySetProperty(std::string_view name, const vt::json::Value& value) override;

    void ReTheme();
    void Layout() override;
    void OnDraw(Gfx::Canvas&) override {}

    // A sequence value for TrySetInputValue.
    template <class T> static vt::Object Sequence(std::vector<T> items) {
        auto holder = std::make_shared<std::vector<T>>(std::move(items));
        return vt::Object(vt::LiveList<T>(holder, *holder));
    }

private:
    // A bound property: a markup attribute row, or for members markup does not list (a status
    // badge's current state) the inspector's row of the element's type.
    struct Binding {
        ElementRef Element;
        const MarkupProperty* Property = nullptr;
        const InspectableProperty* Member = nullptr;
        std::string_view Name() const { return Property ? std::string_view(Property->Name) : Member->Name(); }
        TypeHandle Type() const { return Property ? Property->PropertyType : Member->PropertyType(); }
        bool HasSetter() const { return Property ? Property->Setter != nullptr : Member->Setter() != nullptr; }
        vt::Object Get() const;
        void Set(const vt::Object& value) const;
        void Apply(const vt::json::Value& value) const;
    };
    std::optional<Binding> ResolveInput(const ComponentInput& input) const;
    // The binding of a named input, or none with "input '<name>' does not resolve" in error.
    std::optional<Binding> ResolveForWrite(std::string_view name, std::string& error) const;
    static void AbsentWhenEmpty(const Binding& binding);

    std::string m_componentName;
    FormInstance m_component;
    std::vector<ComponentInput> m_inputs;
    std::vector<ComponentOutput> m_outputs;
    std::vector<ComponentEvent> m_events;
    bool m_autoSize = false;
    int32_t m_writes = 0;
    const ThemeData* m_lastTheme = nullptr;
};

} // namespace Vantrel::Markup
