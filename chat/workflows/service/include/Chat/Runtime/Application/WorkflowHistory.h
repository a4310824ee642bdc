#pragma once

// The designer's undo and redo over snapshots of its graph: a run of edits with one merge key (one
// drag) is one step, a new edit ends the redo trail, and at most 100 snapshots are kept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Application {

class WorkflowHistory {
public:
    static constexpr size_t Capacity = 100;

    void Record(std::string snapshot, const std::string& mergeKey = {});
    std::optional<std::string> Undo();
    std::optional<std::string> Redo();
    bool CanRedo() const;
    std::string Current() const;
    const std::optional<std::string>& First() const { return m_first; }

private:
    std::vector<std::string> m_snapshots;
    int32_t m_position = -1;
    std::optional<std::string> m_first;
    std::optional<std::string> m_lastKey;
};

} // namespace Vantrel::Chat::Application
