/*
 * Holds the larger editors of the property grid: the colour box with its swatch and picker, and
 * the dialogs for string lists and lists of models. Colours go back through the grid's SetValue
 * like other properties. List edits work on the live list itself and then raise
 * PropertyValueChanged directly: the string dialog writes on OK, while the collection pane changes
 * the list at once and its Done button announces it. The pane nests another PropertyGrid to edit
 * the selected item.
 */
#include "Toolkit/Views/PropertyGrid.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ColorPicker.h"
#include "Toolkit/Core/ColorTypeName.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Controls/Flyout.h"
#include "Toolkit/Core/InspectableTypes.h"
#include "Toolkit/Views/ListBox.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/live_list.h"
#include "vt/number_parse.h"
#include "vt/text.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel {

namespace {

std::shared_ptr<Button> SmallButton(const std::string& text) {
    auto button = std::make_shared<Button>(text);
    button->SetFontSize(11.5f);
    return button;
}

} // namespace

// --- colour editor ------------------------------------------------------------------------------

PropertyGrid::ColorEditor::ColorEditor(PropertyGrid& grid, const InspectableProperty& property, bool optional)
    : m_grid(grid), m_property(property), m_optional(optional), m_hex(std::make_shared<TextBox>()),
      m_picker(std::make_shared<ColorPicker>()), m_flyout(std::make_shared<Flyout>(m_picker)) {
    m_hex->SetFontSize(12);
    m_hex->SetPlaceholder(optional ? "(theme)" : "#AARRGGBB");
    const auto current = CurrentColor();
    if (current) m_hex->SetText(FormatHex(*current));
    m_picker->SetBounds(Gfx::Rect::FromXYWH(0, 0, 260, 140));
    // With no colour set, the picker starts from the theme's accent. This comes before the handler
    // is added, so the starting colour is not committed.
    m_picker->SetColor(current.value_or(Theme().Colors.Accent));
    // The editor owns the box and the picker, so their handlers may refer to it.
    m_hex->Submitted.Add([this](const std::string& text) { ApplyHex(text); });
    m_picker->ColorChanged.Add([this](Gfx::Color color) {
        Commit(color);
        m_hex->SetText(FormatHex(color));
    });
    Children().Add(m_hex);
}

// Read from the object on each call and not cached, so the swatch follows changes from elsewhere.
// Nullopt covers both no selection and a value that holds no colour.
std::optional<Gfx::Color> PropertyGrid::ColorEditor::CurrentColor() const {
    if (m_grid.SelectedObject().IsNull()) return std::nullopt;
    const auto value = m_property.GetValue(m_grid.SelectedObject());
    if (const auto* color = value.TryAs<Gfx::Color>()) return *color;
    return std::nullopt;
}

Gfx::Rect PropertyGrid::ColorEditor::SwatchRect() const {
    const auto& b = Bounds();
    return Gfx::Rect::FromXYWH(b.Left, b.CenterY() - 11, 24, 22);
}

std::string PropertyGrid::ColorEditor::FormatHex(Gfx::Color color) {
    // Ten bytes fit exactly: the "#", eight digits and the closing zero. Opaque red gives
    // "#ffff0000".
    char text[10];
    std::snprintf(text, sizeof text, "#%08x", static_cast<unsigned>(color.Argb));
    return text;
}

// Accepts 3, 4, 6 or 8 hex digits after optional "#" signs, with alpha first in the 4 and 8 digit
// forms. Other input gives nullopt.
std::optional<Gfx::Color> PropertyGrid::ColorEditor::ParseHex(std::string_view text) {
    while (text.starts_with('#'))
        text.remove_prefix(1);
    const size_t length = text.size();
    if (length != 3 && length != 4 && length != 6 && length != 8) return std::nullopt;
    // Blanks count towards the length, so padded text could otherwise pass for one of the other
    // forms.
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
    const auto parsed = vt::UInt64::TryParse(text, vt::NumberStyles::HexNumber);
    if (!parsed) return std::nullopt;
    auto value = static_cast<uint32_t>(*parsed);
    if (length <= 4) {
        // Each digit of the short forms stands doubled.
        uint32_t wide = 0;
        // Walks the digits from the right and multiplies each by 0x11 to double it. For "f80" the
        // parts are 0x00, 0x88 << 8 and 0xff << 16, which make 0xff8800.
        for (size_t i = 0; i < length; ++i)
            wide |= ((value >> (4 * i)) & 0xF) * 0x11u << (8 * i);
        value = wide;
    }
    // The forms without alpha digits mean an opaque colour, so "f80" ends as 0xffff8800.
    if (length == 3 || length == 6) value |= 0xFF000000u;
    return Gfx::Color(value);
}

