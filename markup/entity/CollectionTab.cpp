/*
 * Edits the child lines of a record as a table. m_rows holds the data and m_views the controls
 * drawn for it, which match index for index after Refresh. Adding, removing, picking or committing
 * a dialog changes m_rows, then calls Refresh, then raises Changed; typing in a cell goes through
 * Edited, which updates the line in place. The contract decides whether lines are written inline,
 * in a dialog or by a picker. Functions set by the host, such as Derive, RowRule and ActEnabled,
 * add texts and limits, and are consulted anew on the next update.
 */
#include "Markup/Entity/CollectionTab.h"

#include "EntityCards.h"

#include "Toolkit/Core/Label.h"

#include "Markup/Entity/MainViewContract.h"
#include "Markup/Entity/RecordForm.h"
#include "Markup/Entity/RecordFormGrid.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Vantrel::Markup {

namespace {

constexpr float Largest = std::numeric_limits<float>::max();
constexpr float LineHeight = 30;

// The width is left at zero because the button sizes itself to its text; the height of 28 matches
// the bar it stands in.
std::shared_ptr<Button> HeadingButton(const std::string& text, ButtonVariant variant = ButtonVariant::Secondary) {
    auto button = std::make_shared<Button>(text);
    button->SetVariant(variant);
    button->SetFontSize(11.5f);
    button->SetAutoSize(true);
    button->SetBounds(Gfx::Rect::FromLTRB(0, 0, 0, 28));
    return button;
}

// A key that says whether a kept row view still shows a row as it is now.
std::string Signature(const CollectionTab::Row& row, const std::optional<RecordFormRowRule>& rule) {
    // Null is written with '!' and an empty value with '=', so the two give different keys. The
    // control characters keep neighbouring fields apart.
    std::string text;
    for (const auto& [key, value] : row) {
        text += key;
        text += value ? '=' : '!';
        text += value.value_or("");
        text += '\x1f';
    }
    // The rule belongs to the key because it decides which controls BuildRow makes. The literals
    // for 1 and 0 stand apart from "\x1f", since a digit directly after it would be read as part
    // of the hex escape.
    if (rule) text += "\x1e" + rule->When + "\x1f" + rule->Reads + (rule->ReadOnly ? "\x1f" "1" : "\x1f" "0");
    return text;
}

} // namespace

// ---- the child dialog's content ------------------------------------------------------------------------

class CollectionTab::ChildBody final : public Grid, public IDialogContent {
public:
    ChildBody(CollectionTab* tab, std::shared_ptr<UiElement> body, std::shared_ptr<TextBlock> rule)
        : m_tab(tab), m_body(std::move(body)) {
        // The body takes the height that is left, and the rule text keeps a fixed row of 18 below
        // it, outside the scroll view, so it stays in sight while the form scrolls.
        SetColumns({GridLength{1, GridUnitType::Star, 0, Largest}});
        SetRows({GridLength{1, GridUnitType::Star, 0, Largest}, GridLength{18, GridUnitType::Pixel, 0, Largest}});
        SetRowSpacing(4);
        auto scroll = std::make_shared<ScrollView>();
        scroll->SetScrollSpeed(40);
        scroll->SetContent(m_body);
        Add(scroll, 0, 0);
        rule->SetVerticalAlignment(Alignment::Center);
        Add(rule, 1, 0);
    }
    void Layout() override {
        // Checked on each layout, so that the Save button and the rule text follow what the form
        // holds. It must come before the grid's own layout, because it can show or hide the rule
        // text.
        m_tab->GateDialog();
        Grid::Layout();
    }
    float PreferredHeight() const override {
        // The larger of the laid out and the requested height; 320 stands in while neither is
        // known.
        float content = std::max(m_body->Bounds().Height(), m_body->SizeRequest().Height);
        if (content <= 0) content = 320;
        float room = 900;
        if (auto scene = Scene())
            if (auto root = scene->Root(); root && root->Bounds().Height() > 0) room = root->Bounds().Height();
        // The added 22 is the rule's row of 18 and the spacing of 4. A body of 1000 in a room of
        // 900 is held to 730 and gives 752; one of 50 is raised to 120 and gives 142. The inner
        // max keeps the upper limit from falling below the lower one in a small window, which
        // std::clamp does not allow.
        return std::clamp(content, 120.0f, std::max(120.0f, room - 138 - 32)) + 22;
    }

private:
    // Not owned. Layout uses it without a test, so the tab has to be alive as long as this body is
    // laid out.
    CollectionTab* m_tab;
    std::shared_ptr<UiElement> m_body;
};

CollectionTab::TableFrame::TableFrame(std::shared_ptr<Grid> table, std::vector<GridLength> columns,
                                     std::vector<std::string> headings)
    : m_table(std::move(table)), m_asked(std::move(columns)), m_headings(std::move(headings)) {
    FlatCard(*this, 1, 6);
    // The asked widths serve until the first layout, when a theme is at hand to measure the
    // headings with.
    m_table->SetColumns(m_asked);
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetHorizontalScroll(true);
    // A cell that Tab brings into view comes with the table's padding beside it.
    m_scroll->SetRevealMargin(m_table->SidePad());
    m_scroll->SetContent(m_table);
    Children().Add(m_scroll);
}

// Widens columns so that no heading is cut. A fixed column of 40 with a heading of 52.3 becomes 53
// and may not shrink below it; a star or auto column keeps its share and only gets a higher
// minimum.
std::vector<GridLength> CollectionTab::LeastColumns(const std::vector<GridLength>& asked,
                                                    const std::vector<float>& headings) {
    std::vector<GridLength> least = asked;
    // Stops at the shorter list: the column for the row acts has no heading and keeps what was
    // asked for it.
    for (size_t i = 0; i < least.size() && i < headings.size(); ++i) {
        auto& column = least[i];
        const float heading = std::ceil(headings[i]);
        if (column.Type == GridUnitType::Pixel) {
            if (column.Value < heading) column.Value = heading;
            column.Min = std::max(column.Min, column.Value);
        } else {
            column.Min = std::max(column.Min, heading);
        }
        // Raising the minimum can overtake the maximum, which is then lifted so that the limits
        // stay in order.
        if (column.Max < column.Min) column.Max = column.Min;
    }
    return least;
}

