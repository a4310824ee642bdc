/*
 * Shows a filterable list with a blade for the selected row, driven by a contract that names
 * columns, sections and actions and by a records adapter that answers for each row. Show is the
 * centre: it stores the rows, filters them, restores the selection and renews the counts, and
 * BindBlade then fills the blade or its empty state. Search and kind changes run Show again over
 * the stored rows, while a change of selection runs BindBlade alone. Column keys the adapter does
 * not know are collected once, in the constructor, and kept away from it afterwards. Layout
 * chooses the breakpoint first and fits the columns once the list has its width.
 */
#include "Markup/Entity/MainView.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"

#include "vt/exception.h"
#include "vt/text.h"
#include "vt/format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Markup {

namespace {

constexpr float Largest = std::numeric_limits<float>::max();

std::string CountText(int64_t count) {
    return vt::ToString(count, "N0");
}

// A variant name that does not parse falls back to Primary.
ButtonVariant VariantOf(std::string_view text) {
    return vt::EnumTryParse<ButtonVariant>(text, true).value_or(ButtonVariant::Primary);
}

// Two empty items count as the same row. The null test has to come before the comparison by value,
// which dereferences both.
bool SameRow(const ViewItem& a, const ViewItem& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

} // namespace

MainView::MainView(std::shared_ptr<const MainViewContract> contract, std::shared_ptr<IMainViewRecords> records,
                   std::shared_ptr<ControlRegistry> registry)
    : m_list(std::make_shared<DataGrid>()), m_foot(std::make_shared<FootStrip>()),
      m_strip(std::make_shared<FilterStrip>()) {
    // All three are checked before any is moved into a member, because the code below reads the
    // contract and the adapter without testing them again.
    if (!contract) throw vt::ArgumentNullException("contract");
    if (!records) throw vt::ArgumentNullException("records");
    if (!registry) throw vt::ArgumentNullException("registry");
    m_contract = std::move(contract);
    m_records = std::move(records);
    const auto& c = *m_contract;

    m_list->SetWidthUnit(SizeUnit::Percent);
    m_list->SetHeightUnit(SizeUnit::Percent);
    m_list->SetBounds(Gfx::Rect::FromLTRB(0, 0, 100, 100));
    // A wide list gives a cut column the room a roomier one does not need.
    m_list->SetFitsContent(true);
    m_foot->SetBounds(Gfx::Rect::FromLTRB(0, 0, 0, 34));

    m_strip->Search()->SetPlaceholder(c.SearchHint);
    // Show takes its rows by value, so m_source is copied before Show replaces it. Filtering
    // starts from the full source each time, which lets rows hidden by an earlier search come
    // back.
    m_strip->Search()->SearchRequested.Add([this](const std::string&) { Show(m_source); });
    if (!c.Kinds.empty()) {
        m_strip->Segments()->Items() = c.Kinds.Vector();
        // Set before the handler is connected: a change raised here would run Show, which needs
        // the columns and the frame that are only built further down.
        m_strip->Segments()->SetSelectedIndex(0);
        m_strip->Segments()->SelectionChanged.Add([this](int32_t) { Show(m_source); });
    }

    // A key the adapter does not know is a problem of the page, found now rather than while drawing.
    for (size_t i = 0; i < c.Columns.size(); ++i) {
        const auto& key = c.Columns[i].Key;
        if (m_records->KnowsCell(key)) continue;
        m_unknownKeys.push_back(key);
        m_keyProblems.push_back("columns[" + std::to_string(i) + "].key: '" + key +
                                "' is not a cell the records adapter knows — the column draws empty");
    }

    for (const auto& column : c.Columns) {
        auto gridColumn = std::make_shared<DataGridColumn>();
        gridColumn->Id = column.Key;
        gridColumn->Header = column.Label;
        gridColumn->Width = column.Track;
        gridColumn->MinWidth = column.Floor;
        gridColumn->TextAlign = column.Right ? Gfx::TextAlign::Right : Gfx::TextAlign::Left;
        gridColumn->Mono = column.Mono;
        gridColumn->CanHide = !column.Keep;
        const std::string key = column.Key;
        const bool known = std::find(m_unknownKeys.begin(), m_unknownKeys.end(), key) == m_unknownKeys.end();
        if (known) {
            // The selectors keep a plain pointer to this view and their own copy of the key, so
            // the grid must not ask for cells once the view is gone.
            gridColumn->ValueSelector = [this, key](const ViewItem& row) -> std::optional<std::string> {
                return m_records->Cell(row, key);
            };
            gridColumn->ToneSelector = [this, key](const ViewItem& row) { return m_records->Tone(row, key); };
        } else {
            // An unknown key gets a constant empty text and no tone, so drawing the column never
            // asks the adapter for it.
            gridColumn->ValueSelector = [](const ViewItem&) -> std::optional<std::string> { return std::string(); };
        }
        gridColumn->Dot = column.Dot.has_value();
        m_list->Columns().push_back(std::move(gridColumn));
    }
    m_list->SetCanTick(c.Ticks.HasTicks);
    m_list->SetShowColumnChooser(false);
    // From here on a change of selection runs BindBlade, which uses m_frame, so no row may be
    // selected until the frame is built.
    m_list->SelectionChanged.Add([this](const ViewItem&) { BindBlade(); });
    m_list->SetCanTickItem([this](const ViewItem& row) { return m_records->CanTick(row); });

    for (const auto& label : c.Ticks.SetActions) {
        // The slug names the action in the foot and is also what CanBulk is asked about, so the
        // adapter has to decide by slug and not by label.
        const std::string slug = Slug(label);
        m_foot->AddSetAction(slug, label, [this, slug](const ViewItem& row) { return m_records->CanBulk(row, slug); });
    }
    m_foot->SetShowDelete(c.Ticks.DeleteOffered());
    // An adapter that has no sum for the ticked rows gives an empty text here.
    m_foot->SetSelectedSum([this](const Rows& ticked) { return m_records->TickedSum(ticked).value_or(std::string()); });
    m_foot->SetDeleteEligible([this](const ViewItem& row) { return m_records->CanBulk(row, "delete"); });
    // The foot over the list raises Delete as a bulk action with the ticked rows (it is given the list
    // below), so its DeleteInvoked is not passed on as well: that asked for every delete twice.
    m_foot->BulkInvoked.Add([this](const std::string& name, const Rows& rows) { BulkInvoked.Raise(name, rows); });
    if (c.FootAction) {
        const auto& action = *c.FootAction;
        const IconGlyph glyph = IconGlyphNames::TryParse(action.Glyph).value_or(IconGlyph::None);
        // An empty label is passed as a single space, and a glyph name that does not parse as no
        // glyph.
        m_foot->SetFootAction(action.Label.empty() ? std::string(" ") : action.Label, glyph, VariantOf(action.Variant),
                              [this](const Rows& ticked) {
                                  // The rule reads cells through CellOf, so a key found unknown in
                                  // the constructor comes back as absent instead of reaching the
                                  // adapter.
                                  return m_contract->FootAction->EnabledFor(
                                      ticked, [this](const ViewItem& row, const std::string& key) { return CellOf(row, key); },
                                      m_contract->KindsFilter);
                              });
        m_foot->FootActionInvoked.Add([this](const Rows& rows) { FootActionInvoked.Raise(rows); });
    }

    m_frame = MainViewFrame::Build(m_list, m_foot, m_strip, std::move(registry));
    m_foot->SetGrid(m_list);

    std::vector<MainViewHeaderAction> headerActions = c.HeaderActions.Vector();
    const bool hasPrimary = std::any_of(headerActions.begin(), headerActions.end(),
                                        [](const auto& a) { return a.Variant == "Primary"; });
    // The contract's new label becomes a button only if creating is allowed and no listed action
    // is Primary already, so this step never adds a second primary one.
    if (c.CanCreate && !hasPrimary && c.NewLabel && !c.NewLabel->empty())
        headerActions.push_back(MainViewHeaderAction{.Label = *c.NewLabel, .Glyph = "add", .Variant = "Primary"});
    m_frame->ShowHeaderActions(headerActions, c.CanCreate, c.NewLabel);
    m_frame->ShowSubhead(c.Subhead);
    if (auto bar = m_frame->BladeActions()) {
        bar->SetAutoSize(true);
        bar->SetFitsCell(true);
        bar->SetWrap(true);
    }

    SetRowSpacing(0);
    SetColumnSpacing(0);
    SetRows({GridLength{1, GridUnitType::Star, 0, Largest}});
    SetColumns({GridLength{1, GridUnitType::Star, 0, Largest}});
    Add(m_frame->Root(), 0, 0, 1, 1);
    // Comes last because Show touches the list, the foot and the frame. It puts the view into its
    // empty state before any rows have arrived.
    Show({});
}

// Gives no value for a column key found unknown in the constructor. Only those keys are held back;
// any other goes to the adapter.
std::optional<std::string> MainView::CellOf(const Row& row, const std::string& key) {
    if (std::find(m_unknownKeys.begin(), m_unknownKeys.end(), key) != m_unknownKeys.end()) return std::nullopt;
    return m_records->Cell(row, key);
}

void MainView::SetComponents(std::shared_ptr<IBladeComponentFactory> value) {
    m_components = std::move(value);
    // The blade on show may hold notes in place of components, so it is bound again with the new
    // factory.
    BindBlade();
}

void MainView::SetBladeFigure(FigureFunction value) {
    m_bladeFigure = std::move(value);
    // Taken away here because BindBlade only ever sets a figure and leaves the frame's figure
    // alone when there is none.
    if (!m_bladeFigure) m_frame->ShowBladeFigure(nullptr);
    BindBlade();
}

// Both the kind and the search must let a row through, and the rows keep the order of the source.
// The stored source stays unfiltered, since later filtering and the derived values work from it.
void MainView::Show(Rows rows) {
    m_source = std::move(rows);
    const auto& c = *m_contract;
    std::optional<std::string> kind;
    // An index outside the segments, such as a negative one for no selection, leaves the kind
    // unset, which lets rows of every kind through.
    if (!c.Kinds.empty() && m_strip->Segments()->SelectedIndex() >= 0 &&
        m_strip->Segments()->SelectedIndex() < static_cast<int32_t>(m_strip->Segments()->Items().size()))
        kind = m_strip->Segments()->Items()[static_cast<size_t>(m_strip->Segments()->SelectedIndex())];
    const std::string search = m_strip->Search()->Text();
    const bool anyKind = !kind || *kind == "All";

    Rows shown;
    shown.reserve(m_source.size());
    for (const auto& row : m_source) {
        // A row without a value in the kind cell differs from any chosen kind, so it appears only
        // under "All" or when no kind is set.
        if (!anyKind && CellOf(row, c.KindsFilter) != kind) continue;
        if (!m_records->Matches(row, search)) continue;
        shown.push_back(row);
    }

    // Read before the items are replaced, so the old selection is still at hand to be looked for
    // among the new rows.
    const ViewItem selected = m_list->SelectedItem();
    m_list->Items() = shown;
    m_list->Refresh();
    ViewItem reselect;
    if (selected) {
        for (const auto& row : shown)
            if (SameRow(row, selected)) {
                reselect = row;
                break;
            }
        // Reached when no shown row equals the old selection, for instance after a reload brought
        // the same record with changed values. The record is then found by its identity; a row
        // without an identity is not looked for.
        if (!reselect)
            if (const auto identity = m_records->Identity(selected))
                for (const auto& row : shown)
                    if (m_records->Identity(row) == identity) {
                        reselect = row;
                        break;
                    }
    }
    // A selected row that the filter has removed leaves reselect empty, which clears the selection
    // and brings up the blade's empty state.
    m_list->SetSelectedItem(reselect);

    // The total covers the source and not the filtered rows: with 40 rows and a search that leaves
    // 3, "count" is 40 and "shown" is 3. A contract that derives "count" itself gets the adapter's
    // figure instead.
    m_sourceCount = c.Derived.TryGetValue(std::string("count")) ? m_records->Derived("count", m_source)
                                                                 : CountText(static_cast<int64_t>(m_source.size()));
    // Taken before the next line moves the rows away.
    const std::string shownCount = CountText(static_cast<int64_t>(shown.size()));
    m_shown = std::move(shown);
    auto value = [&](const std::string& token) -> std::optional<std::string> {
        // "count" and "shown" are settled before the derived values are looked up, so a derived
        // value named "shown" would not be used in these lines.
        if (token == "count") return m_sourceCount;
        if (token == "shown") return shownCount;
        if (c.Derived.TryGetValue(token)) return m_records->Derived(token, m_source);
        return std::nullopt;
    };
    m_counts = MainViewContract::Fill(c.FootLeft, value);
    // Only texts that are not empty become pieces, so the separator appears only when both are
    // present.
    std::vector<std::string> pieces;
    if (c.ShownLine)
        if (auto line = MainViewContract::Fill(*c.ShownLine, value); !line.empty()) pieces.push_back(std::move(line));
    if (!c.FootRight.empty())
        if (auto right = MainViewContract::Fill(c.FootRight, value); !right.empty()) pieces.push_back(std::move(right));
    m_footLine = vt::text::Join(" \u00B7 ", pieces);
    m_frame->ShowHeader(c.Plural, m_counts);
    m_foot->SetText(m_footLine);
    // Setting the selection above may already have bound the blade with the old counts. Binding it
    // here, after m_sourceCount and m_counts are renewed, gives the empty state the right figures.
    BindBlade();
    InvalidateLayout();
}

std::string MainView::SectionLabel(std::string_view label, int64_t n,
                                   const std::function<std::string(const std::string&)>& cell) {
    if (!cell) throw vt::ArgumentNullException("cell");
    if (label.find('{') == std::string_view::npos) return std::string(label);
    return MainViewContract::Fill(label, [&](const std::string& token) -> std::optional<std::string> {
        if (token == "n") return CountText(n);
        return cell(token);
    });
}

// Any kind not named in the branches is built as pairs, so callers have to drop kinds that should
// not be drawn, as BindBlade does. What n counts in the label depends on the kind: rows, lines or
// fields.
std::optional<BladeSection> MainView::SectionFor(const Row& row, const MainViewSection& s) {
    auto cell = [&](const std::string& token) { return CellOf(row, token).value_or(std::string()); };
    BladeSection section;
    section.Open = s.Open;
    section.Glyph = IconGlyphNames::TryParse(s.Glyph).value_or(IconGlyph::None);
    if (s.Kind == "component") {
        const auto rows = m_records->SectionRows(row, s);
        section.Label = SectionLabel(s.Label, static_cast<int64_t>(rows.size()), cell);
        section.Kind = BladeSectionKind::Component;
        if (s.Component && m_components && m_components->Contains(*s.Component)) {
            section.Content = m_components->Create(*s.Component, row, s);
        } else {
            // A section without a component name, a view without a factory and a name the factory
            // lacks all end here, as a visible note rather than a blank section.
            section.Note = s.Component.value_or("(none)") +
                           " is not drawn: this host registers no blade component of that name (AB#3622).";
        }
    } else if (s.Kind == "rows") {
        auto rows = m_records->SectionRows(row, s);
        section.Label = SectionLabel(s.Label, static_cast<int64_t>(rows.size()), cell);
        section.Kind = BladeSectionKind::Rows;
        section.Columns = s.Columns;
        std::vector<vt::ReadOnlyList<std::string>> lists;
        // The cells are moved out, so the contents of rows must not be read after this loop.
        for (auto& r : rows)
            lists.emplace_back(std::move(r));
        section.Rows = vt::ReadOnlyList<vt::ReadOnlyList<std::string>>(std::move(lists));
        section.EmptyNote = s.EmptyNote;
    } else if (s.Kind == "note") {
        section.Label = s.Label;
        section.Kind = BladeSectionKind::Note;
        section.Note = s.Note;
    } else if (s.Kind == "stanzas") {
        auto lines = m_records->SectionLines(row, s);
        section.Label = SectionLabel(s.Label, static_cast<int64_t>(lines.size()), cell);
        section.Kind = BladeSectionKind::Stanzas;
        section.Lines = vt::ReadOnlyList<std::string>(std::move(lines));
        // Unlike the rows kind, which passes its note on as it is, stanzas without an empty note
        // get this default sentence.
        section.EmptyNote = s.EmptyNote ? s.EmptyNote : std::optional<std::string>("Nothing on record.");
    } else {
        section.Label = SectionLabel(s.Label, static_cast<int64_t>(s.Fields.size()), cell);
        section.Kind = BladeSectionKind::Pairs;
        std::vector<BladePair> pairs;
        for (const auto& field : s.Fields) {
            auto value = m_records->Pair(row, field);
            // An absent or empty value is drawn as a dash, so the label keeps its place and does
            // not look cut off.
            pairs.push_back(BladePair{field.Label, value && !value->empty() ? *value : std::string("\u2014"),
                                      field.IsDerived});
        }
        section.Pairs = vt::ReadOnlyList<BladePair>(std::move(pairs));
    }
    return section;
}

// Here rule is the reason for refusing, and the button is enabled exactly when it ends without a
// value. The adapter is asked only about actions that the contract enables.
BladeAction MainView::ActionFor(const Row& row, const MainViewAction& a) {
    std::optional<std::string> rule;
    if (a.Enabled) {
        // In a read-only contract the last action is refused without asking the adapter. The
        // contract's own note gives the reason, or the action's rule if there is no such note.
        if (m_contract->ReadOnly && a.Last)
            rule = m_contract->ReadOnlyNote ? m_contract->ReadOnlyNote : a.Rule;
        else
            rule = m_records->Refusal(row, a);
    } else {
        rule = a.Rule;
    }
    IconGlyph glyph = IconGlyphNames::TryParse(a.Glyph).value_or(IconGlyph::None);
    // Without a usable glyph name the position decides: the first action gets Edit, the last Trash
    // and those between none. An action that is both first and last gets Edit.
    if (!a.Glyph || !IconGlyphNames::TryParse(a.Glyph))
        glyph = a.First ? IconGlyph::Edit : a.Last ? IconGlyph::Trash : IconGlyph::None;
    return BladeAction{a.Name, m_records->ActionLabel(row, a), !rule.has_value(), rule, glyph};
}

// Fills the whole blade anew from the list's selected item, with no memory of the row shown
// before. Each branch therefore also sets the parts that have nothing to say, or they would keep
// the previous row's content.
void MainView::BindBlade() {
    const auto& c = *m_contract;
    const auto& blade = c.Blade;
    const ViewItem row = m_list->SelectedItem();
    if (row) {
        auto title = MainViewContract::Fill(blade.Title, [&](const std::string& token) { return CellOf(row, token); });
        m_frame->ShowBlade(title, m_records->Status(row), m_records->Summary(row));
        // Called through a copy: a figure whose work ends at once may set the figure again while it runs.
        if (m_bladeFigure) {
            const FigureFunction figure = m_bladeFigure;
            m_frame->ShowBladeFigure(figure(row));
        }
        std::vector<BladeSection> sections;
        for (const auto& s : blade.Sections) {
            if (s.Kind == "group") continue;
            // SectionFor would build an unrecognised kind as pairs, so such a section is dropped
            // before it gets there.
            if (s.Kind != "pairs" && s.Kind != "rows" && s.Kind != "note" && s.Kind != "stanzas" &&
                s.Kind != "component")
                continue;
            if (auto section = SectionFor(row, s)) sections.push_back(std::move(*section));
        }
        m_frame->ShowSections(sections);
        std::optional<std::string> incomplete;
        if (blade.Incomplete)
            incomplete = blade.Incomplete->LineFor([&](const std::string& field) { return m_records->Lacks(row, field); });
        // Passed on even without a value, so the line of a row shown earlier does not stay on a
        // complete one.
        m_frame->ShowIncomplete(incomplete);
        std::vector<BladeAction> actions;
        for (const auto& a : blade.Actions)
            actions.push_back(ActionFor(row, a));
        m_frame->ShowActions(actions, std::nullopt);
        return;
    }
    // The counts go beside the title only when the contract has no EmptyTitleFrom.
    m_frame->ShowEmpty(c.EmptyTitleFor(m_sourceCount),
                       blade.EmptyTitleFrom ? std::nullopt : std::optional<std::string>(m_counts), c.EmptyBody());
    m_frame->ShowIncomplete(std::nullopt);
    // The frame takes sections in two forms through separate overloads, and both are emptied.
    m_frame->ShowSections(std::vector<BladeSection>{});
    m_frame->ShowSections(std::vector<std::pair<std::string, std::string>>{});
    m_frame->ShowActions(std::vector<BladeAction>{}, std::nullopt);
}

// Lays out at once, but only when the view already has a width; before that there is nothing to
// fit the columns to.
void MainView::InvalidateLayout() {
    if (Bounds().Width() > 0) Layout();
}

void MainView::SetScrollsSideways(bool value) {
    if (m_scrollsSideways == value) return;
    m_scrollsSideways = value;
    InvalidateLayout();
}

// The floor is the larger of the contract's own and the room the header needs. A label measuring
// 41.3 in a list that filters needs 10 + 41.3 + 42, rounded up to 94, so a contract floor of 60
// gives way to it.
float MainView::HeaderFloor(size_t column) const {
    const auto& spec = m_contract->Columns[column];
    // The header row draws the text 10 in from the column's left and keeps 6, the sort mark's 18 and,
    // where columns filter, the funnel's 18 clear of its right.
    const auto font = m_list->Theme().Typography.Font(m_list->FontSize());
    const float marks = 6 + 18 + (m_list->CanFilter() ? 18.0f : 0.0f);
    return std::max(spec.Floor, std::ceil(10 + font.MeasureText(spec.Label) + marks));
}

void MainView::ApplyColumnWidths(float width) {
    if (width <= 0) return;
    const auto& columns = m_contract->Columns;
    // The room left for columns: a list 400 wide with ticks has 400 - 12 - 32 = 356.
    const float budget = width - 12 - (m_list->CanTick() ? 32 : 0);
    // The kept columns always show. The others join in the order in which they appear as a list widens
    // (the lowest From first, contract order among equals) for as long as their floors fit beside the
    // ones already shown: the From widths rank the columns rather than gate them, so a list narrowed by
    // an open blade or the wide rail shows every column its width holds, not only its kept ones.
    std::vector<char> shown(columns.size(), 0);
    float need = 0;
    std::vector<size_t> candidates;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].Keep) {
            shown[i] = 1;
            need += HeaderFloor(i);
        } else {
            candidates.push_back(i);
        }
    }
    // A column without a From counts as 0, so it joins ahead of any with a positive one.
    std::stable_sort(candidates.begin(), candidates.end(), [&](size_t a, size_t b) {
        return columns[a].From.value_or(0) < columns[b].From.value_or(0);
    });
    // A column that misses the room by a little still joins: the shown columns then shrink alike, down
    // to ShrinkShare of their floors, and their texts end in an ellipsis.
    for (size_t candidate : candidates) {
        // The loop stops at the first column that does not fit instead of trying narrower ones
        // behind it, so a column never shows while a higher-ranked one is missing. With sideways
        // scrolling there is no such limit and every column joins.
        if (!m_scrollsSideways && (need + HeaderFloor(candidate)) * ShrinkShare > budget) break;
        shown[candidate] = 1;
        need += HeaderFloor(candidate);
    }
    // Floors that add up to 400 in a budget of 356 give a scale of 0.89. The scale never goes
    // above 1, so spare room does not raise the floors.
    float scale = need > budget && need > 0 ? budget / need : 1.0f;
    // Columns too wide to fit even shrunk keep their floors, and the list scrolls sideways to the rest.
    if (m_scrollsSideways && scale < ShrinkShare) scale = 1.0f;
    // Tracks whether anything differs from what the grid already has, so that laying out again at
    // the same width does not refresh the list.
    bool changed = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Grid columns are matched by key and not by position, so the fit does not depend on both
        // lists having the same order.
        for (const auto& gridColumn : m_list->Columns()) {
            if (gridColumn->Id != columns[i].Key) continue;
            if (gridColumn->Visible != static_cast<bool>(shown[i])) {
                gridColumn->Visible = shown[i];
                changed = true;
            }
            auto track = columns[i].Track;
            // Only pixel tracks are raised to the floor and scaled: a track of 80 with a floor of
            // 94 at 0.89 becomes 83.66. Other tracks keep their value and are held by MinWidth
            // alone.
            if (track.Type == GridUnitType::Pixel) track.Value = std::max(track.Value, HeaderFloor(i)) * scale;
            const float floor = HeaderFloor(i) * scale;
            if (!(gridColumn->Width == track) || gridColumn->MinWidth != floor) {
                gridColumn->Width = track;
                gridColumn->MinWidth = floor;
                changed = true;
            }
            break;
        }
    }
    if (changed) m_list->Refresh();
}

