/*
 * Builds an editable form from a parsed contract and keeps its values, Save state and refusal
 * marks in step. Build makes the tab bodies, recording controls in m_controls and m_cells on the
 * way, then wires events; the wiring finds controls by key, so the bodies have to exist first.
 * Values enter through SetValue and leave through ValueOf, which returns the loaded value until an
 * edit drops it from m_loaded. m_writing marks the form's own writes, so they count neither as
 * edits nor as mending a refused field. Required fields, party changes and collection rules lead
 * to RefreshSave, which sets the cues, the footer sentence and whether Save is on.
 */
#include "Markup/Entity/RecordForm.h"

#include "EntityCards.h"

#include "Markup/Entity/ReadOnlyTable.h"
#include "Markup/Entity/RecordFormGrid.h"
#include "Markup/Entity/ScaleTable.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/DropDownButton.h"
#include "Toolkit/Controls/EndpointPicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/PostalCodePicker.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TokenBox.h"
#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/date_only.h"
#include "vt/exception.h"
#include "vt/regex.h"
#include "vt/text.h"

#include <algorithm>
#include <limits>
#include <set>

namespace Vantrel::Markup {

namespace {

constexpr float Largest = std::numeric_limits<float>::max();
constexpr std::string_view RequiredCue = "Required — Save waits for it.";
constexpr std::string_view DateFormat = "yyyy-MM-dd";

GridLength Pixels(float value) {
    return GridLength{value, GridUnitType::Pixel, 0, Largest};
}

// A label as wide as its text.
std::shared_ptr<Label> Text(TextRole role, std::string text) {
    auto label = LabelOf(role, std::move(text));
    label->SetAutoSize(true);
    return label;
}

// Gives the text the field's width, so that a long hint or cue wraps under its control instead of
// widening the cell.
std::shared_ptr<TextBlock> Note(std::string_view text, float width) {
    auto note = TextOf(TextRole::Detail, std::string(text));
    note->SetHorizontalAlignment(Alignment::Start);
    note->SetBounds(Gfx::Rect::FromLTRB(0, 0, width, 16));
    return note;
}

// Accepts letters, digits and underscores with no leading digit: "org_id" matches, "2nd" and "a.b"
// do not. The static local is compiled on first use and then shared.
const vt::Regex& IdentifierPattern() {
    static const vt::Regex pattern(R"(^[A-Za-z_][A-Za-z0-9_]*$)");
    return pattern;
}

// Only the word counts: " TRUE " is true, while "1", "yes" and an absent value are not.
bool IsTrue(const std::optional<std::string>& value) {
    return value && vt::text::EqualsIgnoreCase(vt::text::Trim(*value), "true");
}

// Sets no rows; the page supplies them later. Without options the box is returned with its default
// settings, so the caller still has a control to place.
std::shared_ptr<LookupBox> Lookup(const std::optional<RecordFormOptions>& options) {
    auto box = std::make_shared<LookupBox>();
    if (!options) return box;
    if (options->ComposedLabel && !options->ComposedLabel->empty()) box->SetDisplayTemplate(*options->ComposedLabel);
    box->SetIdField(RecordForm::IdFieldFor(options->Holds));
    if (options->Add) {
        box->SetShowAdd(true);
        box->SetAddText(options->Add->Label);
    }
    return box;
}

// Sets the id first and the index from Resolve last, so that both describe the same row; no id
// means index -1.
void SelectId(LookupBox& box, const std::optional<std::string>& id) {
    box.SetSelectedId(id);
    box.Sync();
    box.SetSelectedIndex(id ? box.Resolve(*id) : -1);
}

} // namespace

// ---- body and section frames -------------------------------------------------------------------------

RecordFormBody::RecordFormBody() {
    SetAutoSize(true);
    SetPadding(16);
}

// Measures a card from its single child plus padding above and below, because the card's own
// bounds may already be stretched to the row. A child of 100 with a padding of 12 gives 124.
float RecordFormBody::ContentHeight(const UiElement& element) {
    if (const auto* card = dynamic_cast<const Card*>(&element); card && card->Children().Items().size() == 1) {
        const float padding = card->PaddingY().value_or(card->Padding());
        return card->Children().Items().front()->Bounds().Height() + 2 * padding;
    }
    return element.Bounds().Height();
}

// Turns every row into a fixed height, that of the tallest visible child in it. Heights start at
// 0, so a row whose sections are all hidden closes up.
void RecordFormBody::Layout() {
    auto& rows = Rows();
    std::vector<float> heights(rows.size(), 0.0f);
    for (const auto& child : Children().Items()) {
        const auto row = child->GridRow();
        // Children placed outside the declared rows are skipped, which also keeps the index below
        // in range.
        if (!child->IsVisible() || row < 0 || static_cast<size_t>(row) >= rows.size()) continue;
        heights[static_cast<size_t>(row)] = std::max(heights[static_cast<size_t>(row)], ContentHeight(*child));
    }
    bool changed = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const GridLength wanted = Pixels(heights[i]);
        // Only a real difference counts as a change; flagging equal rows would request another
        // frame after every layout, without end.
        if (!(rows[i] == wanted)) {
            rows[i] = wanted;
            changed = true;
        }
    }
    Grid::Layout();
    // Heights come from the frames' last layout: one more frame settles a change.
    if (changed) RequestFrame();
}

SectionCard::SectionCard() {
    FlatCard(*this, 13, 8);
    // Alpha 0 leaves the card unpainted, so what lies behind it shows through. Set after FlatCard
    // so that it has the last word on the background.
    SetBackground(Gfx::Color::FromArgb(0x00, 0xFF, 0xFF, 0xFF));
}

// Narrows the listed cells to the card's inner width and lets them grow back, but not past their
// first width. With a cell of 600 and padding 12, a card of 500 gives 476 and a card of 800 gives
// 600 again.
void SectionCard::Layout() {
    const float available = Bounds().Width() - 2 * Padding();
    if (available > 0)
        for (const auto& cell : m_stretch) {
            // Cells sized in percent follow their parent already, and their bounds hold a
            // percentage, not pixels.
            if (cell->WidthUnit() == SizeUnit::Percent) continue;
            // try_emplace stores the width only on the first visit. Reading it afresh each time
            // would take an already narrowed width for the natural one, and the cell could not
            // grow back. m_stretch owns the cells, so the pointer keys stay valid.
            auto natural = m_natural.try_emplace(cell.get(), cell->Bounds().Width()).first->second;
            const float target = std::min(natural, available);
            // Differences below half a pixel are ignored, so rounding does not cause a resize on
            // each pass.
            if (std::abs(cell->Bounds().Width() - target) < 0.5f) continue;
            auto resize = [target](UiElement& e) {
                const auto& b = e.Bounds();
                e.SetBounds(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Left + target, b.Bottom));
            };
            resize(*cell);
            // The control and the notes follow the cell's new width; labels keep the width of
            // their text.
            for (const auto& child : cell->Children().Items())
                if (!dynamic_cast<Label*>(child.get())) resize(*child);
        }
    Card::Layout();
}

// ---- building ----------------------------------------------------------------------------------------

RecordForm::RecordForm(std::shared_ptr<const RecordFormContract> contract,
                       std::shared_ptr<RecordFormFrame> frame, bool isNew, ControlRegistry* registry)
    : m_contract(std::move(contract)), m_frame(std::move(frame)), m_isNew(isNew), m_registry(registry) {
    // A new record may be saved without an edit, while a stored one needs a change first.
    m_frame->SetSaveNeedsChanges(!isNew);
    m_frame->ApplySave();
}

