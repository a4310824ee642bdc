#pragma once

// The left column of the workflows page: a "WORKFLOWS" header with "New", and one row per stored
// workflow with its name and either its step count or its error count, each with a menu to rename,
// duplicate or delete it. Also the body of the new-workflow dialog: a name, the file it will be
// written to, and a blank canvas or a copy of the built-in sample.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/RadioButton.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/enum.h"
#include "vt/event.h"
#include "vt/record.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Workflows::Ui {

struct WorkflowLibraryRow {
    std::string Id;
    std::string Name;
    int32_t NodeCount = 0;
    int32_t ErrorCount = 0;
};
VT_RECORD(WorkflowLibraryRow, "Vantrel.Workflows.Ui.WorkflowLibraryRow", (Id, Name, NodeCount, ErrorCount), ())

VT_DEFINE_ENUM(WorkflowRowAction, int32_t, "Vantrel.Workflows.Ui.WorkflowRowAction",
               (Rename, Duplicate, Delete))

class LibraryRowView : public UiElement {
public:
    static constexpr Gfx::Color SelectedFill = 0xFF26282D;

    std::string Name;
    std::string MetaText;
    std::string ErrorText;
    bool IsSelected = false;

    vt::Event<> Clicked;

    Gfx::Color NameColorForTest() const;
    // The name as drawn: shortened with "…" to the room the row leaves beside its meta or error text.
    std::string FittedName() const;

    void OnClick() override { Clicked.Raise(); }
    void OnDraw(Gfx::Canvas& canvas) override;
};

class WorkflowLibraryPanel : public Panel {
public:
    WorkflowLibraryPanel();

    void SetRows(const std::vector<WorkflowLibraryRow>& rows);
    const std::string& SelectedId() const { return m_selectedId; }
    void SetSelectedId(std::string value) { m_selectedId = std::move(value); }
    // Workflows whose documents did not read: their rows stay listed with an "unreadable" pill in place
    // of their counts. Takes effect at the next SetRows, as the selection does.
    const std::vector<std::string>& UnreadableIds() const { return m_unreadable; }
    void MarkUnreadable(const std::string& id);
    void ClearUnreadable(const std::string& id);
    // The step count of one listed row, shown at once; nothing for an id not listed.
    void SetNodeCount(const std::string& id, int32_t count);
    // The rows last given, again (after a change of the selection or the marks).
    void Refresh();

    vt::Event<std::string> WorkflowSelected;
    vt::Event<> NewWorkflowRequested;
    vt::Event<std::string, WorkflowRowAction> RowActionRequested;

    const std::vector<std::pair<WorkflowLibraryRow, std::shared_ptr<LibraryRowView>>>& RowViews() const { return m_rows; }
    const std::shared_ptr<Label>& EmptyLabel() const { return m_empty; }
    const std::shared_ptr<ScrollView>& RowsView() const { return m_scroll; }
    const std::shared_ptr<Button>& NewButton() const { return m_new; }

    void Layout() override;

private:
    std::shared_ptr<Label> m_header;
    std::shared_ptr<Button> m_new;
    std::shared_ptr<StackPanel> m_stack;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<Label> m_empty;
    std::string m_selectedId;
    std::vector<std::string> m_unreadable;
    std::vector<std::pair<WorkflowLibraryRow, std::shared_ptr<LibraryRowView>>> m_rows;
};

class WorkflowNewDialogBody : public Panel, public IDialogContent {
public:
    WorkflowNewDialogBody();

    // The trimmed name, and whether the sample was chosen.
    std::pair<std::string, bool> Choice() const;
    float PreferredHeight() const override;
    static std::string PathFor(const std::string& name);

    const std::shared_ptr<TextBox>& NameBox() const { return m_name; }
    const std::shared_ptr<Label>& PathHint() const { return m_hint; }
    const std::shared_ptr<RadioButton>& BlankChoice() const { return m_blank; }
    const std::shared_ptr<RadioButton>& SampleChoice() const { return m_sample; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    void UpdateHint(const std::string& text);

    std::shared_ptr<TextBox> m_name;
    std::shared_ptr<Label> m_hint;
    std::shared_ptr<RadioGroup> m_group;
    std::shared_ptr<RadioButton> m_blank;
    std::shared_ptr<RadioButton> m_sample;
    std::shared_ptr<TextBlock> m_blankText;
    std::shared_ptr<TextBlock> m_sampleText;
    Gfx::Rect m_blankCard;
    Gfx::Rect m_sampleCard;
};

} // namespace Vantrel::Workflows::Ui
