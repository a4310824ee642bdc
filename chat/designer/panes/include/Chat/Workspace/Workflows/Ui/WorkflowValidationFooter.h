#pragma once

// The strip under the designer's canvas: a one-line summary of the validator's findings, the first
// error's message, "Run" (only while nothing is in error and no run is busy), "Stop" while one is, and
// "Details", which opens the list of every finding; picking one asks the page to show its step or
// connection. Once a run ended, the strip says how ("Ran" or "Failed") and what it said last (its
// output, or why it failed), cut to the strip with the whole sentence on hover and first in Details,
// until the next run begins.

#include "Chat/Runtime/Workflows/Ui/WorkflowGraph.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TypographyTokens.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Workflows::Ui {

class WorkflowValidationFooter : public Panel {
public:
    WorkflowValidationFooter();

    const std::vector<WorkflowIssue>& Issues() const { return m_issues; }
    // Replaces the findings; Apply shows them.
    void SetIssues(std::vector<WorkflowIssue> issues) { m_issues = std::move(issues); }
    void Apply();
    bool Guidance() const { return m_guidance; }
    void SetGuidance(bool value);
    bool Busy() const { return m_busy; }
    void SetBusy(bool value);
    bool Expanded() const { return m_expanded; }
    float PreferredHeight() const { return m_expanded ? 168 : 56; }
    int32_t ErrorCount() const;
    // What the last run said as it ended, and whether it failed; an empty text says nothing.
    void ShowRunEnding(std::string text, bool failed);
    const std::string& RunEnding() const { return m_ending; }
    const std::string& FirstMessageText() const { return m_firstMessage; }

    // Shortened in the UI font at the size of the given theme's typography.
    static std::optional<std::string> Ellipsize(const std::optional<std::string>& text, float width, float size,
                                                const TypographyTokens& typography);

    vt::Event<WorkflowIssue> IssueSelected;
    vt::Event<> RunRequested;
    vt::Event<> RunStopRequested;

    const std::shared_ptr<Button>& RunButton() const { return m_run; }
    const std::shared_ptr<Button>& StopButton() const { return m_stop; }
    const std::shared_ptr<Button>& DetailsButton() const { return m_details; }
    const std::shared_ptr<Label>& Summary() const { return m_summary; }
    const std::shared_ptr<Label>& Warnings() const { return m_warnings; }
    const std::shared_ptr<Label>& FirstMessage() const { return m_first; }
    const std::shared_ptr<StackPanel>& IssueList() const { return m_list; }

    void Layout() override;

private:
    std::shared_ptr<Button> m_run;
    std::shared_ptr<Button> m_details;
    std::shared_ptr<Button> m_stop;
    std::shared_ptr<Label> m_summary;
    std::shared_ptr<Label> m_warnings;
    std::shared_ptr<Label> m_first;
    std::shared_ptr<StackPanel> m_list;
    std::shared_ptr<ScrollView> m_scroll;
    std::string m_firstMessage;
    std::string m_ending;
    bool m_endingFailed = false;
    std::vector<WorkflowIssue> m_issues;
    bool m_guidance = false;
    bool m_busy = false;
    bool m_expanded = false;
};

} // namespace Vantrel::Workflows::Ui
