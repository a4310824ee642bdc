/*
 * Shows the registered properties of one selected object as rows grouped by the type that declares
 * them, with an editor or a read-only text in each row. SetSelectedObject leads to Rebuild, which
 * walks the type chain and asks CreateEditor for a control suited to the property's type. Editors
 * write back through SetValue, which reports the outcome in the description area and raises
 * PropertyValueChanged on success. Lists are the exception: their button opens a dialog that edits
 * the live list in place.
 */
#include "Toolkit/Views/PropertyGrid.h"

#include "ViewChrome.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/NumericUpDown.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"

#include "Gfx/Canvas.h"

#include "vt/date_only.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/live_list.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace Vantrel {

namespace {

constexpr std::string_view ListPrefix = "System.Collections.Generic.List`1[";

bool IsNamed(TypeHandle type, std::string_view fullName) {
    return type && type->FullName == fullName;
}

// The kind alone is not enough: the full name must also start with the generic List prefix, so
// another collection type of the same kind gets no edit button.
bool IsExactList(TypeHandle type) {
    return type && type->Kind == TypeKind::List && type->FullName.starts_with(ListPrefix);
}

bool IsStringList(TypeHandle type) {
    return IsExactList(type) && IsNamed(type->ItemType, "System.String");
}

enum class NumberKind { None, Int, Float, Double };

// None sends a type on to the later tests in CreateEditor. Other numeric types, such as a 64-bit
// integer, are not matched here and get no number editor.
NumberKind NumberKindOf(TypeHandle type) {
    if (IsNamed(type, "System.Int32")) return NumberKind::Int;
    if (IsNamed(type, "System.Single")) return NumberKind::Float;
    if (IsNamed(type, "System.Double")) return NumberKind::Double;
    return NumberKind::None;
}

// Int and float widen to double without loss. Anything else gives nullopt, which callers turn into
// 0 or an empty box.
std::optional<double> NumberOf(const vt::Object& value) {
    if (const auto* i = value.TryAs<int32_t>()) return *i;
    if (const auto* f = value.TryAs<float>()) return *f;
    if (const auto* d = value.TryAs<double>()) return *d;
    return std::nullopt;
}

// The number as the member's own type; an int rounds to the nearest integer, halves to even, and stays
// inside the int range.
vt::Object NumberAs(NumberKind kind, double value) {
    switch (kind) {
    case NumberKind::Int: {
        // Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The clamp has to come
        // before the cast, because casting a double outside the int range is undefined: 3e9 ends
        // as 2147483647.
        const double rounded = std::nearbyint(value);
        const double clamped = std::clamp(rounded, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                          static_cast<double>(std::numeric_limits<int32_t>::max()));
        return vt::Object(static_cast<int32_t>(clamped));
    }
    case NumberKind::Float:
        return vt::Object(static_cast<float>(value));
    default:
        return vt::Object(value);
    }
}

// A label in the theme's muted text colour, read when it draws so that it follows a theme switch.
class MutedText : public Label {
public:
    void OnDraw(Gfx::Canvas& canvas) override {
        SetColor(Theme().Colors.TextMuted);
        Label::OnDraw(canvas);
    }
};

std::shared_ptr<Label> MutedLabel(std::string text, float fontSize, float height) {
    auto label = std::make_shared<MutedText>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetIsHitTestVisible(false);
    label->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, height));
    return label;
}

// Hands back the concrete control type rather than a base pointer, so CreateEditor can size a
// control and go on configuring it.
template <class Control>
std::shared_ptr<Control> SizedEditor(std::shared_ptr<Control> control, float width = 0) {
    control->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, PropertyGrid::EditorHeight));
    return control;
}

} // namespace

// --- grid ---------------------------------------------------------------------------------------

PropertyGrid::PropertyGrid()
    : m_rows(std::make_shared<StackPanel>()), m_scroll(std::make_shared<ScrollView>()),
      m_description(std::make_shared<TextBlock>()) {
    SetCornerRadius(8);
    m_rows->SetSpacing(0);
    m_rows->SetPadding(6);
    m_rows->SetStretchCross(true);
    m_rows->SetAutoSize(true);
    m_scroll->SetCornerRadius(8);
    m_scroll->SetContentInsetRight(14);
    m_scroll->SetContent(m_rows);
    m_description->SetFontSize(12);
    m_description->SetIsHitTestVisible(false);
    Children().Add(m_scroll);
    Children().Add(m_description);
    // With nothing selected yet, this first build puts up the "No object selected" line.
    Rebuild();
}