// Order matters throughout: bodies, first tab, frame texts, then wiring. A null contract or
// registry throws before anything is built.
std::shared_ptr<RecordForm> RecordForm::Build(std::shared_ptr<const RecordFormContract> contract, bool isNew,
                                              ControlRegistry* registry) {
    if (!contract) throw vt::ArgumentNullException("contract");
    if (!registry) throw vt::ArgumentNullException("registry");
    auto frame = RecordFormFrame::Build(std::make_shared<Panel>(), registry);
    // From here on the form must be held by a shared_ptr, as the wiring steps call weak_from_this.
    std::shared_ptr<RecordForm> form(new RecordForm(contract, frame, isNew, registry));
    for (const auto& tab : contract->Tabs) {
        // Labels are the keys for bodies, frames and collections, so a tab with a blank label is
        // left out and of two tabs with the same label the first wins.
        if (vt::text::IsNullOrWhiteSpace(tab.Label) || form->TabBody(tab.Label)) continue;
        std::shared_ptr<UiElement> body;
        if (tab.Kind == "fields") {
            body = form->Sections(tab);
        } else if (tab.Kind == "parties" && tab.Parties) {
            auto parties = std::make_shared<PartiesTab>(*tab.Parties);
            parties->SetPadding(16);
            std::weak_ptr<RecordForm> weak = form;
            // Edit tracking further down covers only tabs of kind "fields", so a change among the
            // parties has to mark the record dirty itself.
            parties->Changed.Add([weak] {
                if (auto self = weak.lock()) {
                    self->m_frame->ShowDirty(true);
                    self->RefreshSave();
                }
            });
            parties->Shown.Add([weak] {
                if (auto self = weak.lock()) self->RefreshSave();
            });
            form->m_parties.emplace_back(tab.Label, parties);
            body = parties;
        } else if (tab.Kind == "collection" && tab.Collection) {
            // The aliasing constructor gives a pointer to the collection that shares ownership of
            // the whole contract, so the collection cannot outlive the data it lies in.
            body = form->CollectionBody(tab.Label, std::shared_ptr<const RecordFormCollection>(contract, &*tab.Collection));
        } else {
            // An unknown kind, or a parties or collection tab without its data, gets an empty
            // panel, which keeps the tab in place and lets SetTabBody fill it.
            body = std::make_shared<Panel>();
        }
        form->m_bodies.emplace_back(tab.Label, body);
    }
    if (!form->m_bodies.empty()) {
        std::vector<std::string> labels;
        for (const auto& [label, body] : form->m_bodies)
            labels.push_back(label);
        frame->ShowTabs(labels);
        // The first tab is set up by hand, since TabChanged has no listener until further down.
        form->m_currentTab = labels.front();
        frame->ShowBody(form->m_bodies.front().second);
    }
    std::weak_ptr<RecordForm> weak = form;
    frame->TabChanged.Add([weak](const std::string& label) {
        if (auto self = weak.lock()) self->ShowTab(label);
    });
    // The page may replace this noun and the crumb below after Build returns.
    frame->SetRecordNoun(contract->Label.empty() ? "record" : contract->Label);
    frame->SetListCrumb(contract->Label.empty() ? std::nullopt : std::optional<std::string>(contract->Label));
    frame->SetIsNew(isNew);
    frame->ShowHeader(contract->Label, contract->Subline);
    for (const auto& tab : contract->Tabs)
        if (tab.Kind == "fields")
            if (auto body = form->TabBody(tab.Label)) frame->TrackEdits(body);
    // Attached before the other field handlers. Given that handlers run in the order they were
    // added, an edit drops the loaded value first; otherwise RefreshSave would still count a field
    // that was just emptied as filled.
    form->TrackLoaded();
    form->Wire();
    form->WireCollections();
    form->WireVisibility();
    form->WireSameFields();
    // Run once by hand, because no event has fired yet and the cues and footer need a first state.
    form->RefreshSave();
    form->WireStatus();
    return form;
}

std::shared_ptr<UiElement> RecordForm::TabBody(const std::string& label) const {
    for (const auto& [name, body] : m_bodies)
        if (name == label) return body;
    return nullptr;
}

std::shared_ptr<PartiesTab> RecordForm::Parties(const std::string& tabLabel) const {
    for (const auto& [label, tab] : m_parties)
        if (label == tabLabel) return tab;
    return nullptr;
}

std::shared_ptr<CollectionTab> RecordForm::Collection(const std::string& tabLabel) const {
    for (const auto& [label, tab] : m_collections)
        if (label == tabLabel) return tab;
    return nullptr;
}

// Lays the fields out in one line of fixed columns. They go through Cell like any section field,
// so their keys work in SetValue, ValueOf and the required check too.
std::shared_ptr<Grid> RecordForm::HeaderFields(const RecordFormSection& section) {
    auto grid = std::make_shared<Grid>();
    grid->SetAutoSize(true);
    grid->SetColumnSpacing(RecordFormGrid::Gap());
    grid->SetHorizontalAlignment(Alignment::Start);
    grid->SetRows({GridLength::Auto()});
    std::vector<std::shared_ptr<UiElement>> cells;
    int32_t column = 0;
    for (const auto& field : section.Fields) {
        grid->Columns().push_back(Pixels(field.ResolvedWidth()));
        auto cell = Cell(section, field);
        grid->Add(cell, 0, column++);
        cells.push_back(cell);
    }
    // Remembered so that CloseLines can hide the line once none of its cells is visible.
    m_rowGrids.emplace_back(grid, std::move(cells));
    return grid;
}

std::shared_ptr<CollectionTab> RecordForm::CollectionBody(const std::string& label,
                                                         std::shared_ptr<const RecordFormCollection> collection) {
    std::shared_ptr<Grid> header;
    if (collection->Header) header = HeaderFields(*collection->Header);
    // Embedded collections count as having a saved parent even in a new record; for others that
    // holds only once the record is a stored one.
    const bool parentSaved = !m_isNew || collection->Embedded;
    auto tab = std::make_shared<CollectionTab>(label, collection, m_registry, parentSaved, header);
    // A header lies outside the bodies that Build tracks, so its edits are tracked here.
    if (header) m_frame->TrackEdits(header);
    std::weak_ptr<RecordFormFrame> frame = m_frame;
    tab->Changed.Add([frame] {
        if (auto f = frame.lock()) f->ShowDirty(true);
    });
    tab->SetPadding(16);
    // A second call for a label swaps the tab in place, so that Collection does not find the
    // earlier one first.
    for (auto& [name, existing] : m_collections)
        if (name == label) {
            existing = tab;
            return tab;
        }
    m_collections.emplace_back(label, tab);
    return tab;
}

// Runs after all bodies are built, because header acts may depend on fields of a tab that comes
// later in the contract.
void RecordForm::WireCollections() {
    std::weak_ptr<RecordForm> weak = weak_from_this();
    for (const auto& [label, tab] : m_collections) {
        // Lets the collection read the record's fields by key. It goes through ValueOf, so a
        // loaded value that its control cannot show is seen as well.
        tab->RecordValue = [weak](const std::string& key) -> std::optional<std::string> {
            auto self = weak.lock();
            return self ? self->ValueOf(key) : std::nullopt;
        };
        std::weak_ptr<CollectionTab> weakTab = tab;
        tab->CellMarkCleared.Add([weak, weakTab] {
            auto self = weak.lock();
            // Only the tab that holds the current mark counts; a late event from another one must
            // not end a newer refusal.
            if (!self || self->m_markedTab.lock() != weakTab.lock()) return;
            self->m_markedTab.reset();
            // The event means that nothing is refused any more, so it waits while a field is still
            // marked.
            if (self->m_refused.empty()) self->RefusalsCleared.Raise();
        });
        for (const auto& act : tab->Contract().HeaderActs)
            if (act.Enabled)
                if (auto driver = Control(act.Enabled->Driver))
                    OnChange(driver, [weakTab] {
                        if (auto t = weakTab.lock()) t->RefreshHeaderActs();
                    });
        // Gives the acts their first state; the handlers above only follow later changes.
        tab->RefreshHeaderActs();
        // The flag is ignored: this tab's rule may be met while another's is not, so RefreshSave
        // asks them all again.
        tab->RuleChanged.Add([weak](bool) {
            if (auto self = weak.lock()) self->RefreshSave();
        });
    }
}

