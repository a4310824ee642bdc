/*
 * Builds a list page from the entity-main-view pattern and fills its header and its detail blade.
 * Build mounts the caller's list, filter and foot, looks up the named controls and only then hooks
 * their events, which leave again as the frame's own events. Later calls push text into the header
 * and blade components or rebuild items, rows and sections. ShowBlade and ShowEmpty switch the
 * blade between its two states through ShowIdentity, and calls that show a single blade part
 * consult EmptyShown() first, so that an empty blade stays empty. Optional rows are inserted and
 * removed while the page lives, so row positions are read from the elements each time.
 */
#include "Markup/Entity/MainViewFrame.h"
#include "CommandBarFill.h"

#include "Markup/Entity/MainViewContract.h"

#include "Toolkit/Controls/Expander.h"
#include "Toolkit/Controls/IconGlyphNames.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Markup {

namespace {

constexpr float Largest = std::numeric_limits<float>::max();
// The least and the most share a rows section's column takes, in pixels of its widest text, and the
// room added to that text.
constexpr float MinRowsShare = 32;
constexpr float MaxRowsShare = 320;
constexpr float RowsCellGap = 8;

GridLength Pixels(float value) {
    return GridLength{value, GridUnitType::Pixel, 0, Largest};
}

// Text drawn in one of the theme's quieter colours, looked up as it draws so a theme change follows.
class ToneText : public TextBlock {
public:
    explicit ToneText(bool disabled) : m_disabled(disabled) {}
    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& colors = Theme().Colors;
        SetColor(m_disabled ? colors.TextDisabled : colors.TextMuted);
        TextBlock::OnDraw(canvas);
    }

private:
    // True draws in the disabled colour, as the rule note does; false draws in the muted colour,
    // as the incomplete line does.
    bool m_disabled;
};

// Moves the children that start at row from or below it, and leaves the row definitions to the
// caller. With from 3 and by 1, children in rows 3 and 5 go to rows 4 and 6 while one in row 2
// stays.
void ShiftRows(Grid& grid, int32_t from, int32_t by, const UiElement* except = nullptr) {
    for (const auto& child : grid.Children().Items()) {
        if (child.get() == except) continue;
        if (child->GridRow() >= from) child->SetGridRow(child->GridRow() + by);
    }
}

// Returns true only when the stored height really changes, which lets FitRows report whether
// anything moved. An index past the end is ignored, and that includes a negative row number, which
// becomes a huge value when cast to size_t.
bool SetRow(std::vector<GridLength>& rows, size_t index, float height) {
    if (index >= rows.size()) return false;
    const GridLength wanted = Pixels(height);
    if (rows[index] == wanted) return false;
    rows[index] = wanted;
    return true;
}

} // namespace

// The host values of a list page: its header commands come from the frame's show operations, so the
// pattern's command tokens resolve to an empty list, and every other token is left to them too.
class MainViewFrame::Host : public IHostValues {
public:
    HostValue Resolve(std::string_view token) const override {
        if (token.starts_with("{entity.commands.")) return std::vector<HostCommand>{};
        return std::monostate{};
    }
};

class MainViewFrame::Mounts : public IMountProvider {
public:
    Mounts(std::shared_ptr<UiElement> filter, std::shared_ptr<UiElement> foot)
        : m_filter(std::move(filter)), m_foot(std::move(foot)) {}
    // Answers with the elements given at construction, so asking twice for one name yields the
    // same element and not a copy. A name other than these two gets nullptr.
    std::shared_ptr<UiElement> Mount(const std::string& name, const std::vector<std::pair<std::string, std::string>>&,
                                     Raise) override {
        if (name == "view.filters") return m_filter;
        if (name == "view.foot") return m_foot;
        return nullptr;
    }

private:
    std::shared_ptr<UiElement> m_filter;
    std::shared_ptr<UiElement> m_foot;
};

