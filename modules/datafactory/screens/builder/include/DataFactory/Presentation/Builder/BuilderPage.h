#pragma once

// The builder: one pipeline's graph with a column listing its activities, a toolbar with undo, redo
// and zoom, the drawn flow, an inspector with tabs on the right and a second tab strip under the
// flow. The page changes the graph only through its editor and announces every change with
// GraphEdited; the module saves it. When a save fails or the pipeline cannot be read, the page says
// so beside the toolbar and offers to try again, so that an edit the install never got is not lost
// without a word.

#include "DataFactory/Application/GraphEditor.h"
#include "DataFactory/Application/Pipeline.h"
#include "DataFactory/Presentation/Builder/PipelineFlow.h"
#include "Markup/Entity/ShellWidthPage.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"
#include "vt/timespan.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class Button;
class FactsGrid;
class FrameDispatcher;
class InfoBar;
class Notebook;
class NotebookCell;
class NotebookQueue;
class TabControl;
} // namespace Vantrel

namespace Vantrel::DataFactory::Presentation::Builder {

using Application::PipelineDetail;

class BuilderPage final : public Markup::ShellWidthPage<Panel> {
public:
    // What a failure notice offers to try again.
    enum class NoticeKind { None, Save, Load };

    explicit BuilderPage(std::shared_ptr<FrameDispatcher> dispatcher = nullptr);
    ~BuilderPage() override;

    vt::Event<PipelineGraph> GraphEdited;
    vt::Event<std::optional<std::string>> AskChatRequested;
    vt::Event<> TriggerRequested;
    // "Retry" after a failed save: the graph to save again, the editor's latest.
    vt::Event<PipelineGraph> SaveRetryRequested;
    // "Retry" after a failed read: the pipeline to open again.
    vt::Event<std::string> LoadRetryRequested;

    // Shows a pipeline, on the frame thread (posted there when called from elsewhere). The detail is
    // kept only when it belongs to the graph's pipeline.
    void Show(PipelineGraph graph, std::optional<PipelineDetail> detail);
    // The keyboard commands; true when the key was handled.
    bool HandleKey(const KeyEvent& e);
    // The editor's current graph; none before the first Show.
    std::optional<PipelineGraph> Graph() const;

    // The install refused or never got the latest save of that pipeline: the page marks the graph
    // unsaved with the refusal, when it still shows that pipeline.
    void ShowSaveFailure(const std::string& pipelineId, std::string message);
    // The latest save of that pipeline was answered: the unsaved marker goes.
    void ShowSaved(const std::string& pipelineId);
    // The pipeline could not be read; the page keeps what it showed.
    void ShowLoadFailure(std::string pipelineId, std::string message);
    NoticeKind Notice() const { return m_notice; }

    float CollapseWidth() const override { return ArrangeWidth(); }
    bool RailedByWidth() const {
        const float given = ShellWidthPage::CollapseWidth();
        return given > 0 && given < 1400;
    }
    bool InspectorCollapsed() const { return m_inspectorCollapsed; }

    // "5m 07s": whole minutes and two-digit seconds.
    static std::string DurationText(vt::TimeSpan duration);
    // The validation line for that many drafts.
    static std::string ValidationText(int32_t drafts);

    // The page's parts, for the module and tests.
    const std::shared_ptr<PipelineFlow>& Flow() const { return m_flow; }
    const std::vector<std::shared_ptr<TextBlock>>& ActivityRows() const { return m_rows; }
    const std::shared_ptr<TextBlock>& Heading() const { return m_heading; }
    const std::shared_ptr<Button>& AskChat() const { return m_askChat; }
    const std::shared_ptr<Button>& UndoButton() const { return m_undo; }
    const std::shared_ptr<Button>& RedoButton() const { return m_redo; }
    const std::shared_ptr<Button>& ZoomOutButton() const { return m_zoomOut; }
    const std::shared_ptr<Button>& ZoomInButton() const { return m_zoomIn; }
    const std::shared_ptr<Button>& FitButton() const { return m_fit; }
    const std::shared_ptr<Button>& CollapseButton() const { return m_collapse; }
    const std::shared_ptr<TextBlock>& ZoomLabel() const { return m_zoomLabel; }
    const std::shared_ptr<TabControl>& Inspector() const { return m_inspector; }
    const std::shared_ptr<TabControl>& LowerTabs() const { return m_lower; }
    const std::shared_ptr<FactsGrid>& InputOutputFacts() const { return m_ioFacts; }
    const std::shared_ptr<FactsGrid>& SettingsFacts() const { return m_settingsFacts; }
    const std::shared_ptr<FactsGrid>& ParameterFacts() const { return m_parameterFacts; }
    const std::shared_ptr<Notebook>& NotebookView() const { return m_notebook; }
    const std::vector<std::shared_ptr<Button>>& NotebookButtons() const { return m_notebookButtons; }
    const std::shared_ptr<TextBlock>& NotebookStatus() const { return m_notebookStatus; }
    const std::shared_ptr<TextBlock>& ValidationLine() const { return m_validation; }
    const std::shared_ptr<TextBlock>& VariablesLine() const { return m_variables; }
    const std::shared_ptr<InfoBar>& NoticeBar() const { return m_noticeBar; }
    const std::shared_ptr<Button>& RetryButton() const { return m_retry; }

    void Layout() override;

private:
    void ShowNow(PipelineGraph graph, std::optional<PipelineDetail> detail);
    void Rebind();
    void BindNotebook(const std::optional<Application::ActivityNode>& activity);
    void RefreshZoomLabel();
    void DeleteSelected();
    void DuplicateSelected();
    void RenameSelected();
    void OnNotebookCommand(int index);
    void SetNotice(NoticeKind kind, std::string title, std::string message);
    void OnRetry();

    std::shared_ptr<FrameDispatcher> m_dispatcher;
    std::shared_ptr<PipelineFlow> m_flow;
    std::shared_ptr<TextBlock> m_heading;
    std::vector<std::shared_ptr<TextBlock>> m_rows;
    std::shared_ptr<Button> m_askChat;
    std::shared_ptr<Button> m_undo;
    std::shared_ptr<Button> m_redo;
    std::shared_ptr<Button> m_zoomOut;
    std::shared_ptr<Button> m_zoomIn;
    std::shared_ptr<Button> m_fit;
    std::shared_ptr<Button> m_collapse;
    std::shared_ptr<TextBlock> m_zoomLabel;
    std::shared_ptr<TabControl> m_inspector;
    std::shared_ptr<TabControl> m_lower;
    std::shared_ptr<FactsGrid> m_ioFacts;
    std::shared_ptr<FactsGrid> m_settingsFacts;
    std::shared_ptr<FactsGrid> m_parameterFacts;
    std::shared_ptr<NotebookQueue> m_queue;
    std::shared_ptr<Notebook> m_notebook;
    std::vector<std::shared_ptr<Button>> m_notebookButtons;
    std::shared_ptr<TextBlock> m_notebookStatus;
    std::shared_ptr<TextBlock> m_validation;
    std::shared_ptr<TextBlock> m_variables;
    std::shared_ptr<InfoBar> m_noticeBar;
    std::shared_ptr<Button> m_retry;
    std::map<std::string, std::vector<std::shared_ptr<NotebookCell>>, std::less<>> m_cells;
    std::string m_boundId;
    std::unique_ptr<Application::GraphEditor> m_editor;
    std::optional<PipelineDetail> m_detail;
    NoticeKind m_notice = NoticeKind::None;
    std::string m_noticePipeline;
    bool m_inspectorCollapsed = false;
};

} // namespace Vantrel::DataFactory::Presentation::Builder
