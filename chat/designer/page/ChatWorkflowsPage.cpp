/*
 * Wires the library, canvas, tabs and footer together and gives them their places. Their events
 * arrive here: the page brings the title, the inspector's summary and its open flags up to date,
 * and raises events of its own for what the owner must do, such as open, save or run. On a wide
 * page, Layout sets the library and tabs as columns beside the canvas; on a narrow one it lays
 * them over it, one at a time, as m_libraryOpen and m_inspectorOpen say. A wide layout clears both
 * flags.
 */
#include "Chat/Workspace/Workflows/Ui/ChatWorkflowsPage.h"

#include "Chat/Workspace/Workflows/Ui/WorkflowGraphSnapshot.h"

#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Canvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Vantrel::Workflows::Ui {
namespace {

constexpr float Edge = 24;
constexpr float SplitterWidth = 6;
// Index of "Run" in the tab list made by the constructor; the two must change together.
constexpr int32_t RunTab = 1;

// Turns the id from a library event into its row. The row is returned as a copy, so it still
// stands if a handler rebuilds the list, and an id no longer listed gives nothing.
std::optional<WorkflowLibraryRow> RowOf(const WorkflowLibraryPanel& library, const std::string& id) {
    for (const auto& [row, view] : library.RowViews())
        if (row.Id == id) return row;
    return std::nullopt;
}

// What lies over the canvas while the library is laid over it: a press on it folds the library away
// (the press goes no further), and so does Escape, the scrim holding the keyboard meanwhile.
class Scrim final : public UiElement {
public:
    explicit Scrim(std::function<void()> pressed) : m_pressed(std::move(pressed)) { SetIsFocusable(true); }
    void OnDraw(Gfx::Canvas&) override {}
    void OnPointerDown(const PointerEvent&) override {
        if (m_pressed) m_pressed();
    }
    bool OnKeyDown(const KeyEvent& e) override {
        if (e.Key != Key::Escape || !m_pressed) return false;
        m_pressed();
        return true;
    }

private:
    std::function<void()> m_pressed;
};

// The surface under a pane laid over the canvas, with the border on its left edge.
class OverlayGround final : public UiElement {
public:
    void OnDraw(Gfx::Canvas& canvas) override {
        const auto& b = Bounds();
        const auto& colors = Theme().Colors;
        canvas.DrawRect(b, Gfx::Paint(colors.Surface, true));
        canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, b.Top, b.Left + 1, b.Bottom), Gfx::Paint(colors.Border, true));
    }
};

} // namespace

// --- splitter ------------------------------------------------------------------------------------------

ChatWorkflowsPage::PaneSplitter::PaneSplitter(std::function<void(float)> dragged) : m_dragged(std::move(dragged)) {
    SetCursor(CursorType::ResizeHorizontal);
}

// Passes on the pointer's position, not the distance moved; the page works out the width from its
// own edge.
void ChatWorkflowsPage::PaneSplitter::OnPointerMove(const PointerEvent& e) {
    if (IsPressed() && m_dragged) m_dragged(e.X);
}

void ChatWorkflowsPage::PaneSplitter::OnDraw(Gfx::Canvas& canvas) {
    const auto& b = Bounds();
    const auto& colors = Theme().Colors;
    const Gfx::Color color = IsPressed() ? colors.Accent : IsHovered() ? colors.TextMuted : colors.Border;
    canvas.DrawRoundRect(Gfx::Rect::FromXYWH(b.CenterX() - 1, b.CenterY() - 12, 2, 24), 1, 1, Gfx::Paint(color));
}

// --- crumb ---------------------------------------------------------------------------------------------

ChatWorkflowsPage::Crumb::Crumb(std::function<void()> pressed) : m_pressed(std::move(pressed)) {
    SetCursor(CursorType::Hand);
    SetTooltip("Show the workflows");
}

void ChatWorkflowsPage::Crumb::OnClick() {
    if (m_pressed) m_pressed();
}

