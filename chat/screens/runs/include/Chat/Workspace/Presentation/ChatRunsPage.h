#pragma once

// The runs page of the chat workspace: what agents are doing (ACTIVE) over what they did (HISTORY),
// narrowed by agent, project and runner, with the health of every runner beside the page title and one
// button per row (Stop while a run goes, Retry now for a skipped window). The page holds only what it
// was last given: the host maps stored runs to rows, answers the events and pushes fresh rows back.
// Frame thread only.

#include "Chat/Workspace/Presentation/ChatActivityBlock.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ScrollView.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/clock.h"
#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/event.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Markup {
class ControlRegistry;
class MainViewFrame;
}

namespace Vantrel::Chat::Presentation {

VT_DEFINE_ENUM(ChatRunOutcome, int32_t, "Vantrel.Chat.Presentation.ChatRunOutcome",
               (Running, Done, Stopped, Failed))

// One run as the page shows it.
struct ChatRunRow {
    std::string Id;
    // The agent (or workflow) that ran; the Agent filter matches it exactly.
    std::string AgentName;
    std::string Verb;
    ChatRunOutcome Outcome = ChatRunOutcome::Running;
    // Where the run came from, shown as the first chip; a chat's origin begins with its project word.
    std::string Origin;
    bool OriginIsSession = false;
    // The runner's display name, the second chip.
    std::string Runner;
    vt::ReadOnlyList<ChatActivityTask> Tasks = vt::ReadOnlyList<ChatActivityTask>::Empty();
    int32_t ToolUses = 0;
    int64_t Tokens = 0;
    // When positive it is shown instead of a live clock.
    vt::TimeSpan Elapsed;
    std::string LiveLine;
    vt::ReadOnlyList<std::string> LivePaths = vt::ReadOnlyList<std::string>::Empty();
    // The end time as text.
    std::string Finished;
    bool Retryable = false;
};
VT_RECORD(ChatRunRow, "Vantrel.Chat.Presentation.ChatRunRow",
          (Id, AgentName, Verb, Outcome, Origin, OriginIsSession, Runner, Tasks, ToolUses, Tokens, Elapsed,
           LiveLine, LivePaths, Finished, Retryable),
          ())

struct ChatRunnerHealthRow {
    std::string DisplayName;
    // The word shown after the name.
    std::string State;
    bool Up = false;
};
VT_RECORD(ChatRunnerHealthRow, "Vantrel.Chat.Presentation.ChatRunnerHealthRow", (DisplayName, State, Up), ())

// One saved schedule as the page lists it.
struct ChatScheduleRow {
    std::string Id;
    std::string Name;
    // The agent it runs; the Agent filter matches it exactly.
    std::string AgentName;
    // What it runs on, when and how, as one line.
    std::string Detail;
    // The project's name, "" for a standalone schedule; the Project filter matches it exactly.
    std::string Project;
    // The runner's display name; the Runner filter matches it exactly.
    std::string Runner;
    bool Enabled = true;
};
VT_RECORD(ChatScheduleRow, "Vantrel.Chat.Presentation.ChatScheduleRow",
          (Id, Name, AgentName, Detail, Project, Runner, Enabled), ())

// The three narrowing choices; none means any.
struct ChatRunFilter {
    std::optional<std::string> Agent;
    std::optional<std::string> Project;
    std::optional<std::string> Runner;

    bool IsEmpty() const { return !Agent && !Project && !Runner; }
    // The rows that pass, in input order. A project passes an origin that begins with the project word
    // and one space; every comparison is exact and case-sensitive.
    vt::ReadOnlyList<ChatRunRow> Apply(const vt::ReadOnlyList<ChatRunRow>& rows) const;
    bool Passes(const ChatRunRow& row) const;
    bool Passes(const ChatScheduleRow& row) const;
    static const ChatRunFilter& Empty();
};
VT_RECORD(ChatRunFilter, "Vantrel.Chat.Presentation.ChatRunFilter", (Agent, Project, Runner), (IsEmpty))

// One runner in the header: a dot, its name and the word for its state.
class RunnerChip : public UiElement {
public:
    static constexpr float Height = 18;
    explicit RunnerChip(ChatRunnerHealthRow row) : m_row(std::move(row)) {}
    const ChatRunnerHealthRow& Row() const { return m_row; }
    static float WidthOf(const ChatRunnerHealthRow& row, const ThemeData& theme);
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    ChatRunnerHealthRow m_row;
};

// What ACTIVE shows when nothing runs: a dashed card with a title over one line of body.
class EmptyActiveCard : public UiElement {
public:
    static constexpr float Height = 86;
    EmptyActiveCard(std::string title, std::string body) : m_title(std::move(title)), m_body(std::move(body)) {}
    const std::string& Title() const { return m_title; }
    const std::string& Body() const { return m_body; }
    // The body as drawn in a card of that width: cut at its end, with "…", until it fits width − 24.
    static std::string FitBody(const std::string& body, const Gfx::Font& font, float cardWidth);
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_title;
    std::string m_body;
};

// One saved schedule: its name over what it runs and when, "off" at its right while switched off.
class ScheduleRowView : public UiElement {
public:
    static constexpr float Height = 48;
    explicit ScheduleRowView(ChatScheduleRow row) : m_row(std::move(row)) {}
    const ChatScheduleRow& Row() const { return m_row; }
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    ChatScheduleRow m_row;
};

// One run: its activity block with the origin and runner chips on the summary line, the finished time
// and Retry now, or Stop.
class RunRowView : public Panel {
public:
    // A chip of the summary line, as laid out.
    struct Chip {
        std::string Text;
        Gfx::Rect Rect;
        bool Accented = false;
    };