// Reached from the tab control and from SelectTabLabelled. An unknown label leaves the current tab
// as it is.
void RecordForm::ShowTab(const std::string& label) {
    auto body = TabBody(label);
    if (!body) return;
    m_currentTab = label;
    m_frame->ShowBody(body);
}

// Puts one section on each row and records its frame under the tab label, where visibility rules,
// ShowInSection and FocusFirstRefused look it up.
std::shared_ptr<RecordFormBody> RecordForm::Sections(const RecordFormTab& tab) {
    auto body = std::make_shared<RecordFormBody>();
    auto& list = m_frames[tab.Label];
    list.clear();
    int32_t i = 0;
    for (const auto& section : tab.Sections) {
        auto frame = Section(section);
        body->Add(frame, i++, 0, 1, section.Span);
        // Keeps the section's address in the contract, which later serves as its identity.
        list.emplace_back(&section, frame);
    }
    // Auto is only the starting value: RecordFormBody::Layout replaces it with measured heights.
    body->Rows().assign(tab.Sections.size(), GridLength::Auto());
    body->Columns().assign(static_cast<size_t>(RecordFormGrid::MaxColumns()), Pixels(RecordFormGrid::Column()));
    body->SetColumnSpacing(RecordFormGrid::Gap());
    body->SetRowSpacing(RecordFormGrid::Gap());
    return body;
}

// Stacks an optional heading and the field rows inside one card. Rows with several fields become a
// grid; a row with one field is added directly.
std::shared_ptr<SectionCard> RecordForm::Section(const RecordFormSection& section) {
    const float gap = RecordFormGrid::Gap();
    auto stack = std::make_shared<StackPanel>();
    stack->SetOrientation(Orientation::Vertical);
    stack->SetAutoSize(true);
    stack->SetStretchCross(false);
    stack->SetSpacing(gap);
    auto card = std::make_shared<SectionCard>();
    // A kicker alone is enough for a heading line; the title label is then empty.
    const bool hasHead = !section.Label.empty() || (section.Kicker && !section.Kicker->empty());
    if (hasHead) {
        auto head = std::make_shared<Grid>();
        head->SetAutoSize(true);
        head->SetColumnSpacing(8);
        head->SetHorizontalAlignment(Alignment::Start);
        head->SetRows({GridLength::Auto()});
        head->SetColumns({GridLength::Auto()});
        auto title = Text(TextRole::Heading, section.Label);
        head->Add(title, 0, 0);
        if (section.Kicker && !section.Kicker->empty()) {
            head->Columns().push_back(GridLength::Auto());
            auto kicker = Text(TextRole::Small, *section.Kicker);
            kicker->SetIsEnabled(false);
            head->Add(kicker, 0, 1);
        }
        stack->Children().Add(head);
        // The callback uses this pointer only to compare addresses and does not read through it.
        const UiElement* headElement = head.get();
        stack->SetSpacingBefore([headElement, gap](const UiElement& previous, const UiElement&) {
            // The first row sits 8 below the heading, and later rows are a full gap apart.
            return &previous == headElement ? 8.0f : gap;
        });
    }
    for (const auto& row : section.Rows()) {
        if (row.size() == 1) {
            auto cell = Cell(section, *row.front());
            stack->Children().Add(cell);
            // Only a field alone on its row can follow the section's width; in a shared row the
            // grid columns are fixed. StretchCells feeds SectionCard::Layout.
            if (row.front()->ToSection) card->StretchCells().push_back(cell);
            continue;
        }
        auto grid = std::make_shared<Grid>();
        grid->SetAutoSize(true);
        grid->SetColumnSpacing(gap);
        grid->SetHorizontalAlignment(Alignment::Start);
        grid->SetRows({GridLength::Auto()});
        std::vector<std::shared_ptr<UiElement>> cells;
        int32_t column = 0;
        for (const RecordFormField* field : row) {
            grid->Columns().push_back(Pixels(field->ResolvedWidth()));
            auto cell = Cell(section, *field);
            grid->Add(cell, 0, column++);
            cells.push_back(cell);
        }
        m_rowGrids.emplace_back(grid, std::move(cells));
        stack->Children().Add(grid);
    }
    // The stack must stay the card's only child: ContentHeight measures the card through it, and
    // ShowInSection accepts no other shape.
    card->Children().Add(stack);
    return card;
}

// Stacks label, control, hint and required cue, and registers the control. ReadOnlyIn on the
// editor page relies on the label being first and the control second.
std::shared_ptr<StackPanel> RecordForm::Cell(const RecordFormSection& section, const RecordFormField& field) {
    const float width = field.ResolvedWidth();
    auto cell = std::make_shared<StackPanel>();
    cell->SetOrientation(Orientation::Vertical);
    cell->SetSpacing(4);
    cell->SetAutoSize(true);
    cell->SetHorizontalAlignment(Alignment::Start);
    cell->SetBounds(Gfx::Rect::FromLTRB(0, 0, width, 0));
    // A check box draws its label as its own text, so a separate one would repeat it.
    if (field.Control != "CheckBox") cell->Children().Add(Text(TextRole::Detail, field.Label));

    std::shared_ptr<UiElement> control;
    // A derived list shares its key with a postal code picker and shows that picker's own
    // selection list. The picker's field has to come earlier in the contract; otherwise nothing is
    // found yet and an ordinary token box is made.
    if ((field.Control == "TokenList" || field.Control == "ChipList") && field.Derive && field.Key)
        if (auto picker = std::dynamic_pointer_cast<PostalCodePicker>(Control(*field.Key))) {
            // The list moves to this cell, so the picker stops showing it in its own.
            picker->SetShowSelectedList(false);
            control = picker->SelectedList();
        }
    if (!control) {
        // A new record prefers the text meant for creation and falls back to the general one, as
        // the hint below does.
        const auto& placeholder = m_isNew && field.PlaceholderOnCreate ? field.PlaceholderOnCreate : field.Placeholder;
        control = MakeControl(field, placeholder.value_or(""));
    }
    control->SetHorizontalAlignment(Alignment::Start);
    // Tables take the full width instead of the field's. The 100 in both bounds is a percentage,
    // and the table keeps the height it already has.
    if (dynamic_cast<ScaleTable*>(control.get()) || dynamic_cast<ReadOnlyTable*>(control.get())) {
        cell->SetWidthUnit(SizeUnit::Percent);
        control->SetWidthUnit(SizeUnit::Percent);
        cell->SetBounds(Gfx::Rect::FromLTRB(0, 0, 100, 0));
        control->SetBounds(Gfx::Rect::FromLTRB(0, 0, 100, control->Bounds().Height()));
    } else {
        control->SetBounds(Gfx::Rect::FromLTRB(0, 0, width, 28));
    }
    cell->Children().Add(control);
    // The entry points at the section and field inside the contract, which m_contract keeps alive
    // as long as the form.
    m_cells.push_back({&section, &field, cell, control});
    // The first control made for a key keeps it. A derived list that reuses the picker's key
    // therefore does not take its place.
    if (field.Key) m_controls.try_emplace(*field.Key, control);
    if (field.DraftFor)
        if (auto box = std::dynamic_pointer_cast<TextBox>(control)) m_drafts.emplace_back(box, *field.DraftFor);
    const auto& hint = m_isNew && field.HintOnCreate ? field.HintOnCreate : field.Hint;
    if (hint && !hint->empty()) cell->Children().Add(Note(*hint, width));
    // A required field without a key gets no cue, since the check for missing values finds
    // controls by key and skips it as well.
    if (field.Required && field.Key) {
        auto cue = Note(RequiredCue, width);
        cell->Children().Add(cue);
        m_cues[*field.Key] = cue;
    }
    return cell;
}

