/*
 * Shows the properties of the one selected step or connection, or of the workflow when neither is
 * selected, and raises events as the user edits. Show stores the graph and selection, Apply fills
 * the controls from them, and Layout places the controls that belong to the current view. Edits to
 * a step are written straight into the shared graph before Edited is raised, while edits to the
 * workflow go to the inspector's own summary. The m_applying flag separates the two directions:
 * while Apply fills the controls, their change handlers do nothing.
 */
#include "Chat/Workspace/Workflows/Ui/WorkflowInspector.h"

#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/Theme.h"

#include "vt/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Vantrel::Workflows::Ui {
namespace {

constexpr float Margin = 14;

struct KindRow {
    WorkflowStepKind Kind;
    std::string_view Title;
    std::string_view Caption;
};

// One row for each kind: its title, then the caption above its detail field. KindTitle and
// DetailCaption answer a kind without a row with the texts of the Output row, so a new kind needs
// a row here to be named properly.
constexpr KindRow KindRows[] = {
    {WorkflowStepKind::Agent, "Agent", "Agent"},
    {WorkflowStepKind::Tool, "Tool", "Tool"},
    {WorkflowStepKind::Condition, "Condition", "Detail"},
    {WorkflowStepKind::Approval, "Approval", "Question shown to the person"},
    {WorkflowStepKind::FanOut, "Fan out", "Detail"},
    {WorkflowStepKind::FanIn, "Fan in", "Detail"},
    {WorkflowStepKind::SetVariable, "Set variable", "Variable name"},
    {WorkflowStepKind::SubWorkflow, "Sub-workflow", "Workflow"},
    {WorkflowStepKind::Output, "Output", "Returns"},
};

// The inspector's captions keep one grey in either theme.
std::shared_ptr<Label> Caption(std::string text) {
    auto label = LabelOf(TextRole::Fine, std::move(text));
    label->SetColor(WorkflowInspector::CaptionColor);
    return label;
}

// Only a count of exactly 1 takes the singular, so 0 gives "0 steps".
std::string Counted(int32_t count, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", count, count == 1 ? one : many);
}

} // namespace

// Creates every control once and keeps it for the inspector's lifetime; changing the view only
// refills and moves them. The graph starts out empty rather than null, so the other methods can
// use m_graph without a check.
WorkflowInspector::WorkflowInspector() : m_graph(std::make_shared<WorkflowGraph>()) {
    m_kindTitle = std::make_shared<Label>();
    m_kindTitle->SetFontSize(13);
    m_hint = std::make_shared<Label>();
    m_hint->SetFontSize(11.5f);
    m_hint->SetColorToken(&ColorTokens::TextMuted);
    m_workflowHeader = std::make_shared<Label>("Workflow");
    m_workflowHeader->SetFontSize(13);
    m_workflowHeader->SetBold(true);
    m_workflowNameCaption = Caption("Name");
    m_workflowName = std::make_shared<TextBox>();
    m_descriptionCaption = Caption("Description");
    m_description = std::make_shared<TextArea>();
    // A description longer than the pane is wide wraps inside it rather than running past its edge.
    m_description->SetWordWrap(true);
    m_fileCaption = Caption("File");
    m_file = std::make_shared<MonoLine>();
    m_file->SetFontSize(10.5f);
    m_counts = std::make_shared<Label>();
    m_counts->SetFontSize(11);
    m_stepNameCaption = Caption("Name");
    m_stepName = std::make_shared<TextBox>();
    m_detailCaption = Caption({});
    m_detail = std::make_shared<TextBox>();
    m_picker = std::make_shared<ComboBox>();
    m_casesCaption = Caption("Cases \u2014 first match wins");
    m_cases = std::make_shared<StackPanel>();
    m_cases->SetSpacing(4);
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_kindTitle, m_hint, m_workflowHeader, m_workflowNameCaption, m_workflowName, m_descriptionCaption,
             m_description, m_fileCaption, m_file, m_counts, m_stepNameCaption, m_stepName, m_detailCaption,
             m_detail, m_picker, m_casesCaption, m_cases})
        Children().Add(child);

    m_workflowName->TextChanged.Add([this](const std::string& text) {
        EditWorkflow("workflow-name", [&](WorkflowSummary& s) { s.Name = text; });
    });
    m_description->TextChanged.Add([this](const std::string& text) {
        EditWorkflow("workflow-description", [&](WorkflowSummary& s) { s.Description = text; });
    });
    m_stepName->TextChanged.Add([this](const std::string& text) {
        EditStep("title:", [&](WorkflowGraphNode& node) { node.Title = text; });
    });
    m_detail->TextChanged.Add([this](const std::string& text) {
        // While the picker stands in for this box, the step's Detail holds the picked id, and
        // clearing the hidden box must not overwrite it.
        if (m_usesPicker) return;
        EditStep("detail:", [&](WorkflowGraphNode& node) { node.Detail = text; });
    });
    m_picker->SelectionChanged.Add([this](int32_t index) {
        // FillPicker sets the selection itself during Apply and then updates the look, so nothing
        // is left to do here.
        if (m_applying) return;
        // An index of -1 means nothing is chosen: the step keeps its detail and only the look
        // changes.
        if (index >= 0 && index < static_cast<int32_t>(m_options.size())) {
            const std::string id = m_options[static_cast<size_t>(index)].Id;
            EditStep("detail:", [&](WorkflowGraphNode& node) { node.Detail = id; });
        }
        UpdatePickerLook();
    });
}