    RunRowView(ChatRunRow run, std::shared_ptr<const vt::TimeProvider> time, bool expandWhileRunning);

    const ChatRunRow& Run() const { return m_run; }
    const std::shared_ptr<ChatActivityBlock>& Activity() const { return m_block; }
    const std::shared_ptr<UiElement>& ClickTarget() const { return m_target; }
    // Null where the row has none.
    const std::shared_ptr<Button>& StopButton() const { return m_stop; }
    const std::shared_ptr<Button>& RetryButton() const { return m_retry; }
    const std::shared_ptr<TextBlock>& FinishedText() const { return m_finished; }

    // The chips drawn at the last layout, in order; a chip that would reach within 10 px of the buttons
    // or the time is left out with every chip after it.
    const std::vector<Chip>& Chips() const { return m_chips; }
    // The origin chip of a chat run while it is drawn; empty otherwise.
    Gfx::Rect OriginChipRect() const;

    vt::Event<> StopRequested;
    vt::Event<> RetryRequested;
    vt::Event<> OpenSessionRequested;

    void Layout() override;
    void Draw(Gfx::Canvas& canvas) override;

private:
    void LayoutChips(float limit);

    ChatRunRow m_run;
    std::shared_ptr<ChatActivityBlock> m_block;
    std::shared_ptr<UiElement> m_target;
    std::shared_ptr<TextBlock> m_finished;
    std::shared_ptr<Button> m_retry;
    std::shared_ptr<Button> m_stop;
    std::vector<Chip> m_chips;
};

// The list of the runs page: section labels, the empty card and one row per run, in a vertical list
// inside a scroll view. Only the rows in or near the view are made and laid out, and a row that leaves
// it is let go (unless it holds the focus); every place keeps the height its row was measured at, and
// places never shown count as a collapsed block. A frame therefore costs the same with ten thousand runs
// as with ten.
class RunList : public Panel {
public:
    static constexpr float Spacing = 10;
    static constexpr float Pad = 12;
    // How far beyond the view rows are made ahead of the scroll.
    static constexpr float Margin = 240;

    using RowFactory = std::function<std::shared_ptr<RunRowView>(const ChatRunRow&)>;

    explicit RunList(RowFactory factory) : m_factory(std::move(factory)) {}

    void SetView(std::weak_ptr<ScrollView> view) { m_view = std::move(view); }
    void Clear();
    void AddElement(std::shared_ptr<UiElement> element, float height);
    void AddRow(ChatRunRow run);

    size_t Count() const { return m_entries.size(); }
    // The element at that place: a label, the card, or the row of a run (made now if it was not).
    std::shared_ptr<UiElement> ElementAt(size_t index);
    // The run of that place, or null for a label or the card.
    const ChatRunRow* RunAt(size_t index) const;
    // The row of that place while it is made; null otherwise.
    std::shared_ptr<UiElement> MadeAt(size_t index) const { return m_entries[index].element; }
    size_t MadeCount() const;

    void Layout() override;

private:
    struct Entry {
        std::optional<ChatRunRow> run;
        std::shared_ptr<UiElement> element;
        float height = 0;
    };
    void Make(Entry& entry);
    bool HoldsFocus(const UiElement& element) const;

    RowFactory m_factory;
    std::weak_ptr<ScrollView> m_view;
    std::vector<Entry> m_entries;
};

class ChatRunsPage : public Panel {
public:
    static constexpr const char* Kinds[] = {"Agent", "Project", "Runner"};
    // Said under the list, where a user looks for the runs that schedules start.
    static constexpr std::string_view NoSchedulerNote =
        "Scheduled runs do not start in this build: schedules are saved, but no runner is set up to fire "
        "them, so none will appear here on their own.";

