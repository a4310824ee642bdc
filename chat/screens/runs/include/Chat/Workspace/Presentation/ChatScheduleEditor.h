#pragma once

// The body of the "Schedule a run" dialog: the agent, a name and the prompt it gets every time, an
// optional project and runner, the cadence with its time of day and the approval policy; the missed-window
// and overlap policies are shown, not chosen. A form only: its host fills the choices, reads it back on
// Save and writes a refusal into its error line. Frame thread only.

#include "Chat/Data/ChatMessage.h"
#include "Chat/Workspace/Presentation/ChatAgentRunnerOption.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {

struct ChatScheduleAgentOption {
    std::string Id;
    std::string Name;
};
VT_RECORD(ChatScheduleAgentOption, "Vantrel.Chat.Presentation.ChatScheduleAgentOption", (Id, Name), ())

// A project choice without an id stands for no project.
struct ChatScheduleProjectOption {
    std::optional<std::string> Id;
    std::string Name;
};
VT_RECORD(ChatScheduleProjectOption, "Vantrel.Chat.Presentation.ChatScheduleProjectOption", (Id, Name), ())

class ChatScheduleEditor : public Panel, public IDialogContent {
public:
    static constexpr float EditorHeight = 592;
    static constexpr const char* CadenceSegments[] = {"Hourly", "Daily", "Weekly", "On demand"};
    static constexpr const char* ApprovalSegments[] = {"Auto-approve read-only", "Propose without acting"};
    static constexpr std::string_view ApprovalsCaption =
        "\"Ask me every time\" is not offered here \u2014 it cannot work unattended, and a schedule that "
        "silently blocks on a prompt is a schedule that never ran. Auto-approve covers the read-only grants "
        "only; a write still needs the second option's review, or a person.";
    static constexpr std::string_view MissedCaption =
        "The computer was asleep, the Zozir rebooted. Skipped runs are recorded as skipped, with the reason \u2014 a "
        "long absence is one row, not one per window.";
    static constexpr std::string_view OverlapCaption =
        "Two copies of the same agent writing the same files is the failure this prevents, so there is "
        "nothing to choose.";

    ChatScheduleEditor();

    void ShowAgents(vt::ReadOnlyList<ChatScheduleAgentOption> options);
    void ShowProjects(vt::ReadOnlyList<ChatScheduleProjectOption> options);
    void ShowRunners(vt::ReadOnlyList<ChatAgentRunnerOption> options);
    // Loads a stored schedule's cadence, time, approvals, project and runner (agent, name and prompt are
    // left as they are); a project or runner id that is not among the choices leaves that selection.
    void Show(ScheduleCadence cadence, vt::TimeOnly time, ChatInteractionMode mode,
              const std::optional<std::string>& projectId, const std::optional<std::string>& runnerId);
    // Selects the first agent with that id; false when there is none.
    bool SelectAgent(const std::string& agentId);

    std::optional<std::string> SelectedAgentId() const;
    std::optional<std::string> SelectedProjectId() const;
    std::optional<std::string> SelectedRunnerId() const;
    ScheduleCadence SelectedCadence() const;
    ChatInteractionMode SelectedMode() const;
    // The time box read as a 24-hour time of day; 02:00 when it is empty or is no time.
    vt::TimeOnly SelectedTime() const;
    // The time box read as a time of day, or none when its text is no time (25:99, "noon").
    std::optional<vt::TimeOnly> TypedTime() const;
    // Whether the cadence fires at the time of day (Daily, Weekly): only then is the time box open.
    bool UsesTime() const;
    std::string NameText() const { return m_name->Text(); }
    std::string PromptText() const { return m_prompt->Text(); }
    const std::string& ErrorText() const { return m_error->Text(); }
    void SetErrorText(std::string value);

    const vt::ReadOnlyList<ChatScheduleAgentOption>& Agents() const { return m_agents; }
    const vt::ReadOnlyList<ChatScheduleProjectOption>& Projects() const { return m_projects; }
    const vt::ReadOnlyList<ChatAgentRunnerOption>& Runners() const { return m_runners; }

    const std::shared_ptr<ComboBox>& AgentBox() const { return m_agent; }
    const std::shared_ptr<TextBox>& NameBox() const { return m_name; }
    const std::shared_ptr<TextArea>& PromptArea() const { return m_prompt; }
    const std::shared_ptr<Label>& ErrorLine() const { return m_error; }
    const std::shared_ptr<ComboBox>& ProjectBox() const { return m_project; }
    const std::shared_ptr<ComboBox>& RunnerBox() const { return m_runner; }
    const std::shared_ptr<SegmentedControl>& CadenceControl() const { return m_cadence; }
    const std::shared_ptr<TextBox>& TimeBox() const { return m_time; }
    const std::shared_ptr<SegmentedControl>& ApprovalsControl() const { return m_approvals; }
    const std::shared_ptr<SegmentedControl>& MissedControl() const { return m_missed; }
    const std::shared_ptr<SegmentedControl>& OverlapControl() const { return m_overlap; }

    // The widest segment's caption + 30, times the segments; 0 without segments.
    static float SegmentWidth(const SegmentedControl& control, const ThemeData& theme);
    // A one-segment control drawn dashed: the value is shown, not chosen.
    static std::shared_ptr<SegmentedControl> DerivedSegment(std::string text);
    // The time as "HH:mm", 24-hour.
    static std::string TimeText(vt::TimeOnly time);

    float PreferredHeight() const override { return EditorHeight; }
    void Layout() override;

private:
    void ApplyCadence();

    vt::ReadOnlyList<ChatScheduleAgentOption> m_agents = vt::ReadOnlyList<ChatScheduleAgentOption>::Empty();
    vt::ReadOnlyList<ChatScheduleProjectOption> m_projects = vt::ReadOnlyList<ChatScheduleProjectOption>::Empty();
    vt::ReadOnlyList<ChatAgentRunnerOption> m_runners = vt::ReadOnlyList<ChatAgentRunnerOption>::Empty();

    std::vector<std::shared_ptr<Label>> m_fieldLabels;
    std::vector<std::shared_ptr<TextBlock>> m_captions;
    std::shared_ptr<ComboBox> m_agent;
    std::shared_ptr<TextBox> m_name;
    std::shared_ptr<TextArea> m_prompt;
    std::shared_ptr<Label> m_error;
    std::shared_ptr<ComboBox> m_project;
    std::shared_ptr<ComboBox> m_runner;
    std::shared_ptr<SegmentedControl> m_cadence;
    std::shared_ptr<TextBox> m_time;
    std::shared_ptr<SegmentedControl> m_approvals;
    std::shared_ptr<SegmentedControl> m_missed;
    std::shared_ptr<SegmentedControl> m_overlap;
};

} // namespace Vantrel::Chat::Presentation
