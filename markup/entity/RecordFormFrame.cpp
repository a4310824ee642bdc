/*
 * Builds the page around a record form from the "entity-main-form" pattern and keeps its header,
 * tabs, body and footer in step with the state of the record. Build wires the controls, ShowBody
 * puts in a body and subscribes to its editors, and the first edit marks the form dirty. That flag
 * decides the unsaved note and whether Back and Cancel must ask before leaving. A save is a round
 * trip: the button raises SaveRequested, and the host answers with MarkSaved or MarkSaveFailed.
 * Width changes go through ApplyWidth, which lays the body's sections out again.
 */
#include "Markup/Entity/RecordFormFrame.h"
#include "CommandBarFill.h"

#include "Markup/Entity/RecordFormGrid.h"
#include "Markup/Entity/ScaleTable.h"

#include "Toolkit/Controls/BladePane.h"
#include "Toolkit/Controls/Breadcrumb.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ColorPicker.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/CommandBar.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/Expander.h"
#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Controls/NumericUpDown.h"
#include "Toolkit/Controls/PostalCodePicker.h"
#include "Toolkit/Controls/RadioButton.h"
#include "Toolkit/Controls/RatingControl.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Controls/Slider.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/TimePicker.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Controls/TokenBox.h"
#include "Toolkit/Core/ColorTokens.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/TextElide.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Markup {

namespace {

// Stands for no upper limit on the width of a body column.
constexpr float Largest = std::numeric_limits<float>::max();

// Gives null for a missing component, an unknown name or an element of another type, so callers
// put the result straight into an if and skip a control the pattern does not have.
template <class T> std::shared_ptr<T> Named(const std::shared_ptr<ComponentInstance>& component, std::string_view name) {
    if (!component) return nullptr;
    auto element = component->Component().FindElement(name);
    return std::dynamic_pointer_cast<T>(element);
}

// Removes child from whichever element under root holds it.
bool RemoveFromTree(const std::shared_ptr<UiElement>& root, const UiElement* child) {
    if (!root) return false;
    // Direct children come first, then each subtree. The search returns right after a removal, so
    // the loop never goes on over a list that has just changed.
    if (root->Children().Remove(child)) return true;
    for (const auto& item : root->Children().Items())
        if (RemoveFromTree(item, child)) return true;
    return false;
}

// Editors whose inner elements are their own business: the walk does not descend into them.
bool IsOpaqueEditor(const UiElement& element) {
    return dynamic_cast<const TextBox*>(&element) || dynamic_cast<const ComboBox*>(&element) ||
           dynamic_cast<const TokenBox*>(&element) || dynamic_cast<const DatePicker*>(&element) ||
           dynamic_cast<const TimePicker*>(&element) || dynamic_cast<const ScaleTable*>(&element) ||
           dynamic_cast<const PostalCodePicker*>(&element);
}

} // namespace

// Header and footer command bars start empty; every other placeholder keeps its component default.
class RecordFormFrame::RecordHost final : public IHostValues {
public:
    HostValue Resolve(std::string_view token) const override {
        if (token.starts_with("{entity.commands.")) return std::vector<HostCommand>{};
        return std::monostate{};
    }
};

// Puts the frame's own TabControl where the pattern asks for "form.tabs", so Build can hold on to
// it; other mount names get nothing.
class RecordFormFrame::RecordMounts final : public IMountProvider {
public:
    explicit RecordMounts(std::shared_ptr<TabControl> tabs) : m_tabs(std::move(tabs)) {}
    std::shared_ptr<UiElement> Mount(const std::string& name, const std::vector<std::pair<std::string, std::string>>&,
                                     Raise) override {
        return name == "form.tabs" ? m_tabs : nullptr;
    }

private:
    std::shared_ptr<TabControl> m_tabs;
};

// The footer's sentence when it is wider than the room the buttons leave it. The hint label keeps the
// text the footer's input writes and steps aside; this block, in the same cell, shows the sentence
// wrapped to that room and grows the page's footer row to its lines. A sentence that fits stays the
// label's, drawn as it always was.
class RecordFormFrame::FootLines final : public TextBlock {
public:
    FootLines(const std::shared_ptr<Label>& hint, const std::shared_ptr<Grid>& footer,
              const std::shared_ptr<Grid>& page, size_t row)
        : m_hint(hint), m_footer(footer), m_page(page), m_row(row) {
        // The row's length is noted before this block ever changes it, and GrowRow starts from it
        // each time. A row outside the grid leaves it Auto, which switches the growing off.
        if (row < page->Rows().size()) m_rowLength = page->Rows()[row];
        SetFontSize(hint->FontSize());
        SetVerticalAlignment(Alignment::Center);
    }