// The order matters: the breakpoint goes in before the grid is laid out, and the columns are
// fitted after it, because they need the width the list was just given. A collapse width above 0
// affects the breakpoint only. If FitRows reports a change, a second pass places the parts again.
void MainView::Layout() {
    const float width = m_collapseWidth > 0 ? m_collapseWidth : Bounds().Width();
    m_frame->ApplyBreakpoint(MainViewFrame::BreakpointFor(width));
    Grid::Layout();
    ApplyColumnWidths(m_list->Bounds().Width());
    if (m_frame->FitRows()) Grid::Layout();
}

// Adds to the contract's own lines one for each section whose component the current factory cannot
// make. The answer depends on SetComponents, so asking before the factory is set lists every
// section that names a component.
std::vector<std::string> MainView::NotDrawn() const {
    std::vector<std::string> lines = m_contract->NotDrawn.Vector();
    const auto& sections = m_contract->Blade.Sections;
    for (size_t i = 0; i < sections.size(); ++i) {
        const auto& s = sections[i];
        if (!s.Component) continue;
        if (m_components && m_components->Contains(*s.Component)) continue;
        lines.push_back("blade.sections[" + std::to_string(i) + "]: '" + s.Label + "' is the component " +
                        *s.Component + " — " + *s.Component +
                        " is not drawn: this host registers no blade component of that name (AB#3622).");
    }
    return lines;
}