void CollectionTab::TableFrame::Layout() {
    const ThemeData* theme = &Theme();
    if (theme != m_measuredWith) {
        // The headings are measured in the font they are drawn with, once per theme.
        const auto font = theme->Typography.BoldFont(FontSize);
        std::vector<float> widths;
        widths.reserve(m_headings.size());
        for (const auto& heading : m_headings)
            widths.push_back(GlyphFallback::Measure(heading, font));
        // Computed from m_asked and not from the present columns; otherwise widths raised for a
        // larger font could not come down again with a smaller one.
        m_table->SetColumns(LeastColumns(m_asked, widths));
        // The theme is recognised by its address, so measuring is repeated when another theme
        // object is in use.
        m_measuredWith = theme;
    }
    // As tall as the lines, the spacing between them and the table's own padding, with the sideways
    // bar's lane below them while the columns are wider than the card.
    float height = 0;
    // Only fixed rows count. With the heading and two lines that is 3 × 30 = 90, to which two row
    // spacings and the padding are added.
    for (const auto& row : m_table->Rows())
        height += row.Type == GridUnitType::Pixel ? row.Value : 0;
    if (!m_table->Rows().empty()) height += static_cast<float>(m_table->Rows().size() - 1) * m_table->RowSpacing();
    height += m_table->TopPad() + m_table->BottomPad();
    const float inset = 2 * Padding();
    const auto place = [&](float lane) {
        const auto& b = Bounds();
        SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + height + lane + inset));
        Card::Layout();
    };
    // Laid out once without the lane, because only a layout shows whether the columns overflow. If
    // they do, a second pass adds room for the bar, which would otherwise lie over the last line.
    place(0);
    if (m_scroll->MaxHorizontalOffset() > 0) place(ScrollView::BarWidth);
}

// ---- construction --------------------------------------------------------------------------------------

std::optional<std::string> CollectionTab::ValueIn(const Row& row, const std::string& key) {
    // An absent key and a key holding null give the same answer, so callers need not tell them
    // apart.
    auto found = row.find(key);
    return found == row.end() ? std::nullopt : found->second;
}

CollectionTab::CollectionTab(std::string title, std::shared_ptr<const RecordFormCollection> contract,
                             ControlRegistry* registry, bool parentSaved, std::shared_ptr<UiElement> header)
    : m_title(std::move(title)), m_contract(std::move(contract)), m_registry(registry),
      m_parentSaved(parentSaved) {
    // Checked before anything is built, since the rest of the constructor dereferences the
    // contract. The registry is kept as a plain pointer and is used again when a dialog opens, so
    // it must outlive the tab.
    if (!m_contract) throw vt::ArgumentNullException("contract");
    if (!m_registry) throw vt::ArgumentNullException("registry");
    const auto& c = *m_contract;
    SetOrientation(Orientation::Vertical);
    SetSpacing(8);
    SetStretchCross(true);
    SetAutoSize(true);
    m_table = std::make_shared<Grid>();
    m_table->SetAutoSize(true);
    m_table->SetColumnSpacing(12);
    m_table->SetPaddingHorizontal(10);

    auto heading = std::make_shared<Grid>();
    heading->SetAutoSize(true);
    heading->SetColumnSpacing(10);
    heading->SetRows({GridLength::Auto()});
    heading->SetColumns({GridLength::Auto(), GridLength{1, GridUnitType::Star, 0, Largest}});
    auto caption = Text(vt::text::ToUpperInvariant(m_title), false, false, true);
    caption->SetFontSize(11);
    caption->SetTracking(1.2f);
    heading->Add(caption, 0, 0);
    auto bar = std::make_shared<StackPanel>();
    bar->SetOrientation(Orientation::Horizontal);
    bar->SetSpacing(8);
    bar->SetAutoSize(true);
    bar->SetHorizontalAlignment(Alignment::End);
    bar->SetBounds(Gfx::Rect::FromLTRB(0, 0, 0, 28));
    // Lines need a saved parent, so the bar says why the add button is shut; GateAdd does the
    // shutting.
    if (!m_parentSaved) {
        auto note = Text("available once the record is saved", false, false, false);
        note->SetFontSize(11);
        note->SetIsEnabled(false);
        bar->Children().Add(note);
    }
    m_addRefusalText = TextOf(TextRole::Detail);
    m_addRefusalText->SetIsVisible(false);
    bar->Children().Add(m_addRefusalText);
    // The picker exists only for writable contracts that link existing records. Elsewhere m_picker
    // stays null, and the methods that use it test for that.
    if (c.Authoring == "link" && c.Picker && !c.ReadOnly) {
        const auto& picker = *c.Picker;
        m_picker = std::make_shared<LookupBox>();
        m_picker->SetIdField(RecordForm::IdFieldFor(picker.Options.Holds));
        if (picker.Options.ComposedLabel && !picker.Options.ComposedLabel->empty())
            m_picker->SetDisplayTemplate(*picker.Options.ComposedLabel);
        // The prompt is the picker's own label, then the label of the first add action, then a
        // fixed word.
        std::string placeholder = picker.Label.value_or("");
        if (placeholder.empty())
            for (const auto& action : c.Actions)
                if (action.Act == "add") {
                    placeholder = action.Label;
                    break;
                }
        m_picker->SetPlaceholder(placeholder.empty() ? "Pick…" : placeholder);
        m_picker->SetFontSize(11.5f);
        // Hidden until OpenPicker puts it in the place of the add button.
        m_picker->SetIsVisible(false);
        m_picker->SetBounds(Gfx::Rect::FromLTRB(0, 0, static_cast<float>(picker.Width.value_or(240)), 28));
        m_picker->SelectionChanged.Add([this](int32_t index) { Picked(index); });
        // Closing the list without a choice brings the add button back. After a choice, Picked has
        // already hidden the box and the test makes this a no-op.
        m_picker->DropDownClosed.Add([this] {
            if (m_picker->IsVisible()) CancelPick();
        });
        bar->Children().Add(m_picker);
    }
    const bool dialogEdits = c.Authoring == "dialog" && c.Dialog;
    for (const auto& action : c.Actions) {
        // Remove, and edit where a dialog serves it, are offered on the lines by BuildRow, so they
        // get no button here. A read-only contract loses its add button as well.
        if (action.Act == "remove" || (action.Act == "edit" && dialogEdits) || (c.ReadOnly && action.Act == "add")) continue;
        auto button = HeadingButton(action.Label);
        if (action.Act == "add") {
            if (!m_addButton) {
                m_addButton = button;
                button->Clicked.Add([this] { PressAdd(); });
            }
        } else {
            const std::string act = action.Act;
            // Acts this class does not carry out itself are passed to the host; -1 says that no
            // line is meant.
            button->Clicked.Add([this, act] { ActRequested.Raise(act, -1); });
        }
        bar->Children().Add(button);
    }
    // Each header act is paired with a note that gives its condition. Both start from the
    // contract, and RefreshHeaderActs decides later whether the button is open and the note is
    // seen.
    for (const auto& act : c.HeaderActs) {
        auto note = Text(act.EnabledWhen.value_or(""), false, false, false);
        note->SetFontSize(11);
        note->SetIsEnabled(false);
        note->SetIsVisible(false);
        auto button = HeadingButton(act.Label);
        const std::string name = act.Act;
        button->Clicked.Add([this, name] { PressHeaderAct(name); });
        bar->Children().Add(note);
        bar->Children().Add(button);
        m_headerActs.push_back({act, button, note});
    }
    heading->Add(bar, 0, 1);

    Children().Add(heading);
    if (header) Children().Add(header);
    std::vector<GridLength> columns;
    std::vector<std::string> headings;
    for (const auto& column : c.Columns) {
        columns.push_back(GridLength{column.Track.Value, column.Track.Type, column.Floor, column.Track.Max});
        headings.push_back(column.Label);
    }
    // Added last, so that the data columns keep the same index in the contract, the table and
    // RowView::Cells.
    if (HasActColumn()) columns.push_back(GridLength::Auto().WithMin(96));
    m_frame = std::make_shared<TableFrame>(m_table, std::move(columns), std::move(headings));
    Children().Add(m_frame);
    m_totalText = TextOf(TextRole::Lead);
    m_totalText->SetBold(true);
    m_totalText->SetTextAlignment(Alignment::End);
    m_totalText->SetIsVisible(false);
    Children().Add(m_totalText);
    m_cellRefusalText = RecordForm::RefusalText("", 11.5f);
    // Across the tab, as the total is: a block sized to nothing would wrap its sentence away.
    m_cellRefusalText->SetHorizontalAlignment(Alignment::Stretch);
    m_cellRefusalText->SetIsVisible(false);
    Children().Add(m_cellRefusalText);
    m_emptyText =
        TextOf(TextRole::Lead,
               m_parentSaved ? c.EmptyState.value_or("")
                             : "Nothing here yet. A line cannot exist without the record it belongs to.");
    Children().Add(m_emptyText);
    if (c.Rule && !c.Rule->empty()) {
        m_ruleText = TextOf(TextRole::Small, *c.Rule);
        m_ruleText->SetIsEnabled(false);
        Children().Add(m_ruleText);
    }

    // Comes last because it uses the table, the texts and the header acts made above. With no rows
    // yet it draws the headings and shows the empty text.
    Refresh();
}

