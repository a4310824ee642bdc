/*
 * Draws the runs page: a header with runner chips, a filter bar, and one scrolling list of active
 * runs, schedules and past runs. The page keeps the full data it was given; a setter or a filter
 * change rebuilds the list entries from it, and the list makes row views only near the visible
 * part. Clicks in a row climb from the row to the page, which raises them again with the run's id.
 * Layout runs from the frame inwards, and the runner chips come last because they use the space
 * the header leaves.
 */
#include "Chat/Workspace/Presentation/ChatRunsPage.h"

#include "Chat/Workspace/Presentation/ElementPlacement.h"

#include "Markup/Entity/MainViewFrame.h"
#include "Markup/PatternFrameV2.h"

#include "Toolkit/Controls/MenuItem.h"
#include "Toolkit/Core/TextOf.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/text.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Chat::Presentation {

namespace {

constexpr std::string_view Ellipsis = "\u2026";
constexpr float FilterButtonWidth = 118;

// An unset slot accepts any value; a set one needs an exact match.
bool Agrees(const std::optional<std::string>& slot, const std::string& value) {
    return !slot || *slot == value;
}

std::string ButtonText(const std::string& kind, const std::optional<std::string>& value) {
    return kind + "  " + value.value_or("Any");
}

// Drops whole characters from the end of a text.
void DropLast(std::string& text) {
    if (text.empty()) return;
    // UTF-8 continuation bytes have the form 10xxxxxx, so this walks back to the character's first
    // byte. For "a" followed by an ellipsis (bytes 61 E2 80 A6) the index goes 3, 2, 1, and the
    // erase leaves "a".
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    text.erase(at);
}

// Counts the bytes that are not UTF-8 continuation bytes, which gives code points rather than
// bytes.
size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// An invisible element that answers a click: the origin chip of a chat run.
class OriginTarget final : public UiElement {
public:
    vt::Event<> Clicked;
    // RunRowView::Draw paints the chip itself; this element only lies over it to take the click.
    void OnDraw(Gfx::Canvas&) override {}
    void OnClick() override { Clicked.Raise(); }
};

} // namespace

// ---- filter ------------------------------------------------------------------------------------------

bool ChatRunFilter::Passes(const ChatRunRow& row) const {
    if (!Agrees(Agent, row.AgentName) || !Agrees(Runner, row.Runner)) return false;
    // A run carries its project as the first word of Origin, and the added space stops partial
    // matches: "web" passes "web 12" but not "website 3".
    return !Project || std::string_view(row.Origin).starts_with(*Project + " ");
}

// A schedule has a project field of its own, so here the whole name is compared instead of a
// prefix.
bool ChatRunFilter::Passes(const ChatScheduleRow& row) const {
    return Agrees(Agent, row.AgentName) && Agrees(Runner, row.Runner) && Agrees(Project, row.Project);
}

vt::ReadOnlyList<ChatRunRow> ChatRunFilter::Apply(const vt::ReadOnlyList<ChatRunRow>& rows) const {
    std::vector<ChatRunRow> passed;
    for (const auto& row : rows)
        if (Passes(row)) passed.push_back(row);
    return vt::ReadOnlyList<ChatRunRow>(std::move(passed));
}

const ChatRunFilter& ChatRunFilter::Empty() {
    static const ChatRunFilter empty{};
    return empty;
}

// ---- runner chip and empty card ----------------------------------------------------------------------

float RunnerChip::WidthOf(const ChatRunnerHealthRow& row, const ThemeData& theme) {
    // Must add up the same offsets as OnDraw: the name starts 13 after the left edge, past a dot 7
    // wide and a gap of 6, and another 6 separates name and state. BuildHealth and LayoutHealth
    // both size chips by this sum.
    const auto font = theme.Typography.Font(11.5f);
    return font.MeasureText(row.DisplayName) + 13 + 6 + font.MeasureText(row.State);
}

void RunnerChip::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto font = theme.Typography.Font(11.5f);
    const float cy = (b.Top + b.Bottom) / 2;
    canvas.DrawCircle(b.Left + 3.5f, cy, 3.5f, Gfx::Paint(m_row.Up ? colors.StatusPassText : colors.StatusFail));
    canvas.DrawSimpleText(m_row.DisplayName, b.Left + 13, cy + 4, font, Gfx::Paint(colors.Text));
    const float stateX = b.Left + 13 + font.MeasureText(m_row.DisplayName) + 6;
    canvas.DrawSimpleText(m_row.State, stateX, cy + 4, font,
                          Gfx::Paint(m_row.Up ? colors.TextMuted : colors.StatusFail));
}