// Maps the contract's control name to a control without a value. Names that match no branch end in
// the empty frame at the bottom and an entry in m_problems.
std::shared_ptr<UiElement> RecordForm::MakeControl(const RecordFormField& field, const std::string& placeholder) {
    const std::string& kind = field.Control;
    if (kind == "TextBox") {
        auto box = std::make_shared<TextBox>();
        // Without a placeholder the expected format is shown, so the box still tells what to type.
        box->SetPlaceholder(!placeholder.empty() ? placeholder : field.Format.value_or(""));
        return box;
    }
    if (kind == "ReadOnly") {
        auto text = std::make_shared<TextBlock>();
        text->SetFontSize(13);
        return text;
    }
    if (kind == "CheckBox") {
        auto check = std::make_shared<CheckBox>();
        check->SetText(field.Label);
        check->SetFontSize(13);
        return check;
    }
    if (kind == "ChipList" || kind == "TokenList") {
        auto tokens = std::make_shared<TokenBox>();
        if (auto entry = tokens->Entry()) entry->SetPlaceholder(placeholder);
        return tokens;
    }
    if (kind == "ComboBox") {
        // A fixed list of texts becomes a plain combo whose value is the text. Other options
        // become a lookup, whose value is the id of a row and whose rows arrive later.
        if (field.Options && field.Options->Literal) {
            auto combo = std::make_shared<ComboBox>();
            combo->Items() = *field.Options->Literal;
            return combo;
        }
        if (field.Options) return Lookup(field.Options);
        // With options that depend on a kind, the first kind's settings are used to start with.
        if (!field.OptionsByKind.empty()) return Lookup(field.OptionsByKind.begin()->second);
        return Lookup(std::nullopt);
    }
    if (kind == "DatePicker") {
        auto date = std::make_shared<DatePicker>();
        date->SetPlaceholder(placeholder.empty() ? "Pick a date..." : placeholder);
        // This affects the display only; SetValue and ValueOf exchange dates as yyyy-MM-dd.
        date->SetFormat(DatePicker::LongForm);
        return date;
    }
    if (kind == "ScaleTable") {
        std::vector<std::string> rows;
        if (field.ScaleRows && field.ScaleRows->Literal) rows = *field.ScaleRows->Literal;
        return std::make_shared<ScaleTable>(rows);
    }
    if (kind == "ReadOnlyTable") return std::make_shared<ReadOnlyTable>(field.Columns);
    if (kind == "DropDownButton") {
        auto button = std::make_shared<DropDownButton>();
        button->SetText(field.Label);
        return button;
    }
    if (kind == "EndpointPicker") {
        auto picker = std::make_shared<EndpointPicker>();
        picker->SetAutoSize(true);
        std::vector<EndpointKind> kinds;
        // Each kind starts without rows and shows its own name as label.
        for (const auto& k : field.Kinds)
            kinds.push_back(k.ToKind({}, k.Kind));
        picker->SetKinds(std::move(kinds));
        return picker;
    }
    if (kind == "PostalCodePicker") {
        auto picker = std::make_shared<PostalCodePicker>();
        picker->SetSource(field.Options && field.Options->Source ? *field.Options->Source : "POSTAL");
        picker->SetIsReadOnly(field.ReadOnly);
        return picker;
    }
    // A control kind the form does not draw: a placeholder frame, reported, whose value is kept.
    m_problems.push_back(field.Name() + ": '" + kind +
                         "' is not a control this form draws — it shows an empty frame and keeps the value it was "
                         "loaded with");
    // OnChange knows no event for a Card, so nothing drops the loaded value from m_loaded and
    // ValueOf returns it unchanged.
    auto frame = std::make_shared<Card>();
    FlatCard(*frame, 14, 8);
    frame->SetBackground(Gfx::Color::FromArgb(0x00, 0xFF, 0xFF, 0xFF));
    return frame;
}

EndpointKind RecordFormEndpointKind::ToKind(std::vector<LookupRow> rows, const std::string& label) const {
    return EndpointKind(Kind, label, std::move(rows), ComposedLabel.value_or(""), RecordForm::IdFieldFor(Holds));
}

// ---- values ------------------------------------------------------------------------------------------

std::shared_ptr<UiElement> RecordForm::Control(const std::string& key) const {
    auto found = m_controls.find(key);
    return found == m_controls.end() ? nullptr : found->second;
}

// Uses the name only if it has the form of an identifier: "code" stays "code", while "the code" or
// no name gives "_id".
std::string RecordForm::IdFieldFor(const std::optional<std::string>& holds) {
    return holds && IdentifierPattern().IsMatch(*holds) ? *holds : std::string("_id");
}

std::string RecordForm::EndpointText(const std::string& kind, const std::string& id) {
    return kind + ":" + id;
}

// Splits at the first colon, so an id may contain more of them: "site:12:3" gives kind "site" and
// id "12:3". "site:" and "site" give the kind without an id, and ":12" is taken as a kind as a
// whole.
std::optional<EndpointValue> RecordForm::ParseEndpoint(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    const size_t at = text->find(':');
    if (at != std::string::npos && at > 0) {
        std::string id = text->substr(at + 1);
        return EndpointValue(text->substr(0, at), id.empty() ? std::nullopt : std::optional<std::string>(id));
    }
    return EndpointValue(*text, std::nullopt);
}

void RecordForm::TrackLoaded() {
    // A person's edit of a field ends the loaded value it was kept with; the form's own writes do not.
    for (const auto& [key, control] : m_controls) {
        std::weak_ptr<RecordForm> weak = weak_from_this();
        const std::string name = key;
        OnChange(control, [weak, name] {
            auto self = weak.lock();
            if (self && !self->m_writing) self->m_loaded.erase(name);
        });
    }
}

// Writes one value to its control and remembers it as loaded. Kinds without a branch below, such
// as token lists, get only the remembered value. An unknown key is ignored.
void RecordForm::SetValue(const std::string& key, const std::optional<std::string>& value) {
    auto control = Control(key);
    if (!control) return;
    // Stored before the control changes, because that change runs handlers at once and they must
    // already find the new value.
    m_loaded[key] = value;
    // Tells the change handlers that the form is writing, so TrackLoaded's handler keeps the value
    // just stored.
    m_writing = true;
    try {
        UiElement* c = control.get();
        // LookupBox is tested before ComboBox: should it also pass as one, the plain branch would
        // search for the id among the item texts.
        if (auto* lookup = dynamic_cast<LookupBox*>(c)) {
            SelectId(*lookup, value);
        } else if (auto* combo = dynamic_cast<ComboBox*>(c)) {
            const auto& items = combo->Items();
            auto found = value ? std::find(items.begin(), items.end(), *value) : items.end();
            // A value outside the list shows as no selection, but m_loaded still has it, so saving
            // an untouched field does not lose it.
            combo->SetSelectedIndex(found == items.end() ? -1 : static_cast<int32_t>(found - items.begin()));
        } else if (auto* box = dynamic_cast<TextBox*>(c)) {
            box->SetText(value.value_or(""));
        } else if (auto* check = dynamic_cast<CheckBox*>(c)) {
            // Only a true value ticks: "False" in any letter case leaves the box unticked.
            const bool ticked = IsTrue(value);
            // The event is raised only on a real change, so that fields and sections that depend
            // on this box follow a loaded value.
            if (check->IsChecked() != ticked) {
                check->SetIsChecked(ticked);
                check->CheckedChanged.Raise(ticked);
            }
        } else if (auto* date = dynamic_cast<DatePicker*>(c)) {
            // Text that is not a yyyy-MM-dd date leaves the picker empty, while ValueOf still
            // returns that text until a date is picked.
            date->SetSelectedDate(value ? vt::DateOnly::TryParseExact(*value, DateFormat, vt::CultureInfo::InvariantCulture())
                                        : std::nullopt);
        } else if (auto* endpoint = dynamic_cast<EndpointPicker*>(c)) {
            endpoint->SetValue(ParseEndpoint(value));
        } else if (auto* text = dynamic_cast<TextBlock*>(c)) {
            text->SetText(value.value_or(""));
        }
    } catch (...) {
        // If the flag stayed set after a throw, later edits would pass for the form's own writes
        // and the loaded value would stick.
        m_writing = false;
        throw;
    }
    m_writing = false;
}