// Finds the registered type from the runtime class of a UI element, so a base pointer still yields
// the derived type. Any other value gives null, and its caller has to pass the type to
// SetSelectedObject to see rows.
TypeHandle PropertyGrid::TypeOfObject(const vt::Object& value) {
    if (const auto* element = value.TryAs<std::shared_ptr<UiElement>>(); element && *element) {
        // Read once, outside typeid, so its operand has no side effect to evaluate.
        const UiElement& actual = **element;
        return InspectableTypes::TypeOf(typeid(actual));
    }
    return nullptr;
}

void PropertyGrid::SetSelectedObject(vt::Object value, TypeHandle type) {
    // Selecting the same object again keeps the present rows and editors, unless a different type
    // is asked for.
    if (value == m_selectedObject && (!type || type == m_selectedType)) return;
    // The type is worked out before the move below, since TypeOfObject reads the value.
    m_selectedType = type ? type : TypeOfObject(value);
    m_selectedObject = std::move(value);
    Rebuild();
}

const std::string& PropertyGrid::DescriptionText() const {
    return m_description->Text();
}

// Throws away the rows and builds them anew from the selected object and type. Groups run from the
// most derived type down to its bases, and the header text appears only when an object is
// selected.
void PropertyGrid::Rebuild() {
    // While this flag is set SetValue ignores commits, so an editor that raises a change during
    // the build does not write to the object.
    m_rebuilding = true;
    m_rows->Children().Clear();
    m_description->SetText("");
    if (m_selectedObject.IsNull()) {
        m_rows->Children().Add(MutedLabel("No object selected", 13, 30));
        m_rebuilding = false;
        return;
    }
    if (m_headerText && !m_headerText->empty())
        m_rows->Children().Add(MutedLabel(*m_headerText, 11, HeaderHeight));
    bool anyRows = false;
    for (TypeHandle type = m_selectedType; type; type = type->Base) {
        const auto* rows = InspectableTypes::DeclaredBy(type);
        if (!rows) continue;
        // Set before the visibility filter runs, so a type whose rows are all hidden shows an
        // empty grid and not the "No inspectable properties" line.
        anyRows = true;
        std::vector<const InspectableProperty*> kept;
        for (const auto* row : *rows)
            if (!m_propertyVisible || m_propertyVisible(row->Name())) kept.push_back(row);
        // A group with no visible rows gets no header either.
        if (kept.empty()) continue;
        auto header = std::make_shared<GroupHeader>(std::string(type->Name),
                                                    m_groupStyle ? m_groupStyle(type->Name) : std::nullopt);
        header->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, HeaderHeight));
        m_rows->Children().Add(header);
        for (const auto* row : kept) {
            auto element = std::make_shared<PropertyRow>(*this, *row, CreateEditor(*row));
            element->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, RowHeight));
            m_rows->Children().Add(element);
        }
    }
    if (!anyRows) m_rows->Children().Add(MutedLabel("No inspectable properties", 13, 30));
    m_rebuilding = false;
}

// The single path by which row editors write a property. The event is raised after the write has
// succeeded; a failed write leaves a message in the description, and the editor keeps showing what
// was entered.
void PropertyGrid::SetValue(const PropertyRow& row, const vt::Object& value) {
    if (m_rebuilding || m_selectedObject.IsNull()) return;
    const auto& property = row.Property();
    const auto fail = [&](const std::string& message) {
        m_description->SetText(std::string(property.Name()) + " \u2014 could not set: " + message);
    };
    // These exception types count as a refused value and become a message. Others pass on to the
    // caller.
    try {
        property.SetValue(m_selectedObject, value);
    } catch (const vt::ArgumentException& e) {
        return fail(e.Message());
    } catch (const vt::InvalidCastException& e) {
        return fail(e.Message());
    } catch (const vt::InvalidOperationException& e) {
        return fail(e.Message());
    } catch (const vt::TargetInvocationException& e) {
        // A wrapper around a failing setter says little by itself, so the inner message is shown.
        // Without an inner exception there is nothing to report and it is thrown on.
        if (!e.InnerException()) throw;
        return fail(vt::MessageOf(e.InnerException()));
    }
    PropertyValueChanged.Raise(std::string(property.Name()));
    // Puts the normal description back, which also replaces the message of an earlier failed
    // write.
    ShowDescription(row);
}

