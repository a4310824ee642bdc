/*
 * Draws one run of activity as a rounded block: a header with a pulsing dot, verb, summary and
 * chevron, and, when expanded, task rows, a live line and live paths. BeginRun and EndRun set the
 * state flags and the start timestamp; Layout turns them into placed labels and records
 * m_guideBottom and m_summaryEndX; OnDraw then paints the outline, guide line and dot. Layout must
 * run before OnDraw for the guide line to match the content. Elapsed time feeds both the summary
 * text and the pulse, through the replaceable clock m_time.
 */
#include "Chat/Workspace/Presentation/ChatActivityBlock.h"

#include "Gfx/Canvas.h"
#include "Toolkit/Core/Theme.h"

#include "vt/culture.h"
#include "vt/format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Chat::Presentation {

namespace {

std::string Plural(int64_t count, std::string_view noun) {
    // Only a count of exactly 1 stays singular, so 0 gives "0 tasks". The noun must be one that
    // takes a plain "s".
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// One label laid at a rectangle with its text; an empty rectangle hides it.
void PlaceLabel(Label& label, std::string text, const Gfx::Rect& rect) {
    label.SetText(std::move(text));
    label.Place(rect);
    label.SetIsArranged(true);
}

} // namespace

// --- task rows ---------------------------------------------------------------------------------------

ChatActivityBlock::TaskRow::TaskRow(ChatActivityTask task) : m_task(std::move(task)) {
    m_name = std::make_shared<Label>();
    m_name->SetFontSize(11.5f);
    m_meta = std::make_shared<Label>();
    m_meta->SetFontSize(10.5f);
    m_state = std::make_shared<Label>(StateText(m_task));
    m_state->SetFontSize(10.5f);
    Children().Add(m_name);
    Children().Add(m_meta);
    Children().Add(m_state);
    SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 18));
}

std::string ChatActivityBlock::TaskRow::MetaText(const ChatActivityTask& task) {
    if (task.ToolUses <= 0 && task.Tokens <= 0) return {};
    return Plural(task.ToolUses, "tool use") + " \u00b7 " + CompactTask(task.Tokens);
}

std::string ChatActivityBlock::TaskRow::StateText(const ChatActivityTask& task) {
    // Failure wins over Done, here and in the colour chosen in Layout, so a task with both flags
    // set shows the cross.
    if (task.Failed) return "\u00d7";
    return task.Done ? "done" : "running";
}

// Space is handed out by priority: the state keeps its full width at the right edge, the name is
// fitted next, and the meta text gets what remains. With a row from 0 to 300 and a state 40 wide,
// the name may reach 250; a name 120 wide starts the meta at 128 and leaves it 122.
void ChatActivityBlock::TaskRow::Layout() {
    const auto b = Bounds();
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    m_name->SetColor(colors.TextMuted);
    m_meta->SetColor(colors.TextDisabled);
    m_state->SetColor(m_task.Failed ? colors.StatusFail : m_task.Done ? colors.StatusPassText : colors.AccentText);
    const float top = b.Top;
    const float bottom = b.Top + 18;
    const float stateWidth = theme.Typography.Font(10.5f).MeasureText(m_state->Text());
    m_state->Place(Gfx::Rect::FromLTRB(b.Right - stateWidth, top, b.Right, bottom));
    const float right = b.Right - stateWidth - 10;
    const auto nameFont = theme.Typography.Font(11.5f);
    const std::string name = Fit(m_task.Name, nameFont, right - b.Left);
    const float nameWidth = nameFont.MeasureText(name);
    PlaceLabel(*m_name, name, Gfx::Rect::FromLTRB(b.Left, top, b.Left + nameWidth, bottom));
    const float metaStart = b.Left + nameWidth + 8;
    const auto metaFont = theme.Typography.Font(10.5f);
    // When the name has used up the space, the width passed here is 1 or less, Fit returns an
    // empty string, and the label gets an empty rectangle.
    const std::string meta = Fit(MetaText(m_task), metaFont, right - metaStart);
    const float metaWidth = metaFont.MeasureText(meta);
    PlaceLabel(*m_meta, meta,
               metaWidth > 1 ? Gfx::Rect::FromLTRB(metaStart, top, metaStart + metaWidth, bottom) : Gfx::Rect());
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, bottom));
    UiElement::Layout();
}