void ChatWorkflowsPage::Crumb::OnDraw(Gfx::Canvas& canvas) {
    // The title draws the words; the crumb underlines them while the pointer is over it.
    if (!IsHovered()) return;
    const auto& b = Bounds();
    canvas.DrawRect(Gfx::Rect::FromLTRB(b.Left, b.Bottom - 2, b.Right, b.Bottom - 1), Gfx::Paint(Theme().Colors.TextMuted));
}

// --- the page ------------------------------------------------------------------------------------------

ChatWorkflowsPage::ChatWorkflowsPage() {
    m_title = std::make_shared<Label>("Workflows");
    m_title->SetFontSize(18);
    m_name = std::make_shared<Label>("No workflow open");
    m_name->SetFontSize(11.5f);
    m_name->SetColorToken(&ColorTokens::TextMuted);
    m_status = std::make_shared<Label>();
    m_status->SetFontSize(11.5f);
    m_status->SetColorToken(&ColorTokens::TextMuted);
    m_save = std::make_shared<Button>("Save");
    m_save->SetVariant(ButtonVariant::Secondary);
    m_fit = std::make_shared<Button>("Fit");
    m_fit->SetVariant(ButtonVariant::Subtle);
    m_zoom = std::make_shared<Label>();
    m_zoom->SetFontSize(11);
    m_zoom->SetColorToken(&ColorTokens::TextMuted);
    m_library = std::make_shared<WorkflowLibraryPanel>();
    m_canvas = std::make_shared<WorkflowCanvas>();
    m_inspector = std::make_shared<WorkflowInspector>();
    m_runPane = std::make_shared<WorkflowRunPane>();
    m_eventsPane = std::make_shared<WorkflowEventsPane>();
    m_tabs = std::make_shared<TabControl>();
    m_tabs->Tabs() = {std::make_shared<TabItem>("Properties", m_inspector), std::make_shared<TabItem>("Run", m_runPane),
                      std::make_shared<TabItem>("Events", m_eventsPane)};
    m_footer = std::make_shared<WorkflowValidationFooter>();
    m_leftSplitter = std::make_shared<PaneSplitter>([this](float x) { DragLibraryTo(x); });
    m_rightSplitter = std::make_shared<PaneSplitter>([this](float x) { DragTabsTo(x); });
    m_crumb = std::make_shared<Crumb>([this] { SetLibraryOpen(!m_libraryOpen); });
    // A second press closes the properties the first one opened, but only while nothing is
    // selected; with a step selected, the press switches to the workflow's own properties instead.
    m_nameCrumb = std::make_shared<Crumb>([this] {
        if (m_inspectorOpen && m_canvas->Selection().IsEmpty()) {
            SetInspectorOpen(false);
            return;
        }
        // Must come before the opening below: closing the library sets m_inspectorOpen from the
        // selection, which would undo an opening made earlier.
        SetLibraryOpen(false);
        // Nothing picked, the properties are the workflow's own.
        m_canvas->ClearSelection();
        m_inspector->Show(m_canvas->Graph(), WorkflowSelection::Empty());
        m_tabs->SetSelectedIndex(0);
        // Comes last, because a selection change raised by ClearSelection would run the handler
        // that closes the inspector when nothing is selected.
        SetInspectorOpen(true);
    });
    m_nameCrumb->SetTooltip("Show the workflow's properties");
    m_scrim = std::make_shared<Scrim>([this] { SetLibraryOpen(false); });
    m_tabsGround = std::make_shared<OverlayGround>();
    // The library comes after the canvas, so that laid over it on a narrow page it is drawn on top and
    // takes the pointer first.
    for (const std::shared_ptr<UiElement>& child : std::initializer_list<std::shared_ptr<UiElement>>{
             m_title, m_crumb, m_nameCrumb, m_name, m_status, m_save, m_fit, m_zoom, m_canvas, m_tabsGround, m_tabs, m_footer, m_scrim,
             m_library,
             m_leftSplitter, m_rightSplitter})
        Children().Add(child);

    m_save->Clicked.Add([this] { SaveWorkflowRequested.Raise(); });
    m_fit->Clicked.Add([this] { m_canvas->FitToView(FitPadding); });
    m_canvas->ZoomChanged.Add([this] { RefreshZoom(); });
    m_canvas->SelectionChanged.Add([this](const WorkflowSelection& selection) {
        m_inspector->Show(m_canvas->Graph(), selection);
        // On a narrow page the inspector comes over the canvas for what was picked, and goes with it.
        const bool picked = !selection.IsEmpty();
        // Picking something brings Properties to the front whatever tab was open; clearing the
        // selection leaves the tab alone.
        if (picked) m_tabs->SetSelectedIndex(0);
        SetInspectorOpen(picked);
    });
    m_canvas->Edited.Add([this](const WorkflowEdit& edit) { Edited.Raise(edit); });
    m_inspector->Edited.Add([this](const WorkflowEdit& edit) { Edited.Raise(edit); });
    m_inspector->WorkflowEdited.Add([this](const WorkflowSummary& summary) {
        // The label comes first, since RefreshTitle and RefreshSummary both read the name from it
        // and would otherwise show the old one.
        m_name->SetText(summary.Name);
        m_description = summary.Description;
        RefreshTitle();
        RefreshSummary();
        WorkflowEdited.Raise(summary);
    });
    m_footer->IssueSelected.Add([this](const WorkflowIssue& issue) {
        // A step is selected and centred; a connection is only selected, and an issue with neither
        // id does nothing.
        if (issue.NodeId) {
            m_canvas->SetSelection({vt::ReadOnlyList<std::string>({*issue.NodeId}), {}});
            m_canvas->CenterOn(*issue.NodeId);
        } else if (issue.EdgeId) {
            m_canvas->SetSelection({{}, vt::ReadOnlyList<std::string>({*issue.EdgeId})});
        }
    });
    m_footer->RunRequested.Add([this] {
        ShowRunTab();
        RunRequested.Raise();
    });
    m_footer->RunStopRequested.Add([this] { RunStopRequested.Raise(); });
    m_runPane->RunStateChanged.Add([this](bool running) { m_footer->SetBusy(running); });
    m_library->WorkflowSelected.Add([this](const std::string& id) {
        // On a narrow page the library folds away before the owner is asked to open the workflow;
        // on a wide one this returns at once. The row menu's actions leave the library open.
        SetLibraryOpen(false);
        if (auto row = RowOf(*m_library, id)) WorkflowOpenRequested.Raise(*row);
    });
    m_library->NewWorkflowRequested.Add([this] {
        SetLibraryOpen(false);
        NewWorkflowRequested.Raise();
    });
    m_library->RowActionRequested.Add([this](const std::string& id, WorkflowRowAction action) {
        if (auto row = RowOf(*m_library, id)) RowActionRequested.Raise(*row, action);
    });

    SetNothingOpen(true);
    RefreshZoom();
}