// Returns the loaded value as it came in until the field is edited, and only then reads the
// control. An untouched record thus goes back unchanged, even where a control cannot show its
// value.
std::optional<std::string> RecordForm::ValueOf(const std::string& key) const {
    auto control = Control(key);
    if (!control) return std::nullopt;
    if (auto loaded = m_loaded.find(key); loaded != m_loaded.end()) return loaded->second;
    const UiElement* c = control.get();
    if (const auto* date = dynamic_cast<const DatePicker*>(c)) {
        if (!date->SelectedDate()) return std::nullopt;
        return vt::ToString(*date->SelectedDate(), DateFormat, vt::CultureInfo::InvariantCulture());
    }
    if (const auto* endpoint = dynamic_cast<const EndpointPicker*>(c)) {
        const auto& value = endpoint->Value();
        if (!value) return std::nullopt;
        // A chosen kind without an id still gives a value, such as "site:", which ParseEndpoint
        // reads back as the same kind with no id.
        return EndpointText(value->Kind(), value->Id().value_or(""));
    }
    if (const auto* text = dynamic_cast<const TextBlock*>(c)) {
        if (text->Text().empty()) return std::nullopt;
        return text->Text();
    }
    auto value = ValueText(c);
    // Empty text and no value are the same to callers. A check box has a value in both states:
    // unticked gives "false".
    if (!value || value->empty()) return std::nullopt;
    return value;
}

// Reads what the control shows now, without regard to m_loaded; visibility rules use it for that
// reason. Kinds with no single text give nullopt. The const_cast serves only to call the
// accessors.
std::optional<std::string> RecordForm::ValueText(const UiElement* control) {
    auto* c = const_cast<UiElement*>(control);
    if (auto* lookup = dynamic_cast<LookupBox*>(c)) return lookup->SelectedId();
    if (auto* combo = dynamic_cast<ComboBox*>(c)) return combo->SelectedItem();
    if (auto* box = dynamic_cast<TextBox*>(c)) return box->Text();
    if (auto* check = dynamic_cast<CheckBox*>(c)) return std::string(check->IsChecked() ? "true" : "false");
    return std::nullopt;
}

// ---- placing host elements ---------------------------------------------------------------------------

std::vector<std::pair<std::string, std::shared_ptr<Card>>> RecordForm::SectionFrames(const std::string& tabLabel) const {
    std::vector<std::pair<std::string, std::shared_ptr<Card>>> frames;
    auto found = m_frames.find(tabLabel);
    if (found == m_frames.end()) return frames;
    for (const auto& [section, frame] : found->second)
        frames.emplace_back(section->Label, frame);
    return frames;
}

// Swaps the content of an existing tab and shows it at once if that tab is open. Field controls
// built for the old body stay in m_controls and still count for values and for the Save rule.
void RecordForm::SetTabBody(const std::string& tab, std::shared_ptr<UiElement> body) {
    if (!body) throw vt::ArgumentNullException("body");
    for (auto& [label, existing] : m_bodies)
        if (label == tab) {
            existing = body;
            if (label == m_currentTab) m_frame->ShowBody(body);
            return;
        }
    std::vector<std::string> labels;
    for (const auto& [label, existing] : m_bodies)
        labels.push_back(label);
    // Lists the real labels, so that a misspelt tab name can be corrected from the message alone.
    throw vt::ArgumentException("'" + tab + "' is not one of this record's tabs (" + vt::text::Join(", ", labels) + ").",
                                "tab");
}

// Adds a host's element at the end of a section, replacing what an earlier call put there; a null
// element only removes it. Existing fields are left alone.
void RecordForm::ShowInSection(const std::string& sectionLabel, std::shared_ptr<UiElement> element) {
    std::shared_ptr<StackPanel> stack;
    // Goes through the tabs in display order, so if several have a section with this label the
    // first one is used.
    for (const auto& [label, body] : m_bodies) {
        auto frames = m_frames.find(label);
        if (frames == m_frames.end()) continue;
        for (const auto& [section, frame] : frames->second)
            if (section->Label == sectionLabel && frame->Children().Items().size() == 1) {
                stack = std::dynamic_pointer_cast<StackPanel>(frame->Children().Items().front());
                if (stack) break;
            }
        if (stack) break;
    }
    if (!stack) {
        std::vector<std::string> names;
        for (const auto& [label, body] : m_bodies)
            if (auto frames = m_frames.find(label); frames != m_frames.end())
                for (const auto& [section, frame] : frames->second) {
                    std::string quoted = "'" + section->Label + "'";
                    // A label that occurs on several tabs is listed once.
                    if (std::find(names.begin(), names.end(), quoted) == names.end()) names.push_back(quoted);
                }
        throw vt::ArgumentException("This form has no section '" + sectionLabel + "' to show an element in; its sections are " +
                                        vt::text::Join(", ", names) + ".",
                                    "sectionLabel");
    }
    // The earlier wrapper has to leave the stack before the new one is added, or both would show.
    if (auto host = m_sectionHosts.find(sectionLabel); host != m_sectionHosts.end()) {
        stack->Children().Remove(host->second);
        m_sectionHosts.erase(host);
    }
    if (element) {
        auto host = std::make_shared<StackPanel>();
        host->SetOrientation(Orientation::Vertical);
        host->SetSpacing(8);
        host->SetStretchCross(true);
        host->SetAutoSize(true);
        // The section's stack does not stretch its children, so the wrapper asks for the full
        // width itself.
        host->SetWidthUnit(SizeUnit::Percent);
        host->SetBounds(Gfx::Rect::FromLTRB(0, 0, 100, 0));
        host->Children().Add(element);
        stack->Children().Add(host);
        m_sectionHosts[sectionLabel] = host;
    }
    // The section's height may have changed, so the frame is laid out again.
    m_frame->Reflow();
}

// ---- wiring ------------------------------------------------------------------------------------------

bool RecordForm::OnChange(const std::shared_ptr<UiElement>& control, std::function<void()> action) {
    UiElement* c = control.get();
    // Drops whatever arguments an event passes, so that one action fits events with different
    // signatures.
    auto run = [action](auto&&...) { action(); };
    if (auto* box = dynamic_cast<TextBox*>(c)) box->TextChanged.Add(run);
    else if (auto* combo = dynamic_cast<ComboBox*>(c)) combo->SelectionChanged.Add(run);
    else if (auto* tokens = dynamic_cast<TokenBox*>(c)) tokens->TokensChanged.Add(run);
    else if (auto* date = dynamic_cast<DatePicker*>(c)) date->SelectedDateChanged.Add(run);
    else if (auto* check = dynamic_cast<CheckBox*>(c)) check->CheckedChanged.Add(run);
    else if (auto* codes = dynamic_cast<PostalCodePicker*>(c)) codes->CodesChanged.Add(run);
    else if (auto* scale = dynamic_cast<ScaleTable*>(c)) scale->Changed.Add(run);
    else if (auto* endpoint = dynamic_cast<EndpointPicker*>(c)) endpoint->ValueChanged.Add(run);
    else return false;
    return true;
}

