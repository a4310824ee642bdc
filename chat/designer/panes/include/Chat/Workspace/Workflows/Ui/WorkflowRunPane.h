#pragma once

// The designer's "Run" tab: the run form (one caption and one editor per input of the open workflow),
// the start refusal asked for before a run, the run's progress as an activity block with a row per
// step, and one approval question at a time. Progress is posted from the run's thread and taken over
// at the next layout pass.

#include "Chat/Workspace/Presentation/ChatActivityBlock.h"
#include "Chat/Workspace/Presentation/JsonValidation.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowApprovalCard.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/enum.h"
#include "vt/event.h"
#include "vt/record.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Workflows::Ui {

VT_DEFINE_ENUM(WorkflowTraceKind, int32_t, "Vantrel.Workflows.Ui.WorkflowTraceKind",
               (StepStarted, StepCompleted, StepFailed, Note))

struct WorkflowTraceEvent {
    WorkflowTraceKind Kind = WorkflowTraceKind::StepStarted;
    std::string Step;
    std::string Detail;
};
VT_RECORD(WorkflowTraceEvent, "Vantrel.Workflows.Ui.WorkflowTraceEvent", (Kind, Step, Detail), ())

// The run's progress shows in the chat's activity block, and JSON inputs are judged as the chat's JSON
// views judge them.
using Chat::Presentation::ChatActivityBlock;
using Chat::Presentation::ChatActivityTask;
using Chat::Presentation::JsonValidation;

class WorkflowRunPane : public Panel {
public:
    using JsonCheck = std::function<JsonValidation(const std::string&)>;
    using ValueMap = std::map<std::string, std::string>;

    // Shown where the run's progress goes until a run begins.
    static constexpr std::string_view NoRunText = "No run since it was opened.";

    WorkflowRunPane();

    void SetInputs(const std::vector<WorkflowInputField>& fields);
    ValueMap Values() const;
    std::optional<std::string> StartRefusal() const;
    void BeginRun(const std::string& title);
    void EndRun(bool succeeded, bool stopped, const std::optional<std::string>& summary);
    // Back to how the pane was built, for another workflow: no steps, no question, no sentence, nothing
    // queued, and not running (RunStateChanged(false) when a run was shown going).
    void Reset();
    bool IsRunning() const { return m_running; }
    // Any thread.
    void PostEvent(WorkflowTraceEvent event);
    void PostApproval(std::string title, std::shared_ptr<Chat::ChatApproval> approval, std::string text);
    void Drain();

    void SetJsonCheck(JsonCheck check) { m_jsonCheck = std::move(check); }
    // Where the composition writes a start refusal; BeginRun empties it.
    // A refusal to start, or once a run ended what it said last (its output, or why it stopped): a
    // paragraph that wraps, so a long sentence shows whole.
    const std::shared_ptr<TextBlock>& Status() const { return m_status; }
    const std::shared_ptr<ChatActivityBlock>& Activity() const { return m_activity; }
    // Until a run begins, in place of the activity block (which has nothing to show yet).
    const std::shared_ptr<TextBlock>& NoRunCaption() const { return m_noRun; }
    bool HasRun() const { return m_hasRun; }
    const std::shared_ptr<WorkflowApprovalCard>& ApprovalCard() const { return m_card; }
    const std::shared_ptr<ScrollView>& Form() const { return m_scroll; }
    const std::vector<std::pair<WorkflowInputField, std::shared_ptr<UiElement>>>& FieldPairs() const { return m_fields; }

    static std::shared_ptr<ComboBox> Choice(const WorkflowInputField& field);
    static std::string Placeholder(WorkflowInputKind kind);
    static std::string Value(const UiElement& editor);
    // A 64-bit number as the current culture writes one: white space around, a sign, group separators,
    // a decimal point and an exponent allowed.
    static bool IsNumber(const std::string& text);

    vt::Event<bool> RunStateChanged;

    void Layout() override;

private:
    struct PendingApproval {
        bool Present = false;
        std::string Title;
        std::shared_ptr<Chat::ChatApproval> Approval;
        std::string Text;
    };

    float FormHeight() const;
    std::shared_ptr<ChatActivityBlock> MakeActivity();

    std::shared_ptr<Label> m_header;
    std::shared_ptr<TextBlock> m_status;
    // The latest note of the run going on, for its end.
    std::string m_lastNote;
    // Why the last step that failed did, for a run that ends without a word of its own.
    std::string m_lastFailure;
    std::shared_ptr<StackPanel> m_inputs;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<ChatActivityBlock> m_activity;
    std::shared_ptr<WorkflowApprovalCard> m_card;
    std::vector<std::pair<WorkflowInputField, std::shared_ptr<UiElement>>> m_fields;
    std::vector<ChatActivityTask> m_tasks;
    bool m_running = false;
    // A run began since the pane was built or reset.
    bool m_hasRun = false;
    std::shared_ptr<TextBlock> m_noRun;
    JsonCheck m_jsonCheck;

    std::mutex m_lock;
    std::vector<WorkflowTraceEvent> m_queue;
    PendingApproval m_pending;
};

} // namespace Vantrel::Workflows::Ui