    // Holds which theme colour to use rather than the colour itself, so a change of theme shows at
    // the next draw.
    void SetTone(Gfx::Color ColorTokens::*tone) { m_tone = tone; }

    void Layout() override {
        auto hint = m_hint.lock();
        // The label takes the footer's tone again: a sentence shown before the page first met its scene
        // (a load that failed at once) is drawn as the refusal it is once the footer's pattern has been
        // applied over the label.
        if (hint) hint->SetColorToken(m_tone);
        const auto& b = Bounds();
        const float scale = Theme().Typography.Scale;
        // Once the label is gone the block compares its own last sentence with itself, so only the
        // width or the scale can cause a new fit.
        const std::string& text = hint ? hint->Text() : m_source;
        // Measured again only when the sentence, its room or the type scale changed.
        if (text != m_source || std::fabs(b.Width() - m_sourceWidth) > 0.5f || scale != m_sourceScale) {
            m_source = text;
            m_sourceWidth = b.Width();
            m_sourceScale = scale;
            Fit(hint.get());
        }
        // The base layout must come after Fit, which may set new text, and before GrowRow, which
        // reads the resulting height.
        TextBlock::Layout();
        GrowRow();
    }

    void OnDraw(Gfx::Canvas& canvas) override {
        if (Lines().empty()) return;
        SetColor(Theme().Colors.*m_tone);
        // A word longer than the room (a path, an address) is cut at the room's edge, never drawn
        // under the buttons; the tooltip holds it whole.
        const auto& b = Bounds();
        canvas.Save();
        // The clip reaches one line height past the top and bottom, so in effect it cuts only at
        // the sides and leaves tall glyphs whole.
        canvas.ClipRect(Gfx::Rect{b.Left, b.Top - LineHeight(), b.Right, b.Bottom + LineHeight()});
        TextBlock::OnDraw(canvas);
        canvas.Restore();
    }

private:
    // Decides whether the label or this block shows the sentence, and never both: the label is
    // hidden exactly when the block has text.
    void Fit(Label* hint) {
        const float room = m_sourceWidth;
        // Without a label, a sentence or any room nothing wraps, and the block stays empty.
        const bool wraps = hint && !m_source.empty() && room > 0 && hint->Measure().Width > room;
        if (hint && hint->IsVisible() == wraps) hint->SetIsVisible(!wraps);
        // Cleared first, so a tooltip from an earlier, longer sentence does not stay on one that
        // is shown whole.
        SetTooltip(std::nullopt);
        SetText(wraps ? m_source : std::string());
        if (!wraps) return;
        // Lines() has to reflect the text just set before the lines can be counted and measured.
        TextBlock::Layout();
        const Gfx::Font font = Theme().Typography.Font(FontSize());
        const auto& lines = Lines();
        // A wrapped line can still be wider than the room when a single word is.
        bool cut = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return GlyphFallback::Measure(line, font) > room;
        });
        if (lines.size() > FooterLines) {
            // The lines past the last kept one are folded into it, and it ends in an ellipsis.
            std::string shown, last;
            for (size_t i = 0; i < lines.size(); ++i) {
                // The first FooterLines - 1 lines go to shown and the rest to last. If FooterLines
                // were 2 and the sentence had five lines, line one would be kept and lines two to
                // five joined for the elided end.
                std::string& into = i + 1 < FooterLines ? shown : last;
                if (!into.empty()) into += ' ';
                into += lines[i];
            }
            if (auto fitted = TextElide::Fit(last, font, room)) {
                if (!shown.empty()) shown += ' ';
                shown += *fitted;
            }
            SetText(std::move(shown));
            cut = true;
        }
        // The tooltip carries the full sentence from m_source, since Text() may by now be the
        // shortened one.
        if (cut) SetTooltip(m_source);
    }

    // The footer row is as tall as the page's pattern says, or as the wrapped lines and the footer's
    // padding when they need more.
    void GrowRow() {
        auto page = m_page.lock();
        auto footer = m_footer.lock();
        // Only a row of fixed pixel height is adjusted.
        if (!page || !footer || m_row >= page->Rows().size() || m_rowLength.Type != GridUnitType::Pixel)
            return;
        // Starting from the pattern's height, not the current one, lets the row shrink again when
        // a shorter sentence follows.
        float height = m_rowLength.Value;
        // With a text height of 34.2 and padding of 8 above and below, the need is 50.2, rounded
        // up to 51; a pattern height of 44 then becomes 51.
        if (!Text().empty())
            height = std::max(height, std::ceil(Bounds().Height() + footer->TopPad() + footer->BottomPad()));
        auto& row = page->Rows()[m_row];
        // Stops when the row already has this height. Without it each layout would ask for another
        // frame, and the next layout for one more.
        if (row.Type == GridUnitType::Pixel && std::fabs(row.Value - height) < 0.5f) return;
        row = m_rowLength;
        row.Value = height;
        RequestFrame();
    }

    // Weak, because this block is itself a child of the footer grid; owning pointers back would
    // form a cycle that is never freed.
    std::weak_ptr<Label> m_hint;
    std::weak_ptr<Grid> m_footer;
    std::weak_ptr<Grid> m_page;
    size_t m_row;
    GridLength m_rowLength = GridLength::Auto();
    Gfx::Color ColorTokens::*m_tone = &ColorTokens::TextMuted;
    std::string m_source;
    // No real width or scale equals these starting values, so the first layout always fits the
    // sentence.
    float m_sourceWidth = -1;
    float m_sourceScale = 0;
};

