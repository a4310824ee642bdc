#pragma once

// The designer's properties panel. With one step selected it edits the step's title and main setting
// (with a picker of agents, tools or workflows where the kind has one) and, for a condition, lists its
// outgoing cases; with one connection selected it shows the connection's condition; otherwise it shows
// the workflow's name, description, file and counts. A step's edits go straight into the designer
// graph's node; every edit is announced through `Edited`, and an edit of the workflow's name or
// description first through `WorkflowEdited` with the summary as it now stands. The document is rebuilt
// from the graph elsewhere.

#include "Chat/Workspace/Workflows/Ui/WorkflowApprovalCard.h"
#include "Chat/Workspace/Workflows/Ui/WorkflowDesignerRecords.h"
#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"

#include "vt/event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Workflows::Ui {

class WorkflowInspector : public Panel {
public:
    using OptionSource = std::function<std::vector<WorkflowReferenceOption>()>;

    static constexpr Gfx::Color CaptionColor = 0xFF8A8F97;

    WorkflowInspector();

    void Show(std::shared_ptr<WorkflowGraph> graph, const WorkflowSelection& selection);
    void Apply();

    bool NothingOpen() const { return m_nothingOpen; }
    void SetNothingOpen(bool value) { m_nothingOpen = value; }
    const WorkflowSummary& Summary() const { return m_summary; }
    void SetSummary(WorkflowSummary value) { m_summary = std::move(value); }
    void SetAgentOptions(OptionSource source) { m_agentOptions = std::move(source); }
    void SetToolOptions(OptionSource source) { m_toolOptions = std::move(source); }
    void SetWorkflowOptions(OptionSource source) { m_workflowOptions = std::move(source); }

    static std::string KindTitle(WorkflowStepKind kind);
    static std::string DetailCaption(WorkflowStepKind kind);
    static bool HasPicker(WorkflowStepKind kind);
    // "3 steps · 1 edge · 2 warnings"; the warnings only when there are some.
    static std::string CountsSentence(int32_t steps, int32_t edges, int32_t warnings);
    // The rows under "Cases — first match wins" for a condition step.
    static std::vector<std::string> CaseRows(const WorkflowGraph& graph, const std::string& stepId);

    vt::Event<WorkflowEdit> Edited;
    vt::Event<WorkflowSummary> WorkflowEdited;

    const std::optional<std::string>& SelectedStepId() const { return m_stepId; }
    const std::optional<std::string>& SelectedConnectionId() const { return m_edgeId; }
    bool UsesPicker() const { return m_usesPicker; }
    bool PickerMuted() const { return m_pickerMuted; }
    const std::vector<WorkflowReferenceOption>& PickerOptions() const { return m_options; }
    int32_t MissingOptionIndex() const { return m_missingIndex; }

    const std::shared_ptr<Label>& KindTitleLabel() const { return m_kindTitle; }
    const std::shared_ptr<Label>& Hint() const { return m_hint; }
    const std::shared_ptr<TextBox>& WorkflowNameBox() const { return m_workflowName; }
    const std::shared_ptr<TextArea>& DescriptionArea() const { return m_description; }
    const std::shared_ptr<MonoLine>& FileLine() const { return m_file; }
    const std::shared_ptr<Label>& CountsLine() const { return m_counts; }
    const std::shared_ptr<TextBox>& StepNameBox() const { return m_stepName; }
    const std::shared_ptr<Label>& DetailCaptionLabel() const { return m_detailCaption; }
    const std::shared_ptr<TextBox>& DetailBox() const { return m_detail; }
    const std::shared_ptr<ComboBox>& Picker() const { return m_picker; }
    const std::shared_ptr<StackPanel>& CasesList() const { return m_cases; }

    void Layout() override;

private:
    void FillPicker(WorkflowStepKind kind, const std::string& value);
    void UpdatePickerLook();
    WorkflowGraphNode* SelectedStep();
    void EditStep(const std::string& keyPrefix, const std::function<void(WorkflowGraphNode&)>& change);
    void EditWorkflow(const std::string& key, const std::function<void(WorkflowSummary&)>& change);
    void HideAll();

    std::shared_ptr<WorkflowGraph> m_graph;
    std::optional<std::string> m_stepId;
    std::optional<std::string> m_edgeId;
    bool m_nothingOpen = false;
    WorkflowSummary m_summary;
    OptionSource m_agentOptions;
    OptionSource m_toolOptions;
    OptionSource m_workflowOptions;
    bool m_applying = false;
    std::vector<WorkflowReferenceOption> m_options;
    int32_t m_missingIndex = -1;
    bool m_usesPicker = false;
    bool m_pickerMuted = false;

    std::shared_ptr<Label> m_kindTitle;
    std::shared_ptr<Label> m_hint;
    std::shared_ptr<Label> m_workflowHeader;
    std::shared_ptr<Label> m_workflowNameCaption;
    std::shared_ptr<TextBox> m_workflowName;
    std::shared_ptr<Label> m_descriptionCaption;
    std::shared_ptr<TextArea> m_description;
    std::shared_ptr<Label> m_fileCaption;
    std::shared_ptr<MonoLine> m_file;
    std::shared_ptr<Label> m_counts;
    std::shared_ptr<Label> m_stepNameCaption;
    std::shared_ptr<TextBox> m_stepName;
    std::shared_ptr<Label> m_detailCaption;
    std::shared_ptr<TextBox> m_detail;
    std::shared_ptr<ComboBox> m_picker;
    std::shared_ptr<Label> m_casesCaption;
    std::shared_ptr<StackPanel> m_cases;
};

} // namespace Vantrel::Workflows::Ui