// Cuts one character at a time until the text fits the card less 24, then gives up one more for
// the ellipsis. If "Nothing" is the longest part that fits, the result is "Nothin" plus the
// ellipsis. A text that fits is returned unchanged, and one cut down to a single character or none
// gets no ellipsis.
std::string EmptyActiveCard::FitBody(const std::string& body, const Gfx::Font& font, float cardWidth) {
    std::string text = body;
    bool dropped = false;
    while (!text.empty() && font.MeasureText(text) > cardWidth - 24) {
        DropLast(text);
        dropped = true;
    }
    if (dropped && CharacterCount(text) > 1) {
        DropLast(text);
        text += Ellipsis;
    }
    return text;
}

void EmptyActiveCard::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    auto border = Gfx::Paint::MakeStroke(colors.Border, 1);
    border.Dash = std::make_shared<const std::vector<float>>(std::vector<float>{4, 4});
    canvas.DrawRoundRect(b, 8, 8, border);
    const float cx = (b.Left + b.Right) / 2;
    const float cy = (b.Top + b.Bottom) / 2;
    canvas.DrawSimpleText(m_title, cx, cy - 4, theme.Typography.Font(13), Gfx::Paint(colors.TextMuted),
                          Gfx::TextAlign::Center);
    const auto bodyFont = theme.Typography.Font(11.5f);
    canvas.DrawSimpleText(FitBody(m_body, bodyFont, b.Width()), cx, cy + 18, bodyFont,
                          Gfx::Paint(colors.TextDisabled), Gfx::TextAlign::Center);
}

void ScheduleRowView::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    if (b.Width() <= 0) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    canvas.DrawRoundRect(b, 8, 8, Gfx::Paint::MakeStroke(colors.Border, 1));
    const auto stateFont = theme.Typography.Font(11);
    // The right edge of the text area; it moves left by the width of "off" plus 12 when the
    // schedule is disabled, so that a long name cannot run into that word.
    float right = b.Right - 14;
    if (!m_row.Enabled) {
        canvas.DrawSimpleText("off", right, b.Top + 20, stateFont, Gfx::Paint(colors.TextDisabled),
                              Gfx::TextAlign::Right);
        right -= stateFont.MeasureText("off") + 12;
    }
    canvas.Save();
    // The max keeps the clip from turning inside out on a very narrow row; it becomes empty
    // instead. Save and Restore confine the clip to these two texts.
    canvas.ClipRect(Gfx::Rect::FromLTRB(b.Left + 14, b.Top, std::max(b.Left + 14, right), b.Bottom));
    canvas.DrawSimpleText(m_row.Name, b.Left + 14, b.Top + 20, theme.Typography.Font(12.5f),
                          Gfx::Paint(m_row.Enabled ? colors.Text : colors.TextMuted));
    canvas.DrawSimpleText(m_row.Detail, b.Left + 14, b.Top + 38, theme.Typography.Font(11.5f),
                          Gfx::Paint(colors.TextMuted));
    canvas.Restore();
}

// ---- one row -----------------------------------------------------------------------------------------

RunRowView::RunRowView(ChatRunRow run, std::shared_ptr<const vt::TimeProvider> time, bool expandWhileRunning)
    : m_run(std::move(run)) {
    m_block = std::make_shared<ChatActivityBlock>();
    auto target = std::make_shared<OriginTarget>();
    m_target = target;
    Children().Add(m_block);
    Children().Add(m_target);
    // The handler is stored in the block itself, so a shared pointer here would keep the block
    // alive for good.
    std::weak_ptr<ChatActivityBlock> weakBlock = m_block;
    m_block->ToggleRequested.Add([weakBlock] {
        if (auto block = weakBlock.lock()) {
            block->SetExpanded(!block->Expanded());
            block->RequestFrame();
        }
    });
    if (time) m_block->SetTime(std::move(time));
    m_block->SetExpandWhileRunning(expandWhileRunning);
    m_block->BeginRun(m_run.Verb);
    // Without a positive elapsed time no override is set on the block.
    if (m_run.Elapsed > vt::TimeSpan::Zero()) m_block->SetElapsedOverride(m_run.Elapsed);
    m_block->SetTasks(m_run.Tasks);
    m_block->SetToolUses(m_run.ToolUses);
    m_block->SetTokens(m_run.Tokens);
    m_block->SetLiveLine(m_run.LiveLine);
    m_block->SetLivePaths(m_run.LivePaths);
    // A row gets either the finish text, with a retry button if the run allows it, or a stop
    // button, never both. Layout depends on this when it works out the space to reserve.
    if (m_run.Outcome != ChatRunOutcome::Running) {
        m_block->EndRun(m_run.Verb, m_run.Outcome == ChatRunOutcome::Failed,
                        m_run.Outcome == ChatRunOutcome::Stopped);
        m_finished = std::make_shared<TextBlock>(m_run.Finished);
        m_finished->SetFontSize(11.5f);
        Children().Add(m_finished);
        if (m_run.Retryable) {
            m_retry = std::make_shared<Button>();
            m_retry->SetText("Retry now");
            m_retry->SetVariant(ButtonVariant::Secondary);
            m_retry->SetBounds(Gfx::Rect::FromXYWH(0, 0, 86, 24));
            m_retry->Clicked.Add([this] { RetryRequested.Raise(); });
            Children().Add(m_retry);
        }
    } else {
        m_stop = std::make_shared<Button>();
        m_stop->SetText("Stop");
        m_stop->SetVariant(ButtonVariant::Secondary);
        m_stop->SetBounds(Gfx::Rect::FromXYWH(0, 0, 62, 24));
        m_stop->Clicked.Add([this] { StopRequested.Raise(); });
        Children().Add(m_stop);
    }
    target->Clicked.Add([this] { OpenSessionRequested.Raise(); });
    // The starting height equals the one RunList::AddRow assumes; the width comes with the first
    // layout.
    SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, ChatActivityBlock::CollapsedHeight));
}