// --- the block -------------------------------------------------------------------------------------

ChatActivityBlock::ChatActivityBlock() {
    SetCornerRadius(8);
    // The process-wide clock is not the block's to own.
    m_time = std::shared_ptr<const vt::TimeProvider>(std::shared_ptr<void>(), &vt::TimeProvider::System());
    m_verbLabel = std::make_shared<Label>();
    m_verbLabel->SetFontSize(12);
    m_summaryLabel = std::make_shared<Label>();
    m_summaryLabel->SetFontSize(11);
    m_chevron = std::make_shared<Icon>();
    m_chevron->SetIsHitTestVisible(false);
    m_taskStack = std::make_shared<StackPanel>();
    m_taskStack->SetOrientation(Orientation::Vertical);
    m_taskStack->SetSpacing(7);
    m_taskStack->SetStretchCross(true);
    m_taskStack->SetAutoSize(true);
    m_taskStack->SetPadding(0);
    m_liveLabel = std::make_shared<Label>();
    m_liveLabel->SetFontSize(11.5f);
    m_pathsBlock = std::make_shared<TextBlock>();
    m_pathsBlock->SetFontSize(11);
    m_pathsBlock->SetLineSpacing(1.6f);
    // A click anywhere on the block is the block's.
    for (UiElement* child : std::initializer_list<UiElement*>{m_verbLabel.get(), m_summaryLabel.get(), m_taskStack.get(),
                                                             m_liveLabel.get(), m_pathsBlock.get()})
        child->SetIsHitTestVisible(false);
    Children().Add(m_verbLabel);
    Children().Add(m_summaryLabel);
    Children().Add(m_chevron);
    Children().Add(m_taskStack);
    Children().Add(m_liveLabel);
    Children().Add(m_pathsBlock);
}

void ChatActivityBlock::SetTime(std::shared_ptr<const vt::TimeProvider> value) {
    // Null is ignored, so the clock set in the constructor stays and m_time can be dereferenced
    // without a check in BeginRun and MeasuredElapsed.
    if (value) m_time = std::move(value);
}

// Clears the outcome flags of the previous run and restarts the clock, so one block can be used
// for several runs. Whether it opens is decided by m_expandWhileRunning.
void ChatActivityBlock::BeginRun(std::string verb) {
    m_verb = std::move(verb);
    m_running = true;
    m_failed = false;
    m_stopped = false;
    m_started = m_time->GetTimestamp();
    m_expanded = m_expandWhileRunning;
}

void ChatActivityBlock::EndRun(std::string verb, bool failed, bool stopped) {
    m_verb = std::move(verb);
    m_running = false;
    m_failed = failed;
    m_stopped = stopped;
    // Without a start timestamp MeasuredElapsed returns zero, so once a run has ended the summary
    // shows a duration only if m_elapsedOverride holds a positive one.
    m_started.reset();
    m_expanded = false;
}

vt::TimeSpan ChatActivityBlock::MeasuredElapsed() const {
    if (!m_started) return vt::TimeSpan::Zero();
    return m_time->GetElapsedTime(*m_started);
}

vt::TimeSpan ChatActivityBlock::Elapsed() const {
    // The override replaces the measured time for the summary. PulseOpacity reads MeasuredElapsed
    // directly, so a fixed override does not freeze the dot.
    return m_elapsedOverride ? *m_elapsedOverride : MeasuredElapsed();
}