// ---- rows and cells ------------------------------------------------------------------------------------

std::shared_ptr<Label> CollectionTab::Text(const std::string& text, bool right, bool mono, bool bold) {
    auto label = std::make_shared<Label>();
    label->SetText(text);
    label->SetFontSize(FontSize);
    label->SetBold(bold);
    // Bold wins over the fixed-width face when both are asked for.
    label->SetMono(mono && !bold);
    if (right) {
        // Figures keep their own width, against the cell's right edge.
        label->SetAutoSize(true);
        label->SetVerticalAlignment(Alignment::Center);
        label->SetHorizontalAlignment(Alignment::End);
    } else {
        // Text takes its cell, so a long route or name ends in an ellipsis at the cell's edge instead
        // of running over the next column.
        label->SetVerticalAlignment(Alignment::Stretch);
        label->SetHorizontalAlignment(Alignment::Stretch);
    }
    return label;
}

std::shared_ptr<CheckBox> CollectionTab::Check(const Row& row, const RecordFormCollectionColumn& column, bool editable) {
    auto box = std::make_shared<CheckBox>();
    box->SetFontSize(15);
    const auto value = ValueIn(row, column.Key);
    // Anything but "true", in whatever case and with spaces around it, leaves the box unticked: "
    // TRUE " ticks it, "1" and null do not.
    box->SetIsChecked(value && vt::text::EqualsIgnoreCase(vt::text::Trim(*value), "true"));
    box->SetIsEnabled(editable);
    box->SetHorizontalAlignment(Alignment::Start);
    box->SetVerticalAlignment(Alignment::Center);
    box->SetBounds(Gfx::Rect::FromLTRB(0, 0, 18, 24));
    return box;
}

std::string CollectionTab::Fill(const std::string& templateText, const Row& row) {
    return MainViewContract::Fill(templateText, [&](const std::string& token) { return ValueIn(row, token); });
}

// The first source that has an answer wins: the host's Derive, the line's position counted from 1,
// the stored value, and last the column's text for emptiness. An empty text from Derive counts as
// an answer; an empty stored value does not.
std::string CollectionTab::CellText(const Row& row, int32_t index, const RecordFormCollectionColumn& column) const {
    if (Derive)
        if (auto text = Derive(row, index, column)) return *text;
    if (column.Derive == std::optional<std::string>("position")) return std::to_string(index + 1);
    if (auto value = ValueIn(row, column.Key); value && !value->empty()) return *value;
    return column.WhenEmpty.value_or("—");
}

CollectionTab::Row CollectionTab::EmptyRow() const {
    Row row;
    // A new line has its columns present but null, so each reads as empty in the cells and in
    // RequiredMissing.
    for (const auto& column : m_contract->Columns)
        row.emplace(column.Key, std::nullopt);
    return row;
}