// Goes through the grid's SetValue, so a refused colour is reported and a change is announced as
// for other editors. The row is found by the address of its registry entry.
void PropertyGrid::ColorEditor::Commit(std::optional<Gfx::Color> color) {
    for (const auto& child : m_grid.RowsStack()->Children()) {
        const auto* row = dynamic_cast<const PropertyRow*>(child.get());
        if (!row || &row->Property() != &m_property) continue;
        // An optional colour crosses as the colour itself, or as null when unset.
        m_grid.SetValue(*row, color ? vt::Object(*color) : vt::Object());
        return;
    }
}

void PropertyGrid::ColorEditor::ApplyHex(const std::string& text) {
    const auto trimmed = vt::text::Trim(text);
    if (trimmed.empty()) {
        // Empty text unsets an optional colour. For a required one it is ignored, as there is no
        // null to write.
        if (m_optional) Commit(std::nullopt);
        return;
    }
    const auto color = ParseHex(trimmed);
    if (!color) return;
    Commit(*color);
    // Rewrites the box in the full form, so "f80" turns into "#ffff8800". Text that did not parse
    // is left as typed.
    m_hex->SetText(FormatHex(*color));
}

void PropertyGrid::ColorEditor::Layout() {
    const auto& b = Bounds();
    // Thirty pixels are kept for the 24 pixel swatch and a gap. The box stays at least 40 wide,
    // even when the column is narrower.
    m_hex->Place(Gfx::Rect{b.Left + 30, b.Top, b.Left + 30 + std::max(40.0f, b.Width() - 30), b.Bottom});
    m_hex->SetIsArranged(true);
    UiElement::Layout();
}

void PropertyGrid::ColorEditor::OnDraw(Gfx::Canvas& canvas) {
    const auto& c = Theme().Colors;
    const auto swatch = SwatchRect();
    if (const auto color = CurrentColor()) {
        canvas.DrawRoundRect(swatch, 4, 4, Gfx::Paint(*color, true));
    } else {
        canvas.DrawRoundRect(swatch, 4, 4, Gfx::Paint(c.SurfaceHover, true));
        // A diagonal stroke tells an unset colour from one that merely looks like the background.
        canvas.DrawLine(swatch.Left + 3, swatch.Bottom - 3, swatch.Right - 3, swatch.Top + 3,
                        Gfx::Paint::MakeStroke(c.TextMuted, 1.2f));
    }
    canvas.DrawRoundRect(swatch, 4, 4, Gfx::Paint::MakeStroke(c.Border, 1));
}

void PropertyGrid::ColorEditor::OnPointerDown(const PointerEvent& e) {
    m_press = {e.X, e.Y};
}

void PropertyGrid::ColorEditor::OnClick() {
    // OnClick gets no position, so the point kept by OnPointerDown decides whether the swatch was
    // hit.
    if (!SwatchRect().Contains(m_press.X, m_press.Y)) return;
    // The property may have changed since the picker was last used, so it is loaded again before
    // it opens.
    m_picker->SetColor(CurrentColor().value_or(Theme().Colors.Accent));
    m_flyout->ShowAt(shared_from_this());
}

// --- list dialogs -------------------------------------------------------------------------------

std::vector<std::string> PropertyGrid::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        // The part after the last line break counts as a line too. "a\r\n\nb" gives "a" and "b":
        // the carriage return is cut off and the empty line dropped.
        const size_t end = text.find('\n', start);
        auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // A line of blanks is kept as it is; only truly empty lines are left out.
        if (!line.empty()) lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

void PropertyGrid::CommitStringList(const InspectableProperty& property, const vt::Object& list,
                                    const std::string& text, Button& button) {
    const auto* live = list.AsLiveList();
    if (!live || live->IsReadOnly()) return;
    // Replaces the contents of the same list object, so whoever holds that list sees the new
    // lines. No property setter is called, which is why the event is raised here.
    const auto lines = SplitLines(text);
    live->Clear();
    for (const auto& line : lines)
        live->Add(vt::Object(line));
    button.SetText("Edit\u2026 (" + std::to_string(live->Count()) + ")");
    PropertyValueChanged.Raise(std::string(property.Name()));
}