// All four arguments are required, and a null one throws before anything is built. The list goes
// into a pattern slot, while the filter and the foot reach the pattern through the mount provider.
std::shared_ptr<MainViewFrame> MainViewFrame::Build(std::shared_ptr<UiElement> list, std::shared_ptr<UiElement> foot,
                                                    std::shared_ptr<UiElement> filter,
                                                    std::shared_ptr<ControlRegistry> registry) {
    if (!list) throw vt::ArgumentNullException("list");
    if (!foot) throw vt::ArgumentNullException("foot");
    if (!filter) throw vt::ArgumentNullException("filter");
    if (!registry) throw vt::ArgumentNullException("registry");
    std::shared_ptr<MainViewFrame> frame(new MainViewFrame());
    // The pattern is handed raw pointers to the host and the mounts, so the frame keeps both in
    // members, and both must exist before PatternFrameV2::Build runs.
    frame->m_host = std::make_shared<Host>();
    frame->m_mounts = std::make_shared<Mounts>(filter, foot);
    const auto pattern = PatternLibrary::LoadPattern("entity-main-view");
    frame->m_pattern =
        PatternFrameV2::Build(&pattern, registry.get(), frame->m_host.get(), frame->m_mounts.get(), nullptr);
    if (auto slot = frame->m_pattern->Slot("list")) slot->SetContent(list);
    frame->m_pattern->RuleBelow("header");
    frame->m_pattern->RuleBelow("filter");
    // The blade is the second pane of this split. It opens at BladeWidth and can be dragged
    // between 260 and 560.
    if (auto split = frame->m_pattern->Split("list", "blade")) {
        split->SetSplitterThickness(5);
        split->SetSecondSize(BladeWidth);
        split->SetSecondMinSize(260);
        split->SetSecondMaxSize(560);
    }
    // This has to come before the hooks below, because it finds the controls they attach to. A
    // control that is not found here gets no handler.
    frame->ApplyMeasures();
    // The frame holds these controls and the controls hold the handlers, so a handler with a
    // strong pointer to the frame would form a cycle and neither would be freed. Each handler
    // locks the weak pointer and does nothing once the frame is gone.
    std::weak_ptr<MainViewFrame> weak = frame;
    if (frame->m_actionBar)
        frame->m_actionBar->ItemInvoked.Add([weak](const std::string& key) {
            if (auto self = weak.lock()) {
                // Stored before the event is raised, so a handler that reads the last action
                // already sees this one.
                self->m_lastAction = key;
                self->ActionInvoked.Raise(key);
            }
        });
    if (frame->m_primary)
        frame->m_primary->Clicked.Add([weak] {
            if (auto self = weak.lock()) self->PrimaryInvoked.Raise();
        });
    if (frame->m_commandBar)
        frame->m_commandBar->ItemInvoked.Add([weak](const std::string& key) {
            if (auto self = weak.lock()) self->CommandInvoked.Raise(key);
        });
    return frame;
}

// Looks up the header and blade components, caches their controls by name and sets the looks that
// stay fixed. The members it fills are what the other methods test before they act, so a page
// without a blade component leaves the blade members null and most blade calls return early.
void MainViewFrame::ApplyMeasures() {
    m_headerComponent = m_pattern->ComponentAt("header");
    m_bladeComponent = m_pattern->ComponentAt("blade");
    if (m_headerComponent) {
        const auto& form = m_headerComponent->Component();
        m_header = std::dynamic_pointer_cast<Grid>(m_headerComponent->Content());
        // Only a header of exactly two rows gets these heights; another layout keeps its own.
        // Fixed pixel heights matter later, since FitRows adds up pixel rows only.
        if (m_header && m_header->Rows().size() == 2) m_header->SetRows({Pixels(22), Pixels(18)});
        m_title = form.Find<Label>("titleLabel");
        m_counts = form.Find<Label>("countsLabel");
        m_commandBar = form.Find<CommandBar>("commandBar");
        m_primary = form.Find<Button>("primaryButton");
    }
    if (m_bladeComponent) {
        const auto& form = m_bladeComponent->Component();
        m_blade = std::dynamic_pointer_cast<Grid>(m_bladeComponent->Content());
        m_ident = form.Find<Label>("identLabel");
        m_meta = form.Find<Label>("metaLabel");
        m_badge = form.Find<Badge>("badge");
        m_notice = form.Find<InfoBar>("noticeBar");
        m_actionBar = form.Find<CommandBar>("actionBar");
        m_sectionsGrid = form.Find<KeyValueGrid>("sectionsGrid");
        m_links = form.Find<ListView>("linksList");
        m_bodyTitle = form.Find<Label>("bodyTitle");
        m_bodyText = form.Find<TextBlock>("bodyText");
        if (m_blade) m_blade->SetPadding(16);
        m_links->SetIsVisible(false);
        m_ident->SetFontSize(15);
        m_ident->SetMono(true);
        m_ident->SetAutoSize(false);
        m_meta->SetFontSize(12);
        m_meta->SetAutoSize(false);
        // The meta label stays hidden for good. The summary added below takes its row and shows
        // the same text, and the label still tells which row that is.
        m_meta->SetIsVisible(false);
        if (m_blade) {
            m_summary = std::make_shared<BladeSummary>(m_blade);
            m_summary->SetFontSize(12);
            // The span is at least one, because a grid without column definitions reports a size
            // of zero.
            m_blade->Add(m_summary, m_meta->GridRow(), 0, 1,
                         static_cast<int32_t>(std::max<size_t>(1, m_blade->Columns().size())));
        }
    }
}

// Does nothing without a component, so callers need not test for one. The outcome and the error
// text are dropped, so text the component refuses raises nothing here.
void MainViewFrame::SetInput(ComponentInstance* component, std::string_view name, std::string_view text) {
    if (!component) return;
    std::string error;
    component->TrySetInputFromText(name, text, error);
}