std::string WorkflowInspector::KindTitle(WorkflowStepKind kind) {
    for (const auto& row : KindRows)
        if (row.Kind == kind) return std::string(row.Title);
    return "Output";
}

std::string WorkflowInspector::DetailCaption(WorkflowStepKind kind) {
    for (const auto& row : KindRows)
        if (row.Kind == kind) return std::string(row.Caption);
    return "Returns";
}

// For these kinds Detail holds the id of an option, so it is chosen from a list instead of typed.
// Apply relies on this test before it calls FillPicker.
bool WorkflowInspector::HasPicker(WorkflowStepKind kind) {
    return kind == WorkflowStepKind::Agent || kind == WorkflowStepKind::Tool || kind == WorkflowStepKind::SubWorkflow;
}

// Warnings appear only when there are some: 1, 2, 0 gives "1 step · 2 edges", and 3, 2, 1 gives "3
// steps · 2 edges · 1 warning".
std::string WorkflowInspector::CountsSentence(int32_t steps, int32_t edges, int32_t warnings) {
    std::string text = Counted(steps, "step", "steps") + " \u00b7 " + Counted(edges, "edge", "edges");
    if (warnings > 0) text += " \u00b7 " + Counted(warnings, "warning", "warnings");
    return text;
}

// Goes over the edges twice so that the numbered cases come first and the defaults last, wherever
// they stand in the list. An unconditioned edge to Stop followed by one with condition "x > 1" to
// Send gives "1  x > 1  ->  Send" and then "°  otherwise  ->  Stop".
std::vector<std::string> WorkflowInspector::CaseRows(const WorkflowGraph& graph, const std::string& stepId) {
    const auto targetName = [&](const WorkflowGraphEdge& edge) {
        const WorkflowGraphNode* target = graph.Node(edge.To.NodeId);
        // A target that has a blank title or is not in the graph is shown by its id, so the row
        // still names something.
        return target && !vt::text::IsNullOrWhiteSpace(target->Title) ? target->Title : edge.To.NodeId;
    };
    std::vector<std::string> rows;
    int number = 0;
    bool hasDefault = false;
    for (const auto& edge : graph.Edges)
        if (edge.From.NodeId == stepId && !vt::text::IsNullOrWhiteSpace(edge.Condition))
            rows.push_back(fmt::format("{}  {}  ->  {}", ++number, edge.Condition, targetName(edge)));
    for (const auto& edge : graph.Edges)
        if (edge.From.NodeId == stepId && vt::text::IsNullOrWhiteSpace(edge.Condition)) {
            rows.push_back("\u00b0  otherwise  ->  " + targetName(edge));
            hasDefault = true;
        }
    if (!hasDefault) rows.push_back("\u00b0  no default \u2014 a message matching no case would get stuck");
    return rows;
}

void WorkflowInspector::Show(std::shared_ptr<WorkflowGraph> graph, const WorkflowSelection& selection) {
    // The graph is shared with the caller, not copied, so edits made here show up there. Null
    // becomes an empty graph, which keeps m_graph usable.
    m_graph = graph ? std::move(graph) : std::make_shared<WorkflowGraph>();
    m_stepId.reset();
    m_edgeId.reset();
    // Only a selection of exactly one item counts. Two steps, or a step together with a
    // connection, leave both ids unset and lead to the workflow view.
    if (selection.NodeIds.size() == 1 && selection.EdgeIds.empty()) m_stepId = selection.NodeIds[0];
    if (selection.EdgeIds.size() == 1 && selection.NodeIds.empty()) m_edgeId = selection.EdgeIds[0];
    // Layout chooses the view from what Apply has put into the controls, so Apply has to run
    // first.
    Apply();
    Layout();
}