void RunRowView::Layout() {
    const auto b = Bounds();
    const float T = b.Top;
    // The buttons sit left of the block's chevron; the reserve keeps the verb and summary short of them.
    const float x = b.Right - 28 - 10;
    // The reserve is the width taken by the controls at the right, and limit is the x where they
    // begin. The block gets the first and the chips get the second.
    float reserve = 0;
    float limit = x;
    Gfx::Rect finished;
    if (m_stop) {
        reserve = 62;
        limit = x - 62;
    } else if (m_finished) {
        const float w = Theme().Typography.Font(11.5f).MeasureText(m_run.Finished) + 4;
        // The 94 is the retry button's 86 plus a gap of 8. With a right edge of 600, x is 562, the
        // button covers 476 to 562 and the finish text ends at 468.
        if (m_retry) {
            finished = Gfx::Rect::FromLTRB(x - 94 - w, T + 12, x - 94, T + 28);
            reserve = w + 94;
        } else {
            finished = Gfx::Rect::FromLTRB(x - w, T + 12, x, T + 28);
            reserve = w;
        }
        limit = finished.Left;
    }
    // Has to be set before the block is laid out, so that its text already stops short of the
    // controls.
    m_block->SetTrailingReserve(reserve + 10);
    Placement::Show(*m_block, b);
    m_block->Layout();
    const float requested = m_block->Bounds().Height();
    // The block may settle on another height than it was given, for example after being expanded,
    // and the row then follows it. RunList::Layout reads that height back. Differences up to half
    // a unit are ignored, as is a block with practically no height.
    if (requested > 1 && std::abs(requested - b.Height()) > 0.5f)
        SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + requested));
    if (m_stop) Placement::Show(*m_stop, Gfx::Rect::FromLTRB(x - 62, T + 8, x, T + 32));
    if (m_retry) Placement::Show(*m_retry, Gfx::Rect::FromLTRB(x - 86, T + 8, x, T + 32));
    if (m_finished) {
        m_finished->SetColor(Theme().Colors.TextMuted);
        Placement::Show(*m_finished, finished);
    }
    // Chips start where the block's summary ends, so they can only be placed after the block's own
    // layout.
    LayoutChips(limit);
    // The click target follows the origin chip and is hidden when that chip was left out, so no
    // click lands on an old position.
    const auto origin = OriginChipRect();
    if (origin.Width() > 0)
        Placement::Show(*m_target, origin);
    else
        Placement::Hide(*m_target);
    // The block was laid out above, before its height was read.
    for (const auto& child : Children())
        if (child != m_block) child->Layout();
}

// Places the origin chip, then the runner chip, each only if it fits whole.
void RunRowView::LayoutChips(float limit) {
    m_chips.clear();
    const auto font = Theme().Typography.Font(11);
    const float y = m_block->SummaryBaselineY();
    float x = m_block->SummaryEndX() + 12;
    auto add = [&](const std::string& text, bool accented) {
        const float width = font.MeasureText(text) + 16;
        // The width includes 8 of padding on each side, and 10 must stay free before the limit.
        // With x at 312 and a text 60 wide, the chip is 76 wide and ends at 388, so it needs a
        // limit of at least 398; the next chip would start at 396.
        if (x + width > limit - 10) return false;
        m_chips.push_back(Chip{text, Gfx::Rect::FromLTRB(x, y - 12, x + width, y + 4), accented});
        x += width + 8;
        return true;
    };
    // When the origin does not fit, the runner is not tried either. A first chip is therefore the
    // origin whenever the run has one, which OriginChipRect relies on.
    if (!m_run.Origin.empty() && !add(m_run.Origin, m_run.OriginIsSession)) return;
    if (!m_run.Runner.empty()) add(m_run.Runner, false);
}

