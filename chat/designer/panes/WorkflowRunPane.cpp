/*
 * Builds an input form from field descriptions, checks its values before a start, and follows a
 * run through its steps, notes, approvals and outcome. PostEvent and PostApproval only store what
 * they are given under m_lock; Drain, called by Layout and EndRun, takes it out and updates the
 * controls after the lock is released. A run goes through BeginRun, drains and EndRun, and Reset
 * returns the pane to its state before a run while keeping the form. RunStateChanged tells
 * listeners when a run begins or ends.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowRunPane.h"

#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "Toolkit/Core/Theme.h"

#include "vt/text.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::Workflows::Ui {
namespace {

constexpr float Inset = 12;
constexpr float CaptionHeight = 16;
constexpr float ToggleHeight = 22;
constexpr float EditorHeight = 28;
constexpr float StackSpacing = 6;
constexpr float ApprovalHeight = 116;
constexpr float FormShare = 0.34f;

// SetInputs sizes the editors with this and FormHeight adds them up with it, so both have to keep
// using the same heights.
float EditorHeightOf(WorkflowInputKind kind) {
    return kind == WorkflowInputKind::Boolean ? ToggleHeight : EditorHeight;
}

// Empty text counts as blank, since all_of holds for an empty range. The unsigned char matters
// because isspace is undefined for negative char values.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

WorkflowRunPane::WorkflowRunPane() {
    m_header = std::make_shared<Label>("Run");
    m_header->SetFontSize(13);
    m_status = std::make_shared<TextBlock>();
    m_status->SetFontSize(11.5f);
    m_inputs = std::make_shared<StackPanel>();
    m_inputs->SetSpacing(StackSpacing);
    m_scroll = std::make_shared<ScrollView>();
    m_scroll->SetContent(m_inputs);
    m_activity = MakeActivity();
    m_card = std::make_shared<WorkflowApprovalCard>();
    m_noRun = std::make_shared<TextBlock>(std::string(NoRunText));
    m_noRun->SetFontSize(10.5f);
    m_noRun->SetLineSpacing(1.5f);
    Children().Add(m_header);
    Children().Add(m_noRun);
    Children().Add(m_status);
    Children().Add(m_scroll);
    Children().Add(m_activity);
    Children().Add(m_card);
}

std::shared_ptr<ChatActivityBlock> WorkflowRunPane::MakeActivity() {
    auto activity = std::make_shared<ChatActivityBlock>();
    // A run's steps are what the pane is for: their lines show while it runs, and its chevron opens
    // them again once it ended.
    activity->SetExpandWhileRunning(true);
    activity->SetShowTaskCount(true);
    // The handler is stored in the block's own event, so a shared pointer captured there would
    // keep the block alive for good.
    std::weak_ptr<ChatActivityBlock> weak = activity;
    activity->ToggleRequested.Add([this, weak] {
        auto shown = weak.lock();
        if (!shown) return;
        shown->SetExpanded(!shown->Expanded());
        Layout();
    });
    return activity;
}

// Swaps the activity block for a new one instead of emptying it, which also drops its expanded
// state. The input form and what was typed into it stay.
void WorkflowRunPane::Reset() {
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
        m_pending = {};
    }
    m_tasks.clear();
    m_card->Clear();
    m_status->SetText({});
    m_lastNote.clear();
    m_lastFailure.clear();
    m_hasRun = false;
    auto fresh = MakeActivity();
    // The index is read before the old block is removed, so the new one takes the same place among
    // the children; if the old one is not found, the new one goes to the end.
    const int32_t at = Children().IndexOf(m_activity.get());
    Children().Remove(m_activity);
    Children().Insert(at < 0 ? Children().Count() : at, fresh);
    m_activity = fresh;
    // The flag is lowered before the event, so a listener that looks back at the pane finds it
    // idle; without a run under way nothing is raised.
    if (m_running) {
        m_running = false;
        RunStateChanged.Raise(false);
    }
    Layout();
}

std::shared_ptr<ComboBox> WorkflowRunPane::Choice(const WorkflowInputField& field) {
    auto combo = std::make_shared<ComboBox>();
    for (const auto& item : field.Choices) combo->Items().push_back(item);
    // No selection is the starting point: a default that is absent, empty or not among the choices
    // leaves the field without a value instead of picking the first item.
    combo->SetSelectedIndex(-1);
    if (field.Default && !field.Default->empty())
        for (size_t i = 0; i < combo->Items().size(); ++i)
            if (combo->Items()[i] == *field.Default) {
                combo->SetSelectedIndex(static_cast<int32_t>(i));
                break;
            }
    return combo;
}

std::string WorkflowRunPane::Placeholder(WorkflowInputKind kind) {
    if (kind == WorkflowInputKind::Number) return "a number";
    if (kind == WorkflowInputKind::Json) return "{ }";
    return {};
}

// Turns the editors' different states into text. A toggle gives "true" or "false" and so is never
// blank, which means a required Boolean does not hold up a start; an unselected choice gives an
// empty string.
std::string WorkflowRunPane::Value(const UiElement& editor) {
    if (const auto* toggle = dynamic_cast<const ToggleSwitch*>(&editor)) return toggle->IsOn() ? "true" : "false";
    if (const auto* combo = dynamic_cast<const ComboBox*>(&editor)) {
        auto* mutableCombo = const_cast<ComboBox*>(combo);
        return mutableCombo->SelectedItem().value_or("");
    }
    if (const auto* box = dynamic_cast<const TextBox*>(&editor)) return box->Text();
    return {};
}

// Rebuilds the whole form, so values typed earlier are replaced by the defaults. m_fields pairs a
// field with its editor, and reading, checking and measuring the form all rely on it.
void WorkflowRunPane::SetInputs(const std::vector<WorkflowInputField>& fields) {
    m_fields.clear();
    m_inputs->Children().Clear();
    for (const auto& field : fields) {
        auto caption = std::make_shared<Label>(field.Label + (field.Required ? " *" : ""));
        caption->SetFontSize(11.5f);
        caption->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, CaptionHeight));
        m_inputs->Children().Add(caption);
        std::shared_ptr<UiElement> editor;
        switch (field.Kind) {
        case WorkflowInputKind::Boolean: {
            auto toggle = std::make_shared<ToggleSwitch>();
            // Only the exact text "true" switches it on; "True" or a missing default leaves it
            // off.
            toggle->SetIsOn(field.Default && *field.Default == "true");
            editor = toggle;
            break;
        }
        case WorkflowInputKind::Choice:
            editor = Choice(field);
            break;
        default: {
            auto box = std::make_shared<TextBox>();
            box->SetText(field.Default.value_or(""));
            box->SetPlaceholder(Placeholder(field.Kind));
            editor = box;
            break;
        }
        }
        editor->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, EditorHeightOf(field.Kind)));
        m_inputs->Children().Add(editor);
        m_fields.emplace_back(field, editor);
    }
    Layout();
}

WorkflowRunPane::ValueMap WorkflowRunPane::Values() const {
    ValueMap values;
    // Entries are keyed by Name, not by the label shown, so of two fields with the same name the
    // later value remains.
    for (const auto& [field, editor] : m_fields) values[field.Name] = Value(*editor);
    return values;
}

// Checks the form of the text without converting it, so size and range are not judged. "
// -1,234.5e3 ", ".5" and "5." pass; ",5", "." and "1e" do not.
bool WorkflowRunPane::IsNumber(const std::string& text) {
    size_t i = 0, n = text.size();
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (n > i && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    // The integer part may carry group separators anywhere after its first digit.
    while (i < n && (std::isdigit(static_cast<unsigned char>(text[i])) || (text[i] == ',' && digits))) {
        digits |= text[i] != ',';
        ++i;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits = true;
            ++i;
        }
    }
    // A digit on either side of the point is enough, but a lone sign or point is refused before an
    // exponent is looked at.
    if (!digits) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        bool exponent = false;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            exponent = true;
            ++i;
        }
        if (!exponent) return false;
    }
    // Leftover characters refuse the text: for "12px" the scan stops at 2 while n is 4.
    return i == n;
}

// Returns the message for the first field, in form order, that stands in the way, or nullopt when
// the run may start. Optional number and JSON fields may be left empty.
std::optional<std::string> WorkflowRunPane::StartRefusal() const {
    for (const auto& [field, editor] : m_fields) {
        const std::string value = Value(*editor);
        const std::string quoted = "'" + field.Label + "'";
        if (field.Required && Blank(value)) return quoted + " is needed before this can run.";
        if (field.Kind == WorkflowInputKind::Number && !value.empty() && !IsNumber(value))
            return quoted + " has to be a number.";
        if (field.Kind == WorkflowInputKind::Json && !value.empty()) {
            // Without a checker, the CanSave of a default JsonValidation decides.
            const JsonValidation check = m_jsonCheck ? m_jsonCheck(value) : JsonValidation{};
            if (!check.CanSave) return quoted + " is not valid JSON.";
        }
    }
    return std::nullopt;
}

void WorkflowRunPane::BeginRun(const std::string& title) {
    m_tasks.clear();
    {
        // Events still queued from an earlier run have to go now, or the Layout at the end would
        // drain them into the new run's rows.
        std::lock_guard lock(m_lock);
        m_queue.clear();
    }
    m_activity->SetTasks({});
    m_card->Clear();
    m_activity->BeginRun("Running " + title);
    m_status->SetText({});
    m_lastNote.clear();
    m_lastFailure.clear();
    m_running = true;
    m_hasRun = true;
    RunStateChanged.Raise(true);
    Layout();
}

void WorkflowRunPane::EndRun(bool succeeded, bool stopped, const std::optional<std::string>& summary) {
    // Events posted just before the end are taken in first, because the last note and the last
    // failure read below may come from them.
    Drain();
    // A stop outranks a failure, and the summary counts only for a run that succeeded: "3 steps"
    // gives "Ran · 3 steps". The block is likewise told of a failure only when the run was not
    // stopped.
    std::string label = stopped ? "Stopped" : !succeeded ? "Failed" : !summary ? "Ran" : "Ran \u00b7 " + *summary;
    m_activity->EndRun(std::move(label), !succeeded && !stopped, stopped);
    // The live line goes with the run; what it said last stays, as the run's output.
    // A run that failed without a word of its own ends with why its step failed.
    if (!stopped && !m_lastNote.empty())
        m_status->SetText(m_lastNote);
    else if (!stopped && !succeeded && !m_lastFailure.empty())
        m_status->SetText(m_lastFailure);
    m_running = false;
    RunStateChanged.Raise(false);
    Layout();
}

void WorkflowRunPane::PostEvent(WorkflowTraceEvent event) {
    std::lock_guard lock(m_lock);
    m_queue.push_back(std::move(event));
}

void WorkflowRunPane::PostApproval(std::string title, std::shared_ptr<Chat::ChatApproval> approval, std::string text) {
    std::lock_guard lock(m_lock);
    // There is a single slot, so an approval posted before the last one was drained takes its
    // place, whereas events queue up in order.
    m_pending = {true, std::move(title), std::move(approval), std::move(text)};
}

void WorkflowRunPane::Drain() {
    std::vector<WorkflowTraceEvent> taken;
    PendingApproval ask;
    {
        std::lock_guard lock(m_lock);
        if (m_pending.Present) {
            ask = std::move(m_pending);
            // Moving a bool only copies it, so Present would stay set and the next drain would ask
            // again with an emptied approval.
            m_pending = {};
        }
        taken.swap(m_queue);
    }
    // Asking lays the card out, which is done after the lock is released so that threads posting
    // events do not wait for it.
    if (ask.Present) m_card->Ask(std::move(ask.Title), std::move(ask.Approval), std::move(ask.Text));
    if (taken.empty()) return;
    for (const auto& event : taken) {
        switch (event.Kind) {
        case WorkflowTraceKind::StepStarted:
            // A start adds a row even when the step ran before, so a step repeated in a loop has
            // one row per pass.
            m_tasks.push_back({event.Step, 0, 0, false, false});
            break;
        // A failed step ends its row like a finished one; the block as a whole shows the failure.
        case WorkflowTraceKind::StepCompleted:
        case WorkflowTraceKind::StepFailed: {
            if (event.Kind == WorkflowTraceKind::StepFailed && !event.Detail.empty())
                m_lastFailure = event.Step + " failed \u00b7 " + event.Detail;
            // Searches from the end for the latest unfinished row of that name. With "Fetch" done
            // once and started again, the second row is closed and the first stays as it is. An
            // end without an open row adds a finished one, so the step still shows.
            auto open = std::find_if(m_tasks.rbegin(), m_tasks.rend(),
                                     [&](const ChatActivityTask& task) { return !task.Done && task.Name == event.Step; });
            if (open != m_tasks.rend())
                *open = {event.Step, 0, 0, true, false};
            else
                m_tasks.push_back({event.Step, 0, 0, true, false});
            break;
        }
        case WorkflowTraceKind::Note:
            // An empty detail still replaces the live line, but it does not overwrite the note
            // kept for the run's end.
            m_activity->SetLiveLine(event.Detail);
            // The run's own words come without a step; a step's note (waiting on an answer) is not
            // what the run ends with.
            if (event.Step.empty() && !event.Detail.empty()) m_lastNote = event.Detail;
            break;
        }
    }
    m_activity->SetTasks(vt::ReadOnlyList<ChatActivityTask>(m_tasks));
}

// Two number fields measure 2 × (16 + 28) plus three gaps of 6, which is 106. A pane 600 high
// allows up to 204 and shows them whole; one 300 high allows 102, and the rest is reached by
// scrolling.
float WorkflowRunPane::FormHeight() const {
    if (m_fields.empty()) return 0;
    float measured = 0;
    for (const auto& [field, editor] : m_fields) measured += CaptionHeight + EditorHeightOf(field.Kind);
    // A caption and an editor per field make 2n children with 2n - 1 gaps. The early return for no
    // fields matters here, as the unsigned 0 - 1 would wrap to a huge number.
    measured += StackSpacing * static_cast<float>(2 * m_fields.size() - 1);
    return std::max(0.0f, std::min(measured, FormShare * Bounds().Height()));
}

void WorkflowRunPane::Layout() {
    // Draining comes before measuring, because an approval taken in now makes the card pending and
    // changes the heights below.
    Drain();
    const auto& b = Bounds();
    const float x = b.Left + Inset;
    const float w = std::max(0.0f, b.Width() - 2 * Inset);
    m_header->Place(Gfx::Rect::FromXYWH(x, b.Top + 12, w, 20));
    float y = b.Top + 36;
    if (!m_status->Text().empty()) {
        // The first placement only gives the text its width; its own Layout then finds the wrapped
        // height, and the second placement uses that, with at least 32.
        m_status->Place(Gfx::Rect::FromXYWH(x, y, w, 0));
        m_status->Layout();
        const float statusHeight = std::max(32.0f, m_status->Bounds().Height());
        m_status->Place(Gfx::Rect::FromXYWH(x, y, w, statusHeight));
        y += statusHeight + 4;
    } else {
        m_status->Place({});
    }
    const float h = FormHeight();
    m_scroll->Place(h > 0 ? Gfx::Rect::FromXYWH(x, y, w, h) : Gfx::Rect{});
    const float a = m_card->IsPending() ? ApprovalHeight : 0;
    const float y2 = y + h + (h > 0 ? 10 : 0);
    // The activity takes what the rest leaves. In a pane 600 high at top 0, without status and
    // with a form of 106, y2 is 152 and the activity gets 436. A pending approval takes 126 of
    // that, leaving 310, and the card runs from 472 to 588, 12 above the foot.
    const float activityHeight = std::max(0.0f, b.Bottom - 12 - y2 - (a > 0 ? a + 10 : 0));
    // m_hasRun outlasts EndRun, so a finished run's steps stay on view until Reset brings the hint
    // back.
    if (m_hasRun) {
        m_activity->Place(Gfx::Rect::FromXYWH(x, y2, w, activityHeight));
        m_noRun->Place({});
    } else {
        m_activity->Place({});
        m_noRun->SetColor(Theme().Colors.TextDisabled);
        m_noRun->Place(Gfx::Rect::FromXYWH(x, y2, w, 0));
        m_noRun->Layout();
        // The hint gets its measured height, at least 16, but no more than the space left above
        // the card or the pane's foot.
        m_noRun->Place(Gfx::Rect::FromXYWH(x, y2, w, std::min(activityHeight, std::max(16.0f, m_noRun->Bounds().Height()))));
    }
    m_card->Place(a > 0 ? Gfx::Rect::FromXYWH(x, y2 + activityHeight + 10, w, ApprovalHeight) : Gfx::Rect{});
    Panel::Layout();
}

} // namespace Vantrel::Workflows::Ui