void WorkflowInspector::Apply() {
    // Setting texts and the picker's index below can set off the change handlers; with this flag
    // up they raise no edit for values the user did not enter.
    m_applying = true;
    m_cases->Children().Clear();
    m_usesPicker = false;
    // The id may no longer be in the graph, after an undo for example. The lookup then gives null
    // and the view falls through to the connection or the workflow.
    const WorkflowGraphNode* step = m_graph->Node(m_stepId);
    const WorkflowGraphEdge* edge = step ? nullptr : m_graph->Edge(m_edgeId);
    if (step) {
        m_kindTitle->SetText(KindTitle(step->Kind));
        m_stepName->SetText(step->Title);
        m_detailCaption->SetText(DetailCaption(step->Kind));
        if (HasPicker(step->Kind)) {
            // Set before the box is emptied, because the box's handler reads it, and Layout later
            // uses it to decide which of the two controls to place.
            m_usesPicker = true;
            m_detail->SetText("");
            FillPicker(step->Kind, step->Detail);
        } else {
            m_detail->SetText(step->Detail);
        }
        // Only a condition lists its cases. Other kinds leave m_cases empty, which makes Layout
        // leave out the whole section.
        if (step->Kind == WorkflowStepKind::Condition)
            for (auto& row : CaseRows(*m_graph, step->Id)) {
                auto label = std::make_shared<Label>(std::move(row));
                label->SetFontSize(11);
                label->SetBounds(Gfx::Rect::FromXYWH(0, 0, 200, 18));
                m_cases->Children().Add(label);
            }
    } else if (edge) {
        m_kindTitle->SetText("Connection");
        m_stepName->SetText("");
        m_detailCaption->SetText("Condition");
        m_detail->SetText(edge->Condition);
    } else {
        // The empty title is also a signal: Layout takes it to mean that neither a step nor a
        // connection is shown.
        m_kindTitle->SetText({});
        m_stepName->SetText("");
        m_detail->SetText("");
        if (!m_nothingOpen) {
            m_hint->SetText("Select a step to edit its properties.");
            m_workflowName->SetText(m_summary.Name);
            m_description->SetText(m_summary.Description);
            m_file->SetText(m_summary.FilePath);
            m_counts->SetText(CountsSentence(m_summary.StepCount, m_summary.EdgeCount, m_summary.WarningCount));
        } else {
            m_hint->SetText("No workflow open \u2014 New workflow creates the first.");
            m_workflowName->SetText("");
            m_description->SetText("");
            m_file->SetText({});
            m_counts->SetText({});
        }
    }
    m_applying = false;
}

void WorkflowInspector::FillPicker(WorkflowStepKind kind, const std::string& value) {
    // Called only for the kinds HasPicker accepts, so the last arm stands for SubWorkflow.
    const OptionSource& source = kind == WorkflowStepKind::Agent  ? m_agentOptions
                                 : kind == WorkflowStepKind::Tool ? m_toolOptions
                                                                  : m_workflowOptions;
    // The source is asked again on each fill, so the list is as current as the source. An unset
    // source gives no options.
    m_options = source ? source() : std::vector<WorkflowReferenceOption>{};
    m_missingIndex = -1;
    const auto offered = [&](const std::string& id) {
        return std::any_of(m_options.begin(), m_options.end(), [&](const auto& o) { return o.Id == id; });
    };
    // A stored id that is no longer offered gets an entry of its own, so the step's value stays
    // visible instead of looking unset. With options a and b and the value c, "c (not found)" is
    // added at index 2 and m_missingIndex becomes 2.
    if (!value.empty() && !offered(value)) {
        m_options.push_back({value, value + " (not found)"});
        m_missingIndex = static_cast<int32_t>(m_options.size()) - 1;
    }
    m_picker->Items().clear();
    // Items must match m_options entry for entry, since the selection handler uses the picker's
    // index to look up the id.
    for (const auto& option : m_options) m_picker->Items().push_back(option.Label);
    m_picker->SetPlaceholder(kind == WorkflowStepKind::Agent         ? "Choose an agent\u2026"
                             : kind == WorkflowStepKind::SubWorkflow ? "Choose a workflow\u2026"
                                                                     : "Choose a tool\u2026");
    // Stays -1 when the step has no value yet and no option has an empty id, so nothing is
    // selected.
    int32_t selected = -1;
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_options[i].Id == value) {
            selected = static_cast<int32_t>(i);
            break;
        }
    m_picker->SetSelectedIndex(selected);
    // Needed here because the selection handler returns early while Apply is running.
    UpdatePickerLook();
}

