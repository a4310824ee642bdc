#pragma once

// One run, read-only in the record-editor frame: its facts, where a failed run stopped and why, and the
// commands to re-run it from the failed activity or open its logs. It reads nothing itself.

#include "DataFactory/Application/Run.h"
#include "Markup/Entity/RecordFormFrame.h"
#include "Markup/Entity/ShellWidthPage.h"
#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/KeyValueGrid.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DataFactory::Presentation::Monitoring {

using Application::RunSummary;

class RunDetailPage final : public Markup::ShellWidthPage<Grid> {
public:
    // The page's frame is built with the host's control registry.
    explicit RunDetailPage(std::shared_ptr<Markup::ControlRegistry> controls);

    vt::Event<> BackRequested;
    vt::Event<RunSummary> RerunRequested;
    vt::Event<RunSummary> LogsRequested;

    // Fills the page for the run; a re-run asked for the run before it is over by then.
    void Show(const RunSummary* run);
    void Show(const RunSummary& run) { Show(&run); }
    // The controller's word that the re-run it was asked for ended without a new run to show.
    void EndRerun();
    bool RerunPending() const { return m_rerunPending; }

    // "—", "42s" or "125m 00s": the detail has no hours form.
    static std::string DurationText(const std::optional<vt::TimeSpan>& duration);

    const std::optional<RunSummary>& Run() const { return m_run; }
    const std::shared_ptr<Markup::RecordFormFrame>& Frame() const { return m_frame; }
    const std::shared_ptr<KeyValueGrid>& Facts() const { return m_facts; }
    const std::shared_ptr<Card>& FailureCard() const { return m_failureCard; }
    const std::shared_ptr<TextBlock>& StopLine() const { return m_stopLine; }
    const std::shared_ptr<InfoBar>& FailureBar() const { return m_failureBar; }
    const std::vector<Markup::RecordFormFrame::Command>& Commands() const { return m_commands; }

    void Layout() override;

private:
    void OnCommand(const std::string& name);
    void ShowCommands();

    std::shared_ptr<Markup::RecordFormFrame> m_frame;
    std::shared_ptr<Grid> m_body;
    std::shared_ptr<KeyValueGrid> m_facts;
    std::shared_ptr<Card> m_runCard;
    std::shared_ptr<Card> m_failureCard;
    std::shared_ptr<TextBlock> m_stopLine;
    std::shared_ptr<InfoBar> m_failureBar;
    std::optional<RunSummary> m_run;
    std::vector<Markup::RecordFormFrame::Command> m_commands;
    bool m_rerunPending = false;
};

} // namespace Vantrel::DataFactory::Presentation::Monitoring