// Decides whether a control counts as filled, for required fields, gates and rules without a
// value. Spaces do not fill a text box, a check box has to be ticked, and an endpoint needs both
// kind and id.
bool RecordForm::HasValue(const UiElement* control) {
    auto* c = const_cast<UiElement*>(control);
    if (auto* lookup = dynamic_cast<LookupBox*>(c)) {
        auto id = lookup->SelectedId();
        return id && !id->empty();
    }
    if (auto* combo = dynamic_cast<ComboBox*>(c)) return combo->SelectedIndex() >= 0;
    if (auto* box = dynamic_cast<TextBox*>(c)) return !vt::text::Trim(box->Text()).empty();
    if (auto* tokens = dynamic_cast<TokenBox*>(c)) return !tokens->Tokens().empty();
    if (auto* codes = dynamic_cast<PostalCodePicker*>(c)) return !codes->Codes().empty();
    if (auto* scale = dynamic_cast<ScaleTable*>(c)) return !scale->Value().empty();
    if (auto* date = dynamic_cast<DatePicker*>(c)) return date->SelectedDate().has_value();
    if (auto* check = dynamic_cast<CheckBox*>(c)) return check->IsChecked();
    if (auto* endpoint = dynamic_cast<EndpointPicker*>(c)) {
        const auto& value = endpoint->Value();
        return value && !value->Kind().empty() && value->Id() && !value->Id()->empty();
    }
    // A kind with no notion of being empty counts as filled, so that it cannot hold Save back for
    // good.
    return true;
}

// Connects the fields to one another: read-only state, gates, required checks, Add requests and
// draft boxes. It relies on m_controls being complete, as a gate may come after the field it
// controls.
void RecordForm::Wire() {
    std::weak_ptr<RecordForm> weak = weak_from_this();
    for (const RecordFormField* field : m_contract->Fields()) {
        if (!field->Key) continue;
        auto control = Control(*field->Key);
        if (!control) continue;
        const bool readOnly = m_isNew ? field->ReadOnlyOnCreate : field->ReadOnlyOnEdit;
        if (readOnly) control->SetIsEnabled(false);
        if (field->EnabledBy)
            if (auto gate = Control(*field->EnabledBy)) {
                std::weak_ptr<UiElement> weakControl = control, weakGate = gate;
                auto apply = [weakControl, weakGate, readOnly] {
                    auto c = weakControl.lock();
                    auto g = weakGate.lock();
                    // Read-only wins: filling the gate does not open a field that is locked in
                    // this mode.
                    if (c && g) c->SetIsEnabled(HasValue(g.get()) && !readOnly);
                };
                // Run once for the starting state; a field behind an empty gate begins disabled.
                apply();
                OnChange(gate, apply);
            }
        if (field->Required)
            OnChange(control, [weak] {
                if (auto self = weak.lock()) self->RefreshSave();
            });
        if (field->Options && field->Options->Add)
            if (auto lookup = std::dynamic_pointer_cast<LookupBox>(control)) {
                // Key and add data are copied, since the handler outlives this loop.
                const std::string key = *field->Key;
                const RecordFormAdd add = *field->Options->Add;
                lookup->AddRequested.Add([weak, key, add] {
                    if (auto self = weak.lock()) self->AddRequested.Raise(key, add);
                });
            }
    }
    // A draft box feeds a token list: submitting moves its text into the list. Wired in a loop of
    // its own, when both ends are known.
    for (const auto& [box, key] : m_drafts) {
        auto tokens = std::dynamic_pointer_cast<TokenBox>(Control(key));
        if (!tokens) continue;
        std::weak_ptr<TextBox> weakBox = box;
        std::weak_ptr<TokenBox> weakTokens = tokens;
        box->Submitted.Add([weakBox, weakTokens](const std::string& text) {
            auto b = weakBox.lock();
            auto t = weakTokens.lock();
            if (!b || !t || text.empty()) return;
            t->AddToken(vt::text::Trim(text));
            // Emptied so that the next entry can be typed straight away.
            b->SetText("");
        });
    }
}

// Runs the callback now and after each change of the driver. False means that predicate, driver or
// change event is lacking; the callback has then not been called, so the element keeps the state
// it had.
bool RecordForm::Bind(const std::optional<RecordFormPredicate>& predicate, std::function<void(bool)> callback) {
    if (!predicate) return false;
    auto driver = Control(predicate->Driver);
    if (!driver) return false;
    std::weak_ptr<UiElement> weakDriver = driver;
    auto evaluate = [weakDriver, predicate = *predicate, callback] {
        auto d = weakDriver.lock();
        if (!d) return;
        // A predicate with a value compares the driver's text; one without only asks whether the
        // driver holds anything.
        callback(predicate.Value ? predicate.Holds(ValueText(d.get())) : HasValue(d.get()));
    };
    if (!OnChange(driver, evaluate)) return false;
    evaluate();
    return true;
}

void RecordForm::WireVisibility() {
    std::weak_ptr<RecordForm> weak = weak_from_this();
    for (const auto& entry : m_cells) {
        if (!entry.Field->VisibleWhen) continue;
        std::weak_ptr<StackPanel> cell = entry.Cell;
        const bool bound = Bind(entry.Field->Visibility, [weak, cell](bool visible) {
            auto c = cell.lock();
            if (c) c->SetIsVisible(visible);
            // Hiding a cell may have emptied its line, and showing one may reopen it, so the lines
            // are checked after each change.
            if (auto self = weak.lock()) self->CloseLines();
        });
        // A rule that could not be attached leaves the field visible and is listed by section,
        // label and rule text, so it can be reported.
        if (!bound)
            m_unbound.push_back(entry.Section->Label + " › " + entry.Field->Label + ": " + *entry.Field->VisibleWhen);
    }
    for (const auto& [tab, frames] : m_frames)
        for (const auto& [section, frame] : frames) {
            if (!section->VisibleWhen) continue;
            std::weak_ptr<SectionCard> weakFrame = frame;
            const bool bound = Bind(section->Visibility, [weak, weakFrame](bool visible) {
                if (auto f = weakFrame.lock()) f->SetIsVisible(visible);
                // Hiding a section changes the row heights: RecordFormBody::Layout ignores a
                // hidden card and its row falls to 0.
                if (auto self = weak.lock()) self->m_frame->Reflow();
            });
            if (!bound) m_unbound.push_back(section->Label + ": " + *section->VisibleWhen);
        }
}

// Hides a line once all its cells are hidden, so that the stack does not keep a gap for an empty
// row, and shows it again when one returns.
void RecordForm::CloseLines() {
    for (const auto& [grid, cells] : m_rowGrids)
        grid->SetIsVisible(std::any_of(cells.begin(), cells.end(), [](const auto& c) { return c->IsVisible(); }));
}

// Finds the form field that a party role repeats, from a path such as "General › Owner › Company":
// tab, section and field label, trimmed and compared exactly. A path without three parts, an
// unmatched label or a field without a key gives null.
std::shared_ptr<UiElement> RecordForm::SameField(const RecordFormPartyRole& role) const {
    if (!role.SameFieldAs) return nullptr;
    auto parts = vt::text::Split(*role.SameFieldAs, "›", vt::StringSplitOptions::TrimEntries);
    if (parts.size() != 3) return nullptr;
    for (const auto& tab : m_contract->Tabs) {
        if (tab.Label != parts[0]) continue;
        for (const auto& section : tab.Sections) {
            if (section.Label != parts[1]) continue;
            for (const auto& field : section.Fields)
                if (field.Label == parts[2]) return field.Key ? Control(*field.Key) : nullptr;
        }
    }
    return nullptr;
}

// Keeps such a role and its form field on the same id in both directions. Both have to be lookups.
// Nothing is copied at this point; the first selection change on either side does that.
void RecordForm::WireSameFields() {
    for (const auto& [label, parties] : m_parties)
        for (const auto& role : parties->Contract().Roles) {
            auto source = std::dynamic_pointer_cast<LookupBox>(SameField(role));
            auto target = parties->Organization(role.Key);
            if (!source || !target) continue;
            // One flag per pair, shared by both handlers, so that a link in progress does not
            // block other pairs.
            auto busy = std::make_shared<bool>(false);
            auto link = [busy](const std::weak_ptr<LookupBox>& fromWeak, const std::weak_ptr<LookupBox>& toWeak) {
                return [busy, fromWeak, toWeak](int32_t) {
                    auto from = fromWeak.lock();
                    auto to = toWeak.lock();
                    // Writing to one side raises its own change event, which would write back. The
                    // flag stops that echo, and equal ids mean that there is nothing to do.
                    if (!from || !to || *busy || from->SelectedId() == to->SelectedId()) return;
                    *busy = true;
                    try {
                        // m_writing is not set here, so a write into the form's field counts as an
                        // edit and drops its loaded value, which would otherwise hide the new id
                        // from ValueOf.
                        SelectId(*to, from->SelectedId());
                    } catch (...) {
                        *busy = false;
                        throw;
                    }
                    *busy = false;
                };
            };
            source->SelectionChanged.Add(link(source, target));
            target->SelectionChanged.Add(link(target, source));
        }
}