// Returns an empty rectangle when the origin is not a session or its chip was not placed; Layout
// then hides the click target.
Gfx::Rect RunRowView::OriginChipRect() const {
    if (!m_run.OriginIsSession || m_run.Origin.empty() || m_chips.empty() || !m_chips.front().Accented)
        return {};
    return m_chips.front().Rect;
}

void RunRowView::Draw(Gfx::Canvas& canvas) {
    // The children are drawn first, so the chips lie on top of the block.
    Panel::Draw(canvas);
    if (!IsVisible() || Bounds().Width() <= 0) return;
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    const auto font = theme.Typography.Font(11);
    for (const auto& chip : m_chips) {
        canvas.DrawRoundRect(chip.Rect, 8, 8, Gfx::Paint::MakeStroke(colors.Border, 1));
        canvas.DrawSimpleText(chip.Text, chip.Rect.Left + 8, chip.Rect.Bottom - 4, font,
                              Gfx::Paint(chip.Accented ? colors.AccentText : colors.TextMuted));
    }
}

// ---- the list ----------------------------------------------------------------------------------------

void RunList::Clear() {
    m_entries.clear();
    Children().Clear();
}

// For headings and cards: the element exists from the start and its entry has no run. Layout can
// hide such an entry but never lets its element go, as nothing here could make it again.
void RunList::AddElement(std::shared_ptr<UiElement> element, float height) {
    Children().Add(element);
    m_entries.push_back(Entry{std::nullopt, std::move(element), height});
}

// Only the data is stored. The view is made when the row comes near the visible part, and until
// then the collapsed height stands in for its real one.
void RunList::AddRow(ChatRunRow run) {
    m_entries.push_back(Entry{std::move(run), nullptr, ChatActivityBlock::CollapsedHeight});
}

void RunList::Make(Entry& entry) {
    // Makes repeated calls harmless: an entry that already has its element, or has no run to build
    // from, is left alone.
    if (entry.element || !entry.run) return;
    entry.element = m_factory(*entry.run);
    Children().Add(entry.element);
    // A row made while the list is already in a scene has to be attached separately; before that
    // there is no scene to attach it to.
    if (auto scene = Scene()) scene->AttachJoined(*this, *entry.element);
}

// Makes the row if needed, so asking for an element can add a child. An index past the end throws,
// as at() does.
std::shared_ptr<UiElement> RunList::ElementAt(size_t index) {
    auto& entry = m_entries.at(index);
    Make(entry);
    return entry.element;
}

// Null for headings and cards. The pointer leads into the entry, so it must not be kept past Clear
// or a further add.
const ChatRunRow* RunList::RunAt(size_t index) const {
    const auto& entry = m_entries.at(index);
    return entry.run ? &*entry.run : nullptr;
}

// Counts headings and cards as well as the rows whose views currently exist.
size_t RunList::MadeCount() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.element != nullptr; }));
}

// A focused element inside the row counts too, such as its stop button. Layout uses this to avoid
// destroying what the user has focused.
bool RunList::HoldsFocus(const UiElement& element) const {
    const auto scene = Scene();
    return scene && scene->Focused() && UiScene::IsInSubtree(&element, scene->Focused().get());
}