    // The page is framed with the host's control registry (none is an ArgumentNullException naming
    // "registry").
    explicit ChatRunsPage(std::shared_ptr<Markup::ControlRegistry> controls);
    ~ChatRunsPage() override;

    // Replaces the runs and the subtitle shown while no filter is set (the count, then " runs").
    void SetRuns(vt::ReadOnlyList<ChatRunRow> rows, std::string summary);
    // Replaces the saved schedules, listed under SCHEDULED between the active runs and the history.
    void SetSchedules(vt::ReadOnlyList<ChatScheduleRow> rows);
    const vt::ReadOnlyList<ChatScheduleRow>& Schedules() const { return m_schedules; }
    void SetHealth(vt::ReadOnlyList<ChatRunnerHealthRow> rows);
    void ClearFilters();
    // kind "Agent", "Project", anything else is Runner; none is any.
    void SetFilter(const std::string& kind, std::optional<std::string> value);
    void OpenFilterMenu(const std::string& kind, const Button& anchor);
    // "Any", then the values a kind can take from all runs, in ascending order.
    std::vector<std::string> FilterChoices(const std::string& kind) const;

    bool ExpandActivityWhileRunning() const { return m_expandWhileRunning; }
    void SetExpandActivityWhileRunning(bool value) { m_expandWhileRunning = value; }
    bool ReduceMotion() const { return m_reduceMotion; }
    void SetReduceMotion(bool value) { m_reduceMotion = value; }
    // The clock handed to every row; the system clock by default.
    void SetTime(std::shared_ptr<const vt::TimeProvider> value) { m_time = std::move(value); }
    // The sentence under the list about scheduled runs; empty hides it.
    const std::string& SchedulingNote() const { return m_note->Text(); }
    void SetSchedulingNote(std::string value);

    const ChatRunFilter& Filter() const { return m_filter; }
    const vt::ReadOnlyList<ChatRunRow>& Runs() const { return m_runs; }
    const vt::ReadOnlyList<ChatRunnerHealthRow>& Health() const { return m_health; }
    const std::string& Subtitle() const { return m_subtitle; }
    // The (title, body) of the empty ACTIVE card from the current health rows.
    std::pair<std::string, std::string> EmptyActiveText() const;
    static std::string Join(const std::vector<std::string>& names);

    const std::shared_ptr<Markup::MainViewFrame>& Frame() const { return m_frame; }
    const std::shared_ptr<RunList>& List() const { return m_list; }
    const std::shared_ptr<ScrollView>& Scroller() const { return m_scroll; }
    const std::shared_ptr<StackPanel>& HealthStrip() const { return m_healthStrip; }
    const std::shared_ptr<StackPanel>& FilterBar() const { return m_filterBar; }
    const std::shared_ptr<TextBlock>& NoteBlock() const { return m_note; }
    std::shared_ptr<Button> FilterButton(const std::string& kind) const;

    vt::Event<std::string> StopRequested;
    vt::Event<std::string> RetryRequested;
    vt::Event<std::string> OpenSessionRequested;
    vt::Event<> ScheduleRequested;

    void Layout() override;

private:
    class FilterArea;
    class Foot;

    void ShowHeader();
    void Rebuild();
    void SetRunsCore(const vt::ReadOnlyList<ChatRunRow>& rows, std::string subtitle);
    void BuildHealth();
    void LayoutHealth();
    std::shared_ptr<RunRowView> Row(const ChatRunRow& run);

    vt::ReadOnlyList<ChatRunRow> m_runs = vt::ReadOnlyList<ChatRunRow>::Empty();
    vt::ReadOnlyList<ChatScheduleRow> m_schedules = vt::ReadOnlyList<ChatScheduleRow>::Empty();
    std::string m_summary;
    ChatRunFilter m_filter;
    std::string m_subtitle;
    vt::ReadOnlyList<ChatRunnerHealthRow> m_health = vt::ReadOnlyList<ChatRunnerHealthRow>::Empty();
    bool m_expandWhileRunning = true;
    bool m_reduceMotion = false;
    std::shared_ptr<const vt::TimeProvider> m_time;

    std::shared_ptr<StackPanel> m_healthStrip;
    std::shared_ptr<StackPanel> m_filterBar;
    std::shared_ptr<RunList> m_list;
    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<FilterArea> m_filterArea;
    std::shared_ptr<Foot> m_foot;
    std::shared_ptr<TextBlock> m_note;
    std::map<std::string, std::shared_ptr<Button>> m_buttons;
    std::shared_ptr<Markup::MainViewFrame> m_frame;
};

} // namespace Vantrel::Chat::Presentation