// A repeated breakpoint is skipped, so callers may pass the current one as often as they like
// without the pattern being arranged again.
void MainViewFrame::ApplyBreakpoint(const std::string& breakpoint) {
    if (breakpoint == m_breakpoint) return;
    m_breakpoint = breakpoint;
    m_pattern->ApplyBreakpoint(breakpoint);
}

// ---- header ------------------------------------------------------------------------------------------

void MainViewFrame::ShowHeader(const std::string& title, const std::string& counts) {
    SetInput(m_headerComponent.get(), "title", title);
    SetInput(m_headerComponent.get(), "counts", counts);
}

void MainViewFrame::ShowHeader(const std::string& title, const std::string& counts, const std::string& primaryAction) {
    ShowHeader(title, counts);
    SetInput(m_headerComponent.get(), "primaryAction", primaryAction);
    // A primary button hidden earlier stays hidden when only the header texts are refreshed. The
    // button is hidden again after its input is set, in case the input changed its visibility.
    if (m_primaryHidden && m_primary) m_primary->SetIsVisible(false);
}

// Adds, updates or removes a line of text between the title row and the rows below it. Null and
// empty text both remove the line, and repeated calls with text reuse the same element.
void MainViewFrame::ShowSubhead(const std::optional<std::string>& text) {
    if (!m_header || m_header->Rows().size() < 2) return;
    if (!text || text->empty()) {
        if (m_subhead) {
            // The row is read before the element is removed, and the row definition goes with it.
            // Children further down move up by one, and a child that spans across the row loses
            // one from its span, so the grid returns to the shape it had before the insert.
            const int32_t row = m_subhead->GridRow();
            m_header->Children().Remove(m_subhead);
            m_header->Rows().erase(m_header->Rows().begin() + row);
            for (const auto& child : m_header->Children().Items()) {
                if (child->GridRow() > row) child->SetGridRow(child->GridRow() - 1);
                else if (child->GridRow() + child->GridRowSpan() > row) child->SetGridRowSpan(child->GridRowSpan() - 1);
            }
            m_subhead = nullptr;
        }
    } else if (!m_subhead) {
        // Room is made before the subhead is added, or the subhead itself would be moved. Children
        // from row 1 down move one lower, and a child in row 0 that spans several rows grows by
        // one so that it still reaches the same last row: a span of 2 becomes 3.
        for (const auto& child : m_header->Children().Items()) {
            if (child->GridRow() >= 1) child->SetGridRow(child->GridRow() + 1);
            else if (child->GridRowSpan() > 1) child->SetGridRowSpan(child->GridRowSpan() + 1);
        }
        // The height of 16 is only a start; FitRows sets the real one from the number of lines
        // once the text is in place.
        m_header->Rows().insert(m_header->Rows().begin() + 1, Pixels(16));
        m_subhead = std::make_shared<BladeSummary>(m_header);
        m_subhead->SetFontSize(12.5f);
        m_subhead->SetIsHitTestVisible(false);
        m_header->Add(m_subhead, 1, 0);
    }
    if (m_subhead) m_subhead->SetText(text.value_or(std::string()));
    FitRows();
}

// Puts the first action of the Primary variant on the primary button and the others into the
// command bar. Actions of that variant never enter the bar, even when the button is hidden, so
// with showPrimary false they do not appear at all.
void MainViewFrame::ShowHeaderActions(const std::vector<MainViewHeaderAction>& actions, bool showPrimary) {
    const MainViewHeaderAction* primary = nullptr;
    if (showPrimary)
        for (const auto& action : actions)
            if (action.Variant == "Primary") {
                primary = &action;
                break;
            }
    // Remembered so that a later ShowHeader with a primary label does not bring the button back.
    m_primaryHidden = primary == nullptr;
    if (!m_primary) return;
    if (primary) {
        SetInput(m_headerComponent.get(), "primaryAction", primary->Label);
        m_primary->SetText(primary->Label);
        // A glyph name that cannot be parsed leaves the button without an icon.
        m_primary->SetGlyph(IconGlyphNames::TryParse(primary->Glyph).value_or(IconGlyph::None));
        m_primary->SetIsVisible(true);
    } else {
        SetInput(m_headerComponent.get(), "primaryAction", "");
        m_primary->SetText("");
        m_primary->SetGlyph(IconGlyph::None);
        m_primary->SetIsVisible(false);
    }
    auto& items = m_commandBar->Items();
    items.clear();
    for (const auto& action : actions) {
        if (action.Variant == "Primary") continue;
        auto item = std::make_shared<CommandBarItem>(action.Label);
        item->SetName(MainViewContract::Slug(action.Label));
        item->SetGlyph(IconGlyphNames::TryParse(action.Glyph).value_or(IconGlyph::None));
        items.push_back(std::move(item));
    }
}

