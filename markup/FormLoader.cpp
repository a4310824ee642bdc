/*
 * Builds live elements from a FormDocument. Load calls LoadNode on the root, which creates the
 * element by its type name, applies its properties, settles its automatic size, enters its name
 * and then does the same for its children. A LineGrid is the exception: its child nodes describe
 * columns, and their cells are built later, through templates that call LoadNode again. Bindings
 * and theme token texts are gathered in a FormRecords object that the form and those late cells
 * share.
 */
#include "Markup/FormLoader.h"

#include "Markup/AnimationView.h"
#include "Markup/PropertyValues.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/NumericUpDown.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Core/IMarkupChildren.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Views/LineGrid.h"
#include "vt/exception.h"
#include "vt/type_name.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Vantrel::Markup {

namespace {

// The casts also accept classes derived from the listed ones. StackPanel is not listed and has its
// own rule in LoadNode.
bool TakesAutoSize(const UiElement& e) {
    return dynamic_cast<const Label*>(&e) || dynamic_cast<const Button*>(&e) ||
           dynamic_cast<const TextBox*>(&e) || dynamic_cast<const TextArea*>(&e) ||
           dynamic_cast<const NumericUpDown*>(&e) || dynamic_cast<const DatePicker*>(&e) ||
           dynamic_cast<const ComboBox*>(&e) || dynamic_cast<const CheckBox*>(&e) ||
           dynamic_cast<const ToggleSwitch*>(&e);
}

// Sets AutoSize through the property table, and does nothing for an element whose type is unknown
// there or has no such settable property. It does not ask TakesAutoSize, which is why LoadNode can
// use it for panels.
void SetAutoSizeRow(const ElementRef& element) {
    const auto type = MarkupProperties::TypeOf(*element);
    if (!type) return;
    if (const auto* row = MarkupProperties::Describe(type, "AutoSize"); row && row->Setter)
        row->Setter(element, vt::Object(true));
}

// A column's pixel width from markup, kept inside what a 32-bit width can say.
GridLength ColumnWidth(const vt::json::Value* width) {
    // A width that is absent or not a number gives the column one share of the free space.
    if (!width || width->ValueKind() != vt::json::JsonValueKind::Number) return GridLength::Star(1);
    // Clamped before the cast, as converting a double outside the int range is undefined. So -5
    // gives 0, and 120.9 gives 120 because the cast drops the fraction.
    const double pixels = std::clamp(width->GetDouble(), 0.0, double(std::numeric_limits<int32_t>::max()));
    return GridLength::Pixel(float(static_cast<int32_t>(pixels)));
}

// Gives "Label 'title'" for a named node and just "Label" for one without a name, for use in
// messages.
std::string NodeLabel(const MarkupNode& node) {
    std::string label = node.Type;
    if (node.Name && !node.Name->empty()) label += " '" + *node.Name + "'";
    return label;
}

} // namespace

// Throws on an unknown name, so callers need no null test. Elements inside grid cells are not
// found here, since each cell is loaded with a name map of its own.
ElementRef FormInstance::FindElement(std::string_view name) const {
    auto found = Elements.find(name);
    if (found == Elements.end())
        throw MarkupException("This form has no element named '" + std::string(name) + "'.");
    return found->second;
}

std::optional<Gfx::Color> FormInstance::TokenColor(std::string_view text, const ThemeData& theme) {
    return PropertyValues::TokenColor(text, theme);
}

// Prefers the name in the markup property table and falls back to the C++ class name.
std::string FormInstance::TypeNameOf(const UiElement& element) {
    if (const auto type = MarkupProperties::TypeOf(element)) return std::string(type->Name);
    return SimpleName(typeid(element));
}

// Keeps what follows the last dot or colon, so "Vantrel::Markup::Form" becomes "Form".
std::string FormInstance::SimpleName(const std::type_info& type) {
    const auto full = vt::detail::DynamicTypeName(type);
    const auto cut = full.find_last_of(".:");
    return std::string(cut == std::string::npos ? full : full.substr(cut + 1));
}