void WorkflowInspector::UpdatePickerLook() {
    const int32_t index = m_picker->SelectedIndex();
    // Muted when nothing is chosen or the chosen entry is the one marked as not found; picking an
    // offered option clears it.
    m_pickerMuted = index < 0 || index == m_missingIndex;
    m_picker->SetIsMuted(m_pickerMuted);
}

WorkflowGraphNode* WorkflowInspector::SelectedStep() {
    return m_graph->Node(m_stepId);
}

// Finds the step afresh for each edit instead of keeping a pointer, since the graph's list may
// have changed in between. The change is made before Edited is raised, so listeners already see
// the new value.
void WorkflowInspector::EditStep(const std::string& keyPrefix, const std::function<void(WorkflowGraphNode&)>& change) {
    if (m_applying) return;
    WorkflowGraphNode* step = SelectedStep();
    if (!step) return;
    change(*step);
    // The key joins the field and the step's id, such as "title:" plus the id. Typing on in one
    // field therefore shares a key, while moving to another field or step starts a new one.
    Edited.Raise({WorkflowEditKind::SetProperty, keyPrefix + step->Id, "Edit step"});
}

void WorkflowInspector::EditWorkflow(const std::string& key, const std::function<void(WorkflowSummary&)>& change) {
    if (m_applying) return;
    change(m_summary);
    // Raised before Edited, so whoever takes over the summary has the new values by the time the
    // edit itself is announced.
    WorkflowEdited.Raise(m_summary);
    Edited.Raise({WorkflowEditKind::SetProperty, key, "Edit workflow"});
}

void WorkflowInspector::HideAll() {
    // An empty rectangle takes a control out of view without removing it, so Layout only has to
    // place what the current view needs.
    for (const auto& child : Children()) child->Place({});
}

void WorkflowInspector::Layout() {
    HideAll();
    const auto& b = Bounds();
    const float x = b.Left + Margin;
    // A pane narrower than its two margins gives a width of 0 rather than a negative one.
    const float w = std::max(0.0f, b.Width() - 2 * Margin);
    const auto row = [&](const std::shared_ptr<UiElement>& element, float top, float height) {
        element->Place(Gfx::Rect::FromXYWH(x, top, w, height));
    };
    float y = b.Top + Margin;
    // Each y += moves down from the top of the previous row, so a step covers that row's height
    // plus the gap. From a pane top of 0 the rows start at 14, 46, 66, 106 and 126, then the case
    // caption at 170 and the cases at 192.
    if (!m_kindTitle->Text().empty()) {
        row(m_kindTitle, y, 20);
        row(m_stepNameCaption, y += 32, 16);
        row(m_stepName, y += 20, 28);
        row(m_detailCaption, y += 40, 16);
        // Picker and text box share this one place; the cast gives both arms a common type.
        row(m_usesPicker ? std::static_pointer_cast<UiElement>(m_picker) : m_detail, y += 20, 28);
        if (!m_cases->Children().empty()) {
            row(m_casesCaption, y += 44, 16);
            y += 22;
            // The cases take the height that is left, or 0 if the pane ends above them.
            row(m_cases, y, std::max(0.0f, b.Bottom - Margin - y));
        }
    } else if (!m_nothingOpen) {
        row(m_workflowHeader, y, 20);
        row(m_workflowNameCaption, y += 34, 16);
        row(m_workflowName, y += 20, 30);
        row(m_descriptionCaption, y += 42, 16);
        // Three whole lines of the description, between the box's inner margins.
        const float lines = std::ceil(3 * Theme().Typography.Font(m_description->FontSize()).LineSpacing() +
                                      2 * TextArea::Padding);
        row(m_description, y += 20, lines);
        // The description's height depends on the font, so the rows below it move with that height
        // instead of sitting at fixed offsets.
        row(m_fileCaption, y += lines + 12, 16);
        row(m_file, y += 20, 16);
        row(m_counts, y += 28, 16);
        row(m_hint, y += 30, 18);
    } else {
        row(m_hint, y, 34);
    }
    // Comes last, so that the base class works with the places the children have just been given.
    Panel::Layout();
}

} // namespace Vantrel::Workflows::Ui