// Makes the control for one cell and connects it to m_rows. The index is shared with the row's
// view: when Refresh moves a kept line it rewrites that number, and the handlers made here then
// write to the new place.
std::shared_ptr<UiElement> CollectionTab::Editor(const std::shared_ptr<int32_t>& index,
                                                 const RecordFormCollectionColumn& column) {
    const Row& row = m_rows[static_cast<size_t>(*index)];
    const auto value = ValueIn(row, column.Key);
    const std::string key = column.Key;
    auto write = [this, index, key](std::optional<std::string> text) {
        if (*index < 0 || static_cast<size_t>(*index) >= m_rows.size()) return;
        m_rows[static_cast<size_t>(*index)][key] = std::move(text);
        // The snapshot has to follow the edit. Refresh recognises kept views by it, and an old one
        // would make the line being edited look changed and be built again.
        m_views[static_cast<size_t>(*index)].Snapshot = m_rows[static_cast<size_t>(*index)];
        // The refused value is retyped: what was said of it no longer stands under the lines.
        // Said before the edit is told, so that a host that finds the new value wrong too marks it again.
        if (!m_markedCell.expired() && m_markedAt == std::pair<int32_t, std::string>(*index, key)) {
            ClearCellMark();
            CellMarkCleared.Raise();
        }
        Edited(*index);
    };
    const auto& edit = *column.Edit;
    std::shared_ptr<UiElement> editor;
    // Literal options give a plain combo box. A combo box without them gets a lookup over records,
    // whose stored value is an id. Controls without a branch of their own become a text box.
    if (edit.Control == "ComboBox" && edit.Options && edit.Options->Literal) {
        auto combo = std::make_shared<ComboBox>();
        combo->Items() = *edit.Options->Literal;
        // A stored value the list no longer offers stays shown and selectable as itself, so the line
        // says what it holds and can be changed to one that is offered.
        if (value && !value->empty() &&
            std::find(combo->Items().begin(), combo->Items().end(), *value) == combo->Items().end())
            combo->Items().push_back(*value);
        const auto& items = combo->Items();
        auto found = value ? std::find(items.begin(), items.end(), *value) : items.end();
        // Selected before the handler is attached below, so that showing the stored value is not
        // taken for an edit. The other controls follow the same order.
        combo->SetSelectedIndex(found == items.end() ? -1 : static_cast<int32_t>(found - items.begin()));
        // The handler lives inside the control, so it holds it weakly; a strong pointer would keep
        // the control alive for good.
        std::weak_ptr<ComboBox> weak = combo;
        combo->SelectionChanged.Add([weak, write](int32_t) {
            if (auto c = weak.lock()) write(c->SelectedItem());
        });
        editor = combo;
    } else if (edit.Control == "ComboBox") {
        auto lookup = std::make_shared<LookupBox>();
        lookup->SetIdField(RecordForm::IdFieldFor(edit.Options ? edit.Options->Holds : std::nullopt));
        if (edit.Options && edit.Options->ComposedLabel && !edit.Options->ComposedLabel->empty())
            lookup->SetDisplayTemplate(*edit.Options->ComposedLabel);
        // The candidates are put in place before the stored id is resolved to an index. Without a
        // value the index is -1, which means no selection.
        if (OptionRows)
            if (auto rows = OptionRows(column)) lookup->Rows() = *rows;
        lookup->SetSelectedId(value);
        lookup->Sync();
        lookup->SetSelectedIndex(value ? lookup->Resolve(*value) : -1);
        std::weak_ptr<LookupBox> weak = lookup;
        lookup->SelectionChanged.Add([weak, write](int32_t) {
            if (auto l = weak.lock()) write(l->SelectedId());
        });
        editor = lookup;
    } else if (edit.Control == "CheckBox") {
        auto check = Check(row, column, true);
        check->CheckedChanged.Add([write](bool checked) { write(std::string(checked ? "true" : "false")); });
        // Returned at once because Check has given the box its own size and place; the lines at
        // the end would stretch it like a text field.
        return check;
    } else {
        auto box = std::make_shared<TextBox>();
        box->SetText(value.value_or(""));
        box->TextChanged.Add([write](const std::string& text) { write(text); });
        editor = box;
    }
    editor->SetVerticalAlignment(Alignment::Center);
    editor->SetBounds(Gfx::Rect::FromLTRB(0, 0, 0, 24));
    return editor;
}

CollectionTab::RowView CollectionTab::BuildRow(int32_t index, const std::optional<RecordFormRowRule>& rule) {
    RowView view;
    // One number on the heap for the whole line, held by its editors and its links.
    view.Index = std::make_shared<int32_t>(index);
    view.Snapshot = m_rows[static_cast<size_t>(index)];
    view.Rule = rule;
    const auto& c = *m_contract;
    const Row& row = view.Snapshot;
    for (size_t j = 0; j < c.Columns.size(); ++j) {
        const auto& column = c.Columns[j];
        // A cell is editable only when the line's rule allows it, its column has an editor and the
        // contract is written inline. In a dialog or link contract all cells are therefore for
        // reading.
        const bool readOnly = (rule && rule->ReadOnly) || !column.Edit || c.Authoring != "inline";
        std::shared_ptr<UiElement> cell;
        // A read-only tick is drawn as a shut check box and not as the word "true".
        if (readOnly && column.Edit && column.Edit->Control == "CheckBox") {
            cell = Check(row, column, false);
        } else if (readOnly) {
            auto label = Text(CellText(row, index, column), column.Right, column.Mono || column.Right, false);
            // A derived column follows its line's edits; so does any read-only column while the host
            // derives texts itself (a charge's amount from its quantity and rate).
            if (column.Derive || Derive) view.Derived.emplace_back(j, label);
            cell = label;
        } else {
            cell = Editor(view.Index, column);
        }
        if (column.Visibility) {
            // A hidden cell is still built and kept in Cells, so that positions there go on
            // matching the columns and a later edit can show it.
            cell->SetIsVisible(column.Visibility->Holds(ValueIn(row, column.Visibility->Driver)));
            view.Visible.emplace_back(j, cell);
        }
        view.Cells.push_back(cell);
    }
    // Counts the cells built since the last Refresh began. One new line among five kept ones adds
    // one cell per column, and the kept ones add nothing.
    m_cellsBuilt += static_cast<int32_t>(view.Cells.size());
    if (HasActColumn()) {
        // A rule takes the place of the act links with its own sentence, filled from the line,
        // whether or not it also makes the line read-only.
        if (rule) {
            view.Act = Text(Fill(rule->Reads, row), true, false, false);
        } else {
            auto shared = view.Index;
            // The link passes the shared index as it is at the click, so it removes the right line
            // even after others above it have gone.
            auto removeLink = [this, shared](const std::string& text) {
                auto link = std::make_shared<HyperlinkButton>();
                link->SetText(text);
                link->SetHorizontalAlignment(Alignment::End);
                link->SetVerticalAlignment(Alignment::Center);
                link->Clicked.Add([this, shared] { RemoveAt(*shared); });
                return link;
            };
            auto edit = EditAction();
            auto remove = RemoveAction();
            // With only removal on offer the link stands alone in the cell. An edit button brings
            // a small grid, which gets a second column if lines can be removed too.
            if (!edit) {
                view.RemoveLink = removeLink(remove ? remove->Label : std::string());
                view.Act = view.RemoveLink;
            } else {
                auto grid = std::make_shared<Grid>();
                grid->SetAutoSize(true);
                grid->SetColumnSpacing(8);
                grid->SetRows({GridLength::Auto()});
                grid->SetColumns({GridLength::Auto()});
                grid->SetHorizontalAlignment(Alignment::End);
                grid->SetVerticalAlignment(Alignment::Center);
                view.EditButton = HeadingButton(edit->Label, ButtonVariant::Subtle);
                view.EditButton->SetContentAlignment(Alignment::Center);
                view.EditButton->SetContentPadding(10);
                view.EditButton->SetBounds(Gfx::Rect::FromLTRB(0, 0, 0, 24));
                view.EditButton->Clicked.Add([this, shared] { EditAt(*shared); });
                grid->Add(view.EditButton, 0, 0);
                if (remove) {
                    grid->Columns().push_back(GridLength::Auto());
                    view.RemoveLink = removeLink(remove->Label);
                    grid->Add(view.RemoveLink, 0, 1);
                }
                view.Act = grid;
            }
        }
    }
    return view;
}