// The copies of the loader held by grid cell templates go on using this registry after Load has
// returned, so it has to live as long as those grids.
FormLoader::FormLoader(ControlRegistry* registry) : m_registry(registry) {
    if (!m_registry) throw vt::ArgumentNullException("registry");
}

FormInstance FormLoader::Load(const FormDocument& document) const {
    if (!document.Root) throw MarkupException("The document has no root element.");
    FormInstance instance;
    instance.Root = LoadNode(*document.Root, instance.Elements, nullptr, instance.Records);
    // A root that is itself a Form is used directly. Any other root is put into a new Form, while
    // Root still refers to the inner element.
    if (auto form = std::dynamic_pointer_cast<Form>(instance.Root)) {
        instance.FormElement = form;
    } else {
        instance.FormElement = std::make_shared<Form>();
        instance.FormElement->Island()->SetRegistry(m_registry);
        instance.FormElement->SetContent(instance.Root);
    }
    return instance;
}

ElementRef FormLoader::LoadNode(const MarkupNode& node, NameMap& elements, UiElement* parent,
                                const std::shared_ptr<FormRecords>& records) const {
    ElementRef element = m_registry->CreateInstance(node.Type);
    // The element's address is the key, and it does not keep the element alive.
    if (!node.Bind.Empty() && records) records->Bindings[element.get()] = node.Bind;
    // An animation's layers are built with the same names as the form around it.
    if (auto* view = dynamic_cast<AnimationView*>(element.get())) view->SetRegistry(m_registry);
    if (auto* form = dynamic_cast<Form*>(element.get())) form->Island()->SetRegistry(m_registry);
    const TypeHandle type = MarkupProperties::TypeOf(*element);

    // Collected apart and stored only after the loop, so an element whose properties fail leaves
    // no token entry behind.
    CaseFoldedMap<std::string> tokenTexts;
    for (const auto& [key, value] : node.Properties) {
        const MarkupProperty* row = type ? MarkupProperties::Describe(type, key) : nullptr;
        if (records && value.ValueKind() == vt::json::JsonValueKind::String &&
            value.GetString().size() >= 7 && value.GetString().starts_with(PropertyValues::TokenPrefix))
            tokenTexts.Set(row ? row->Name : key, value.GetString());
        if (row) {
            try {
                // Has to come before the general handler, which would otherwise wrap a message
                // that is already meant for the form's author.
                PropertyValues::ApplyTo(element, *row, value);
            } catch (const MarkupException&) {
                throw;
            } catch (const std::exception&) {
                throw MarkupException(NodeLabel(node) + "." + row->Name + ": " +
                                          vt::MessageOf(std::current_exception()),
                                      std::current_exception());
            }
            continue;
        }
        // Second chance for elements that accept properties outside the table. If this fails as
        // well, the load stops: an unknown property is an error here, although the JSON reader
        // skips unknown members.
        if (auto* dynamic = dynamic_cast<IDynamicMarkupProperties*>(element.get()))
            if (dynamic->TrySetProperty(key, value)) continue;
        throw MarkupException(node.Type + " has no property '" + key + "'.");
    }
    if (records && !tokenTexts.Empty()) records->ThemeTokens[element.get()] = std::move(tokenTexts);

    const bool ownBounds = StatesItsOwnBounds(node);
    if (!ownBounds && TakesAutoSize(*element)) SetAutoSize(element);
    // A panel directly within another panel sizes itself unless it states bounds. The root has no
    // parent and is never affected.
    if (!ownBounds && parent && dynamic_cast<StackPanel*>(parent) && dynamic_cast<StackPanel*>(element.get()))
        SetAutoSizeRow(element);

    // One map serves the whole recursion, so a name must be unique in the form and not just among
    // siblings.
    if (node.Name && !node.Name->empty()) {
        if (elements.contains(*node.Name))
            throw MarkupException("Two elements are named '" + *node.Name + "'.");
        elements.emplace(*node.Name, element);
    }

    // Returns early because the child nodes are column descriptions and must not be added as
    // elements.
    if (auto* grid = dynamic_cast<LineGrid*>(element.get())) {
        LoadColumns(*grid, node, records);
        return element;
    }
    // An element that implements IMarkupChildren decides itself where a child goes, and its
    // refusal is reported with the node's type. Other elements get the child in their ordinary
    // list. Either way the child is complete, with its own children, before it is added.
    auto* markupChildren = dynamic_cast<IMarkupChildren*>(element.get());
    for (const auto& childNode : node.Children) {
        auto child = LoadNode(childNode, elements, element.get(), records);
        if (markupChildren) {
            try {
                markupChildren->AddMarkupChild(child);
            } catch (const vt::InvalidOperationException& e) {
                throw MarkupException(node.Type + ": " + e.Message(), std::current_exception());
            }
        } else {
            element->Children().Add(child);
        }
    }
    return element;
}

