#pragma once

// The card of one run of agent work, while it happens and after it ended: a status dot that pulses
// while the run goes, the verb, a one-line summary (tasks, tool uses, tokens, duration) and a chevron;
// expanded, one line per task, the current activity and the paths being touched. The block only shows
// what its host tells it: the host begins the run, sets the figures as they change and ends it; the
// block keeps its own clock. Frame thread only.

#include "Toolkit/Controls/Icon.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/clock.h"
#include "vt/collections.h"
#include "vt/event.h"
#include "vt/record.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Gfx {
class Font;
}

namespace Vantrel::Chat::Presentation {

struct ChatActivityTask {
    std::string Name;
    int32_t ToolUses = 0;
    int64_t Tokens = 0;
    bool Done = false;
    bool Failed = false;
};
VT_RECORD(ChatActivityTask, "Vantrel.Chat.Presentation.ChatActivityTask", (Name, ToolUses, Tokens, Done, Failed), ())

class ChatActivityBlock : public Panel {
public:
    // One task line: its name, its tool uses and tokens, and its state at the right.
    class TaskRow : public Panel {
    public:
        explicit TaskRow(ChatActivityTask task);
        const ChatActivityTask& Task() const { return m_task; }
        const std::shared_ptr<Label>& NameLabel() const { return m_name; }
        const std::shared_ptr<Label>& MetaLabel() const { return m_meta; }
        const std::shared_ptr<Label>& StateLabel() const { return m_state; }
        static std::string MetaText(const ChatActivityTask& task);
        static std::string StateText(const ChatActivityTask& task);
        void Layout() override;

    private:
        ChatActivityTask m_task;
        std::shared_ptr<Label> m_name;
        std::shared_ptr<Label> m_meta;
        std::shared_ptr<Label> m_state;
    };

    static constexpr float CollapsedHeight = 46;

    ChatActivityBlock();

    // Raised when the block is clicked anywhere; the host flips Expanded.
    vt::Event<> ToggleRequested;

    void BeginRun(std::string verb);
    void EndRun(std::string verb, bool failed, bool stopped);

    const std::string& Verb() const { return m_verb; }
    void SetVerb(std::string value) { m_verb = std::move(value); }
    const vt::ReadOnlyList<ChatActivityTask>& Tasks() const { return m_tasks; }
    // Replace the list to show changed figures: rows are rebuilt only for a new list or a new count.
    void SetTasks(vt::ReadOnlyList<ChatActivityTask> value) { m_tasks = std::move(value); }
    int32_t ToolUses() const { return m_toolUses; }
    void SetToolUses(int32_t value) { m_toolUses = value; }
    int64_t Tokens() const { return m_tokens; }
    void SetTokens(int64_t value) { m_tokens = value; }
    const std::string& LiveLine() const { return m_liveLine; }
    void SetLiveLine(std::string value) { m_liveLine = std::move(value); }
    const vt::ReadOnlyList<std::string>& LivePaths() const { return m_livePaths; }
    void SetLivePaths(vt::ReadOnlyList<std::string> value) { m_livePaths = std::move(value); }
    const std::optional<vt::TimeSpan>& ElapsedOverride() const { return m_elapsedOverride; }
    void SetElapsedOverride(std::optional<vt::TimeSpan> value) { m_elapsedOverride = value; }
    bool ShowTaskCount() const { return m_showTaskCount; }
    void SetShowTaskCount(bool value) { m_showTaskCount = value; }
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool value) { m_expanded = value; }
    bool ExpandWhileRunning() const { return m_expandWhileRunning; }
    void SetExpandWhileRunning(bool value) { m_expandWhileRunning = value; }
    bool ReduceMotion() const { return m_reduceMotion; }
    void SetReduceMotion(bool value) { m_reduceMotion = value; }
    float TrailingReserve() const { return m_trailingReserve; }
    void SetTrailingReserve(float value) { m_trailingReserve = value; }
    // The clock of the timestamps and the elapsed time; the system clock by default.
    const vt::TimeProvider& Time() const { return *m_time; }
    void SetTime(std::shared_ptr<const vt::TimeProvider> value);
    bool Running() const { return m_running; }
    bool Failed() const { return m_failed; }
    bool Stopped() const { return m_stopped; }

    vt::TimeSpan Elapsed() const;
    vt::TimeSpan MeasuredElapsed() const;
    float PulseOpacity() const;
    std::string Summary() const;
    float SummaryEndX() const { return m_summaryEndX; }
    float SummaryBaselineY() const { return Bounds().Top + 27; }
    float ChevronLeftX() const { return Bounds().Right - 28; }

    // 999, then whole thousands ("1k"), then millions with at most one decimal ("1.2M").
    static std::string Compact(int64_t n);
    // 999, then thousands with one decimal ("1.5k"), then millions with one decimal ("2.0M").
    static std::string CompactTask(int64_t n);
    // "1m 05s".
    static std::string Duration(vt::TimeSpan t);
    // The text, cut with "…" until it fits max pixels; empty when nothing fits.
    static std::string Fit(const std::string& text, const Gfx::Font& font, float max);

    const std::shared_ptr<Label>& VerbLabel() const { return m_verbLabel; }
    const std::shared_ptr<Label>& SummaryLabel() const { return m_summaryLabel; }
    const std::shared_ptr<Icon>& Chevron() const { return m_chevron; }
    const std::shared_ptr<StackPanel>& TaskStack() const { return m_taskStack; }
    const std::shared_ptr<Label>& LiveLabel() const { return m_liveLabel; }
    const std::shared_ptr<TextBlock>& PathsBlock() const { return m_pathsBlock; }

    void Update(float dt) override;
    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    void OnClick() override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

private:
    void SyncTaskRows();

    std::string m_verb;
    vt::ReadOnlyList<ChatActivityTask> m_tasks;
    int32_t m_toolUses = 0;
    int64_t m_tokens = 0;
    std::string m_liveLine;
    vt::ReadOnlyList<std::string> m_livePaths;
    std::optional<vt::TimeSpan> m_elapsedOverride;
    bool m_showTaskCount = true;
    bool m_expanded = true;
    bool m_expandWhileRunning = true;
    bool m_reduceMotion = false;
    float m_trailingReserve = 0;
    std::shared_ptr<const vt::TimeProvider> m_time;
    bool m_running = false;
    bool m_failed = false;
    bool m_stopped = false;
    std::optional<int64_t> m_started;

    std::shared_ptr<Label> m_verbLabel;
    std::shared_ptr<Label> m_summaryLabel;
    std::shared_ptr<Icon> m_chevron;
    std::shared_ptr<StackPanel> m_taskStack;
    std::shared_ptr<Label> m_liveLabel;
    std::shared_ptr<TextBlock> m_pathsBlock;
    // The task list the rows were last built from (none while collapsed).
    vt::ReadOnlyList<ChatActivityTask> m_syncedTasks;
    float m_summaryEndX = 0;
    float m_guideBottom = 0;
};

} // namespace Vantrel::Chat::Presentation