// Hides the primary button only when creating is not allowed and the first Primary action is the
// create action, which is recognised by its label. Labels are compared after trimming, so " New
// order " matches "New order". A primary action with another label stays visible, and without a
// newLabel nothing is hidden.
void MainViewFrame::ShowHeaderActions(const std::vector<MainViewHeaderAction>& actions, bool canCreate,
                                      const std::optional<std::string>& newLabel) {
    bool showPrimary = true;
    for (const auto& action : actions)
        if (action.Variant == "Primary") {
            if (!canCreate && newLabel && !newLabel->empty() &&
                vt::text::Trim(action.Label) == vt::text::Trim(*newLabel))
                showPrimary = false;
            break;
        }
    ShowHeaderActions(actions, showPrimary);
}

void MainViewFrame::ShowCommands(const std::vector<Command>& commands) {
    FillCommandBar(*m_commandBar, commands);
}

// The flag outlasts this call: the button stays hidden until ShowHeaderActions finds a primary
// action to show.
void MainViewFrame::HidePrimary() {
    m_primaryHidden = true;
    if (m_primary) m_primary->SetIsVisible(false);
}

// Fits row heights to text that may wrap: the subhead, the header region around it and the action
// bar. Returns true when at least one height changed. It depends on the current line counts, so it
// has to run again when a width or a text changes them.
bool MainViewFrame::FitRows() {
    bool changed = false;
    if (!m_header || !m_blade) return false;
    auto& headerRows = m_header->Rows();
    // The subhead row is sized first, because the sum below includes it. A subhead without lines
    // still counts as one.
    if (m_subhead && m_subhead->GridRow() < static_cast<int32_t>(headerRows.size()))
        changed |= SetRow(headerRows, static_cast<size_t>(m_subhead->GridRow()),
                          float(std::max<size_t>(1, m_subhead->Lines().size())) * BladeSummary::LineHeight);
    // Adds the padding at both edges, the gaps between rows and the pixel rows. Rows of 22 and 18
    // give 40, so the region keeps its minimum of 74 until padding, gaps and a subhead together
    // need more than 34.
    float content = m_header->Padding() * 2 + float(headerRows.size() - 1) * m_header->RowSpacing();
    for (const auto& row : headerRows)
        if (row.Type == GridUnitType::Pixel) content += row.Value;
    if (auto region = m_pattern->Regions().find("header"); region != m_pattern->Regions().end())
        changed |= SetRow(Root()->Rows(), static_cast<size_t>(region->second->GridRow()), std::max(74.0f, content));
    // Only a wrapping action bar has its row resized; otherwise the row keeps the height it has.
    if (m_actionBar->Wrap())
        changed |= SetRow(m_blade->Rows(), static_cast<size_t>(m_actionBar->GridRow()),
                          CommandBar::WrappedRowHeight(std::max(1, m_actionBar->Lines())));
    return changed;
}

// ---- blade -------------------------------------------------------------------------------------------

void MainViewFrame::ShowBlade(const std::string& title, const std::optional<std::string>& badge,
                              const std::optional<std::string>& meta) {
    if (!m_blade) return;
    SetInput(m_bladeComponent.get(), "title", title);
    SetInput(m_bladeComponent.get(), "badge", badge.value_or(std::string()));
    SetInput(m_bladeComponent.get(), "meta", meta.value_or(std::string()));
    m_summary->SetText(meta.value_or(std::string()));
    // ShowIdentity works from the current texts, so the inputs are set before it. It never shows
    // the badge, which is why the badge's visibility is decided here, after it.
    ShowIdentity(true);
    m_pattern->FoldWhenNarrow("blade", false);
    m_badge->SetIsVisible(badge && !badge->empty());
}

// Replaces the blade's details with a title, a count and a body text. The empty state is created
// on first use and kept, so later calls only change its texts.
void MainViewFrame::ShowEmpty(const std::string& title, const std::optional<std::string>& count,
                              const std::string& body) {
    if (!m_blade) return;
    if (!m_emptyState) {
        // The callback holds the pattern weakly, so the empty state does not keep it alive. It
        // reads the bounds of the whole blade region at each call and returns nothing once the
        // pattern or the region is gone.
        std::weak_ptr<PatternFrameV2> pattern = m_pattern;
        m_emptyState = std::make_shared<BladeEmptyState>([pattern]() -> std::optional<Gfx::Rect> {
            auto frame = pattern.lock();
            if (!frame) return std::nullopt;
            auto region = frame->Regions().find("blade");
            if (region == frame->Regions().end()) return std::nullopt;
            return region->second->Bounds();
        });
        m_emptyState->SetIsVisible(false);
        m_emptyState->SetIsHitTestVisible(false);
        m_blade->Add(m_emptyState, 0, 0, 1, static_cast<int32_t>(std::max<size_t>(1, m_blade->Columns().size())));
    }
    m_emptyState->Title()->SetText(title);
    m_emptyState->Count()->SetText(count.value_or(std::string()));
    m_emptyState->Body()->SetText(body);
    ShowIdentity(false);
    // With nothing selected a narrow page gives the list the blade's room; the counts stay in the header.
    m_pattern->FoldWhenNarrow("blade", true);
}