void PropertyGrid::ShowDescription(const PropertyRow& row) {
    const auto& property = row.Property();
    const auto description = property.Description();
    m_description->SetText(
        std::string(property.Name()) + " \u2014 " +
        (description && !description->empty() ? std::string(*description) : std::string("(no description)")));
}

// Gives the item type when the list can be edited item by item, and null otherwise. The item type
// must be a registered model, since the collection editor creates items and shows their properties
// through the registry.
TypeHandle PropertyGrid::ModelListItemType(TypeHandle type) {
    if (!IsExactList(type) || !type->ItemType) return nullptr;
    return InspectableTypes::IsModel(type->ItemType) ? type->ItemType : nullptr;
}

// CommitStringList and the Done handler of the collection dialog write this same label again with
// the new count, so the wording has to be kept alike in the three places.
std::shared_ptr<Button> PropertyGrid::ListButton(size_t count) {
    auto button = std::make_shared<Button>("Edit\u2026 (" + std::to_string(count) + ")");
    button->SetFontSize(12);
    return SizedEditor(button);
}

// Picks an editor by the property's type, or returns null so that the row shows the value as text.
// The list test comes first and the setter test second, because a list is changed in place and
// needs no setter.
std::shared_ptr<UiElement> PropertyGrid::CreateEditor(const InspectableProperty& property) {
    const auto& target = m_selectedObject;
    const TypeHandle type = property.PropertyType();
    // Rows are rebuilt with the grid, so editors may refer to the grid and the registry's rows.
    const auto* row = &property;
    // The row is made after its editor and takes it as an argument, so it cannot be captured here.
    // It is looked up at commit time instead, by the address of its registry entry.
    const auto findRow = [this, row]() -> const PropertyRow* {
        for (const auto& child : m_rows->Children()) {
            const auto* candidate = dynamic_cast<const PropertyRow*>(child.get());
            if (candidate && &candidate->Property() == row) return candidate;
        }
        return nullptr;
    };
    const auto commit = [this, findRow](const vt::Object& value) {
        // A commit that finds no row, as before the new row has joined the stack, is dropped.
        if (const auto* found = findRow()) SetValue(*found, value);
    };

    if (IsStringList(type) || ModelListItemType(type)) {
        const vt::Object list = property.GetValue(target);
        // A value that offers no live list falls through to the tests below.
        if (const auto* live = list.AsLiveList()) {
            auto button = ListButton(live->Count());
            // The handler is stored in the button itself, so a strong pointer in it would keep the
            // button alive for good.
            std::weak_ptr<Button> weak = button;
            const TypeHandle itemType = ModelListItemType(type);
            // The handle reaches the element's own list, so an edit lands on the element itself.
            button->SetIsEnabled(!live->IsReadOnly());
            button->Clicked.Add([this, row, list, itemType, weak] {
                auto self = weak.lock();
                if (!self) return;
                // An item type means a list of models; without one this is the string list.
                if (itemType)
                    OpenCollectionEditor(*row, list, itemType, self);
                else
                    OpenStringListEditor(*row, list, self);
            });
            if (!itemType) button->SetTooltip("Empty lines are left out when the list is saved.");
            return button;
        }
    }
    if (!property.Setter()) return nullptr;
    const bool optional = type->IsOptional;
    // For an optional type the tests below look at what it wraps, so an optional int is matched as
    // System.Int32. Null is then handled by the branch concerned.
    const TypeHandle underlying = optional && type->ItemType ? type->ItemType : type;
    const vt::Object value = property.GetValue(target);

    if (IsNamed(underlying, "System.Boolean")) {
        auto box = std::make_shared<CheckBox>();
        box->SetBounds(Gfx::Rect::FromXYWH(0, 0, 24, 24));
        // Null, as in an unset optional, shows as unchecked.
        box->SetIsChecked(value.Is<bool>() && *value.TryAs<bool>());
        // The handler is added after the initial value is set, so filling the control does not
        // commit anything. The other editors below keep the same order.
        box->CheckedChanged.Add([commit](bool checked) { commit(vt::Object(checked)); });
        return box;
    }
    if (underlying->IsEnum()) {
        // An enum without registered values matches none of the later tests and ends as read-only
        // text.
        if (const auto* values = InspectableTypes::ValuesOf(underlying)) {
            auto combo = SizedEditor(std::make_shared<ComboBox>());
            combo->SetFontSize(12.5f);
            int32_t selected = -1;
            for (size_t i = 0; i < values->size(); ++i) {
                combo->Items().push_back((*values)[i].ToString());
                // The first match wins when two entries are equal. The index stays -1, meaning no
                // selection, when the value is null or not listed.
                if (selected < 0 && !value.IsNull() && (*values)[i] == value)
                    selected = static_cast<int32_t>(i);
            }
            combo->SetSelectedIndex(selected);
            combo->SelectionChanged.Add([commit, values](int32_t index) {
                // Items were added in the order of values, so the combo index is also the index
                // there. The check leaves out -1.
                if (index >= 0 && static_cast<size_t>(index) < values->size()) commit((*values)[index]);
            });
            return combo;
        }
    }
    if (const auto kind = NumberKindOf(underlying); kind != NumberKind::None) {
        // A spinner has no way to stand empty, so it serves required numbers. Optional ones use a
        // text box below, where empty text means null.
        if (!optional) {
            auto number = SizedEditor(std::make_shared<NumericUpDown>());
            // The range of the member's own type, so a large value is never clamped by the editor.
            const float limit = kind == NumberKind::Int
                                    ? static_cast<float>(std::numeric_limits<int32_t>::max())
                                    : std::numeric_limits<float>::max();
            number->SetMinimum(-limit);
            number->SetMaximum(limit);
            number->SetDecimals(kind == NumberKind::Int ? 0 : 2);
            // Held exactly: an int above 2^24 read back through a float would be rounded and written.
            number->SetExactValue(NumberOf(value).value_or(0));
            number->ExactValueChanged.Add([commit, kind](double v) { commit(NumberAs(kind, v)); });
            return number;
        }
        auto box = SizedEditor(std::make_shared<TextBox>());
        box->SetFontSize(12.5f);
        box->SetPlaceholder("(theme)");
        // Shows at most two decimals, so 1.5 stays "1.5" and 2 has no point. The stored value is
        // left alone until the text changes.
        if (const auto number = NumberOf(value)) box->SetText(vt::ToString(*number, "0.##"));
        box->TextChanged.Add([commit, kind](const std::string& text) {
            const auto trimmed = vt::text::Trim(text);
            if (trimmed.empty()) {
                commit(vt::Object());
                return;
            }
            // Text that does not parse, such as a lone "-" on the way to a negative number, is
            // ignored and the last good value stays.
            if (const auto parsed = vt::Double::TryParse(trimmed)) commit(NumberAs(kind, *parsed));
        });
        return box;
    }
    if (IsNamed(underlying, "System.String")) {
        const std::string current = value.Is<std::string>() ? *value.TryAs<std::string>() : std::string();
        // The choices callback can turn a plain string into a fixed list. An empty answer means
        // there is no such list, and the text box is used.
        if (m_propertyChoices) {
            if (auto choices = m_propertyChoices(property.Name()); !choices.empty()) {
                auto combo = SizedEditor(std::make_shared<ComboBox>());
                combo->SetFontSize(12.5f);
                combo->Items() = choices;
                // The position is worked out here because choices is moved into the handler
                // afterwards. A current value outside the list shows no selection and stays in the
                // object until the user picks an entry.
                const auto found = std::find(choices.begin(), choices.end(), current);
                combo->SetSelectedIndex(
                    found == choices.end() ? -1 : static_cast<int32_t>(found - choices.begin()));
                combo->SelectionChanged.Add([commit, list = std::move(choices)](int32_t index) {
                    if (index >= 0 && static_cast<size_t>(index) < list.size())
                        commit(vt::Object(list[index]));
                });
                return combo;
            }
        }
        auto box = SizedEditor(std::make_shared<TextBox>());
        box->SetFontSize(12.5f);
        box->SetText(current);
        // Commits on every text change. Clearing the box writes an empty string, not null.
        box->TextChanged.Add([commit](const std::string& text) { commit(vt::Object(text)); });
        return box;
    }
    // The colour editor finds its row and commits by itself, so it takes the grid and the property
    // instead of the commit lambda.
    if (IsNamed(underlying, "SkiaSharp.SKColor")) {
        auto editor = std::make_shared<ColorEditor>(*this, property, optional);
        editor->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, EditorHeight));
        return editor;
    }
    if (IsNamed(underlying, "System.DateOnly")) {
        auto picker = SizedEditor(std::make_shared<DatePicker>());
        // Without a date the picker is left in its initial state and nothing is written.
        if (const auto* date = value.TryAs<vt::DateOnly>()) picker->SetSelectedDate(*date);
        picker->SelectedDateChanged.Add([commit](const vt::DateOnly& date) { commit(vt::Object(date)); });
        return picker;
    }
    return nullptr;
}