void PropertyGrid::OpenStringListEditor(const InspectableProperty& property, const vt::Object& list,
                                        const std::shared_ptr<Button>& button) {
    // Without a scene there is nowhere to show the dialog, so the click does nothing.
    const auto scene = Scene();
    const auto* live = list.AsLiveList();
    if (!scene || !live) return;
    std::string joined;
    for (size_t i = 0; i < live->Count(); ++i) {
        if (i > 0) joined += '\n';
        joined += live->ItemAt(i).ToString();
    }
    auto area = std::make_shared<TextArea>();
    area->SetText(joined);
    area->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 200));
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(std::string(property.Name()) + " \u2014 one item per line");
    dialog->SetWidth(380);
    dialog->SetContent(area);
    auto cancel = std::make_shared<Button>("Cancel");
    auto ok = std::make_shared<Button>("OK");
    // The dialog holds the buttons and the buttons hold these handlers, so a strong pointer to the
    // dialog would form a cycle.
    std::weak_ptr<Dialog> weakDialog = dialog;
    cancel->Clicked.Add([weakDialog] {
        if (auto d = weakDialog.lock()) d->Close();
    });
    std::weak_ptr<Button> weakButton = button;
    std::weak_ptr<TextArea> weakArea = area;
    const auto* row = &property;
    ok->Clicked.Add([this, row, list, weakDialog, weakButton, weakArea] {
        auto target = weakButton.lock();
        auto text = weakArea.lock();
        // If the list button has gone, for instance because the rows were rebuilt, the text is not
        // written, but the dialog still closes.
        if (target && text) CommitStringList(*row, list, text->Text(), *target);
        if (auto d = weakDialog.lock()) d->Close();
    });
    dialog->Buttons() = {cancel, ok};
    dialog->SyncChildren();
    scene->ShowDialog(dialog);
}

// Edits reach the list while the dialog is open, so there is no Cancel button. Done refreshes the
// count on the list button, closes the dialog and raises the change event once for the whole
// session.
void PropertyGrid::OpenCollectionEditor(const InspectableProperty& property, const vt::Object& items,
                                        TypeHandle itemType, const std::shared_ptr<Button>& button) {
    const auto scene = Scene();
    if (!scene || !items.AsLiveList() || !itemType) return;
    auto pane = std::make_shared<CollectionEditorPane>(items, itemType);
    pane->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 340));
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(std::string(property.Name()) + " \u2014 " + std::string(itemType->Name) + " collection");
    dialog->SetWidth(600);
    dialog->SetContent(pane);
    auto done = std::make_shared<Button>("Done");
    std::weak_ptr<Dialog> weakDialog = dialog;
    std::weak_ptr<Button> weakButton = button;
    const auto* row = &property;
    done->Clicked.Add([this, row, items, weakDialog, weakButton] {
        if (auto target = weakButton.lock())
            target->SetText("Edit\u2026 (" + std::to_string(items.AsLiveList()->Count()) + ")");
        if (auto d = weakDialog.lock()) d->Close();
        PropertyValueChanged.Raise(std::string(row->Name()));
    });
    dialog->Buttons() = {done};
    dialog->SyncChildren();
    scene->ShowDialog(dialog);
}

// --- collection editor pane ---------------------------------------------------------------------

PropertyGrid::CollectionEditorPane::CollectionEditorPane(vt::Object items, TypeHandle itemType)
    : m_items(std::move(items)), m_live(m_items.AsLiveList()), m_itemType(itemType),
      m_list(std::make_shared<ListBox>()), m_inner(std::make_shared<PropertyGrid>()) {
    m_list->SetFontSize(12.5f);
    // The order matters: the handlers below are attached by index, and Layout places the buttons
    // from left to right.
    m_buttons = {SmallButton("Add"), SmallButton("Remove"), SmallButton("\u2191"), SmallButton("\u2193")};
    // The pane owns its parts, so their handlers may refer to it.
    m_list->SelectionChanged.Add([this](int32_t index) { ShowSelected(index); });
    m_buttons[0]->Clicked.Add([this] { Add(); });
    m_buttons[1]->Clicked.Add([this] { RemoveSelected(); });
    m_buttons[2]->Clicked.Add([this] { Move(-1); });
    m_buttons[3]->Clicked.Add([this] { Move(1); });
    // An inner edit can change the text an item is listed under. When the refresh selects an equal
    // item, SetSelectedObject returns early and the editor in use is not rebuilt.
    m_inner->PropertyValueChanged.Add([this](const std::string&) { RefreshList(m_list->SelectedIndex()); });
    Children().Add(m_list);
    for (const auto& button : m_buttons)
        Children().Add(button);
    Children().Add(m_inner);
    RefreshList(Count() > 0 ? 0 : -1);
}

size_t PropertyGrid::CollectionEditorPane::Count() const {
    return m_live ? m_live->Count() : 0;
}

// Has no check of its own, so the index must be below Count(), which is 0 when there is no live
// list.
vt::Object PropertyGrid::CollectionEditorPane::ItemAt(size_t index) const {
    return m_live->ItemAt(index);
}