// Switches the blade between its details and the empty state. Turning the details on does not show
// everything: the notice, links and body return only if they have content, so their own methods
// must keep that content up to date even while the blade is empty.
void MainViewFrame::ShowIdentity(bool show) {
    for (const auto& element :
         std::initializer_list<std::shared_ptr<UiElement>>{m_ident, m_summary, m_notice, m_actionBar})
        element->SetIsVisible(show);
    if (show) m_notice->SetIsVisible(!m_notice->Message().empty());
    m_links->SetIsVisible(show && !m_links->Items().empty());
    m_bodyTitle->SetIsVisible(show && m_bodyShown);
    m_bodyText->SetIsVisible(show && m_bodyShown);
    if (m_ruleNote) m_ruleNote->SetIsVisible(show);
    if (m_figureHost) m_figureHost->SetIsVisible(show);
    if (!show) m_badge->SetIsVisible(false);
    // The section stack and the plain key and value grid share one cell, so at most one of them
    // may be visible. A stack with children wins, and without one the grid is shown.
    const bool stackShown = m_sectionStack && !m_sectionStack->Children().empty();
    if (m_sectionStack) m_sectionStack->SetIsVisible(show && stackShown);
    m_sectionsGrid->SetIsVisible(show && !stackShown);
    if (m_emptyState) m_emptyState->SetIsVisible(!show);
}

// Call this before adding the new row's element, or that element would be shifted too. Inserting
// at 3 moves the children of row 3 and below down by one and leaves row 3 free.
void MainViewFrame::InsertBladeRow(int32_t index, GridLength length) {
    ShiftRows(*m_blade, index, 1);
    m_blade->Rows().insert(m_blade->Rows().begin() + index, length);
}

// The row's own element must be removed first, because only children below the index are shifted.
// Removing row 3 brings a child in row 4 up to row 3.
void MainViewFrame::RemoveBladeRow(int32_t index) {
    m_blade->Rows().erase(m_blade->Rows().begin() + index);
    ShiftRows(*m_blade, index + 1, -1);
}

// Passing the figure already held changes nothing. Otherwise the old figure leaves the children
// before the new one enters, so at most one is hosted, and null leaves the host empty.
void BladeFigureHost::SetFigure(std::shared_ptr<UiElement> value) {
    if (value == m_figure) return;
    if (m_figure) Children().Remove(m_figure);
    m_figure = std::move(value);
    if (m_figure) Children().Add(m_figure);
}

void BladeFigureHost::Layout() {
    if (auto pane = m_pane.lock()) {
        const auto& b = Bounds();
        const auto& p = pane->Bounds();
        // Widens the host to the edges of the pane, past its padding, and keeps its own top and
        // bottom. In a pane from 0 to 360 with a padding of 16, a slot from 16 to 344 becomes 0 to
        // 360. If the pane is gone, the bounds stay as they are.
        SelfSize(Gfx::Rect::FromLTRB(p.Left, b.Top, p.Right, b.Bottom));
    }
    if (m_figure) m_figure->Place(m_figure->AlignInSlot(Bounds()));
    UiElement::Layout();
}

// Plain commands carry no rule, so the overflow items made from them get an empty tooltip.
void MainViewFrame::ShowActions(const std::vector<RuledCommand>& actions, const std::vector<Command>& overflow) {
    std::vector<RuledCommand> ruled;
    for (const auto& o : overflow)
        ruled.push_back(RuledCommand{o.Name, o.Label, std::nullopt, o.Enabled});
    ShowActions(actions, ruled);
}

void MainViewFrame::ShowActions(const std::vector<RuledCommand>& actions, const std::vector<RuledCommand>& overflow) {
    auto convert = [](const std::vector<RuledCommand>& list) {
        std::vector<BladeAction> converted;
        for (const auto& a : list)
            converted.push_back(BladeAction{a.Name, a.Label, a.Enabled, a.Rule, IconGlyph::None});
        return converted;
    };
    ShowActions(convert(actions), convert(overflow));
}

void MainViewFrame::ShowActions(const std::vector<Command>& actions) {
    std::vector<BladeAction> converted;
    for (const auto& a : actions)
        converted.push_back(BladeAction{a.Name, a.Label, a.Enabled, std::nullopt, IconGlyph::None});
    ShowActions(converted, std::nullopt);
}