void RunList::Layout() {
    const auto b = Bounds();
    float viewTop = b.Top;
    // Used when no scroll view is set or it is gone: a tall band from the list's top stands in for
    // the view.
    float viewBottom = b.Top + 100000;
    if (auto view = m_view.lock()) {
        viewTop = view->Bounds().Top - Margin;
        viewBottom = view->Bounds().Bottom + Margin;
    }
    const float left = b.Left + Pad;
    const float right = std::max(left, b.Right - Pad);
    float y = b.Top + Pad;
    bool first = true;
    for (auto& entry : m_entries) {
        if (!first) y += Spacing;
        first = false;
        // Tests whether the entry overlaps the widened view, using its last known height. With a
        // band from 1000 to 2000, an entry at 960 with height 44 ends at 1004 and is near; one at
        // 950 is not.
        const bool near = y + entry.height >= viewTop && y <= viewBottom;
        if (near) {
            Make(entry);
            Placement::Show(*entry.element, Gfx::Rect::FromLTRB(left, y, right, y + entry.height));
            entry.element->Layout();
            const float height = entry.element->Bounds().Height();
            // The measured height stays in the entry after its view is released, so the entries
            // below keep their places while it is out of sight.
            if (height > 1) entry.height = height;
        } else if (entry.element && entry.run && !HoldsFocus(*entry.element)) {
            // A row far from the view is let go; it is made again, from its run, when it comes back.
            Children().Remove(entry.element);
            // Only the element goes; run and height remain. Headings, cards and a focused row skip
            // this branch and are merely hidden.
            entry.element.reset();
        } else if (entry.element && entry.element->IsVisible()) {
            Placement::Hide(*entry.element);
        }
        y += entry.height;
    }
    // The list takes the full height of its entries, including those without a view, so the scroll
    // view can reach them all.
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, y + Pad));
}

// ---- the page ----------------------------------------------------------------------------------------

// The frame's filter band: the filter bar left in it, its buttons shown while they fit.
class ChatRunsPage::FilterArea final : public Panel {
public:
    explicit FilterArea(ChatRunsPage& page) : m_page(page) {}
    void Layout() override {
        const auto b = Bounds();
        // The page owns both this area and the bar, so the plain reference to the page holds as
        // long as the page does.
        auto& bar = *m_page.m_filterBar;
        if (b.Width() <= 0) {
            Placement::Hide(bar);
            return;
        }
        const float left = b.Left + 12;
        // The space is cut at the page's right edge, less 12, and capped at 400; the clamp also
        // turns a negative result into zero.
        const float available =
            std::clamp(std::min(b.Right, m_page.Bounds().Right) - 12 - left, 0.0f, 400.0f);
        float total = 0;
        bool fits = true;
        for (const char* kind : Kinds) {
            auto& button = *m_page.m_buttons.at(kind);
            const float width = FilterButtonWidth;
            const float next = total + (total > 0 ? 10 : 0) + width;
            // Once one button fails to fit, the later ones are hidden too, so the visible buttons
            // are the first ones without gaps. With 250 available, 118 and then 246 fit, while a
            // third button would need 374.
            fits = fits && next <= available + 0.5f;
            button.SetIsVisible(fits);
            if (fits) total = next;
        }
        const float cy = (b.Top + b.Bottom) / 2;
        Placement::Show(bar, Gfx::Rect::FromLTRB(left, cy - 15, left + total, cy + 15));
        bar.Layout();
    }

private:
    ChatRunsPage& m_page;
};

// The frame's foot: the sentence about scheduled runs, when there is one.
class ChatRunsPage::Foot final : public Panel {
public:
    explicit Foot(std::shared_ptr<TextBlock> note) : m_note(std::move(note)) { Children().Add(m_note); }
    void Layout() override {
        const auto b = Bounds();
        m_note->SetColor(Theme().Colors.TextDisabled);
        // An empty note or a foot without room beyond its margins of 12 shows nothing.
        if (m_note->Text().empty() || b.Width() <= 24)
            Placement::Hide(*m_note);
        else
            Placement::Flow(*m_note, b.Left + 12, b.Top + 6, b.Width() - 24, 16);
        m_note->Layout();
    }

private:
    std::shared_ptr<TextBlock> m_note;
};