// Leave tests for button 0, so "Discard" must stay first; changing the order would turn the answer
// around.
const std::vector<std::string>& RecordFormFrame::DiscardButtons() {
    // "Keep editing" is the default (the last, primary button): a hasty Enter loses nothing typed.
    static const std::vector<std::string> buttons = {"Discard", "Keep editing"};
    return buttons;
}

std::shared_ptr<RecordFormFrame> RecordFormFrame::Build(std::shared_ptr<UiElement> body, ControlRegistry* registry) {
    if (!body) throw vt::ArgumentNullException("body");
    if (!registry) throw vt::ArgumentNullException("registry");
    // The tabs exist before the pattern is built because the mounts hand them over during the
    // build.
    auto tabs = std::make_shared<TabControl>();
    tabs->SetHeaderHeight(36);
    RecordHost host;
    RecordMounts mounts(tabs);
    const PatternDocument pattern = PatternLibrary::LoadPattern("entity-main-form");
    std::shared_ptr<RecordFormFrame> frame(new RecordFormFrame());
    frame->m_pattern = PatternFrameV2::Build(&pattern, registry, &host, &mounts, nullptr);
    frame->m_tabs = tabs;
    frame->m_body = body;
    frame->m_trail = std::make_shared<BreadcrumbTrail>();
    auto header = frame->Header();
    auto footer = frame->Footer();
    if (!header || !footer)
        throw vt::InvalidOperationException("entity-main-form has no header or footer component region.");

    // The handlers below sit on controls the frame itself holds. A shared pointer in them would
    // keep the frame alive for good, so each locks this weak one when it runs.
    std::weak_ptr<RecordFormFrame> weak = frame;
    tabs->SelectionChanged.Add([weak](int32_t index) {
        auto self = weak.lock();
        // A selection can be reported with no tab behind it, such as -1, and HeaderText must not
        // be asked for that index.
        if (self && index >= 0 && index < self->m_tabs->TabCount())
            self->TabChanged.Raise(self->m_tabs->HeaderText(index));
    });
    if (auto slot = frame->m_pattern->Slot("body")) slot->SetContent(body);
    frame->SpanBody();
    frame->FitFooter();
    frame->ShowDirty(false);

    // Each control is wired only if the pattern has it; one that is missing is no error, unlike a
    // missing header or footer.
    if (auto back = Named<Button>(header, "backButton"))
        back->Clicked.Add([weak] {
            if (auto self = weak.lock()) self->RequestBack();
        });
    if (auto bar = Named<CommandBar>(header, "commandBar"))
        bar->ItemInvoked.Add([weak](const std::string& name) {
            if (auto self = weak.lock()) self->CommandInvoked.Raise(name);
        });
    // A click on any crumb acts as Back, whatever its position, and so passes through the same
    // question about unsaved changes.
    frame->m_trail->ItemClicked.Add([weak](int32_t) {
        if (auto self = weak.lock()) self->RequestBack();
    });
    if (auto save = Named<Button>(footer, "saveButton"))
        save->Clicked.Add([weak] {
            if (auto self = weak.lock()) {
                // Set before the event is raised, so a host that saves at once and calls MarkSaved
                // inside its handler still finds the save pending.
                self->m_savePending = true;
                self->SaveRequested.Raise();
            }
        });
    if (auto cancel = Named<Button>(footer, "cancelButton"))
        cancel->Clicked.Add([weak] {
            auto self = weak.lock();
            if (!self) return;
            // Cancel is announced only when leaving is agreed. The inner handler locks the weak
            // pointer again because the answer may come after the frame has gone.
            self->Leave([weak] {
                if (auto again = weak.lock()) again->CancelRequested.Raise();
            });
        });
    return frame;
}

