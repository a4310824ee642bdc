#pragma once

// Turns a form document into a live element tree: each node's element is created through a control
// registry, its attributes are set through PropertyValues, the toolkit's sizing defaults are applied,
// names are registered and children attached; bindings and theme-token colours are recorded.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Markup/ControlRegistry.h"
#include "Markup/Form.h"
#include "Markup/FormDocument.h"

namespace Vantrel {
class ThemeData;
}

namespace Vantrel::Markup {

using NameMap = std::unordered_map<std::string, ElementRef, vt::text::OrdinalIgnoreCaseHash,
                                   vt::text::OrdinalIgnoreCaseEqual>;
using BindingMap = std::unordered_map<const UiElement*, CaseFoldedMap<std::string>>;
using TokenMap = std::unordered_map<const UiElement*, CaseFoldedMap<std::string>>;

class FormInstance {
public:
    ElementRef Root;
    std::shared_ptr<Form> FormElement;
    NameMap Elements;
    BindingMap Bindings;
    TokenMap ThemeTokens;

    template <class T> std::shared_ptr<T> Find(std::string_view name) const {
        auto element = FindElement(name);
        if (auto typed = std::dynamic_pointer_cast<T>(element)) return typed;
        throw MarkupException("Element '" + std::string(name) + "' is a " + TypeNameOf(*element) +
                              ", not a " + SimpleName(typeid(T)) + ".");
    }
    ElementRef FindElement(std::string_view name) const;
    static std::optional<Gfx::Color> TokenColor(std::string_view text, const ThemeData& theme);

private:
    static std::string TypeNameOf(const UiElement& element);
    static std::string SimpleName(const std::type_info& type);
};

class FormLoader {
public:
    explicit FormLoader(ControlRegistry* registry = nullptr);

    FormInstance Load(const FormDocument& document) const;
    ElementRef LoadNode(const MarkupNode& node, NameMap& elements, UiElement* parent, BindingMap* bindings,
                        TokenMap* tokens) const;
    static bool StatesItsOwnBounds(const MarkupNode& node);
    static void SetAutoSize(const ElementRef& element);

private:
    ControlRegistry* m_registry;
};

class Identifiers final {
public:
    Identifiers() = delete;
    static std::string Pascal(std::string_view text);
};

} // namespace Vantrel::Markup

VT_TYPE_NAME(Vantrel::Markup::FormInstance)