// The text for a row without an editor. A list shows its item type and count, so three entries of
// a type named Tab read "List<Tab> (3)", with "?" when the item type is not known.
std::string PropertyGrid::FormatReadOnly(const vt::Object& value, TypeHandle declared) {
    if (value.IsNull()) return "null";
    if (const auto* list = value.AsLiveList()) {
        const std::string item = declared && declared->ItemType ? std::string(declared->ItemType->Name) : "?";
        return "List<" + item + "> (" + std::to_string(list->Count()) + ")";
    }
    return value.ToString();
}

// The scroll area gets the height above DescriptionArea, and none when the grid is shorter than
// that. The description hangs from a fixed offset above the bottom and keeps its own height, so
// long text can reach past the edge, where Draw clips it.
void PropertyGrid::Layout() {
    const auto& b = Bounds();
    m_scroll->Place(Gfx::Rect{b.Left, b.Top, b.Right, b.Top + std::max(0.0f, b.Height() - DescriptionArea)});
    m_scroll->SetIsArranged(true);
    const float height = m_description->Bounds().Height();
    const float top = b.Bottom - 50;
    m_description->Place(Gfx::Rect{b.Left + 12, top, b.Right - 12, top + height});
    m_description->SetIsArranged(true);
    Panel::Layout();
}