// The other overloads end here. Each call replaces both the bar's items and the overflow menu, and
// a missing overflow list leaves that menu empty.
void MainViewFrame::ShowActions(const std::vector<BladeAction>& actions,
                                const std::optional<std::vector<BladeAction>>& overflow) {
    if (!m_actionBar) return;
    auto& secondary = m_actionBar->SecondaryItems();
    secondary.clear();
    if (overflow)
        for (const auto& action : *overflow) {
            auto item = std::make_shared<MenuItem>();
            item->SetText(action.Label);
            item->SetIsEnabled(action.Enabled);
            item->SetTooltip(action.Rule.value_or(std::string()));
            // The handler needs its own copy of the name, because the action belongs to the
            // caller's list and may be gone by the time of the click. Overflow items raise
            // ActionInvoked themselves, as the bar's handler from Build does for its own items.
            const std::string name = action.Name;
            item->Clicked.Add([this, name] {
                m_lastAction = name;
                ActionInvoked.Raise(name);
            });
            secondary.push_back(std::move(item));
        }
    m_rules.clear();
    auto& items = m_actionBar->Items();
    items.clear();
    std::optional<std::string> note;
    for (const auto& action : actions) {
        auto item = std::make_shared<CommandBarItem>(action.Label);
        item->SetName(action.Name);
        item->SetGlyph(action.Glyph);
        item->SetIsEnabled(action.Enabled);
        if (action.Rule && !action.Rule->empty()) {
            // Holds only rules that are not empty. If two actions share a name, the later rule
            // replaces the earlier one.
            m_rules[action.Name] = *action.Rule;
            item->SetTooltip(*action.Rule);
            // The note under the bar explains the first disabled action that has a rule. With an
            // enabled action ruled "A" and two disabled ones ruled "B" and "C", the note reads
            // "B", and the other rules remain as tooltips.
            if (!action.Enabled && !note) note = action.Rule;
        }
        items.push_back(std::move(item));
    }
    ShowRuleNote(note);
}

void MainViewFrame::ShowRuleNote(const std::optional<std::string>& note) {
    if (!m_blade) return;
    if (!note || note->empty()) {
        if (m_ruleNote) {
            // The row is asked of the element, since a figure inserted or removed above it may
            // have moved it since it was added.
            const int32_t row = m_ruleNote->GridRow();
            m_blade->Children().Remove(m_ruleNote);
            RemoveBladeRow(row);
            m_ruleNote = nullptr;
        }
        return;
    }
    if (!m_ruleNote) {
        // The note sits directly under the action bar, wherever that bar is now.
        const int32_t index = m_actionBar->GridRow() + 1;
        InsertBladeRow(index, GridLength::Auto());
        m_ruleNote = std::make_shared<ToneText>(true);
        m_ruleNote->SetFontSize(11);
        m_ruleNote->SetIsVisible(!EmptyShown());
        m_blade->Add(m_ruleNote, index, 0, 1, static_cast<int32_t>(m_blade->Columns().size()));
    }
    m_ruleNote->SetText(*note);
}

void MainViewFrame::ShowBladeFigure(std::shared_ptr<UiElement> figure) {
    if (!m_blade) return;
    if (!figure) {
        if (m_figureHost) {
            const int32_t row = m_figureHost->GridRow();
            m_blade->Children().Remove(m_figureHost);
            RemoveBladeRow(row);
            m_figureHost = nullptr;
        }
        return;
    }
    if (!m_figureHost) {
        // The figure goes under the summary, or under the ident label if there is no summary. With
        // the summary in row 2 the figure takes row 3, and what was in row 3 and below moves down.
        const int32_t index = m_summary ? m_summary->GridRow() + 1 : m_ident ? m_ident->GridRow() + 1 : 1;
        InsertBladeRow(index, Pixels(180));
        m_figureHost = std::make_shared<BladeFigureHost>(m_blade);
        m_blade->Add(m_figureHost, index, 0, 1, static_cast<int32_t>(m_blade->Columns().size()));
    }
    m_figureHost->SetFigure(std::move(figure));
    m_figureHost->SetIsVisible(!EmptyShown());
}