// The name has to be in its label before the title and summary are refreshed, as both read it
// there. The summary also takes the description, path and warning count the page holds at that
// moment. The nothing-open state is separate and changes only through SetNothingOpen.
void ChatWorkflowsPage::SetGraph(std::shared_ptr<WorkflowGraph> graph, const std::string& name) {
    m_canvas->SetGraph(std::move(graph));
    m_name->SetText(name);
    m_canvas->ClearSelection();
    m_canvas->FitToView(FitPadding);
    RefreshTitle();
    RefreshSummary();
    m_inspector->Show(m_canvas->Graph(), WorkflowSelection::Empty());
    RefreshZoom();
}

void ChatWorkflowsPage::SetValidation(std::vector<WorkflowIssue> issues) {
    // Counted before the list is moved into the footer below. Errors are left out: two errors and
    // one warning give 1.
    m_warningCount = static_cast<int32_t>(std::count_if(issues.begin(), issues.end(), [](const WorkflowIssue& i) {
        return i.Severity == WorkflowIssueSeverity::Warning;
    }));
    m_canvas->SetIssues(issues);
    m_footer->SetIssues(std::move(issues));
    m_footer->Apply();
    m_footer->Layout();
    RefreshSummary();
}

void ChatWorkflowsPage::SetNothingOpen(bool value) {
    m_nothingOpen = value;
    // The inspector's setter only stores the flag, so Apply has to follow for the panel to show
    // it.
    m_inspector->SetNothingOpen(value);
    m_inspector->Apply();
    m_footer->SetGuidance(value);
}