// ---- tabs and body -----------------------------------------------------------------------------------

void RecordFormFrame::ShowTabs(const std::vector<std::string>& labels) {
    // Checked before the old tabs are cleared, so a refused list leaves the present tabs in place.
    if (labels.empty() || std::any_of(labels.begin(), labels.end(), [](const auto& l) { return vt::text::IsNullOrWhiteSpace(l); }))
        throw vt::ArgumentException("A record's tabs each need a label; a blank tab reads as a rule, not a control.",
                                    "labels");
    auto& tabs = m_tabs->Tabs();
    tabs.clear();
    for (const auto& label : labels)
        tabs.push_back(std::make_shared<TabItem>(label, nullptr));
    // The new strip starts at its first tab, whichever was selected before.
    m_tabs->SetSelectedIndex(0);
}

std::vector<std::string> RecordFormFrame::TabLabels() const {
    std::vector<std::string> labels;
    for (const auto& tab : m_tabs->Tabs())
        labels.push_back(tab->Header);
    return labels;
}

// Replaces the body, for instance after a change of tab. The old body's tracking is kept, so
// showing it again does not subscribe to its editors twice.
void RecordFormFrame::ShowBody(std::shared_ptr<UiElement> body) {
    if (!body) throw vt::ArgumentNullException("body");
    m_body = body;
    if (auto slot = m_pattern->Slot("body")) slot->SetContent(body);
    // The scroll view stays when its content changes, so without this a new body would open at the
    // offset of the one before.
    if (auto region = m_pattern->Regions().find("body"); region != m_pattern->Regions().end())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(region->second)) scroll->SetScrollOffset(0);
    // Uses the column count of the last ApplyWidth, so a body shown later fits the current width
    // without a new resize.
    if (auto grid = std::dynamic_pointer_cast<Grid>(body)) Flow(*grid, m_columns);
    TrackEdits(body);
}

// Places the sections from left to right in as many rows as they need. The order and spans come
// from the grid as it was at the first call, since this method overwrites both on the elements.
void RecordFormFrame::Flow(Grid& grid, int32_t columns) {
    // Without the cache a section of span 2, once shown in a single column, would be remembered as
    // span 1 and stay narrow after the page widens again. Children added after the first call are
    // not in the kept order.
    auto cached = m_flow.find(&grid);
    if (cached == m_flow.end()) {
        std::vector<std::pair<std::shared_ptr<UiElement>, int32_t>> order;
        for (const auto& child : grid.Children().Items())
            order.emplace_back(child, std::max(1, child->GridColumnSpan()));
        // Reading order is by row, then by column; the stable sort leaves children of the same
        // cell in their order in the grid.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            if (a.first->GridRow() != b.first->GridRow()) return a.first->GridRow() < b.first->GridRow();
            return a.first->GridColumn() < b.first->GridColumn();
        });
        cached = m_flow.emplace(&grid, std::move(order)).first;
    }
    columns = std::max(1, columns);
    const float column = RecordFormGrid::Column();
    const float gap = RecordFormGrid::Gap();
    grid.Columns().assign(static_cast<size_t>(columns), GridLength{column, GridUnitType::Pixel, 0, Largest});
    grid.SetColumnSpacing(gap);
    grid.SetRowSpacing(gap);
    int32_t row = 0, c = 0;
    for (const auto& [element, span] : cached->second) {
        const int32_t take = std::min(span, columns);
        // Judged by the declared span, not the clamped one, so a wide section has its row to
        // itself at every column count.
        const bool wide = span > 1;
        // With three columns and spans 1, 1, 2, 1 the first two share row 0, the wide one takes
        // row 1, and the last starts row 2.
        if (c > 0 && (wide || c + take > columns)) {
            ++row;
            c = 0;
        }
        element->SetGridRow(row);
        element->SetGridColumn(c);
        element->SetGridColumnSpan(take);
        element->SetGridRowSpan(1);
        // A hidden element gets a cell but does not move the cursor, so the next one takes the
        // same place and no hole is left. A wide one fills the row, which sends whatever follows
        // to a new one.
        if (element->IsVisible()) c = wide ? columns : c + take;
    }
    // A column of 0 at the end means the last row holds nothing visible, so it is not counted; a
    // body that is wholly hidden still gets one row.
    const int32_t rows = c != 0 ? row + 1 : std::max(1, row);
    // The body sizes its rows to their sections at each layout, and this runs at every layout too:
    // rows start over only when their number changes, or every frame would change them and ask for
    // the next, and an open editor would draw sixty frames a second while nothing moves.
    if (grid.Rows().size() != static_cast<size_t>(rows)) grid.Rows().assign(static_cast<size_t>(rows), GridLength::Auto());
}