// Makes the content for one section by its kind. Rows and stanzas without entries fall back to the
// section's empty note, and a component section without content shows its note.
std::shared_ptr<UiElement> MainViewFrame::SectionBody(const BladeSection& section) {
    switch (section.Kind) {
    case BladeSectionKind::Pairs: {
        auto grid = std::make_shared<KeyValueGrid>();
        KeyValueGrid::RowList rows;
        for (const auto& pair : section.Pairs) {
            auto row = std::make_shared<KeyValueGrid::Row>();
            row->KeyText = pair.Label;
            row->ValueText = pair.Value;
            if (pair.Derived) row->HintText = "derived";
            row->Locked = true;
            rows.push_back(std::move(row));
        }
        grid->SetRows(std::move(rows));
        grid->SetIsReadOnly(true);
        return grid;
    }
    case BladeSectionKind::Rows: {
        if (section.Rows.empty()) return TextOf(TextRole::Detail, section.EmptyNote.value_or(std::string()));
        auto grid = std::make_shared<Grid>();
        grid->SetAutoSize(true);
        grid->SetColumnSpacing(8);
        grid->SetRowSpacing(4);
        // Each column's share of the width follows the width its longest text needs (its caption or a
        // cell), so that words (a line and its code, a route) get the room, short figures (a quantity,
        // an amount) as much as they need, and every column its whole text where the blade has room.
        // The typefaces are the same in every theme.
        const auto& typography = ThemeData::Default()->Typography;
        // Measures with the fonts that the captions and cells are drawn in, bold or regular;
        // another font would give shares that do not fit the text.
        const auto fontOf = [&typography](TextRole role) {
            const auto style = StyleOf(role);
            return style.Bold ? typography.BoldFont(style.Size) : typography.Font(style.Size);
        };
        const auto captionFont = fontOf(TextRole::Overline);
        const auto cellFont = fontOf(TextRole::Detail);
        std::vector<GridLength> columns(section.Columns.size(), GridLength{1, GridUnitType::Star, 0, Largest});
        for (size_t c = 0; c < columns.size(); ++c) {
            float widest = captionFont.MeasureText(section.Columns[c]);
            for (const auto& cells : section.Rows)
                if (c < cells.size()) widest = std::max(widest, cellFont.MeasureText(cells[c]));
            // The clamped width serves as a star weight and not as a fixed size. A widest text of
            // 92 gives 100, one of 12 gives 20 and is raised to 32, and one of 400 is cut to 320,
            // so the first two columns share the width as 100 to 32.
            columns[c].Value = std::clamp(widest + RowsCellGap, MinRowsShare, MaxRowsShare);
        }
        grid->SetColumns(columns);
        // One row more than the data, since row 0 holds the captions; data row r lands in grid row
        // r + 1.
        std::vector<GridLength> rows(section.Rows.size() + 1, GridLength::Auto());
        grid->SetRows(rows);
        for (size_t c = 0; c < section.Columns.size(); ++c)
            grid->Add(TextOf(TextRole::Overline, section.Columns[c]), 0, static_cast<int32_t>(c));
        for (size_t r = 0; r < section.Rows.size(); ++r)
            for (size_t c = 0; c < section.Columns.size(); ++c) {
                const auto& cells = section.Rows[r];
                // The declared columns decide what is drawn: a row that is too short is filled
                // with empty text, and cells beyond the last column are left out.
                grid->Add(TextOf(TextRole::Detail, c < cells.size() ? cells[c] : std::string()),
                          static_cast<int32_t>(r + 1), static_cast<int32_t>(c));
            }
        return grid;
    }
    case BladeSectionKind::Note:
        return TextOf(TextRole::Body, section.Note.value_or(std::string()));
    case BladeSectionKind::Stanzas: {
        if (section.Lines.empty()) return TextOf(TextRole::Detail, section.EmptyNote.value_or(std::string()));
        auto stack = std::make_shared<StackPanel>();
        stack->SetSpacing(2);
        stack->SetStretchCross(true);
        stack->SetAutoSize(true);
        for (const auto& line : section.Lines)
            stack->Children().Add(TextOf(TextRole::Body, line));
        return stack;
    }
    case BladeSectionKind::Component:
        if (section.Content) return section.Content;
        return TextOf(TextRole::Detail, section.Note.value_or(std::string()));
    }
    return TextOf(TextRole::Body);
}

// Rebuilds the expanders from scratch, so sections open as section.Open says and not as the user
// last left them. An empty list before any stack exists changes nothing, and the plain grid stays
// in use.
void MainViewFrame::ShowSections(const std::vector<BladeSection>& sections) {
    if (!m_blade) return;
    if (!m_sectionStack && sections.empty()) return;
    if (!m_sectionStack) {
        m_sectionStack = std::make_shared<StackPanel>();
        m_sectionStack->SetSpacing(4);
        m_sectionStack->SetStretchCross(true);
        m_sectionStack->SetAutoSize(true);
        m_blade->Add(m_sectionStack, m_sectionsGrid->GridRow(), m_sectionsGrid->GridColumn(), 1,
                     m_sectionsGrid->GridColumnSpan());
    }
    m_sectionStack->Children().Clear();
    // Clearing the stack also removed the incomplete line, so its pointer is dropped too.
    // ShowIncomplete therefore has to be called after this method.
    m_incomplete = nullptr;
    for (const auto& section : sections) {
        auto expander = std::make_shared<Expander>();
        expander->SetHeader(section.Label);
        expander->SetHeaderStyle(ExpanderHeaderStyle::SectionLabel);
        expander->SetGlyph(section.Glyph);
        expander->SetIsExpanded(section.Open);
        expander->SetContent(SectionBody(section));
        m_sectionStack->Children().Add(std::move(expander));
    }
    const bool any = !sections.empty();
    m_sectionStack->SetIsVisible(any && !EmptyShown());
    if (any) m_sectionsGrid->SetRows({});
    m_sectionsGrid->SetIsVisible(!any && !EmptyShown());
}