void PropertyGrid::Draw(Gfx::Canvas& canvas) {
    const int saved = canvas.Save();
    // Set before the base draws, so the clip holds for the children as well as the grid's own
    // surface.
    canvas.ClipRect(Bounds());
    Panel::Draw(canvas);
    canvas.RestoreToCount(saved);
}

void PropertyGrid::OnDraw(Gfx::Canvas& canvas) {
    Panel::OnDraw(canvas);
    const auto& c = Theme().Colors;
    const auto& b = Bounds();
    const auto line = IsEffectivelyEnabled() ? c.Border : c.BorderDisabled;
    if (!m_chromeless)
        canvas.DrawRoundRect(b, CornerRadius(), CornerRadius(), Gfx::Paint::MakeStroke(line, 1));
    // The divider sits where the scroll area ends. It is drawn in the chromeless form too, which
    // drops just the border and the background.
    const float y = b.Bottom - DescriptionArea;
    canvas.DrawRect(Gfx::Rect{b.Left, y, b.Right, y + 1}, Gfx::Paint(line, false));
}

Gfx::Color PropertyGrid::ResolveBackground(const ColorTokens& colors) const {
    if (m_chromeless) return Gfx::Colors::Transparent;
    return ViewChrome::Background(*this, colors);
}

// --- group header and row -----------------------------------------------------------------------

PropertyGrid::GroupHeader::GroupHeader(std::string title, std::optional<GroupDecoration> style)
    : m_title(std::move(title)), m_style(style) {
    SetIsHitTestVisible(false);
}