// Runs for kept views as well as new ones, because a kept line can have moved. After the first
// line is removed, the second one's position text must change from 2 to 1 although its content did
// not.
void CollectionTab::UpdateActs(RowView& view) {
    const int32_t i = *view.Index;
    for (auto& [j, label] : view.Derived)
        label->SetText(CellText(m_rows[static_cast<size_t>(i)], i, m_contract->Columns[j]));
    // The button and the link exist only where BuildRow made them; lines under a rule have
    // neither.
    if (view.EditButton) view.EditButton->SetIsEnabled(Allows(EditAction(), i));
    if (view.RemoveLink) view.RemoveLink->SetIsEnabled(Allows(RemoveAction(), i));
}

// Brings the table in line with m_rows. It has to run after each change in the number or order of
// the rows, since the methods that use both lists rely on equal indexes.
void CollectionTab::Refresh() {
    GateAdd();
    m_cellsBuilt = 0;
    // Views of rows that did not change are kept (by content, so a removal or an insertion keeps the
    // lines around it); every other line is built anew.
    std::unordered_multimap<std::string, RowView> kept;
    for (auto& view : m_views)
        kept.emplace(Signature(view.Snapshot, view.Rule), std::move(view));
    // The views have been moved into kept. Clearing the list here lets it be filled again in row
    // order, and what remains in kept at the end is dropped.
    m_views.clear();
    m_table->Children().Clear();
    // Grid row 0 is the heading, so the line at index i stands in grid row i + 1.
    m_table->Rows().assign(1, GridLength{LineHeight, GridUnitType::Pixel, 0, Largest});
    const auto& columns = m_contract->Columns;
    for (size_t j = 0; j < columns.size(); ++j)
        m_table->Add(Text(columns[j].Label, columns[j].Right, false, true), 0, static_cast<int32_t>(j));
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        m_table->Rows().push_back(GridLength{LineHeight, GridUnitType::Pixel, 0, Largest});
        // The rule is asked for again on each refresh. If its answer differs, the key differs and
        // the line is rebuilt with other controls.
        std::optional<RecordFormRowRule> rule = RowRule ? RowRule(m_rows[i]) : std::nullopt;
        RowView view;
        if (auto found = kept.find(Signature(m_rows[i], rule)); found != kept.end()) {
            view = std::move(found->second);
            // Taken out once used, so that two lines with equal content each get a view of their
            // own and one control is not placed twice.
            kept.erase(found);
            *view.Index = index;
        } else {
            view = BuildRow(index, rule);
        }
        // Must follow the setting of the index, from which the texts and the permission of the
        // acts are worked out.
        UpdateActs(view);
        for (size_t j = 0; j < view.Cells.size(); ++j)
            m_table->Add(view.Cells[j], index + 1, static_cast<int32_t>(j));
        if (view.Act) m_table->Add(view.Act, index + 1, static_cast<int32_t>(columns.size()));
        m_views.push_back(std::move(view));
    }
    m_emptyText->SetIsVisible(m_rows.empty());
    ShowTotal();
    RefreshHeaderActs();
}

std::shared_ptr<UiElement> CollectionTab::MarkCell(int32_t row, const std::string& key, const std::string& sentence) {
    // Only one cell is marked at a time. The old mark goes even when the new one cannot be placed,
    // in which case null is returned: for a row out of range or a key that is no column.
    ClearCellMark();
    if (row < 0 || static_cast<size_t>(row) >= m_views.size()) return nullptr;
    const auto& columns = m_contract->Columns;
    const auto column = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.Key == key; });
    if (column == columns.end()) return nullptr;
    const auto& cells = m_views[static_cast<size_t>(row)].Cells;
    const auto index = static_cast<size_t>(column - columns.begin());
    if (index >= cells.size()) return nullptr;
    const auto& cell = cells[index];
    RecordForm::SetErrorStyle(cell.get(), true);
    // A cell scrolled out of the card comes into view with its mark.
    if (cell->IsArranged()) m_frame->Scroller()->ScrollIntoViewHorizontally(cell->Bounds().Inflate(m_table->SidePad(), 0));
    // Held weakly, because a Refresh may drop the control. The row and key are kept beside it so
    // that the editor can tell when the marked value is being retyped.
    m_markedCell = cell;
    m_markedAt = {row, key};
    m_cellRefusalText->SetText(sentence);
    m_cellRefusalText->SetIsVisible(!sentence.empty());
    return cell;
}

void CollectionTab::ClearCellMark() {
    // A cell that is gone has nothing to restore, but the sentence below the table is hidden in
    // either case.
    if (auto cell = m_markedCell.lock()) RecordForm::SetErrorStyle(cell.get(), false);
    m_markedCell.reset();
    m_cellRefusalText->SetIsVisible(false);
}

void CollectionTab::ShowTotal() {
    // The host is not asked about an empty table, so no total of zero appears under it. An empty
    // answer hides the line too.
    std::optional<std::string> total = Total && !m_rows.empty() ? Total(m_rows) : std::nullopt;
    if (total && !total->empty()) m_totalText->SetText(*total);
    m_totalText->SetIsVisible(total && !total->empty());
}