ChatRunsPage::ChatRunsPage(std::shared_ptr<Markup::ControlRegistry> controls)
    : m_filter(ChatRunFilter::Empty()) {
    m_healthStrip = std::make_shared<StackPanel>();
    m_healthStrip->SetOrientation(Orientation::Horizontal);
    m_healthStrip->SetSpacing(14);
    m_healthStrip->SetAutoSize(true);
    m_filterBar = std::make_shared<StackPanel>();
    m_filterBar->SetOrientation(Orientation::Horizontal);
    m_filterBar->SetSpacing(10);
    m_filterBar->SetAutoSize(true);
    // The factory runs later, during layout, so Row sees the page's settings as they are when a
    // row is made.
    m_list = std::make_shared<RunList>([this](const ChatRunRow& run) { return Row(run); });
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContent(m_list);
    m_list->SetView(m_scroll);
    m_filterArea = std::make_shared<FilterArea>(*this);
    m_note = std::make_shared<TextBlock>(std::string(NoSchedulerNote));
    m_note->SetFontSize(10.5f);
    m_note->SetLineSpacing(1.5f);
    m_foot = std::make_shared<Foot>(m_note);

    for (const char* kind : Kinds) {
        auto button = std::make_shared<Button>();
        button->SetVariant(ButtonVariant::Secondary);
        button->SetText(ButtonText(kind, std::nullopt));
        button->SetBounds(Gfx::Rect::FromXYWH(0, 0, FilterButtonWidth, 30));
        const std::string name = kind;
        // A plain pointer, because the button stores this handler and a shared one would keep it
        // alive through itself. The map m_buttons holds the button.
        Button* anchor = button.get();
        button->Clicked.Add([this, name, anchor] { OpenFilterMenu(name, *anchor); });
        m_filterBar->Children().Add(button);
        m_buttons.emplace(name, std::move(button));
    }
    m_filterArea->Children().Add(m_filterBar);

    // The frame is built around the scroll view, foot and filter area, so these must exist first.
    // ShowHeader and SetRunsCore below in turn need the frame.
    m_frame = Markup::MainViewFrame::Build(m_scroll, m_foot, m_filterArea, std::move(controls));
    m_frame->PrimaryInvoked.Add([this] { ScheduleRequested.Raise(); });
    m_frame->PatternFrame()->CollapseUnfilled();
    ShowHeader();
    Children().Add(m_frame->Root());
    Children().Add(m_healthStrip);
    // Gives the page its empty state before any data arrives: a zero count and the card for no
    // active runs.
    SetRunsCore(m_runs, m_subtitle);
}

ChatRunsPage::~ChatRunsPage() = default;

// Returns null for a kind that has no button; SetFilter checks for that.
std::shared_ptr<Button> ChatRunsPage::FilterButton(const std::string& kind) const {
    const auto found = m_buttons.find(kind);
    return found == m_buttons.end() ? nullptr : found->second;
}

void ChatRunsPage::SetSchedulingNote(std::string value) {
    m_note->SetText(std::move(value));
}

void ChatRunsPage::ShowHeader() {
    m_frame->ShowHeader("Runs", m_subtitle, "Schedule a run");
}

// Keeps the unfiltered rows, so changing a filter needs no new data. The summary is shown only
// while no filter is set.
void ChatRunsPage::SetRuns(vt::ReadOnlyList<ChatRunRow> rows, std::string summary) {
    m_runs = std::move(rows);
    m_summary = std::move(summary);
    Rebuild();
}

void ChatRunsPage::SetSchedules(vt::ReadOnlyList<ChatScheduleRow> rows) {
    m_schedules = std::move(rows);
    Rebuild();
}

// Rebuilds only the chips. The empty card picks up new health at the next Rebuild, so health
// should be set before runs or schedules.
void ChatRunsPage::SetHealth(vt::ReadOnlyList<ChatRunnerHealthRow> rows) {
    m_health = std::move(rows);
    BuildHealth();
}

void ChatRunsPage::Rebuild() {
    if (m_filter.IsEmpty()) {
        SetRunsCore(m_runs, m_summary);
        return;
    }
    const auto visible = m_filter.Apply(m_runs);
    // The plural follows the total, not the visible count: "1 of 1 run" but "1 of 12 runs".
    SetRunsCore(visible, std::to_string(visible.size()) + " of " + std::to_string(m_runs.size()) +
                            (m_runs.size() == 1 ? " run" : " runs"));
}

void ChatRunsPage::SetRunsCore(const vt::ReadOnlyList<ChatRunRow>& rows, std::string subtitle) {
    m_subtitle = std::move(subtitle);
    ShowHeader();
    // Row views are discarded along with the entries, and an expanded row therefore starts afresh
    // after each rebuild.
    m_list->Clear();
    size_t active = 0;
    for (const auto& row : rows)
        if (row.Outcome == ChatRunOutcome::Running) ++active;
    // The 16 is a first estimate; layout replaces it with the height the heading reports.
    m_list->AddElement(TextOf(TextRole::Small, "ACTIVE  " + std::to_string(active)), 16);
    if (active > 0) {
        for (const auto& row : rows)
            if (row.Outcome == ChatRunOutcome::Running) m_list->AddRow(row);
    } else {
        auto [title, body] = EmptyActiveText();
        m_list->AddElement(std::make_shared<EmptyActiveCard>(std::move(title), std::move(body)),
                           EmptyActiveCard::Height);
    }
    // What will run, between what runs and what ran; the filters narrow it as they narrow the runs.
    std::vector<ChatScheduleRow> scheduled;
    // Runs arrive here already filtered, but schedules are filtered on the spot, which lets the
    // constructor and Rebuild share this method.
    for (const auto& schedule : m_schedules)
        if (m_filter.Passes(schedule)) scheduled.push_back(schedule);
    if (!scheduled.empty()) {
        m_list->AddElement(TextOf(TextRole::Small, "SCHEDULED  " + std::to_string(scheduled.size())), 16);
        for (auto& schedule : scheduled)
            m_list->AddElement(std::make_shared<ScheduleRowView>(std::move(schedule)), ScheduleRowView::Height);
    }
    // Fewer active runs than rows means at least one has ended, so the heading never stands above
    // an empty section.
    if (active < rows.size()) {
        m_list->AddElement(TextOf(TextRole::Small, "HISTORY"), 16);
        for (const auto& row : rows)
            if (row.Outcome != ChatRunOutcome::Running) m_list->AddRow(row);
    }
    RequestFrame();
}