// Expects a writable live list, which the callers check, and items collected beforehand, since the
// list is emptied first.
void PropertyGrid::CollectionEditorPane::Replace(const std::vector<vt::Object>& items) {
    m_live->Clear();
    for (const auto& item : items)
        m_live->Add(item);
}

void PropertyGrid::CollectionEditorPane::Add() {
    if (!m_live || m_live->IsReadOnly()) return;
    const auto item = InspectableTypes::Create(m_itemType);
    // A type the registry cannot create gives null, and the list then stays as it was.
    if (item.IsNull()) return;
    m_live->Add(item);
    RefreshList(static_cast<int32_t>(Count()) - 1);
}

void PropertyGrid::CollectionEditorPane::RemoveSelected() {
    const int32_t index = m_list->SelectedIndex();
    const auto count = static_cast<int32_t>(Count());
    if (!m_live || m_live->IsReadOnly() || index < 0 || index >= count) return;
    std::vector<vt::Object> items;
    for (int32_t i = 0; i < count; ++i)
        if (i != index) items.push_back(ItemAt(static_cast<size_t>(i)));
    Replace(items);
    // The index is kept, so the next item becomes selected. Removing the last of three gives
    // min(2, 1) = 1, and removing a sole item gives -1.
    RefreshList(std::min(index, static_cast<int32_t>(Count()) - 1));
}

void PropertyGrid::CollectionEditorPane::Move(int32_t delta) {
    const int32_t index = m_list->SelectedIndex();
    const int32_t to = index + delta;
    const auto count = static_cast<int32_t>(Count());
    // Moving the first item up or the last one down does nothing.
    if (!m_live || m_live->IsReadOnly() || index < 0 || index >= count || to < 0 || to >= count) return;
    std::vector<vt::Object> items;
    for (int32_t i = 0; i < count; ++i)
        items.push_back(ItemAt(static_cast<size_t>(i)));
    const auto moved = items[static_cast<size_t>(index)];
    items.erase(items.begin() + index);
    // The target index is right in both directions after the erase. Moving a down in a, b, c
    // leaves b, c, and inserting at 1 gives b, a, c.
    items.insert(items.begin() + to, moved);
    Replace(items);
    RefreshList(to);
}

void PropertyGrid::CollectionEditorPane::RefreshList(int32_t index) {
    std::vector<std::string> texts;
    for (size_t i = 0; i < Count(); ++i)
        texts.push_back(DisplayText(ItemAt(i)));
    m_list->Items() = std::move(texts);
    const int32_t selected = std::min(index, static_cast<int32_t>(Count()) - 1);
    m_list->SetSelectedIndex(selected);
    // Called directly because after a removal the same index can stand for another item, and the
    // inner grid must follow even if the index did not change.
    ShowSelected(m_list->SelectedIndex());
}

void PropertyGrid::CollectionEditorPane::ShowSelected(int32_t index) {
    if (index >= 0 && static_cast<size_t>(index) < Count())
        m_inner->SetSelectedObject(ItemAt(static_cast<size_t>(index)), m_itemType);
    else
        m_inner->SetSelectedObject(vt::Object());
}

// Takes the first of these properties that holds a non-empty string. A missing property or another
// value type is passed over, and the type's name is the last resort.
std::string PropertyGrid::CollectionEditorPane::DisplayText(const vt::Object& item) const {
    for (const std::string_view name : {"Text", "Header", "Id"}) {
        const auto* row = InspectableTypes::Find(m_itemType, name);
        if (!row) continue;
        const auto value = row->GetValue(item);
        if (const auto* text = value.TryAs<std::string>(); text && !text->empty()) return *text;
    }
    return std::string(m_itemType->Name);
}

void PropertyGrid::CollectionEditorPane::Layout() {
    const auto& b = Bounds();
    m_list->Place(Gfx::Rect{b.Left, b.Top, b.Left + 210, std::max(b.Top, b.Bottom - 32)});
    m_list->SetIsArranged(true);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // Four buttons of 48 at a step of 54 end at 3 * 54 + 48 = 210, flush with the list above
        // them.
        m_buttons[i]->Place(Gfx::Rect::FromXYWH(b.Left + 54 * static_cast<float>(i), b.Bottom - 26, 48, 26));
        m_buttons[i]->SetIsArranged(true);
    }
    m_inner->Place(Gfx::Rect{b.Left + 220, b.Top, std::max(b.Left + 220, b.Right), b.Bottom});
    m_inner->SetIsArranged(true);
    UiElement::Layout();
}

} // namespace Vantrel