// Replaces the lines from outside. Changed is not raised, so a host can load a record without
// having it counted as an edit.
void CollectionTab::Show(const std::vector<Row>& rows) {
    m_rows = rows;
    Refresh();
}

// Updates a line after typing without a Refresh, so the control in use stays in the table. Derived
// texts are worked out again first, then the visibility of cells, the total and the header acts;
// Changed comes last, when the table already shows the new state.
void CollectionTab::Edited(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_views.size()) return;
    auto& view = m_views[static_cast<size_t>(index)];
    const Row& row = m_rows[static_cast<size_t>(index)];
    for (auto& [j, label] : view.Derived)
        label->SetText(CellText(row, index, m_contract->Columns[j]));
    for (auto& [j, cell] : view.Visible) {
        // The driver can be any key of the same line, so one edit may show or hide several cells.
        const auto& predicate = *m_contract->Columns[j].Visibility;
        cell->SetIsVisible(predicate.Holds(ValueIn(row, predicate.Driver)));
    }
    ShowTotal();
    RefreshHeaderActs();
    Changed.Raise();
}

std::vector<std::string> CollectionTab::RequiredMissing() const {
    std::vector<std::string> missing;
    for (size_t i = 0; i < m_rows.size(); ++i)
        for (const auto& column : m_contract->Columns) {
            if (!column.Requirement || !column.Requirement->Holds(ValueIn(m_rows[i], column.Requirement->Driver))) continue;
            auto value = ValueIn(m_rows[i], column.Key);
            if (!value || value->empty())
                missing.push_back(m_title + " › line " + std::to_string(i + 1) + ": " + column.Label + " is required.");
        }
    return missing;
}

// ---- acts ----------------------------------------------------------------------------------------------

std::optional<RecordFormRowAction> CollectionTab::RemoveAction() const {
    // No removal in a read-only contract, even if it lists the act; otherwise the first action
    // called "remove" counts.
    if (m_contract->ReadOnly) return std::nullopt;
    for (const auto& action : m_contract->Actions)
        if (action.Act == "remove") return action;
    return std::nullopt;
}

std::optional<RecordFormRowAction> CollectionTab::EditAction() const {
    // Editing a line as a whole needs a dialog to do it in, so other ways of authoring have no
    // edit act here.
    if (m_contract->ReadOnly || m_contract->Authoring != "dialog" || !m_contract->Dialog) return std::nullopt;
    for (const auto& action : m_contract->Actions)
        if (action.Act == "edit") return action;
    return std::nullopt;
}

// Asks whether an act may be used on a line. The contract's condition comes first and the host's
// ActEnabled can only narrow it further. Calling it without an act is an error; an index outside
// the rows is simply not allowed.
bool CollectionTab::Allows(const std::optional<RecordFormRowAction>& act, int32_t index) const {
    if (!act) throw vt::ArgumentNullException("act");
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size()) return false;
    const Row& row = m_rows[static_cast<size_t>(index)];
    if (act->Enabled) {
        auto value = ValueIn(row, act->Enabled->Driver);
        // A row that holds nothing for the value compared (one just added) is read as its cell shows it,
        // so that an act is never shut by a value the table says the row has.
        if (!Present(value) && act->Enabled->Value && Derive)
            for (const auto& column : m_contract->Columns)
                if (column.Key == act->Enabled->Driver) {
                    if (auto shown = Derive(row, index, column)) value = std::move(shown);
                    break;
                }
        if (!act->Enabled->Holds(value)) return false;
    }
    return ActEnabled ? ActEnabled(*act, row) : true;
}

std::optional<RecordFormRowRule> CollectionTab::Locked(const Row& row) const {
    if (!RowRule) return std::nullopt;
    auto rule = RowRule(row);
    // Only a read-only rule locks. A rule that merely says something takes the links away but does
    // not stop a call to RemoveAt or EditAt.
    return rule && rule->ReadOnly ? rule : std::nullopt;
}

void CollectionTab::RemoveAt(int32_t index) {
    // The checks are repeated here although the link is shut when removal is not allowed, because
    // the state may have changed since the last Refresh.
    if (index < 0 || static_cast<size_t>(index) >= m_rows.size()) return;
    if (Locked(m_rows[static_cast<size_t>(index)])) return;
    if (auto remove = RemoveAction(); remove && !Allows(remove, index)) return;
    m_rows.erase(m_rows.begin() + index);
    Refresh();
    Changed.Raise();
}

void CollectionTab::EditAt(int32_t index) {
    auto edit = EditAction();
    if (!edit || index < 0 || static_cast<size_t>(index) >= m_rows.size()) return;
    if (Locked(m_rows[static_cast<size_t>(index)]) || !Allows(edit, index)) return;
    // The host is told before the dialog opens. Its handler may change the rows, and OpenDialog
    // tests the index against their number again.
    ActRequested.Raise("edit", index);
    OpenDialog(index);
}

void CollectionTab::GateAdd() {
    // Adding needs a saved parent and no refusal; an empty refusal counts as none.
    if (m_addButton) m_addButton->SetIsEnabled(m_parentSaved && (!m_addRefusal || m_addRefusal->empty()));
    // A picker that is already open must not outlast the right to add, so it is closed when the
    // button is shut.
    if ((!m_addButton || !m_addButton->IsEnabled()) && IsPicking()) CancelPick();
}

// The reason is shown next to the add button as long as it stands. Passing null or an empty text
// lifts it, and GateAdd then opens the button if the parent is saved.
void CollectionTab::SetAddRefusal(std::optional<std::string> refusal) {
    m_addRefusal = std::move(refusal);
    m_addRefusalText->SetText(m_addRefusal.value_or(""));
    m_addRefusalText->SetIsVisible(m_addRefusal && !m_addRefusal->empty());
    GateAdd();
}

void CollectionTab::PressAdd() {
    if (!CanAdd()) return;
    // Inline lines are added here without asking the host, as a blank row to type into. For the
    // other ways ActRequested goes out first, and then the dialog or the picker opens if the
    // contract has one.
    if (m_contract->Authoring == "inline") {
        m_rows.push_back(EmptyRow());
        Refresh();
        Changed.Raise();
        return;
    }
    ActRequested.Raise("add", -1);
    if (m_contract->Authoring == "dialog" && m_contract->Dialog) OpenDialog(-1);
    else if (m_picker) OpenPicker();
}