std::shared_ptr<RunRowView> ChatRunsPage::Row(const ChatRunRow& run) {
    auto row = std::make_shared<RunRowView>(run, m_time, m_expandWhileRunning);
    row->Activity()->SetReduceMotion(m_reduceMotion);
    // The handlers keep their own copy of the id, because the list may drop the entry that the run
    // belongs to.
    const std::string id = run.Id;
    row->StopRequested.Add([this, id] { StopRequested.Raise(id); });
    row->RetryRequested.Add([this, id] { RetryRequested.Raise(id); });
    row->OpenSessionRequested.Add([this, id] { OpenSessionRequested.Raise(id); });
    return row;
}

void ChatRunsPage::ClearFilters() {
    // The filter is reset in one go, so the list is rebuilt once rather than once for each kind.
    m_filter = ChatRunFilter::Empty();
    for (const auto& [kind, button] : m_buttons)
        button->SetText(ButtonText(kind, std::nullopt));
    Rebuild();
}

// An unset value removes the filter for that kind. Any kind other than Agent or Project is treated
// as Runner, and the slot name is adjusted so that the right button shows the value.
void ChatRunsPage::SetFilter(const std::string& kind, std::optional<std::string> value) {
    ChatRunFilter next = m_filter;
    std::string slot = kind;
    if (kind == "Agent")
        next.Agent = value;
    else if (kind == "Project")
        next.Project = value;
    else {
        next.Runner = value;
        slot = "Runner";
    }
    m_filter = std::move(next);
    if (auto button = FilterButton(slot)) button->SetText(ButtonText(slot, value));
    Rebuild();
}

std::vector<std::string> ChatRunsPage::FilterChoices(const std::string& kind) const {
    std::vector<std::string> values;
    // Reads all runs, not the filtered ones, so choosing one value does not remove the others from
    // the menu. A project is the origin up to its first space, taken from session origins only:
    // "web 12" gives "web".
    for (const auto& run : m_runs) {
        if (kind == "Agent")
            values.push_back(run.AgentName);
        else if (kind == "Runner")
            values.push_back(run.Runner);
        else if (run.OriginIsSession)
            values.push_back(run.Origin.substr(0, run.Origin.find(' ')));
    }
    std::erase_if(values, [](const std::string& v) { return v.empty(); });
    std::sort(values.begin(), values.end(),
              [](const std::string& a, const std::string& b) { return vt::text::CompareCulture(a, b) < 0; });
    // std::unique removes only neighbours that are equal, hence the sort before it. The values
    // "b", "a", "", "b" end up as "Any", "a", "b".
    values.erase(std::unique(values.begin(), values.end()), values.end());
    values.insert(values.begin(), "Any");
    return values;
}

void ChatRunsPage::OpenFilterMenu(const std::string& kind, const Button& anchor) {
    const auto scene = Scene();
    if (!scene) return;
    std::vector<std::shared_ptr<MenuItem>> items;
    bool first = true;
    for (const auto& value : FilterChoices(kind)) {
        auto item = std::make_shared<MenuItem>(value);
        std::optional<std::string> chosen;
        // The first item clears the filter because of its position, not its text, so a runner that
        // is really named "Any" can still be chosen.
        if (!first) chosen = value;
        first = false;
        item->Clicked.Add([this, kind, chosen] { SetFilter(kind, chosen); });
        items.push_back(std::move(item));
    }
    const auto& at = anchor.Bounds();
    scene->OpenContextMenu(vt::ReadOnlyList<std::shared_ptr<MenuItem>>(std::move(items)),
                           Gfx::Point{at.Left, at.Bottom + 4});
}