void FormLoader::LoadColumns(LineGrid& grid, const MarkupNode& node,
                             const std::shared_ptr<FormRecords>& records) const {
    grid.Columns().clear();
    for (const auto& child : node.Children) {
        auto column = std::make_shared<LineColumn>();
        // A header that is not text is passed over, and the node's name takes its place if there
        // is one.
        if (const auto* header = child.Properties.Find("header");
            header && header->ValueKind() == vt::json::JsonValueKind::String)
            column->Header = header->GetString();
        else if (child.Name)
            column->Header = *child.Name;
        column->Width =
            ColumnWidth(child.Properties.Find("width")).WithMin(0).WithMax(std::numeric_limits<float>::max());

        // A copy of the node without "header" and "width", which belong to the column; LoadNode
        // would reject them on a control that has no such properties. The template shares
        // ownership of it, so the document may be gone by the time cells are made.
        auto cell = std::make_shared<MarkupNode>();
        cell->Type = child.Type;
        cell->Name = child.Name;
        cell->Bind = child.Bind;
        cell->Children = child.Children;
        for (const auto& [key, value] : child.Properties)
            if (!vt::text::EqualsIgnoreCase(key, "header") && !vt::text::EqualsIgnoreCase(key, "width"))
                cell->Properties.Set(key, value);
        // Cells are built when the grid builds its rows, long after the load; the loader is copied in
        // so that the template does not depend on the one that made it.
        column->Cell = std::make_shared<const ItemTemplate>(
            [loader = *this, cell, records]() -> std::shared_ptr<UiElement> {
                // A fresh map for each cell lets every row repeat the same element names without
                // the duplicate check in LoadNode objecting.
                NameMap names;
                return loader.LoadNode(*cell, names, nullptr, records);
            },
            [](UiElement&, const ViewItem&, int32_t) {});
        grid.Columns().push_back(std::move(column));
    }
    // Called once, after all the columns are in place.
    grid.Rebuild();
}

// Only the presence of "bounds" matters here, not its value.
bool FormLoader::StatesItsOwnBounds(const MarkupNode& node) {
    return node.Properties.Contains("bounds");
}

// Does nothing for null or for an element outside the TakesAutoSize list.
void FormLoader::SetAutoSize(const ElementRef& element) {
    if (element && TakesAutoSize(*element)) SetAutoSizeRow(element);
}

// Joins words and capitalizes the first character of each: "order-total 2x" becomes
// "OrderTotal2x". The other letters keep their case, a leading digit stays, and text made only of
// separators gives an empty result.
std::string Identifiers::Pascal(std::string_view text) {
    std::string result;
    bool wordStart = true;
    for (char c : text) {
        // The character functions need a non-negative value, and a plain char may be negative.
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so UTF-8 letters outside ASCII are not split or treated as
        // separators.
        const bool keep = std::isalnum(u) || u >= 0x80;
        if (!keep) {
            wordStart = true;
            continue;
        }
        result.push_back(wordStart ? static_cast<char>(std::toupper(u)) : c);
        wordStart = false;
    }
    return result;
}

} // namespace Vantrel::Markup