bool CollectionTab::Holds(const RecordFormHeaderAct& act) const {
    if (act.Enabled) {
        // Header acts depend on the parent record and not on a line. Without RecordValue the
        // condition is tested against null.
        auto value = RecordValue ? RecordValue(act.Enabled->Driver) : std::nullopt;
        if (!act.Enabled->Holds(value)) return false;
    }
    return HeaderActEnabled ? HeaderActEnabled(act) : true;
}

bool CollectionTab::HeaderActAllowed(const std::string& act) const {
    for (const auto& entry : m_headerActs)
        if (entry.Act.Act == act) return Holds(entry.Act);
    // A name the contract does not list is not allowed.
    return false;
}

void CollectionTab::PressHeaderAct(const std::string& act) {
    // Values of the record may have changed since the buttons were last drawn, so the state is
    // worked out again before the press counts.
    RefreshHeaderActs();
    if (HeaderActAllowed(act)) ActRequested.Raise(act, -1);
}

void CollectionTab::RefreshHeaderActs() {
    for (auto& entry : m_headerActs) {
        const bool allowed = Holds(entry.Act);
        entry.Press->SetIsEnabled(allowed);
        // The note explains a shut button, so it is hidden while the act is allowed and when the
        // contract gives no reason.
        entry.Note->SetIsVisible(!allowed && entry.Act.EnabledWhen && !entry.Act.EnabledWhen->empty());
    }
}

void CollectionTab::SetRuleBroken(bool broken) {
    // Listeners of RuleChanged hear only of a change, so a host may report the same state as often
    // as it likes.
    if (broken == m_ruleBroken) return;
    m_ruleBroken = broken;
    if (m_ruleText) m_ruleText->SetIsEnabled(!broken);
    RuleChanged.Raise(broken);
}

std::optional<std::string> CollectionTab::RuleRefusal() const {
    // Nothing is refused while the rule holds, or when the contract has no words for it.
    if (m_ruleBroken && m_contract->Rule && !m_contract->Rule->empty()) return m_contract->Rule;
    return std::nullopt;
}

// ---- child dialog --------------------------------------------------------------------------------------

std::string CollectionTab::Title(const std::string& templateText, int32_t row) const {
    const std::string filled = MainViewContract::Fill(
        templateText, [&](const std::string& token) { return DialogToken ? DialogToken(token) : std::nullopt; });
    // A new line uses the title as written; what follows adapts it for a line that exists.
    if (row < 0) return filled;
    std::string add;
    for (const auto& action : m_contract->Actions)
        if (action.Act == "add") {
            add = action.Label;
            break;
        }
    auto edit = EditAction();
    // Swaps the leading add label for the edit label. With the labels "Add charge" and "Edit
    // charge", "Add charge to 1042" becomes "Edit charge to 1042". A title that does not begin
    // with the add label is left as it is.
    if (!add.empty() && edit && !edit->Label.empty() && filled.starts_with(add))
        return edit->Label + filled.substr(add.size());
    return filled;
}

// Only lets go of the dialog and sets the row back to -1; it does not close anything on the
// screen.
void CollectionTab::ForgetDialog() {
    m_dialog = nullptr;
    m_dialogForm = nullptr;
    m_dialogRuleText = nullptr;
    m_dialogSave = nullptr;
    m_dialogRow = -1;
}

// Opens the form for the line at index, or for a new line when index is negative. The contract's
// form must have at least one tab, since only the first is used.
void CollectionTab::OpenDialog(int32_t index) {
    const auto& c = *m_contract;
    if (!c.Dialog || c.ReadOnly || index >= static_cast<int32_t>(m_rows.size())) return;
    ForgetDialog();
    const auto& childContract = c.Dialog->Form;
    auto form = RecordForm::Build(childContract, index < 0, m_registry);
    const auto& firstTab = childContract->Tabs.front();
    auto body = form->TabBody(firstTab.Label);
    // One section takes a single span of the grid; two or more are laid out across two.
    const int32_t n = firstTab.Sections.size() < 2 ? 1 : 2;
    const float width = RecordFormGrid::SpanWidth(n);
    form->Frame()->ApplyWidth(width + 32);
    // The form's frame gets an empty panel because its body is shown inside the dialog instead.
    form->Frame()->ShowBody(std::make_shared<Panel>());
    m_dialogRow = index;
    m_dialogForm = form;
    // Raised before the line's values are loaded. What a handler sets as a default stays in a new
    // line, while for an existing line the stored values are written over it.
    DialogOpening.Raise(form, index);
    if (index >= 0) {
        const Row row = m_rows[static_cast<size_t>(index)];
        form->Frame()->LoadRecord([&] {
            for (const RecordFormField* field : childContract->Fields())
                if (field->Key) form->SetValue(*field->Key, ValueIn(row, *field->Key));
        });
    }
    form->RefreshSave();
    m_dialogRuleText = TextOf(TextRole::Detail);
    m_dialogRuleText->SetIsVisible(false);
    auto button = [](const std::string& text, ButtonVariant variant) {
        auto b = std::make_shared<Button>(text);
        b->SetVariant(variant);
        b->SetFontSize(13);
        b->SetContentAlignment(Alignment::Center);
        b->SetContentPadding(10);
        return b;
    };
    m_dialogSave = button("Save", ButtonVariant::Primary);
    m_dialogSave->Clicked.Add([this] { CommitDialog(); });
    auto cancel = button("Cancel", ButtonVariant::Secondary);
    cancel->Clicked.Add([this] { CloseDialog(); });
    m_dialog = std::make_shared<Dialog>();
    m_dialog->SetTitle(Title(c.Dialog->Title, index));
    m_dialog->SetWidth(std::max(420.0f, width + 64));
    m_dialog->SetContent(std::make_shared<ChildBody>(this, body ? body : std::make_shared<Panel>(), m_dialogRuleText));
    m_dialog->Buttons() = {cancel, m_dialogSave};
    // Sets the Save button before the dialog is first seen; later layouts of ChildBody keep it
    // current.
    GateDialog();
    if (auto scene = Scene()) {
        std::weak_ptr<Dialog> shown = m_dialog;
        scene->ShowDialog(m_dialog, [this, shown] {
            // The callback may come after another dialog has been opened. Comparing the two keeps
            // it from forgetting the newer one.
            if (m_dialog && m_dialog == shown.lock()) ForgetDialog();
        });
    }
}