void RecordFormFrame::SpanBody() {
    auto region = m_pattern->Regions().find("body");
    if (region == m_pattern->Regions().end()) return;
    // The body reaches from its own column to the last one of the page: at column 0 of 12 it spans
    // 12.
    const int32_t last = static_cast<int32_t>(m_pattern->Root()->Columns().size());
    region->second->SetGridColumnSpan(std::max(1, last - region->second->GridColumn()));
}

void RecordFormFrame::ApplyWidth(float width) {
    const int32_t n = RecordFormGrid::ColumnsFor(width);
    // Looks for the pattern's breakpoint with this column count. If there is none, the pattern
    // keeps the one it has, and only the body follows the new count.
    for (const auto& [name, count] : m_pattern->Document().Grid.Breakpoints)
        if (count == n) {
            m_pattern->ApplyBreakpoint(name);
            break;
        }
    // Must follow the breakpoint, which can change the page's columns and so the span the body
    // needs.
    SpanBody();
    m_columns = n;
    if (auto grid = std::dynamic_pointer_cast<Grid>(m_body)) Flow(*grid, n);
}

// For changes that leave the width alone, above all sections shown or hidden, since Flow gives
// room only to visible elements.
void RecordFormFrame::Reflow() {
    if (auto grid = std::dynamic_pointer_cast<Grid>(m_body)) Flow(*grid, m_columns);
}

// ---- edit tracking -----------------------------------------------------------------------------------

bool RecordFormFrame::Subscribe(const std::shared_ptr<UiElement>& element) {
    std::weak_ptr<RecordFormFrame> weak = weak_from_this();
    // Takes any arguments, so one handler fits the events of all these editors whatever they pass
    // along.
    auto edited = [weak](auto&&...) {
        if (auto self = weak.lock()) self->Edited();
    };
    UiElement* e = element.get();
    if (auto* box = dynamic_cast<TextBox*>(e)) box->TextChanged.Add(edited);
    else if (auto* area = dynamic_cast<TextArea*>(e)) area->TextChanged.Add(edited);
    else if (auto* combo = dynamic_cast<ComboBox*>(e)) combo->SelectionChanged.Add(edited);
    else if (auto* check = dynamic_cast<CheckBox*>(e)) check->CheckedChanged.Add(edited);
    else if (auto* toggle = dynamic_cast<ToggleSwitch*>(e)) toggle->Toggled.Add(edited);
    else if (auto* date = dynamic_cast<DatePicker*>(e)) date->SelectedDateChanged.Add(edited);
    else if (auto* time = dynamic_cast<TimePicker*>(e)) time->SelectedTimeChanged.Add(edited);
    else if (auto* number = dynamic_cast<NumericUpDown*>(e)) number->ValueChanged.Add(edited);
    else if (auto* slider = dynamic_cast<Slider*>(e)) slider->ValueChanged.Add(edited);
    else if (auto* radio = dynamic_cast<RadioButton*>(e)) radio->Checked.Add(edited);
    else if (auto* segmented = dynamic_cast<SegmentedControl*>(e)) segmented->SelectionChanged.Add(edited);
    else if (auto* tokens = dynamic_cast<TokenBox*>(e)) tokens->TokensChanged.Add(edited);
    else if (auto* codes = dynamic_cast<PostalCodePicker*>(e)) codes->CodesChanged.Add(edited);
    else if (auto* scale = dynamic_cast<ScaleTable*>(e)) scale->Changed.Add(edited);
    else if (auto* color = dynamic_cast<ColorPicker*>(e)) color->ColorChanged.Add(edited);
    else if (auto* rating = dynamic_cast<RatingControl*>(e)) rating->ValueChanged.Add(edited);
    else return false;
    // True means a handler was added. TrackEdits records only those elements, so each new kind of
    // editor needs a branch above or its edits will not mark the form dirty.
    return true;
}