void PropertyGrid::GroupHeader::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& b = Bounds();
    const auto font = theme.Typography.Font(12);
    const float baseline = ViewChrome::Baseline(font, b.CenterY());
    // Without a decoration the title is muted and starts at the left edge. With one, a 14 pixel
    // icon comes first and the title moves 20 pixels in, both in the group's colour.
    if (!m_style) {
        canvas.DrawSimpleText(m_title, b.Left, baseline, font, Gfx::Paint(theme.Colors.TextMuted, true));
        return;
    }
    const auto& [glyph, color] = *m_style;
    IconRenderer::Draw(canvas, glyph, Gfx::Rect::FromXYWH(b.Left, b.CenterY() - 7, 14, 14), color, 1.5f);
    canvas.DrawSimpleText(m_title, b.Left + 20, baseline, font, Gfx::Paint(color, true));
}

PropertyGrid::PropertyRow::PropertyRow(PropertyGrid& grid, const InspectableProperty& property,
                                       std::shared_ptr<UiElement> editor)
    : m_grid(grid), m_property(property), m_editor(std::move(editor)) {
    // A null editor marks a read-only row, and OnDraw then prints the value itself.
    if (m_editor) Children().Add(m_editor);
}

float PropertyGrid::PropertyRow::NameWidth() const {
    return Bounds().Width() * m_grid.NameColumnFraction();
}

// Places the editor in the value column, centred on the row. At width 300 and a name fraction of
// 0.4 the name takes 120, and the editor starts at 122 and is 300 - 120 - 6 = 174 wide, which
// leaves 4 pixels at the right.
void PropertyGrid::PropertyRow::Layout() {
    if (m_editor) {
        const auto& b = Bounds();
        const float requested = m_editor->SizeRequest().Height;
        const float height = requested > 0 ? requested : EditorHeight;
        // A check box keeps a fixed width of 24 instead of stretching across the column.
        const bool check = dynamic_cast<CheckBox*>(m_editor.get()) != nullptr;
        const float width = check ? 24 : b.Width() - NameWidth() - 6;
        const float left = b.Left + NameWidth() + 2;
        const float top = b.CenterY() - height / 2;
        m_editor->Place(Gfx::Rect{left, top, left + width, top + height});
        m_editor->SetIsArranged(true);
    }
    UiElement::Layout();
}

void PropertyGrid::PropertyRow::Draw(Gfx::Canvas& canvas) {
    // Rows scrolled out of the clip are skipped whole, which also spares them the property read in
    // OnDraw.
    if (!canvas.QuickReject(Bounds())) UiElement::Draw(canvas);
}

void PropertyGrid::PropertyRow::OnDraw(Gfx::Canvas& canvas) {
    const auto& theme = Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const auto font = theme.Typography.Font(12.5f);
    const float baseline = ViewChrome::Baseline(font, b.CenterY());
    const float nameWidth = NameWidth();
    int saved = canvas.Save();
    // Long names are cut 4 pixels before the value column so that they do not run into it.
    canvas.ClipRect(Gfx::Rect{b.Left, b.Top, b.Left + std::max(0.0f, nameWidth - 4), b.Bottom});
    canvas.DrawSimpleText(m_property.Name(), b.Left + 6, baseline, font, Gfx::Paint(c.Text, true));
    canvas.RestoreToCount(saved);
    if (!m_editor && !m_grid.SelectedObject().IsNull()) {
        std::string text;
        try {
            // Read afresh on each draw, so a read-only row follows changes made to the object
            // elsewhere.
            text = FormatReadOnly(m_property.GetValue(m_grid.SelectedObject()), m_property.PropertyType());
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            text = "\u2026";
        }
        saved = canvas.Save();
        // The right edge is kept from falling left of the value column when the row is very
        // narrow.
        canvas.ClipRect(
            Gfx::Rect{b.Left + nameWidth, b.Top, std::max(b.Left + nameWidth, b.Right - 4), b.Bottom});
        canvas.DrawSimpleText(text, b.Left + nameWidth + 4, baseline, font, Gfx::Paint(c.TextMuted, true));
        canvas.RestoreToCount(saved);
    }
    canvas.DrawRect(Gfx::Rect{b.Left, b.Bottom - 1, b.Right, b.Bottom},
                    Gfx::Paint(c.Border.WithAlpha(0x50), false));
}

void PropertyGrid::PropertyRow::OnClick() {
    m_grid.ShowDescription(*this);
}

} // namespace Vantrel