// ---- save state --------------------------------------------------------------------------------------

bool RecordForm::Filled(const std::string& key, const UiElement& control) const {
    if (HasValue(&control)) return true;
    // A value kept as loaded that the control cannot show still fills the field.
    auto loaded = m_loaded.find(key);
    return loaded != m_loaded.end() && loaded->second && !vt::text::IsNullOrWhiteSpace(*loaded->second);
}

// Lists form fields in contract order first, then party roles as "parties." plus the role's key.
// RefreshSave names the first entry in the footer, so the order is visible to the user.
std::vector<std::string> RecordForm::RequiredMissing() {
    std::vector<std::string> missing;
    for (const RecordFormField* field : m_contract->Fields()) {
        if (!field->Required || !field->Key) continue;
        auto control = Control(*field->Key);
        // A required field with no control under its key is passed over, because nobody could fill
        // it.
        if (control && !Filled(*field->Key, *control)) missing.push_back(*field->Key);
    }
    for (const auto& [label, parties] : m_parties)
        for (const auto& key : parties->RequiredMissing()) {
            auto role = std::find_if(parties->Contract().Roles.begin(), parties->Contract().Roles.end(),
                                     [&](const auto& r) { return r.Key == key; });
            // A role tied to a form field is judged through that field; listing it here too would
            // report one gap twice.
            if (role != parties->Contract().Roles.end() && SameField(*role)) continue;
            missing.push_back("parties." + key);
        }
    return missing;
}

// Returns the first refusal in tab order, so several broken rules are shown one after another as
// they are mended.
std::optional<std::string> RecordForm::RuleRefusal() const {
    for (const auto& [label, tab] : m_collections)
        if (auto refusal = tab->RuleRefusal()) return refusal;
    return std::nullopt;
}

// Fields marked by the last save do not count here; RefreshSave leaves Save on for them as well.
bool RecordForm::CanSave() {
    return RequiredMissing().empty() && !RuleRefusal();
}

// Turns a key from RequiredMissing into its caption: "parties.buyer" finds the role with key
// "buyer", other keys a form field. An unknown key throws, so pass only keys from that list.
std::string RecordForm::LabelFor(const std::string& key) const {
    if (key.starts_with("parties.")) {
        for (const auto& [label, parties] : m_parties)
            for (const auto& role : parties->Contract().Roles)
                if ("parties." + role.Key == key) return role.Label;
    } else {
        for (const RecordFormField* field : m_contract->Fields())
            if (field->Key == key) return field->Label;
    }
    throw vt::InvalidOperationException("Sequence contains no matching element");
}

namespace {

// A sentence that refuses a field: drawn in StatusFail of whichever theme draws it.
class RefusalBlock final : public TextBlock {
public:
    using TextBlock::TextBlock;
    void OnDraw(Gfx::Canvas& canvas) override {
        // Set at each draw rather than once, so that the colour follows a change of theme.
        SetColor(Theme().Colors.StatusFail);
        TextBlock::OnDraw(canvas);
    }
};

void Focus(const std::shared_ptr<UiElement>& control) {
    if (!control) return;
    auto scene = control->Scene();
    if (!scene) return;
    // A box that holds its own entry gives the keyboard to it.
    std::shared_ptr<UiElement> target = control;
    if (!target->IsFocusable())
        if (auto tokens = std::dynamic_pointer_cast<TokenBox>(control); tokens && tokens->Entry())
            target = tokens->Entry();
    scene->SetFocusVisibly(target);
}

} // namespace

// Returns false for a kind without an error look. A null control is allowed: the casts give null
// and it ends there as well.
bool RecordForm::SetErrorStyle(UiElement* control, bool error) {
    if (auto* box = dynamic_cast<TextBox*>(control)) box->SetIsError(error);
    else if (auto* combo = dynamic_cast<ComboBox*>(control)) combo->SetIsError(error);
    else if (auto* date = dynamic_cast<DatePicker*>(control)) date->SetIsError(error);
    else if (auto* tokens = dynamic_cast<TokenBox*>(control); tokens && tokens->Entry()) tokens->Entry()->SetIsError(error);
    else return false;
    return true;
}

std::shared_ptr<TextBlock> RecordForm::RefusalText(const std::string& text, float fontSize) {
    auto block = std::make_shared<RefusalBlock>(text);
    block->SetFontSize(fontSize);
    block->SetHorizontalAlignment(Alignment::Start);
    return block;
}

// Setting the index normally leads to ShowTab through TabChanged.
void RecordForm::SelectTabLabelled(const std::string& label) {
    if (label == m_currentTab) return;
    const auto labels = m_frame->TabLabels();
    const auto found = std::find(labels.begin(), labels.end(), label);
    if (found != labels.end() && m_frame->Tabs())
        m_frame->Tabs()->SetSelectedIndex(static_cast<int32_t>(found - labels.begin()));
    // Covers the case where no event came, for instance without a tab control or when that index
    // was already selected.
    if (m_currentTab != label) ShowTab(label);
}

std::shared_ptr<TextBlock> RecordForm::RefusalNote(const std::string& key) const {
    // Notes stay in the map after a refusal is cleared, so the refused set decides whether one is
    // in force.
    if (!m_refused.contains(key)) return nullptr;
    const auto found = m_refusalNotes.find(key);
    return found == m_refusalNotes.end() ? nullptr : found->second;
}

// Takes every mark off the fields and the collection cell. Notes are hidden, not removed, so that
// they can be used again. The footer is left to the caller.
void RecordForm::ClearRefusals() {
    for (const auto& [key, sentence] : m_refused) {
        SetErrorStyle(Control(key).get(), false);
        if (const auto note = m_refusalNotes.find(key); note != m_refusalNotes.end())
            note->second->SetIsVisible(false);
    }
    m_refused.clear();
    m_refusedOrder.clear();
    if (auto tab = m_markedTab.lock()) tab->ClearCellMark();
    m_markedTab.reset();
}

// Marks the given fields, puts each sentence under its control and moves the keyboard to the
// first. Returns the first control marked, or null if no key was on the form.
std::shared_ptr<UiElement> RecordForm::ShowRefusals(const std::vector<FieldRefusal>& refusals) {
    // The list replaces the earlier one: a field it does not name is no longer refused.
    ClearRefusals();
    std::shared_ptr<UiElement> first;
    for (const auto& refusal : refusals) {
        auto control = Control(refusal.Key);
        // If a key comes twice, the first sentence stands; keys without a control are skipped.
        if (!control || m_refused.contains(refusal.Key)) continue;
        auto entry = std::find_if(m_cells.begin(), m_cells.end(),
                                  [&](const CellEntry& c) { return c.Field->Key == refusal.Key; });
        if (entry == m_cells.end()) continue;
        SetErrorStyle(control.get(), true);
        // A reference into the map, so a note made below is stored there and found at the next
        // refusal.
        auto& note = m_refusalNotes[refusal.Key];
        if (!note) {
            note = RefusalText("", 11.5f);
            note->SetBounds(Gfx::Rect::FromLTRB(0, 0, entry->Field->ResolvedWidth(), 16));
            auto& children = entry->Cell->Children();
            // Goes directly under the control, above the hint and the required cue.
            children.Insert(children.IndexOf(entry->Control.get()) + 1, note);
        }
        note->SetText(refusal.Sentence);
        note->SetIsVisible(!refusal.Sentence.empty());
        m_refused.emplace(refusal.Key, refusal.Sentence);
        m_refusedOrder.push_back(refusal.Key);
        // insert reports true only the first time, so a field that is refused again and again
        // still has one handler.
        if (m_refusalWired.insert(refusal.Key).second) {
            std::weak_ptr<RecordForm> weak = weak_from_this();
            const std::string key = refusal.Key;
            OnChange(control, [weak, key] {
                auto self = weak.lock();
                // A write by the form does not mend a field, and a field that is not refused now
                // needs nothing.
                if (!self || self->m_writing || !self->m_refused.contains(key)) return;
                SetErrorStyle(self->Control(key).get(), false);
                if (auto n = self->m_refusalNotes[key]) n->SetIsVisible(false);
                self->m_refused.erase(key);
                std::erase(self->m_refusedOrder, key);
                // With A and B refused, editing A moves the footer on to B's sentence; editing B
                // then raises the event, and the page puts the footer back.
                if (self->m_refused.empty()) self->RefusalsCleared.Raise();
                else self->RefreshSave();
            });
        }
        if (!first) first = control;
    }
    FocusFirstRefused();
    return first;
}