int32_t RecordFormFrame::TrackEdits(const std::shared_ptr<UiElement>& root) {
    if (!root) throw vt::ArgumentNullException("body");
    std::vector<std::shared_ptr<UiElement>> stack{root};
    // Guards this walk alone, against an element reached both as a child and as content; m_tracked
    // guards across walks.
    std::set<const UiElement*> seen;
    while (!stack.empty()) {
        auto element = std::move(stack.back());
        stack.pop_back();
        if (!element || !seen.insert(element.get()).second) continue;
        // The test for known elements comes before Subscribe, or a body shown twice would report
        // each edit twice.
        if (!m_tracked.contains(element.get()) && Subscribe(element)) m_tracked.insert(element.get());
        // Follows the subscription, so an opaque editor is tracked itself and only its inner parts
        // are left out.
        if (IsOpaqueEditor(*element)) continue;
        std::vector<std::shared_ptr<UiElement>> next(element->Children().Items().begin(),
                                                     element->Children().Items().end());
        // The content of these three containers is added beside their children, so that editors
        // inside it are reached too. Missing content is dropped by the null test at the top of the
        // loop.
        if (auto* scroll = dynamic_cast<ScrollView*>(element.get())) next.push_back(scroll->Content());
        if (auto* expander = dynamic_cast<Expander*>(element.get())) next.push_back(expander->Content());
        if (auto* pane = dynamic_cast<BladePane*>(element.get())) next.push_back(pane->Content());
        // Depth first in child order: push in reverse.
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            stack.push_back(*it);
    }
    // The count covers everything tracked since the frame was built, not just what this walk
    // found.
    return static_cast<int32_t>(m_tracked.size());
}

void RecordFormFrame::Edited() {
    // Later edits change nothing, so a special text given to ShowDirty is not replaced by the
    // default one while the user types.
    if (!m_dirty) ShowDirty(true);
}

// ---- dirty state and save ----------------------------------------------------------------------------

void RecordFormFrame::SetHeaderText(std::string_view input, const std::string& text) {
    std::string error;
    if (auto header = Header()) header->TrySetInputFromText(input, text, error);
}

// Sets the flag, its wording and the Save button together. Other methods go through here rather
// than writing m_dirty, so the three cannot drift apart.
void RecordFormFrame::ShowDirty(bool dirty, const std::optional<std::string>& text) {
    m_dirty = dirty;
    // A new edit ends the "Saved" note. The trail is refreshed here because, without a list crumb,
    // the code below would not touch it.
    if (dirty && m_savedWord) {
        m_savedWord.reset();
        ShowSavedNote();
    }
    m_dirtyText = dirty ? text.value_or("unsaved changes") : std::string();
    // With a list crumb the note stands in the trail and the header's own is emptied, so the words
    // appear once; without one they go to the header.
    if (m_listCrumb && !m_listCrumb->empty()) {
        SetHeaderText("dirty", "");
        ShowSavedNote();
    } else {
        SetHeaderText("dirty", m_dirtyText);
    }
    ApplySave();
}

void RecordFormFrame::ShowSavedNote() {
    // Unsaved changes win over the word about the last save. With neither, the note is an empty
    // string.
    if (m_dirty && !m_dirtyText.empty()) m_trail->ShowNote(m_dirtyText, true);
    else m_trail->ShowNote(SavedNote(), false);
}

// Joins the word and the title, such as "Saved Invoice 12"; before a save, and after the next
// edit, it is empty.
std::string RecordFormFrame::SavedNote() const {
    return m_savedWord ? *m_savedWord + " " + m_savedTitle : std::string();
}

// Called after each change to the dirty flag, the saving flag or the host's permission; a new
// condition for saving needs such a call too.
void RecordFormFrame::ApplySave() {
    std::string error;
    if (auto footer = Footer()) footer->TrySetInputFromText("canSave", SaveEnabled() ? "true" : "false", error);
}

void RecordFormFrame::SetSaving(bool saving) {
    // A second call with true would otherwise store "Saving…" as the button's text and put that
    // back at the end.
    if (m_saving == saving) return;
    m_saving = saving;
    if (auto save = Named<Button>(Footer(), "saveButton")) {
        if (saving) {
            m_saveText = save->Text();
            save->SetText("Saving\u2026");
        } else {
            save->SetText(m_saveText);
        }
    }
    ApplySave();
}

