#pragma once

// The progress of one workflow run in the run pane: the run's title with its elapsed time, one row
// per step (open, done or failed), a note line under the title and, once the run ends, its end label
// drawn as finished, failed or stopped. The same shape as the chat transcript's activity block.

#include "Toolkit/Core/UiElement.h"

#include "vt/record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::Workflows::Ui {

struct ChatActivityTask {
    std::string Name;
    int32_t ToolUses = 0;
    int64_t Tokens = 0;
    bool Done = false;
    bool Failed = false;
};
VT_RECORD(ChatActivityTask, "Vantrel.Workflows.Ui.ChatActivityTask", (Name, ToolUses, Tokens, Done, Failed), ())

class WorkflowActivityBlock : public UiElement {
public:
    static constexpr float RowHeight = 20;

    void BeginRun(std::string title);
    void EndRun(std::string label, bool failed, bool stopped);

    const std::string& Title() const { return m_title; }
    bool IsRunning() const { return m_running; }
    double Elapsed() const { return m_elapsed; }
    const std::vector<ChatActivityTask>& Tasks() const { return m_tasks; }
    void SetTasks(std::vector<ChatActivityTask> tasks) { m_tasks = std::move(tasks); }
    const std::string& Note() const { return m_note; }
    void SetNote(std::string value) { m_note = std::move(value); }
    const std::string& EndLabel() const { return m_endLabel; }
    bool EndedFailed() const { return m_failed; }
    bool EndedStopped() const { return m_stopped; }

    void Update(float dt) override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::string m_title;
    bool m_running = false;
    double m_elapsed = 0;
    std::vector<ChatActivityTask> m_tasks;
    std::string m_note;
    std::string m_endLabel;
    bool m_failed = false;
    bool m_stopped = false;
};

} // namespace Vantrel::Workflows::Ui
