/*
 * Turns the findings, the busy flag, the guidance flag and the last run's ending into one strip of
 * buttons, labels and a fold-out list. Apply works out texts, enabled states and list rows from
 * those fields; Layout then places the parts, reading back the texts and rows that Apply left. A
 * change therefore needs Apply first and Layout second, as SetGuidance, SetBusy and ShowRunEnding
 * do it. Clicks on Run, Stop and a finding only raise events, while Details flips the expanded
 * flag itself.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowValidationFooter.h"

#include "Chat/Workspace/Workflows/Ui/WorkflowText.h"

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/Theme.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vantrel::Workflows::Ui {
namespace {

// Shared by the label and by the measuring in Layout; if the two sizes differed, the warnings
// would sit too near the summary or too far from it.
constexpr float SummarySize = 13;
constexpr float FirstMessageSize = 11.5f;

// The leading dot lets the phrase follow other text, either in its own label or appended to the
// error count.
std::string WarningPhrase(int32_t warnings) {
    return warnings == 1 ? "\u00b7 1 warning" : fmt::format("\u00b7 {} warnings", warnings);
}

} // namespace

WorkflowValidationFooter::WorkflowValidationFooter() {
    const auto button = [](const char* text, ButtonVariant variant) {
        auto b = std::make_shared<Button>(text);
        b->SetVariant(variant);
        b->SetFontSize(13);
        return b;
    };
    m_run = button("Run", ButtonVariant::Primary);
    m_details = button("Details", ButtonVariant::Subtle);
    m_stop = button("Stop", ButtonVariant::Secondary);
    m_stop->SetIsEnabled(false);
    m_summary = std::make_shared<Label>();
    m_summary->SetFontSize(SummarySize);
    m_warnings = std::make_shared<Label>();
    m_warnings->SetFontSize(12);
    m_warnings->SetColorToken(&ColorTokens::StatusNew);
    m_first = std::make_shared<Label>();
    m_first->SetFontSize(FirstMessageSize);
    m_list = std::make_shared<StackPanel>();
    m_list->SetSpacing(4);
    m_list->SetPadding(8);
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContent(m_list);
    m_run->Clicked.Add([this] { RunRequested.Raise(); });
    m_stop->Clicked.Add([this] { RunStopRequested.Raise(); });
    m_details->Clicked.Add([this] {
        m_expanded = !m_expanded;
        Layout();
    });
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_run, m_details, m_stop, m_summary, m_warnings, m_first, m_scroll})
        Children().Add(child);
    Apply();
}

// Counted afresh from the findings on every call, so it is right straight after SetIssues, before
// Apply has run.
int32_t WorkflowValidationFooter::ErrorCount() const {
    return static_cast<int32_t>(std::count_if(m_issues.begin(), m_issues.end(), [](const WorkflowIssue& issue) {
        return issue.Severity == WorkflowIssueSeverity::Error;
    }));
}

void WorkflowValidationFooter::SetGuidance(bool value) {
    if (value == m_guidance) return;
    m_guidance = value;
    Apply();
    Layout();
}

void WorkflowValidationFooter::SetBusy(bool value) {
    if (value == m_busy) return;
    m_busy = value;
    // A run beginning says nothing of the one before it.
    if (m_busy) m_ending.clear();
    Apply();
    Layout();
}

// While a run is still busy the text is only stored, since Apply passes over it; SetBusy(false)
// then brings it out. SetBusy(true) coming afterwards would erase it.
void WorkflowValidationFooter::ShowRunEnding(std::string text, bool failed) {
    m_ending = std::move(text);
    m_endingFailed = failed;
    Apply();
    Layout();
}

void WorkflowValidationFooter::Apply() {
    const int32_t errors = ErrorCount();
    // Whatever is not an error counts as a warning: three findings with one error give two
    // warnings.
    const int32_t warnings = static_cast<int32_t>(m_issues.size()) - errors;
    m_run->SetIsEnabled(errors == 0 && !m_busy);
    m_stop->SetIsEnabled(m_busy);
    m_firstMessage.clear();
    for (const auto& issue : m_issues)
        if (issue.Severity == WorkflowIssueSeverity::Error) {
            m_firstMessage = issue.Message;
            break;
        }
    // Guidance drops the counts and shows the first finding of whatever severity. Run and Stop are
    // already set above, so they still follow errors and busy.
    if (m_guidance) {
        m_summary->SetText({});
        m_warnings->SetText({});
        m_firstMessage = m_issues.empty() ? std::string() : m_issues.front().Message;
        return;
    }
    const std::string warningText = m_busy || errors > 0 || warnings == 0 ? std::string() : WarningPhrase(warnings);
    m_warnings->SetText(warningText);
    // A finding to fix comes before what the last run said.
    const bool ending = !m_busy && errors == 0 && !m_ending.empty();
    // Overwrites nothing, because an ending shows only without errors and the message is then
    // still empty.
    if (ending) m_firstMessage = m_ending;
    if (m_busy)
        m_summary->SetText("Running\u2026");
    else if (ending)
        m_summary->SetText(m_endingFailed ? "Failed" : "Ran");
    else if (errors == 0)
        m_summary->SetText("Ready");
    else
        m_summary->SetText((errors == 1 ? std::string("1 error to fix") : fmt::format("{} errors to fix", errors)) +
                           (warnings > 0 ? " " + WarningPhrase(warnings) : std::string()));
    // Set on every full pass, so the failure colour does not outlast the failed ending.
    m_summary->SetColorToken(ending && m_endingFailed ? &ColorTokens::StatusFail : nullptr);
    m_details->SetIsEnabled(!m_issues.empty() || ending);
    m_list->Children().Clear();
    // Has to be the first child: Layout looks for the ending's TextBlock at index 0 to widen it.
    if (ending) {
        auto said = std::make_shared<TextBlock>(m_ending);
        said->SetFontSize(11.5f);
        said->SetSelectable(true);
        said->SetColor(std::nullopt);
        said->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 18));
        m_list->Children().Add(said);
    }
    for (const auto& issue : m_issues) {
        auto row = std::make_shared<Button>(issue.Message);
        row->SetVariant(ButtonVariant::Subtle);
        row->SetFontSize(11.5f);
        row->SetContentAlignment(Alignment::Start);
        row->SetContentPadding(10);
        row->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 26));
        // Captures a copy of the finding, so the row stays valid after SetIssues replaces the
        // vector.
        row->Clicked.Add([this, issue] { IssueSelected.Raise(issue); });
        m_list->Children().Add(row);
    }
}

std::optional<std::string> WorkflowValidationFooter::Ellipsize(const std::optional<std::string>& text, float width,
                                                               float size, const TypographyTokens& typography) {
    if (!text) return std::nullopt;
    return WorkflowText::Ellipsize(*text, width, typography.Font(size));
}

void WorkflowValidationFooter::Layout() {
    const auto& b = Bounds();
    const float y = b.Top + 12;
    m_run->Place(Gfx::Rect::FromXYWH(b.Left + 12, y, 72, 30));
    // An empty rectangle takes a part off the strip; Stop has room only during a run.
    m_stop->Place(m_busy ? Gfx::Rect::FromXYWH(b.Right - 12 - 64, y, 64, 30) : Gfx::Rect{});
    const float dw = std::min(76.0f, std::max(0.0f, b.Width() - 24));
    // Busy, Details ends 10 short of Stop, whose left edge is at Right - 76.
    const float detailsRight = m_busy ? b.Right - 86 : b.Right - 12;
    m_details->Place(Gfx::Rect::FromXYWH(detailsRight - dw, y, dw, 30));
    const float x0 = b.Left + 96;
    // Room between Run and Details. Idle at width 600 with Left 0: 588 - 76 - 12 - 96 = 404, so
    // the summary gets 140 and the message 254.
    const float m = (detailsRight - dw) - 12 - x0;
    const float s = std::min(140.0f, std::max(0.0f, m));
    m_summary->Place(Gfx::Rect::FromXYWH(x0, b.Top + 18, s, 18));
    if (!m_warnings->Text().empty()) {
        const float u = Theme().Typography.Font(SummarySize).MeasureText(m_summary->Text()) + 6;
        m_warnings->Place(Gfx::Rect::FromXYWH(x0 + u, b.Top + 19, std::max(0.0f, m - u), 18));
    } else {
        m_warnings->Place({});
    }
    if (!m_firstMessage.empty()) {
        // At width 300 the room is 104 and the summary takes it all, so this would be -10 without
        // the clamp.
        const float f = std::max(0.0f, m - s - 10);
        // Cut to one line of the strip; Details keeps the lines as the run wrote them.
        const std::string line = WorkflowText::OneLine(m_firstMessage);
        // Dereferencing is fine here: a real string goes in, and only a missing text gives
        // nullopt.
        auto shown = *Ellipsize(line, f, FirstMessageSize, Theme().Typography);
        // Cut to the strip, the whole sentence shows on hover.
        m_first->SetTooltip(shown == line ? std::nullopt : std::optional<std::string>(m_firstMessage));
        m_first->SetText(std::move(shown));
        m_first->Place(Gfx::Rect::FromXYWH(x0 + s + 10, b.Top + 18, f, 18));
    } else {
        m_first->SetText({});
        m_first->SetTooltip(std::nullopt);
        m_first->Place({});
    }
    // What the run said last wraps to the strip's width under Details.
    if (!m_ending.empty() && !m_list->Children().empty())
        if (auto said = std::dynamic_pointer_cast<TextBlock>(m_list->Children()[0]))
            said->SetBounds(Gfx::Rect::FromXYWH(0, 0, std::max(200.0f, b.Width() - 40), 18));
    // The bottom is held at or below the top edge, so a strip shorter than 50 gives zero height,
    // not a negative one.
    m_scroll->Place(m_expanded ? Gfx::Rect::FromLTRB(b.Left, b.Top + 50, b.Right, std::max(b.Top + 50, b.Bottom))
                               : Gfx::Rect{});
    Panel::Layout();
}

} // namespace Vantrel::Workflows::Ui