// One name stands alone, two give "A and B", and three give "A, B and C".
std::string ChatRunsPage::Join(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string text = names.front();
    for (size_t i = 1; i < names.size(); ++i)
        text += (i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

std::pair<std::string, std::string> ChatRunsPage::EmptyActiveText() const {
    std::vector<std::string> down, up;
    for (const auto& row : m_health)
        (row.Up ? up : down).push_back(row.DisplayName);
    // Also the answer when no health rows have been set, since then no runner is known to be down.
    if (down.empty()) return {"Nothing is running.", "No agent has work in flight right now."};
    // Runners carry names their owners gave them ("This computer"), so they are quoted after "runner".
    const auto named = [](std::vector<std::string> names) {
        // The names are a copy, so the quotes do not reach the lists whose sizes are still needed
        // below. One runner down named "Desk" yields: Agents assigned to the runner “Desk” will
        // start when it comes back.
        for (auto& name : names) name = "\u201c" + name + "\u201d";
        return std::string(names.size() == 1 ? "runner " : "runners ") + Join(names);
    };
    std::string body = "Agents assigned to the " + named(down) + " will start when " +
                       (down.size() == 1 ? "it comes" : "they come") + " back.";
    if (!up.empty())
        body += " The " + named(up) + " " + (up.size() == 1 ? "is" : "are") + " idle and available.";
    return {"Nothing is running, because nothing can.", std::move(body)};
}

void ChatRunsPage::BuildHealth() {
    m_healthStrip->Children().Clear();
    const auto& theme = Theme();
    for (const auto& row : m_health) {
        auto chip = std::make_shared<RunnerChip>(row);
        // The width is fixed here from the same sum that LayoutHealth uses to decide how many
        // chips fit.
        chip->SetBounds(Gfx::Rect::FromXYWH(0, 0, RunnerChip::WidthOf(row, theme), RunnerChip::Height));
        m_healthStrip->Children().Add(chip);
        if (auto scene = Scene()) scene->AttachJoined(*this, *chip);
    }
    RequestFrame();
}

void ChatRunsPage::LayoutHealth() {
    const auto& patternFrame = *m_frame->PatternFrame();
    const auto header = patternFrame.Regions().find("header");
    const auto& title = m_frame->TitleText();
    // Without a header region, a title or any header width there is nothing to align with, so the
    // strip is hidden.
    if (header == patternFrame.Regions().end() || !header->second || !title || header->second->Bounds().Width() <= 0) {
        Placement::Hide(*m_healthStrip);
        return;
    }
    const auto& headerBounds = header->second->Bounds();
    const auto& tb = title->Bounds();
    // The title's box may be wider than its text, and the chips may use that slack. A box of 400
    // starting at 20 with a text 90 wide gives a title end of 110.
    const float textWidth = Theme().Typography.Font(title->FontSize()).MeasureText(title->Text());
    const float titleRight = tb.Left + std::min(tb.Width(), textWidth);
    float limit = headerBounds.Right - 16;
    // The primary button limits the chips only when it is visible and begins above the title's
    // bottom edge; if it sits lower, the chips may extend to the header's edge.
    if (const auto primary = m_frame->PrimaryButton();
        primary && primary->IsVisible() && primary->Bounds().Width() > 0 && primary->Bounds().Top < tb.Bottom)
        limit = primary->Bounds().Left - 16;
    const float available = std::max(0.0f, limit - (titleRight + 16));
    float total = 0;
    bool fits = true;
    for (const auto& chip : m_healthStrip->Children()) {
        // The cast holds because BuildHealth fills the strip with RunnerChip objects only; another
        // kind of child would break it.
        const auto* runner = static_cast<const RunnerChip*>(chip.get());
        // The 14 must match the spacing given to the strip in the constructor, or the last chip
        // would miss its place.
        const float next = total + (total > 0 ? 14 : 0) + RunnerChip::WidthOf(runner->Row(), Theme());
        fits = fits && next <= available;
        chip->SetIsVisible(fits);
        if (fits) total = next;
    }
    if (total <= 0) {
        Placement::Hide(*m_healthStrip);
        return;
    }
    const float cy = (tb.Top + tb.Bottom) / 2;
    // The strip is right-aligned at the limit and centred on the title, with only the width of the
    // chips that fit.
    Placement::Show(*m_healthStrip, Gfx::Rect::FromLTRB(limit - total, cy - 9, limit, cy + 9));
    m_healthStrip->Layout();
}

void ChatRunsPage::Layout() {
    const auto b = Bounds();
    m_frame->ApplyBreakpoint(Markup::MainViewFrame::BreakpointFor(b.Width()));
    const auto& root = m_frame->Root();
    root->SetBounds(b);
    root->Layout();
    // Must follow the root's layout, since it reads the positions the title and the primary button
    // have just received.
    LayoutHealth();
}

} // namespace Vantrel::Chat::Presentation