// Joins the contract's problems, the unknown column keys and the frame's problems, in that order.
// The frame is asked on each call, while the key problems date from construction.
std::vector<std::string> MainView::Problems() const {
    std::vector<std::string> lines = m_contract->Problems.Vector();
    lines.insert(lines.end(), m_keyProblems.begin(), m_keyProblems.end());
    const auto frameProblems = m_frame->Problems();
    lines.insert(lines.end(), frameProblems.begin(), frameProblems.end());
    return lines;
}

// Starts from the unknown column keys and adds the keys of blade fields that the adapter does not
// know. A field without a key is skipped, and a field key already listed is not repeated.
std::vector<std::string> MainView::UnreadCells() const {
    std::vector<std::string> keys = m_unknownKeys;
    for (const auto& section : m_contract->Blade.Sections)
        for (const auto& field : section.Fields)
            if (field.Key && !m_records->KnowsCell(*field.Key) &&
                std::find(keys.begin(), keys.end(), *field.Key) == keys.end())
                keys.push_back(*field.Key);
    return keys;
}

// Reads the grid's own flags, so the answer changes with the width last fitted by
// ApplyColumnWidths.
std::vector<std::string> MainView::VisibleColumns() const {
    std::vector<std::string> keys;
    for (const auto& column : m_list->Columns())
        if (column->Visible) keys.push_back(column->Id);
    return keys;
}

} // namespace Vantrel::Markup