void CollectionTab::GateDialog() {
    // Also called when no dialog is open or when it is only partly built, in which case there is
    // nothing to set.
    if (!m_dialogForm || !m_dialogSave || !m_dialogRuleText) return;
    m_dialogForm->RefreshSave();
    const auto missing = m_dialogForm->RequiredMissing();
    m_dialogSave->SetIsEnabled(missing.empty());
    m_dialogRuleText->SetIsVisible(!missing.empty());
    if (missing.empty()) {
        m_dialogRuleText->SetText("");
        return;
    }
    const auto& child = m_dialogForm->Contract();
    // The contract's own sentence is used if it has one; otherwise the first missing field is
    // named. Save is shut exactly as long as something is missing.
    m_dialogRuleText->SetText(child.SaveRule ? *child.SaveRule : m_dialogForm->LabelFor(missing.front()) + " is required.");
}

std::optional<std::string> CollectionTab::DialogRule() const {
    // The visible state decides, because GateDialog hides the text when the form is complete.
    if (!m_dialogRuleText || !m_dialogRuleText->IsVisible()) return std::nullopt;
    return m_dialogRuleText->Text();
}

void CollectionTab::CommitDialog() {
    if (!m_dialogForm) return;
    // Values may have changed since the last layout, so the form is checked once more before
    // anything is written.
    GateDialog();
    if (!m_dialogForm->RequiredMissing().empty()) return;
    // A row number that no longer exists, because lines were removed while the dialog was open, is
    // treated as a new line and added at the end.
    const bool isNew = m_dialogRow < 0 || static_cast<size_t>(m_dialogRow) >= m_rows.size();
    // An existing line is the starting point, so that values without a field in the form, such as
    // a link key, survive the edit.
    Row row = isNew ? EmptyRow() : m_rows[static_cast<size_t>(m_dialogRow)];
    for (const RecordFormField* field : m_dialogForm->Contract().Fields())
        if (field->Key) row[*field->Key] = m_dialogForm->ValueOf(*field->Key);
    // Kept aside because CloseDialog sets m_dialogRow to -1.
    int32_t index = m_dialogRow;
    if (isNew) {
        m_rows.push_back(row);
        index = static_cast<int32_t>(m_rows.size() - 1);
    } else {
        m_rows[static_cast<size_t>(index)] = row;
    }
    CloseDialog();
    Refresh();
    Changed.Raise();
    // Called last, with a copy of the line, when the table and the listeners of Changed already
    // have the new state.
    if (RowCommitted) RowCommitted(index, row);
}

void CollectionTab::CloseDialog() {
    // Held in a local and forgotten first. The scene's callback then finds no current dialog and
    // does nothing, instead of clearing the state a second time.
    auto dialog = m_dialog;
    ForgetDialog();
    if (dialog)
        if (auto scene = Scene()) scene->CloseDialog(dialog);
}

// ---- link picker ---------------------------------------------------------------------------------------

std::string CollectionTab::LinkKey() const {
    // A key that has been set wins over the one the contract's picker names; failing both, it
    // follows from what the picker's options hold.
    if (m_linkKey) return *m_linkKey;
    const auto& picker = m_contract->Picker;
    if (picker && picker->Key) return *picker->Key;
    return RecordForm::IdFieldFor(picker ? picker->Options.Holds : std::nullopt);
}

void CollectionTab::OpenPicker() {
    if (!m_picker || !m_contract->Picker || !CanAdd()) return;
    const auto& picker = *m_contract->Picker;
    const std::string linkKey = LinkKey();
    // The ids already in the table are collected once and handed to the filter, which can use them
    // to leave out records that are linked.
    std::set<std::string, std::less<>> linked;
    for (const auto& row : m_rows)
        if (auto id = ValueIn(row, linkKey)) linked.insert(*id);
    // Filling the box changes its selection, which would otherwise be taken by Picked as a choice.
    // The flag is cleared on an exception too, or later choices would be ignored for good.
    m_filling = true;
    try {
        m_picker->Rows().clear();
        if (PickerRows)
            if (auto candidates = PickerRows(picker))
                for (const auto& candidate : *candidates) {
                    auto fieldOf = [&](std::string_view field) { return LookupBox::FieldOf(candidate, std::string(field)); };
                    // The contract's filter comes first and the host's second; a record has to
                    // pass both.
                    if (picker.Filter && !picker.Filter->Passes(fieldOf, m_picker->IdOf(candidate), linked)) continue;
                    if (PickerFilter && !PickerFilter(candidate)) continue;
                    m_picker->Rows().push_back(candidate);
                }
        m_picker->SetSelectedId(std::nullopt);
        m_picker->Sync();
        // Starts without a selection, so that the user's first choice is a change and raises the
        // event.
        m_picker->SetSelectedIndex(-1);
    } catch (...) {
        m_filling = false;
        throw;
    }
    m_filling = false;
    m_picker->SetIsVisible(true);
    // The two swap places: while the picker is seen the add button is not, and CancelPick turns
    // this round.
    if (m_addButton) m_addButton->SetIsVisible(false);
    m_picker->Sync();
}

void CollectionTab::Picked(int32_t index) {
    if (m_filling || !m_picker || !m_picker->IsVisible()) return;
    if (index < 0 || static_cast<size_t>(index) >= m_picker->Rows().size()) return;
    // A copy, so that the line is built from the chosen record whatever happens to the box's rows
    // afterwards.
    const LookupRow record = m_picker->Rows()[static_cast<size_t>(index)];
    Row row;
    for (const auto& column : m_contract->Columns)
        row[column.Key] = LookupBox::FieldOf(record, column.Key);
    // Written after the columns on purpose: if a column has the same key, the id of the record
    // takes precedence.
    row[LinkKey()] = m_picker->IdOf(record);
    // Hides the picker before the row is added, which restores the add button for the next line.
    CancelPick();
    m_rows.push_back(std::move(row));
    Refresh();
    Changed.Raise();
}

// Only changes what is visible; rows already added stay, and the candidates are replaced the next
// time the picker opens.
void CollectionTab::CancelPick() {
    if (m_picker) m_picker->SetIsVisible(false);
    if (m_addButton) m_addButton->SetIsVisible(true);
}

} // namespace Vantrel::Markup