// Follows the key to its cell, the cell to its section and the section to its tab. Sections are
// compared by address, since labels may repeat. Focus comes last, because a control needs a scene
// to receive it.
void RecordForm::FocusFirstRefused() {
    if (m_refusedOrder.empty()) return;
    const auto& key = m_refusedOrder.front();
    // The field may sit on another tab than the one shown.
    for (const auto& entry : m_cells)
        if (entry.Field->Key == key)
            for (const auto& [tab, frames] : m_frames)
                for (const auto& [section, card] : frames)
                    if (section == entry.Section) SelectTabLabelled(tab);
    Focus(Control(key));
}

// Gives the keyboard to the first field that can take it now. A control not yet laid out has no
// height and is passed over, so the page calls this again after a later layout when it returns
// false.
bool RecordForm::FocusFirstField() {
    for (const auto& entry : m_cells) {
        auto target = entry.Control;
        if (!target) continue;
        if (!target->IsFocusable())
            if (auto tokens = std::dynamic_pointer_cast<TokenBox>(target); tokens && tokens->Entry())
                target = tokens->Entry();
        if (!target->IsFocusable() || !target->IsVisible() || !target->IsEffectivelyEnabled() ||
            target->Bounds().Height() <= 0 || !target->Scene())
            continue;
        target->Scene()->SetFocus(target);
        return true;
    }
    return false;
}

// Marks one cell of a collection, opens its tab and focuses the cell. Earlier marks go first even
// if the tab or cell is not found, in which case null is returned.
std::shared_ptr<UiElement> RecordForm::ShowCellRefusal(const std::string& tabLabel, int32_t row,
                                                       const std::string& column, const std::string& sentence) {
    ClearRefusals();
    auto tab = Collection(tabLabel);
    if (!tab) return nullptr;
    auto cell = tab->MarkCell(row, column, sentence);
    if (!cell) return nullptr;
    // Remembered only once a cell has really been marked; the CellMarkCleared handler compares
    // against it.
    m_markedTab = tab;
    SelectTabLabelled(tabLabel);
    Focus(cell);
    return cell;
}

// Works down a fixed order: a broken collection rule, then a field refused at the last save, then
// required fields, then the contract's footer. The first that applies writes the footer and the
// later ones are not looked at.
void RecordForm::RefreshSave() {
    for (const auto& [key, cue] : m_cues) {
        auto control = Control(key);
        // In a new record the cue keeps its room once met, drawn clear (it may wrap to two lines), so the
        // fields below do not move up as the user types. A stored record's fields arrive filled and show
        // no room for cues they do not need.
        const bool missing = control && !Filled(key, *control);
        if (missing && m_isNew) m_shownCues.insert(key);
        // A stored record shows a cue only while its field is empty, because m_shownCues is filled
        // for new records alone.
        cue->SetIsVisible(missing || m_shownCues.contains(key));
        cue->SetColor(missing ? std::nullopt : std::optional<Gfx::Color>(Gfx::Colors::Transparent));
    }
    if (auto refusal = RuleRefusal()) {
        // The only footer here that names a collection's rule; Save is off until the rule holds.
        m_frame->ShowFooter(*refusal, false);
        return;
    }
    // A field refused at the last save keeps its sentence in the footer until it is edited.
    if (!m_refusedOrder.empty()) {
        m_frame->ShowFooter(m_refused.at(m_refusedOrder.front()), true);
        return;
    }
    const auto fields = m_contract->Fields();
    // Counts required fields and required party roles alike, met or not.
    const bool anyRequired =
        std::any_of(fields.begin(), fields.end(), [](const auto* f) { return f->Required; }) ||
        std::any_of(m_parties.begin(), m_parties.end(), [](const auto& p) {
            const auto& roles = p.second->Contract().Roles;
            return std::any_of(roles.begin(), roles.end(), [](const auto& r) { return r.Required; });
        });
    if (!anyRequired) {
        // Nothing here can tell when a free-text rule is met, so a new record starts with Save
        // off; the page's RequireText switches it on.
        if (m_isNew && m_contract->SaveRule) m_frame->ShowFooter(*m_contract->SaveRule, false);
        else m_frame->ShowFooter(m_contract->Footer.value_or(""), true);
        return;
    }
    const auto missing = RequiredMissing();
    // The contract's own rule comes before the made-up sentence. Without one, a first gap labelled
    // "Name" reads "Name is required."; with no gap the footer text shows.
    std::string hint = !missing.empty() ? (m_contract->SaveRule ? *m_contract->SaveRule : LabelFor(missing.front()) + " is required.")
                                        : m_contract->Footer.value_or("");
    m_frame->ShowFooter(hint, missing.empty());
}

// ---- header status -----------------------------------------------------------------------------------

std::shared_ptr<StatusBadge> RecordForm::Badge() const {
    auto header = m_frame->Header();
    if (!header) return nullptr;
    return std::dynamic_pointer_cast<StatusBadge>(header->Component().FindElement("statusBadge"));
}

// Acts only if the contract declares moves and a badge exists. The badge then reports a pick as
// the option's key.
void RecordForm::WireStatus() {
    const auto& status = m_contract->HeaderStatus;
    auto badge = Badge();
    if (!status || !status->Moves() || !badge) return;
    std::weak_ptr<RecordForm> weak = weak_from_this();
    badge->TransitionRequested.Add([weak](const std::shared_ptr<StatusOption>& option) {
        auto self = weak.lock();
        if (self && option) self->TransitionRequested.Raise(option->Key());
    });
    ShowStatus();
}

// Rebuilds the badge from the given state. A new record without one shows the contract's default;
// a stored record without one shows no current state and offers no moves.
void RecordForm::ShowStatus(const std::optional<std::string>& current, const ToneFunction& tone) {
    const auto& status = m_contract->HeaderStatus;
    auto badge = Badge();
    if (!status || !status->Moves() || !badge) return;
    std::optional<std::string> state = current;
    if (!state && m_isNew) state = status->Default;
    auto option = [&](const std::string& value, std::optional<std::string> caption) {
        const auto toneValue = tone ? static_cast<StatusTone>(tone(value)) : StatusTone::Neutral;
        // The state's value is passed twice, so key and label are the same text; a move's own
        // wording goes in as the caption.
        return std::make_shared<StatusOption>(value, value, toneValue, std::move(caption));
    };
    badge->SetCurrent(state ? option(*state, std::nullopt) : nullptr);
    // Emptied first, so that repeated calls do not pile up the moves of earlier states.
    badge->Transitions().clear();
    // A new record has no stored state to move from, so it shows its state without offering a
    // change.
    if (!m_isNew && state)
        for (const auto& move : status->PersonMoves(*state))
            badge->Transitions().push_back(option(move.To, move.Label));
    badge->SetIsVisible(true);
}

} // namespace Vantrel::Markup