// The opacity follows a 1400 ms cycle: a triangle wave from 0 to 1 and back, smoothed by
// t*t*(3-2t), takes up to 0.65 away from full opacity. At 0 ms it is 1, at 350 ms 0.675, at 700 ms
// 0.35, and at 1400 ms it is 1 again. With no run or with reduced motion the dot stays solid.
float ChatActivityBlock::PulseOpacity() const {
    if (!m_running || m_reduceMotion || !m_started) return 1;
    const double ms = MeasuredElapsed().TotalMilliseconds();
    // Clamping at zero keeps fmod from returning a negative phase if the clock reports a negative
    // elapsed time.
    const double p = std::fmod(std::max(0.0, ms), 1400.0) / 1400.0;
    const double tri = p < 0.5 ? 2 * p : 2 * (1 - p);
    return static_cast<float>(1 - 0.65 * tri * tri * (3 - 2 * tri));
}

std::string ChatActivityBlock::Summary() const {
    std::string summary;
    auto add = [&summary](const std::string& part) {
        if (!summary.empty()) summary += " \u00b7 ";
        summary += part;
    };
    if (m_showTaskCount && !m_tasks.empty()) add(Plural(static_cast<int64_t>(m_tasks.size()), "task"));
    if (m_toolUses > 0) add(Plural(m_toolUses, "tool use"));
    if (m_tokens > 0) add(Compact(m_tokens) + " tokens");
    const auto elapsed = Elapsed();
    if (elapsed > vt::TimeSpan::Zero()) add(Duration(elapsed));
    return summary;
}

// Thousands are cut by integer division, not rounded, so 1999 gives "1k". Millions keep one
// decimal if it is not zero: 2500000 gives "2.5M" and 3000000 gives "3M", with the decimal sign of
// the current culture.
std::string ChatActivityBlock::Compact(int64_t n) {
    if (n < 1000) return std::to_string(n);
    if (n < 1000000) return std::to_string(n / 1000) + "k";
    return vt::ToString(static_cast<double>(n) / 1000000.0, "0.#", vt::CultureInfo::CurrentCulture()) + "M";
}

// The finer form for task rows: one decimal is kept even when it is zero, so 2000 gives "2.0k"
// where Compact gives "2k".
std::string ChatActivityBlock::CompactTask(int64_t n) {
    if (n < 1000) return std::to_string(n);
    if (n < 1000000)
        return vt::ToString(static_cast<double>(n) / 1000.0, "0.0", vt::CultureInfo::CurrentCulture()) + "k";
    return vt::ToString(static_cast<double>(n) / 1000000.0, "0.0", vt::CultureInfo::CurrentCulture()) + "M";
}

// Minutes are not split into hours: 3725 seconds gives "62m 05s". Parts of a second are dropped,
// so a positive time under one second reads "0m 00s".
std::string ChatActivityBlock::Duration(vt::TimeSpan t) {
    const int64_t minutes64 = t.Ticks() / vt::TimeSpan::TicksPerMinute;
    const int64_t minutes = std::min<int64_t>(minutes64, std::numeric_limits<int32_t>::max());
    const int64_t seconds = (t.Ticks() / vt::TimeSpan::TicksPerSecond) % 60;
    std::string secondsText = std::to_string(seconds);
    if (secondsText.size() < 2) secondsText = "0" + secondsText;
    return std::to_string(minutes) + "m " + secondsText + "s";
}

// Returns the text unchanged if it fits, otherwise the longest shortened form that fits with an
// ellipsis, found by removing one character at a time. If not even one character and the ellipsis
// fit, the result is empty; a lone ellipsis is never returned.
std::string ChatActivityBlock::Fit(const std::string& text, const Gfx::Font& font, float max) {
    if (text.empty() || max <= 1) return {};
    if (font.MeasureText(text) <= max) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // Drop one whole UTF-8 sequence from the end.
        size_t end = cut.size() - 1;
        // Continuation bytes have the bit pattern 10xxxxxx, so stepping back over them finds the
        // lead byte. For a trailing two-byte character C3 A9, end moves from A9 to C3 and the
        // erase removes both, which keeps the string valid UTF-8.
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
            --end;
        cut.erase(end);
        if (!cut.empty() && font.MeasureText(cut + "\u2026") <= max) return cut + "\u2026";
    }
    return {};
}

