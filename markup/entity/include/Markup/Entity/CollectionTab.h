#pragma once

// The body of a record form's collection tab: the child lines of a record as a table under a heading
// bar. Cells are edited in place (inline), rows open a child dialog (dialog) or are linked from a
// picker (link); other acts and the header acts go to the host through ActRequested. Refreshing
// keeps the cells of rows that did not change, so an edit in a long tab rebuilds only its own line.

#include "Markup/Entity/RecordFormContract.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Controls/HyperlinkButton.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Markup {

class ControlRegistry;
class RecordForm;

class CollectionTab : public StackPanel {
public:
    using Row = std::map<std::string, std::optional<std::string>>;

    // The row's value under the key; none when the row has no such value.
    static std::optional<std::string> ValueIn(const Row& row, const std::string& key);
    // The same as text: empty when there is none.
    static std::string TextIn(const Row& row, const std::string& key) {
        return ValueIn(row, key).value_or("");
    }
    // A value that is absent and one that is empty both count as none.
    static std::optional<std::string> Present(const std::optional<std::string>& value) {
        if (!value || value->empty()) return std::nullopt;
        return value;
    }

    // The card around the table. Its columns keep their least widths (a fixed column its width, a
    // flexible one its floor, each at least as wide as its heading, so no heading is cut); a table
    // whose columns need more room than the editor has scrolls sideways inside the card, with a thin
    // bar along its bottom edge, and heading and lines move together.
    class TableFrame : public Card {
    public:
        // The table, and its columns as the contract asks for them.
        TableFrame(std::shared_ptr<Grid> table, std::vector<GridLength> columns, std::vector<std::string> headings);
        const std::shared_ptr<ScrollView>& Scroller() const { return m_scroll; }
        void Layout() override;

    private:
        std::shared_ptr<Grid> m_table;
    std::shared_ptr<TableFrame> m_frame;
        std::shared_ptr<ScrollView> m_scroll;
        std::vector<GridLength> m_asked;
        std::vector<std::string> m_headings;
        // The theme the headings were last measured with.
        const ThemeData* m_measuredWith = nullptr;
    };

    // The columns as asked, each widened to its heading's width where that is wider: a fixed column
    // grows to it, a flexible or content-sized one takes it as its least width.
    static std::vector<GridLength> LeastColumns(const std::vector<GridLength>& asked,
                                                const std::vector<float>& headings);
    // The size of the headings and cells' text.
    static constexpr float FontSize = 11.5f;

    // A null contract or registry (which the row dialog's form is built with) is an ArgumentNullException
    // naming it.
    CollectionTab(std::string title, std::shared_ptr<const RecordFormCollection> contract,
                  ControlRegistry* registry, bool parentSaved, std::shared_ptr<UiElement> header = nullptr);

    vt::Event<> Changed;
    vt::Event<std::string, int32_t> ActRequested;
    vt::Event<std::shared_ptr<RecordForm>, int32_t> DialogOpening;
    vt::Event<bool> RuleChanged;
    // Raised when the person edits the marked cell: its mark and sentence go with the value they were
    // about.
    vt::Event<> CellMarkCleared;

    std::function<std::optional<std::string>(const std::string&)> RecordValue;
    std::function<bool(const RecordFormHeaderAct&)> HeaderActEnabled;
    std::function<std::optional<RecordFormRowRule>(const Row&)> RowRule;
    std::function<std::optional<std::string>(const Row&, int32_t, const RecordFormCollectionColumn&)> Derive;
    std::function<std::optional<std::vector<LookupRow>>(const RecordFormCollectionColumn&)> OptionRows;
    std::function<bool(const RecordFormRowAction&, const Row&)> ActEnabled;
    std::function<void(int32_t, const Row&)> RowCommitted;
    std::function<std::optional<std::string>(const std::string&)> DialogToken;
    std::function<std::optional<std::vector<LookupRow>>(const RecordFormPicker&)> PickerRows;
    std::function<bool(const LookupRow&)> PickerFilter;
    // The line under the table that sums the rows ("Total 1,240.00"); none hides it. Asked on every
    // refresh and after every edit of a cell.
    std::function<std::optional<std::string>(const std::vector<Row>&)> Total;

