/*
 * Keeps whole snapshots in a list with a position for undo and redo; Record cuts off whatever lies
 * after the position before it adds.
 */
#include "Chat/Runtime/Application/WorkflowHistory.h"

namespace Vantrel::Chat::Application {

void WorkflowHistory::Record(std::string snapshot, const std::string& mergeKey) {
    if (m_snapshots.empty()) {
        m_first = snapshot;
        m_snapshots.push_back(std::move(snapshot));
        m_position = 0;
        // The first snapshot's key is not kept, so no later edit can merge into the starting state
        // and overwrite it.
        m_lastKey.reset();
        return;
    }
    // An edit that leaves the graph as it is (a drag back to where it started) keeps the redo trail.
    if (snapshot == m_snapshots[static_cast<size_t>(m_position)]) return;
    m_snapshots.resize(static_cast<size_t>(m_position) + 1);
    // Consecutive edits with the same non-empty key share one entry: three edits keyed "move"
    // after the first snapshot leave two entries, and one undo goes back to the start.
    if (!mergeKey.empty() && m_lastKey == mergeKey) {
        m_snapshots.back() = std::move(snapshot);
    } else {
        m_snapshots.push_back(std::move(snapshot));
        ++m_position;
        if (m_snapshots.size() > Capacity) {
            m_snapshots.erase(m_snapshots.begin());
            // Dropping the oldest entry shifts the others down by one, so the position follows.
            --m_position;
        }
    }
    m_lastKey = mergeKey;
}

std::optional<std::string> WorkflowHistory::Undo() {
    if (m_position <= 0) return std::nullopt;
    --m_position;
    // Clearing the key makes the next edit a new entry, even when its key matches the one before
    // the undo.
    m_lastKey.reset();
    return m_snapshots[static_cast<size_t>(m_position)];
}

std::optional<std::string> WorkflowHistory::Redo() {
    if (!CanRedo()) return std::nullopt;
    ++m_position;
    m_lastKey.reset();
    return m_snapshots[static_cast<size_t>(m_position)];
}

bool WorkflowHistory::CanRedo() const {
    return m_position >= 0 && m_position < static_cast<int32_t>(m_snapshots.size()) - 1;
}

std::string WorkflowHistory::Current() const {
    return m_position < 0 ? std::string() : m_snapshots[static_cast<size_t>(m_position)];
}

} // namespace Vantrel::Chat::Application