void ChatActivityBlock::SyncTaskRows() {
    const size_t wanted = m_expanded ? m_tasks.size() : 0;
    const size_t have = m_taskStack->Children().size();
    // Layout calls this on each pass, so rows are kept while their number and the task list both
    // match. The list comparison is needed because a task can change its state without the count
    // changing.
    if (have == wanted && (wanted == 0 || m_tasks == m_syncedTasks)) return;
    m_taskStack->Children().Clear();
    if (m_expanded)
        for (const auto& task : m_tasks)
            m_taskStack->Children().Add(std::make_shared<TaskRow>(task));
    // Holds the list that the present rows were built from, and is emptied with them on collapse.
    m_syncedTasks = m_expanded ? m_tasks : vt::ReadOnlyList<ChatActivityTask>();
}

void ChatActivityBlock::Update(float dt) {
    Panel::Update(dt);
    // The dot pulses and the duration counts while the run goes.
    if (m_running) RequestFrame();
}

void ChatActivityBlock::Layout() {
    const auto b = Bounds();
    const auto& theme = Theme();
    const auto& colors = theme.Colors;
    m_verbLabel->SetColor(m_running ? colors.Text : colors.TextMuted);
    m_summaryLabel->SetColor(colors.TextDisabled);
    m_chevron->SetGlyph(m_expanded ? IconGlyph::ChevronUp : IconGlyph::ChevronDown);
    m_chevron->SetColor(colors.TextDisabled);
    m_chevron->Place(Gfx::Rect::FromLTRB(b.Right - 28, b.Top + 16, b.Right - 14, b.Top + 30));

    // Must come before the stack is measured below, or its height would be that of the old rows.
    SyncTaskRows();

    // The 36 covers the chevron, which starts 28 from the right edge, plus a gap of 8;
    // m_trailingReserve keeps further room free. In a block from 0 to 400 with no reserve the
    // limit is 364, so a verb ending at 110 leaves the summary 244 from its start at 120.
    const float limit = b.Right - 36 - m_trailingReserve;
    const float x = b.Left + 30;
    const auto verbFont = theme.Typography.Font(12);
    const std::string verb = Fit(m_verb, verbFont, limit - x);
    const float verbEnd = x + verbFont.MeasureText(verb);
    PlaceLabel(*m_verbLabel, verb, Gfx::Rect::FromLTRB(x, b.Top + 12, verbEnd, b.Top + 34));
    const float start = verbEnd + 10;
    const auto summaryFont = theme.Typography.Font(11);
    const std::string summary = Fit(Summary(), summaryFont, limit - start);
    const float summaryWidth = summaryFont.MeasureText(summary);
    PlaceLabel(*m_summaryLabel, summary,
               summaryWidth > 1 ? Gfx::Rect::FromLTRB(start, b.Top + 12, start + summaryWidth, b.Top + 34)
                                : Gfx::Rect());
    // With no visible summary this is the place where it would have started, 10 past the verb.
    m_summaryEndX = start + (summaryWidth > 1 ? summaryWidth : 0);

    float height = CollapsedHeight;
    if (m_expanded) {
        const float column = b.Left + 27;
        const float width = std::max(0.0f, b.Right - 14 - column);
        // The stack is first placed with zero height and laid out so that it sizes itself to its
        // rows, then placed again with the height it reported and laid out in those final bounds.
        m_taskStack->Place(Gfx::Rect::FromLTRB(column, b.Top + 34, column + width, b.Top + 34));
        m_taskStack->SetIsArranged(true);
        m_taskStack->Layout();
        const float stackHeight = std::max(0.0f, m_taskStack->Bounds().Height());
        m_taskStack->Place(Gfx::Rect::FromLTRB(column, b.Top + 34, column + width, b.Top + 34 + stackHeight));
        m_taskStack->Layout();
        // From here y is the bottom of the content placed so far. With the top at 0 and a stack 68
        // high, y is 102 + 7 = 109; a live line moves it to 128.25, and without paths the block
        // becomes 140.25 high.
        float y = b.Top + 34;
        if (!m_tasks.empty()) y = m_taskStack->Bounds().Bottom + 7;
        // The live line and the paths belong to a run in progress; in a block expanded after the
        // run they are empty and take no height.
        const std::string live = m_running ? m_liveLine : std::string();
        m_liveLabel->SetColor(colors.Text);
        if (!live.empty()) {
            PlaceLabel(*m_liveLabel, live, Gfx::Rect::FromLTRB(column, y, column + width, y + 17.25f));
            y = m_liveLabel->Bounds().Bottom + 2;
        } else {
            PlaceLabel(*m_liveLabel, {}, Gfx::Rect());
        }
        std::string paths;
        if (m_running)
            for (const auto& path : m_livePaths) {
                if (!paths.empty()) paths += "\n";
                paths += path;
            }
        m_pathsBlock->SetColor(colors.TextDisabled);
        m_pathsBlock->SetText(paths);
        if (!paths.empty()) {
            m_pathsBlock->Place(Gfx::Rect::FromLTRB(column, y, column + width, y + 17.6f));
            m_pathsBlock->Layout();
            // The minimum of 17.6 is one line: font size 11 times line spacing 1.6.
            const float pathsHeight = std::max(17.6f, m_pathsBlock->Bounds().Height());
            m_pathsBlock->Place(Gfx::Rect::FromLTRB(column, y, column + width, y + pathsHeight));
            y = m_pathsBlock->Bounds().Bottom;
        } else {
            m_pathsBlock->Place(Gfx::Rect());
        }
        m_guideBottom = y;
        height = y + 12 - b.Top;
    } else {
        // Collapsing leaves these elements in the tree, so each one gets an empty rectangle to
        // remove it from view.
        m_taskStack->Place(Gfx::Rect());
        PlaceLabel(*m_liveLabel, {}, Gfx::Rect());
        m_pathsBlock->SetText({});
        m_pathsBlock->Place(Gfx::Rect());
        // Equal to guideTop in OnDraw, so no guide line is drawn while collapsed.
        m_guideBottom = b.Top + 34;
    }
    SelfSize(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Right, b.Top + height));
    m_verbLabel->Layout();
    m_summaryLabel->Layout();
    m_liveLabel->Layout();
}

