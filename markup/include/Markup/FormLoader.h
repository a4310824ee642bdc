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
class LineGrid;
class ThemeData;
} // namespace Vantrel

namespace Vantrel::Markup {

using NameMap = std::unordered_map<std::string, ElementRef, vt::text::OrdinalIgnoreCaseHash,
                                   vt::text::OrdinalIgnoreCaseEqual>;
using BindingMap = std::unordered_map<const UiElement*, CaseFoldedMap<std::string>>;
using TokenMap = std::unordered_map<const UiElement*, CaseFoldedMap<std::string>>;

// A form's bindings and theme-token texts, each keyed by element. Held by pointer because a line
// grid builds its cells after the load, whenever it builds its rows, and records them here too:
// the records must outlive the instance that was returned by value.
struct FormRecords {
    BindingMap Bindings;
    TokenMap ThemeTokens;
};

class FormInstance {
public:
    ElementRef Root;
    std::shared_ptr<Form> FormElement;
    NameMap Elements;
    std::shared_ptr<FormRecords> Records = std::make_shared<FormRecords>();

    BindingMap& Bindings() const { return Records->Bindings; }
    TokenMap& ThemeTokens() const { return Records->ThemeTokens; }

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
    // Builds with the host's registry; none is an ArgumentNullException naming "registry".
    explicit FormLoader(ControlRegistry* registry);

    FormInstance Load(const FormDocument& document) const;
    // Builds one node and its subtree; names go to `elements`, bindings and token texts to `records`
    // when it is given.
    ElementRef LoadNode(const MarkupNode& node, NameMap& elements, UiElement* parent,
                        const std::shared_ptr<FormRecords>& records) const;
    // The children of a line-grid node become the grid's columns: each child is the cell template of
    // one column, its "header" the caption and its "width" a pixel width (one star without one).
    // Each cell has a name map of its own, so the cells of different rows may repeat names.
    void LoadColumns(LineGrid& grid, const MarkupNode& node,
                     const std::shared_ptr<FormRecords>& records) const;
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
