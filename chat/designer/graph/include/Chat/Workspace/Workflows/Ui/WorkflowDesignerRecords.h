#pragma once

// The small values the designer's parts hand one another: what is selected, the record every edit
// raises (its key groups successive edits into one undo step), the workflow's summary for the
// inspector and one choice of the inspector's pickers.

#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Workflows::Ui {

VT_DEFINE_ENUM(WorkflowEditKind, int32_t, "Vantrel.Workflows.Ui.WorkflowEditKind",
               (AddNode, MoveNodes, Connect, Disconnect, Delete, SetProperty))

struct WorkflowSelection {
    vt::ReadOnlyList<std::string> NodeIds = vt::ReadOnlyList<std::string>::Empty();
    vt::ReadOnlyList<std::string> EdgeIds = vt::ReadOnlyList<std::string>::Empty();

    bool IsEmpty() const { return NodeIds.empty() && EdgeIds.empty(); }
    static const WorkflowSelection& Empty();
};
VT_RECORD(WorkflowSelection, "Vantrel.Workflows.Ui.WorkflowSelection", (NodeIds, EdgeIds), (IsEmpty))

struct WorkflowEdit {
    WorkflowEditKind Kind = WorkflowEditKind::AddNode;
    std::optional<std::string> CoalesceKey;
    std::string Summary;
};
VT_RECORD(WorkflowEdit, "Vantrel.Workflows.Ui.WorkflowEdit", (Kind, CoalesceKey, Summary), ())

struct WorkflowSummary {
    std::string Name;
    std::string Description;
    std::string FilePath;
    int32_t StepCount = 0;
    int32_t EdgeCount = 0;
    int32_t WarningCount = 0;
};
VT_RECORD(WorkflowSummary, "Vantrel.Workflows.Ui.WorkflowSummary",
          (Name, Description, FilePath, StepCount, EdgeCount, WarningCount), ())

struct WorkflowReferenceOption {
    std::string Id;
    std::string Label;
};
VT_RECORD(WorkflowReferenceOption, "Vantrel.Workflows.Ui.WorkflowReferenceOption", (Id, Label), ())

} // namespace Vantrel::Workflows::Ui