// The canvas must hold a graph by now. The values go in by position: name, description, file,
// steps, connections, warnings.
void ChatWorkflowsPage::RefreshSummary() {
    const auto& graph = *m_canvas->Graph();
    m_inspector->SetSummary({m_name->Text(), m_description, m_filePath, static_cast<int32_t>(graph.Nodes.size()),
                             static_cast<int32_t>(graph.Edges.size()), m_warningCount});
    m_inspector->Apply();
}

// Sets the flag itself and lays out each time, where SetInspectorOpen stops early if nothing
// changes. On a wide page the tabs have their column anyway, and Layout clears the flag again.
void ChatWorkflowsPage::ShowRunTab() {
    m_tabs->SetSelectedIndex(RunTab);
    m_inspectorOpen = true;
    Layout();
}

void ChatWorkflowsPage::SetInspectorOpen(bool open) {
    if (open == m_inspectorOpen) return;
    m_inspectorOpen = open;
    Layout();
}

// Puts back a graph from its text without changing the name or fitting the view, unlike SetGraph.
// The selection is cleared because its ids belong to the graph just replaced.
void ChatWorkflowsPage::RestoreSnapshot(const std::string& snapshot) {
    m_canvas->SetGraph(std::make_shared<WorkflowGraph>(WorkflowGraphSnapshot::Read(snapshot)));
    m_canvas->ClearSelection();
    m_inspector->Show(m_canvas->Graph(), WorkflowSelection::Empty());
    RefreshSummary();
}

// The shortcut key with Z asks for undo, and with Shift as well for redo. The key counts as
// handled whether or not there was anything to undo.
bool ChatWorkflowsPage::HandleAccelerator(const KeyEvent& e) {
    if (e.Key != Key::Z || !e.IsShortcut()) return false;
    if (e.Shift())
        RedoRequested.Raise();
    else
        UndoRequested.Raise();
    return true;
}

void ChatWorkflowsPage::ShowUnreadable(const std::string& workflowId) {
    m_status->SetText(std::string(UnreadableStatus));
    // The mark alone changes no row on screen; Refresh rebuilds the list with it.
    m_library->MarkUnreadable(workflowId);
    m_library->Refresh();
}

void ChatWorkflowsPage::RefreshZoom() {
    m_zoom->SetText(fmt::format("{:.0f}%", m_canvas->Zoom() * 100));
}

void ChatWorkflowsPage::RefreshTitle() {
    // Layout gives the name label no place on a narrow page, so the name joins the title, as in
    // "Workflows › Triage". An empty name leaves out the chevron too.
    m_title->SetText(IsNarrow() && !m_name->Text().empty() ? "Workflows \u203a " + m_name->Text()
                                                            : std::string("Workflows"));
}

void ChatWorkflowsPage::SetLibraryOpen(bool open) {
    if (open == m_libraryOpen) return;
    m_libraryOpen = open;
    // The inspector gives way to the library, and comes back with it gone for what is still picked.
    m_inspectorOpen = !open && !m_canvas->Selection().IsEmpty();
    // The scrim needs the focus for Escape to reach it. On closing, the focus is dropped only if
    // the scrim still has it, so an element focused meanwhile keeps it.
    if (auto scene = Scene()) {
        if (open)
            scene->SetFocus(m_scrim);
        else if (scene->Focused() == m_scrim)
            scene->SetFocus(nullptr);
    }
    m_crumb->SetTooltip(open ? "Hide the workflows" : "Show the workflows");
    Layout();
}