void RecordFormFrame::ShowFooter(const std::string& hint, bool canSave) {
    std::string error;
    if (auto footer = Footer()) footer->TrySetInputFromText("hint", hint, error);
    // Clears the mark and the tone of an earlier refusal, so an ordinary hint is not drawn in the
    // colour of a failure.
    m_footerRefusal = false;
    ToneFooter(&ColorTokens::TextMuted);
    m_saveAllowed = canSave;
    ApplySave();
}

void RecordFormFrame::ShowRefusal(const std::string& refusal, bool canSave) {
    ShowFooter(refusal, canSave);
    // An empty refusal leaves the plain, muted footer that ShowFooter has just set; the failure
    // tone must come after that call, which resets it.
    if (refusal.empty()) return;
    m_footerRefusal = true;
    ToneFooter(&ColorTokens::StatusFail);
}

void RecordFormFrame::ToneFooter(Gfx::Color ColorTokens::*tone) {
    // Both get the tone because either may be showing the sentence, and Fit can switch between
    // them at any layout.
    if (auto label = Named<Label>(Footer(), "hintLabel")) label->SetColorToken(tone);
    if (m_footLines) m_footLines->SetTone(tone);
}

// The hint's column takes the room the footer's commands and buttons leave, rather than the hint's
// own width (which a long sentence would make wider than the page, pushing Save past its edge); the
// commands sit at their own width beside the buttons. The wrapping block shares the hint's cell.
void RecordFormFrame::FitFooter() {
    auto footer = Footer();
    auto hint = Named<Label>(footer, "hintLabel");
    auto grid = footer ? std::dynamic_pointer_cast<Grid>(footer->Content()) : nullptr;
    auto region = m_pattern->Regions().find("footer");
    // A footer of another shape is left as it is. There is then no wrapping block, and m_footLines
    // stays null.
    if (!hint || !grid || region == m_pattern->Regions().end()) return;
    auto& columns = grid->Columns();
    const auto at = static_cast<size_t>(std::max(0, hint->GridColumn()));
    // Past this point the hint's column index is valid for the loop below.
    if (at >= columns.size()) return;
    // Only the hint's column may stretch. Another star column would share the spare room with it,
    // so those become Auto and take their content's width.
    for (size_t i = 0; i < columns.size(); ++i)
        if (i == at)
            columns[i] = GridLength::Star(1);
        else if (columns[i].Type == GridUnitType::Star)
            columns[i] = GridLength::Auto();
    // The row comes from the footer region's place in the page grid, which is the row the block
    // will make taller.
    m_footLines = std::make_shared<FootLines>(hint, grid, Root(),
                                              static_cast<size_t>(std::max(0, region->second->GridRow())));
    grid->Add(m_footLines, hint->GridRow(), hint->GridColumn());
}

// Null when FitFooter found no hint, grid or region to work with, so callers have to test it.
std::shared_ptr<TextBlock> RecordFormFrame::FooterText() const {
    return m_footLines;
}

void RecordFormFrame::MarkSaved() {
    // The form counts as unchanged even when no save was pending; only the note below depends on
    // the button having been pressed.
    ShowDirty(false);
    if (!m_savePending) return;
    m_savePending = false;
    // Read before m_isNew is cleared: the first save of a new record says "Created", those after
    // it "Saved".
    m_savedWord = m_isNew ? "Created" : "Saved";
    m_isNew = false;
    ShowSavedNote();
}

void RecordFormFrame::MarkSaveFailed() {
    // The form stays dirty, so the edits still need a save or a confirmed discard before leaving.
    m_savePending = false;
    if (m_savedWord) {
        m_savedWord.reset();
        ShowSavedNote();
    }
}

void RecordFormFrame::LoadRecord(const std::function<void()>& fill) {
    if (!fill) throw vt::ArgumentNullException("fill");
    // Filling the editors fires their change events and marks the form dirty, so the flag is
    // cleared afterwards, not before. If fill throws, the clearing is skipped.
    fill();
    ShowDirty(false);
}