    const RecordFormCollection& Contract() const { return *m_contract; }
    const std::vector<Row>& Values() const { return m_rows; }
    int32_t DialogRow() const { return m_dialogRow; }
    bool ParentSaved() const { return m_parentSaved; }
    bool RuleBroken() const { return m_ruleBroken; }
    void SetRuleBroken(bool broken);
    std::optional<std::string> RuleRefusal() const;
    const std::optional<std::string>& AddRefusal() const { return m_addRefusal; }
    void SetAddRefusal(std::optional<std::string> refusal);
    std::optional<RecordFormRowAction> RemoveAction() const;
    std::optional<RecordFormRowAction> EditAction() const;
    std::vector<std::string> RequiredMissing() const;
    std::optional<std::string> DialogRule() const;
    std::string LinkKey() const;
    void SetLinkKey(std::optional<std::string> key) { m_linkKey = std::move(key); }
    const std::shared_ptr<TextBlock>& RuleText() const { return m_ruleText; }
    const std::shared_ptr<LookupBox>& Picker() const { return m_picker; }
    const std::shared_ptr<Dialog>& OpenDialogView() const { return m_dialog; }
    const std::shared_ptr<RecordForm>& DialogForm() const { return m_dialogForm; }
    const std::shared_ptr<Button>& AddButton() const { return m_addButton; }
    const std::shared_ptr<Grid>& Table() const { return m_table; }
    const std::shared_ptr<TableFrame>& Frame() const { return m_frame; }
    const std::shared_ptr<TextBlock>& EmptyText() const { return m_emptyText; }
    const std::shared_ptr<TextBlock>& TotalText() const { return m_totalText; }
    bool CanAdd() const { return m_addButton && m_addButton->IsEnabled(); }
    bool IsPicking() const { return m_picker && m_picker->IsVisible(); }
    const std::vector<std::string>& HostOwned() const { return m_contract->HostOwned; }
    // How many cells the last Refresh had to build (rows it could not keep).
    int32_t CellsBuilt() const { return m_cellsBuilt; }
    // Marks the cell of the row under the column key as refused: its editor in the error style (scrolled
    // into view where the table scrolls sideways) and the sentence in a line under the table, in place
    // of any earlier mark. Answers the cell, or null (and
    // marks nothing) when the row or the column is not shown.
    std::shared_ptr<UiElement> MarkCell(int32_t row, const std::string& key, const std::string& sentence);
    // Drops the mark and its sentence.
    void ClearCellMark();
    const std::shared_ptr<TextBlock>& CellRefusalText() const { return m_cellRefusalText; }
    // The marked cell's editor; null while no cell is marked.
    std::shared_ptr<UiElement> MarkedCellEditor() const { return m_markedCell.lock(); }
    // The row and column key of the marked cell; none while no cell is marked.
    std::optional<std::pair<int32_t, std::string>> MarkedCell() const {
        if (m_markedCell.expired()) return std::nullopt;
        return m_markedAt;
    }

    void Show(const std::vector<Row>& rows);
    void Refresh();
    void RefreshHeaderActs();
    bool HeaderActAllowed(const std::string& act) const;
    bool Holds(const RecordFormHeaderAct& act) const;
    void PressHeaderAct(const std::string& act);
    bool Allows(const std::optional<RecordFormRowAction>& act, int32_t row) const;
    std::optional<RecordFormRowRule> Locked(const Row& row) const;
    void RemoveAt(int32_t row);
    void EditAt(int32_t row);
    void OpenDialog(int32_t row);
    void GateDialog();
    void CloseDialog();
    void OpenPicker();
    void CancelPick();
    void GateAdd();
    void Edited(int32_t row);
    void PressAdd();
    void CommitDialog();
    void Picked(int32_t index);
    std::string CellText(const Row& row, int32_t index, const RecordFormCollectionColumn& column) const;
    std::string Title(const std::string& templateText, int32_t row) const;

    static std::shared_ptr<Label> Text(const std::string& text, bool right, bool mono, bool bold);
    static std::shared_ptr<CheckBox> Check(const Row& row, const RecordFormCollectionColumn& column, bool editable);
    static std::string Fill(const std::string& templateText, const Row& row);

private:
    class ChildBody;
    // The cells of one shown row, kept while the row does not change.
    struct RowView {
        std::shared_ptr<int32_t> Index;
        Row Snapshot;
        std::optional<RecordFormRowRule> Rule;
        std::vector<std::shared_ptr<UiElement>> Cells;
        std::shared_ptr<UiElement> Act;
        std::shared_ptr<Button> EditButton;
        std::shared_ptr<HyperlinkButton> RemoveLink;
        std::vector<std::pair<size_t, std::shared_ptr<Label>>> Derived;
        std::vector<std::pair<size_t, std::shared_ptr<UiElement>>> Visible;
    };
    RowView BuildRow(int32_t index, const std::optional<RecordFormRowRule>& rule);
    std::shared_ptr<UiElement> Editor(const std::shared_ptr<int32_t>& index, const RecordFormCollectionColumn& column);
    void UpdateActs(RowView& view);
    bool HasActColumn() const { return RemoveAction() || EditAction(); }
    Row EmptyRow() const;
    void ForgetDialog();
    void ShowTotal();

    std::string m_title;
    std::shared_ptr<const RecordFormCollection> m_contract;
    ControlRegistry* m_registry = nullptr;
    bool m_parentSaved = false;
    std::vector<Row> m_rows;
    std::vector<RowView> m_views;
    int32_t m_dialogRow = -1;
    bool m_ruleBroken = false;
    std::optional<std::string> m_addRefusal;
    std::optional<std::string> m_linkKey;
    bool m_filling = false;
    int32_t m_cellsBuilt = 0;
    std::shared_ptr<Grid> m_table;
    std::shared_ptr<TableFrame> m_frame;
    std::shared_ptr<Button> m_addButton;
    std::shared_ptr<TextBlock> m_addRefusalText;
    std::shared_ptr<TextBlock> m_emptyText;
    std::shared_ptr<TextBlock> m_totalText;
    std::shared_ptr<TextBlock> m_cellRefusalText;
    std::weak_ptr<UiElement> m_markedCell;
    std::pair<int32_t, std::string> m_markedAt;
    std::shared_ptr<TextBlock> m_ruleText;
    std::shared_ptr<LookupBox> m_picker;
    struct HeaderActEntry {
        RecordFormHeaderAct Act;
        std::shared_ptr<Vantrel::Button> Press;
        std::shared_ptr<Label> Note;
    };
    std::vector<HeaderActEntry> m_headerActs;
    std::shared_ptr<Dialog> m_dialog;
    std::shared_ptr<RecordForm> m_dialogForm;
    std::shared_ptr<TextBlock> m_dialogRuleText;
    std::shared_ptr<Button> m_dialogSave;
};

} // namespace Vantrel::Markup