// Fully transparent, so whatever lies behind the block shows through inside the outline that
// OnDraw strokes.
Gfx::Color ChatActivityBlock::ResolveBackground(const ColorTokens&) const {
    return Gfx::Color(0x00000000);
}

void ChatActivityBlock::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    const auto& colors = Theme().Colors;
    canvas.DrawRoundRect(b, 8, 8, Gfx::Paint::MakeStroke(colors.Surface, 1));
    const float guideTop = b.Top + 34;
    if (m_guideBottom > guideTop)
        canvas.DrawLine(b.Left + 17, guideTop, b.Left + 17, m_guideBottom, Gfx::Paint(colors.Surface, false));
    // The order matters: failure outranks running, and running outranks stopped. The pass colour
    // is what remains when no flag is set.
    const Gfx::Color dot = m_failed    ? colors.StatusFail
                           : m_running ? colors.Accent
                           : m_stopped ? colors.TextDisabled
                                       : colors.StatusPassText;
    // The pulse scales the alpha of the theme colour instead of replacing it. At opacity 0.35 this
    // is 89.25, so an opaque colour is drawn with alpha 89.
    const float alpha = std::clamp(PulseOpacity() * 255.0f, 0.0f, 255.0f);
    canvas.DrawCircle(b.Left + 17.5f, b.Top + 23, 3.5f,
                      Gfx::Paint(dot.WithAlpha(static_cast<uint8_t>(std::lround(alpha * dot.Alpha() / 255.0f)))));
}

// Does not touch m_expanded itself; a handler of ToggleRequested has to change the state.
void ChatActivityBlock::OnClick() {
    ToggleRequested.Raise();
}

} // namespace Vantrel::Chat::Presentation
