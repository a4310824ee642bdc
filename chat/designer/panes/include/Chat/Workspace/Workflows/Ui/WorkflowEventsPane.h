#pragma once

// The designer's "Events" tab: what a run did, one timed line per event, newest last, with a button
// that copies the list as text. Rows are posted from the run's thread and taken over at the next
// layout pass on the frame thread.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/enum.h"
#include "vt/event.h"
#include "vt/record.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::Workflows::Ui {

VT_DEFINE_ENUM(WorkflowEventTone, int32_t, "Vantrel.Workflows.Ui.WorkflowEventTone",
               (Step, Routing, Approval, Completion))

struct WorkflowEventRow {
    double Seconds = 0;
    std::string Text;
    WorkflowEventTone Tone = WorkflowEventTone::Step;
};
VT_RECORD(WorkflowEventRow, "Vantrel.Workflows.Ui.WorkflowEventRow", (Seconds, Text, Tone), ())

class WorkflowEventsPane : public Panel {
public:
    static constexpr float RowHeight = 21;

    WorkflowEventsPane();

    // Any thread.
    void Post(WorkflowEventRow row);
    // Any thread: drops what is pending and empties the shown rows at the next drain.
    void Clear();
    // Frame thread; the first thing every layout pass does.
    void Drain();

    const std::vector<WorkflowEventRow>& Rows() const { return m_rows; }
    bool Streaming() const { return m_streaming; }
    void SetStreaming(bool value) { m_streaming = value; }
    std::string AsText() const;
    void CopyNow();
    // A row's text broken at spaces into lines no wider than the width; a word wider than that keeps
    // a line of its own. One empty line for an empty text.
    static std::vector<std::string> LinesOf(std::string_view text, float width, const Gfx::Font& font);

    vt::Event<std::string> CopyRequested;

    const std::shared_ptr<Label>& CountLabel() const { return m_count; }
    const std::shared_ptr<Button>& CopyButton() const { return m_copy; }

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;

private:
    std::shared_ptr<Label> m_header;
    std::shared_ptr<Label> m_count;
    std::shared_ptr<Button> m_copy;
    std::vector<WorkflowEventRow> m_rows;
    bool m_streaming = false;

    std::mutex m_lock;
    std::vector<WorkflowEventRow> m_pending;
    bool m_clearDue = false;
};

} // namespace Vantrel::Workflows::Ui