// Shows plain key and value rows in place of expanders. Emptying the stack is needed as well as
// hiding it, because ShowIdentity picks the stack whenever it has children.
void MainViewFrame::ShowSections(const std::vector<std::pair<std::string, std::string>>& rows) {
    if (!m_sectionsGrid) return;
    KeyValueGrid::RowList list;
    for (const auto& [key, value] : rows) {
        auto row = std::make_shared<KeyValueGrid::Row>();
        row->KeyText = key;
        row->ValueText = value;
        row->Locked = true;
        list.push_back(std::move(row));
    }
    m_sectionsGrid->SetRows(std::move(list));
    if (m_sectionStack) {
        m_sectionStack->Children().Clear();
        m_sectionStack->SetIsVisible(false);
    }
    m_sectionsGrid->SetIsVisible(!EmptyShown());
}

// Puts a single line above the first section. The old line is removed first, so repeated calls do
// not pile up, and without sections in the stack no line is shown.
void MainViewFrame::ShowIncomplete(const std::optional<std::string>& line) {
    if (m_incomplete && m_sectionStack) m_sectionStack->Children().Remove(m_incomplete);
    m_incomplete = nullptr;
    if (!line || line->empty() || !m_sectionStack || m_sectionStack->Children().empty()) return;
    m_incomplete = std::make_shared<ToneText>(false);
    m_incomplete->SetText(*line);
    m_incomplete->SetFontSize(12);
    m_incomplete->SetIsHitTestVisible(false);
    m_sectionStack->Children().Insert(0, m_incomplete);
}

// Sets the notice bar's texts and opens or closes it by the text alone; a title without text shows
// nothing. The bar opens only when EmptyShown() is false, so the call belongs after ShowBlade.
void MainViewFrame::ShowNotice(const std::optional<std::string>& title, const std::optional<std::string>& text,
                               std::optional<InfoBarSeverity> level) {
    if (!m_notice) return;
    SetInput(m_bladeComponent.get(), "notice", text.value_or(std::string()));
    SetInput(m_bladeComponent.get(), "noticeTitle", title.value_or(std::string()));
    // Without a level the input is not touched, so the one set before remains.
    if (level) SetInput(m_bladeComponent.get(), "noticeLevel", vt::EnumName(*level));
    // The blade's bar starts closed: a shown notice opens it, or it would take no height and draw nothing.
    const bool shown = text && !text->empty() && !EmptyShown();
    m_notice->SetIsOpen(shown);
    m_notice->SetIsVisible(shown);
}

void MainViewFrame::ShowLinks(const std::vector<Link>& links) {
    if (!m_links) return;
    m_linkIds.clear();
    auto& items = m_links->Items();
    items.clear();
    for (const auto& link : links) {
        // Ids and items are filled in the same order, so the index of a clicked item finds its id.
        m_linkIds.push_back(link.Id);
        items.push_back(MakeViewItem(link.Label));
    }
    // The list control outlives each set of links, so the handler is added once; adding it at
    // every call would raise LinkInvoked several times for one click. It reads m_linkIds at the
    // moment of the click and ignores an index outside it.
    if (!m_linksHooked) {
        m_linksHooked = true;
        m_links->ItemInvoked.Add([this](int32_t index) {
            if (index >= 0 && index < static_cast<int32_t>(m_linkIds.size()))
                LinkInvoked.Raise(m_linkIds[static_cast<size_t>(index)]);
        });
    }
    m_links->SetIsVisible(!links.empty() && !EmptyShown());
}

void MainViewFrame::ShowBody(const std::optional<std::string>& title, const std::optional<std::string>& body) {
    if (!m_bodyText) return;
    SetInput(m_bladeComponent.get(), "bodyTitle", title.value_or(std::string()));
    SetInput(m_bladeComponent.get(), "body", body.value_or(std::string()));
    // Kept in a member so that ShowIdentity can bring the body back after an empty state. A title
    // without a body text stays hidden.
    m_bodyShown = body && !body->empty();
    m_bodyTitle->SetIsVisible(m_bodyShown && !EmptyShown());
    m_bodyText->SetIsVisible(m_bodyShown && !EmptyShown());
}

} // namespace Vantrel::Markup