void ChatWorkflowsPage::DragLibraryTo(float x) {
    // Stored without limits; Layout clamps it each time, so a width squeezed by a small page
    // returns when there is room. With the page's left edge at 100, a pointer at 350 asks for 250.
    m_libraryWidth = x - Bounds().Left;
    m_libraryDragged = true;
    Layout();
}

void ChatWorkflowsPage::DragTabsTo(float x) {
    m_tabsWidth = Bounds().Right - x;
    m_tabsDragged = true;
    Layout();
}

void ChatWorkflowsPage::Layout() {
    const auto& b = Bounds();
    const float W = b.Width();
    const bool narrow = IsNarrow();
    const float x0 = b.Left + Edge, y0 = b.Top + Edge;
    const float c = std::max(0.0f, W - 2 * Edge);
    // Width is given out from the right: zoom, then Fit, then Save. With 100 to share, zoom takes
    // 56, Fit 100 - 56 - 8 = 36 and Save nothing.
    const float zw = std::min(56.0f, c);
    const float fw = std::min(52.0f, std::max(0.0f, c - zw - 8));
    const float sw = std::min(60.0f, std::max(0.0f, c - zw - fw - 16));
    // Done before any measuring, because the crumbs and the narrow status are placed by the
    // title's text, which differs between narrow and wide.
    RefreshTitle();
    const float titleWidth = narrow ? std::max(0.0f, c - sw - fw - zw - 24) : std::min(160.0f, c);
    m_title->Place(Gfx::Rect::FromXYWH(x0, y0, titleWidth, 26));
    if (!narrow) m_libraryOpen = false;
    if (narrow) {
        const auto titleFont = Theme().Typography.Font(18);
        // The size must equal the title's, as the crumbs lie over words that the title draws.
        const float crumbWidth = titleFont.MeasureText("Workflows \u203a");
        m_crumb->Place(Gfx::Rect::FromXYWH(x0, y0, std::min(crumbWidth, titleWidth), 26));
        // The name after the chevron, as far as the title shows it.
        const float nameLeft = crumbWidth + titleFont.MeasureText(" ");
        const float nameRight = std::min(titleFont.MeasureText(m_title->Text()), titleWidth);
        m_nameCrumb->Place(m_name->Text().empty() || nameRight <= nameLeft
                               ? Gfx::Rect{}
                               : Gfx::Rect::FromLTRB(x0 + nameLeft, y0, x0 + nameRight, y0 + 26));
    } else {
        m_crumb->Place({});
        m_nameCrumb->Place({});
    }
    if (narrow) {
        m_name->Place({});
        // The status follows the title where the row has room for it: a narrow page still says whether
        // its workflow is saved.
        const float titleText = Theme().Typography.Font(18).MeasureText(m_title->Text());
        const float statusWidth = titleWidth - titleText - 12;
        if (!m_status->Text().empty() && statusWidth >= 80)
            m_status->Place(Gfx::Rect::FromXYWH(x0 + titleText + 12, y0 + 4, statusWidth, 20));
        else
            m_status->Place({});
    } else {
        // 168 is the title's 160 and a gap of 8; 32 is four more such gaps. With c at 952 and the
        // three controls at full width, 952 - 168 - 168 - 32 = 584 remains: 200 for the name and
        // 376 for the status.
        const float room = c - 168 - sw - fw - zw - 32;
        const float nw = std::min(200.0f, std::max(0.0f, room));
        m_name->Place(Gfx::Rect::FromXYWH(x0 + 168, y0 + 3, nw, 20));
        m_status->Place(Gfx::Rect::FromXYWH(x0 + 168 + nw + 8, y0 + 3, std::max(0.0f, room - nw - 8), 20));
    }
    m_zoom->Place(Gfx::Rect::FromXYWH(x0 + c - zw, y0 + 3, zw, 20));
    const float fitLeft = x0 + c - zw - 8 - fw;
    m_fit->Place(Gfx::Rect::FromXYWH(fitLeft, y0, fw, 26));
    m_save->Place(Gfx::Rect::FromXYWH(fitLeft - 8 - sw, y0, sw, 26));

    const float y1 = y0 + 38;
    const float h = std::max(0.0f, b.Bottom - y1);
    // Left at 0 on a narrow page, which empties the splitters below and gives the canvas the whole
    // width.
    float lw = 0, tw = 0;
    if (!narrow) {
        // The new tabs' width is not known yet, so the last layout's limits the library, with 320
        // set aside for the canvas. The inner max keeps the upper limit from falling below the
        // lower, as std::clamp requires. On a page 1200 wide with tabs of 300, a dragged library
        // ranges from 160 to 580; undragged it is 180.
        lw = m_libraryDragged ? std::clamp(m_libraryWidth, 160.0f, std::max(160.0f, W - m_currentTabsWidth - 320))
                              : std::min(180.0f, 0.18f * W);
        // Undragged, a page 1000 wide gives 260, 1200 gives the cap of 300 and 900 the floor of
        // 240.
        tw = m_tabsDragged ? std::clamp(m_tabsWidth, 240.0f, std::max(240.0f, W - lw - 320))
                           : std::max(240.0f, std::min(300.0f, 0.26f * W));
    }
    m_currentTabsWidth = tw;
    // Never taller than the space below the heading, so that h - fh cannot go negative.
    const float fh = std::min(m_footer->PreferredHeight(), h);
    const bool overlay = narrow && m_libraryOpen;
    m_library->SetBackground(overlay ? std::optional<Gfx::Color>(Theme().Colors.Surface) : std::nullopt);
    // Laid over the canvas, the library stops above the footer, so that Run stays in reach.
    const float lo = std::min(OverlayLibraryWidth, W);
    if (overlay)
        m_library->Place(Gfx::Rect::FromXYWH(b.Left, y1, lo, h - fh));
    else
        m_library->Place(lw > 0 ? Gfx::Rect::FromXYWH(b.Left, y1, lw, h) : Gfx::Rect{});
    // Covers what the library leaves free, down to the footer, so a press on the footer does not
    // land on the scrim.
    m_scrim->Place(overlay ? Gfx::Rect::FromXYWH(b.Left + lo, y1, std::max(0.0f, W - lo), h - fh) : Gfx::Rect{});
    if (!narrow) m_inspectorOpen = false;
    // Laid over the canvas's right side, the tabs stop above the footer too; wide, they stand beside it.
    const bool inspecting = narrow && m_inspectorOpen && !overlay;
    const float to = std::min(OverlayTabsWidth, W);
    const auto laidOver = Gfx::Rect::FromXYWH(b.Right - to, y1, to, h - fh);
    m_tabsGround->Place(inspecting ? laidOver : Gfx::Rect{});
    if (inspecting)
        m_tabs->Place(laidOver);
    else
        m_tabs->Place(tw > 0 ? Gfx::Rect::FromXYWH(b.Right - tw, y1, tw, h) : Gfx::Rect{});
    // Straddles the pane's edge: a library 180 wide puts it from 177 to 183.
    m_leftSplitter->Place(lw > 0 ? Gfx::Rect::FromXYWH(b.Left + lw - SplitterWidth / 2, y1, SplitterWidth, h)
                                 : Gfx::Rect{});
    m_rightSplitter->Place(tw > 0 ? Gfx::Rect::FromXYWH(b.Right - tw - SplitterWidth / 2, y1, SplitterWidth, h)
                                  : Gfx::Rect{});
    // The overlays take no width from these sums, so the canvas keeps its place and size when one
    // opens or closes.
    const float cx = b.Left + lw;
    const float cw = std::max(0.0f, W - lw - tw);
    m_footer->Place(Gfx::Rect::FromXYWH(cx, y1 + h - fh, cw, fh));
    m_canvas->Place(Gfx::Rect::FromXYWH(cx, y1, cw, h - fh));
    Panel::Layout();
}

} // namespace Vantrel::Workflows::Ui