void RecordFormFrame::ReadOnly() {
    // Hides the controls for saving and the unsaved label; the editors in the body are not changed
    // here.
    if (auto save = Named<UiElement>(Footer(), "saveButton")) save->SetIsVisible(false);
    if (auto cancel = Named<UiElement>(Footer(), "cancelButton")) cancel->SetIsVisible(false);
    if (auto dirty = Named<UiElement>(Header(), "dirtyLabel")) dirty->SetIsVisible(false);
}

// ---- leaving -----------------------------------------------------------------------------------------

std::string RecordFormFrame::DiscardMessage() const {
    return "This form holds unsaved changes. Nothing has been written, so discarding leaves the " + m_recordNoun +
           " exactly as it was.";
}

// Runs then at once on an unchanged form, otherwise only after the user has chosen to discard. The
// call returns before that answer, so whatever depends on leaving belongs in then.
void RecordFormFrame::Leave(const std::function<void()>& then) {
    if (!m_dirty) {
        if (then) then();
        return;
    }
    auto scene = Root()->Scene();
    // The question needs a scene to appear in. Without one a dirty form stays put and then is not
    // run.
    if (!scene) return;
    std::weak_ptr<RecordFormFrame> weak = weak_from_this();
    MessageBox::Show(
        scene, "Discard changes?", DiscardMessage(),
        [weak, then](int32_t button) {
            auto self = weak.lock();
            // Any answer but the first button keeps the form and its edits.
            if (!self || button != 0) return;
            // Cleared before then runs, so a handler that asks to leave again is not met with the
            // same question.
            self->ShowDirty(false);
            if (then) then();
        },
        DiscardButtons());
}

void RecordFormFrame::RequestBack() {
    std::weak_ptr<RecordFormFrame> weak = weak_from_this();
    Leave([weak] {
        if (auto self = weak.lock()) self->BackRequested.Raise();
    });
}

// ---- header ------------------------------------------------------------------------------------------

void RecordFormFrame::ShowHeader(const std::string& title, const std::string& subtitle,
                                 const std::optional<std::string>& state) {
    auto header = Header();
    // The crumb must be set by SetListCrumb before this call; otherwise the header keeps its back
    // button and the trail is not filled.
    if (m_listCrumb && !m_listCrumb->empty()) {
        m_trail->Show(vt::ReadOnlyList<std::string>(std::vector<std::string>{*m_listCrumb, title}));
        // Kept for SavedNote, so that a later save can name the record; the note is shown again
        // because the trail has just been refilled.
        m_savedTitle = title;
        ShowSavedNote();
        if (auto back = Named<UiElement>(header, "backButton")) {
            // The crumbs lead back to the list, so the button is hidden and also taken out of the
            // tree.
            back->SetIsVisible(false);
            RemoveFromTree(header->Content(), back.get());
        }
    }
    SetHeaderText("title", title);
    SetHeaderText("subtitle", subtitle);
    SetHeaderText("state", state.value_or(""));
    // An empty state counts as none, or the badge would show as an empty frame.
    if (auto badge = Named<UiElement>(header, "stateBadge")) badge->SetIsVisible(state && !state->empty());
}

void RecordFormFrame::SetListCrumb(std::optional<std::string> crumb) {
    m_listCrumb = std::move(crumb);
    // An empty crumb counts as none. It also decides where ShowDirty puts its words: in the trail
    // with a crumb, in the header without.
    if (m_listCrumb && !m_listCrumb->empty()) BreadcrumbTrail::Attach(Root(), m_trail);
}

// Shows a whole path in place of the two crumbs of ShowHeader. The list crumb is left alone, so
// without one the unsaved words still go to the header.
void RecordFormFrame::ShowCrumbs(const std::vector<std::string>& crumbs) {
    m_trail->Show(vt::ReadOnlyList<std::string>(crumbs));
    BreadcrumbTrail::Attach(Root(), m_trail);
    // The module shell draws the trail in its strip above the page; the header's own crumb bar stays
    // empty, or the page would show the same trail twice.
    if (auto bar = Named<Breadcrumb>(Header(), "crumbs")) bar->SetItems({});
}

void RecordFormFrame::SetCommands(const std::string& region, const std::vector<Command>& commands) {
    auto component = m_pattern->ComponentAt(region);
    // A region without a component is passed over in silence, while a component without a command
    // bar throws, because commands were given to a place that cannot show them.
    if (!component) return;
    auto bar = Named<CommandBar>(component, "commandBar");
    if (!bar) throw vt::InvalidOperationException(region + ": the component has no command bar.");
    FillCommandBar(*bar, commands);
}

} // namespace Vantrel::Markup
