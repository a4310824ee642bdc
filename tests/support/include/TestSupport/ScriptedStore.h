/*
 * Every forwarded call goes through Note first, which runs the optional hook, records the name and
 * decides whether to fail; the call reaches the inner store only if Note returns. Failure is a
 * latch: the chosen operation trips it, and it then holds for all operations until Heal. The log,
 * the latch and the chosen failure share m_gate, so a test can read or change them while calls run
 * on other threads.
 */
#pragma once

// A chat store for the synchronisation tests: it passes every call to a real store (a local cache in
// a temporary folder), records the operation names in order, and can fail from a chosen operation on
// with a chosen failure, as an install that stops answering would.

#include "Chat/Data/Storage/IChatStore.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace chat_tests {

using namespace Vantrel::Chat::Storage;

class ScriptedStore final : public IChatStore {
public:
    // The inner store must not be null, since every call that Note lets through is forwarded to
    // it.
    explicit ScriptedStore(std::shared_ptr<IChatStore> inner) : m_inner(std::move(inner)) {}

    // From the first call of `operation` on, every call throws what `failure` makes.
    void FailFrom(std::string operation, std::function<void()> failure) {
        // Leaves m_failing as it is, so on a store that is already failing the new failure applies
        // from the next call, whatever its operation.
        std::lock_guard lock(m_gate);
        m_failFrom = std::move(operation);
        m_failure = std::move(failure);
    }
    // Each call first runs this (a wait, say).
    void Before(std::function<void()> before) { m_before = std::move(before); }
    void Heal() {
        std::lock_guard lock(m_gate);
        // Clearing the name as well keeps the next call of that operation from setting the latch
        // again. The log and the Before hook stay.
        m_failFrom.clear();
        m_failing = false;
    }
    std::vector<std::string> Calls() {
        std::lock_guard lock(m_gate);
        return m_calls;
    }
    int Count(const std::string& operation) {
        std::lock_guard lock(m_gate);
        // Matches the whole method name as written in the forwarding list, such as
        // SaveSessionAsync, and counts calls that failed too.
        return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), operation));
    }
    void ClearCalls() {
        std::lock_guard lock(m_gate);
        m_calls.clear();
    }

// The method's own name becomes the recorded operation. The method is no coroutine, so a failure
// is thrown from the call itself, before there is a task to await.
#define CHAT_TESTS_FORWARD(Result, Name, Params, Args)                                                       \
    vt::Task<Result> Name Params override {                                                                  \
        Note(#Name);                                                                                         \
        return m_inner->Name Args;                                                                           \
    }
    CHAT_TESTS_FORWARD(vt::ReadOnlyList<ChatSessionHeader>, ListSessionsAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(std::optional<ChatSessionData>, LoadSessionAsync,
                       (std::string id, vt::CancellationToken c), (id, c))
    CHAT_TESTS_FORWARD(void, SaveSessionAsync, (ChatSessionData s, vt::CancellationToken c), (s, c))
    CHAT_TESTS_FORWARD(void, DeleteSessionAsync, (std::string id, vt::CancellationToken c), (id, c))
    CHAT_TESTS_FORWARD(std::optional<ChatSettingsData>, LoadSettingsAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(void, SaveSettingsAsync, (ChatSettingsData s, vt::CancellationToken c), (s, c))
    CHAT_TESTS_FORWARD(vt::ReadOnlyList<ChatProjectData>, ListProjectsAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(void, SaveProjectAsync, (ChatProjectData p, vt::CancellationToken c), (p, c))
    CHAT_TESTS_FORWARD(void, DeleteProjectAsync, (std::string id, vt::CancellationToken c), (id, c))
    CHAT_TESTS_FORWARD(vt::ReadOnlyList<ChatAgentData>, ListAgentsAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(void, SaveAgentAsync, (ChatAgentData a, vt::CancellationToken c), (a, c))
    CHAT_TESTS_FORWARD(void, DeleteAgentAsync, (std::string id, vt::CancellationToken c), (id, c))
    CHAT_TESTS_FORWARD(vt::ReadOnlyList<RunnerData>, ListRunnersAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(void, SaveRunnerAsync, (RunnerData r, vt::CancellationToken c), (r, c))
    CHAT_TESTS_FORWARD(void, DeleteRunnerAsync, (std::string id, vt::CancellationToken c), (id, c))
    CHAT_TESTS_FORWARD(vt::ReadOnlyList<ChatScheduleData>, ListSchedulesAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(void, SaveScheduleAsync, (ChatScheduleData s, vt::CancellationToken c), (s, c))
    CHAT_TESTS_FORWARD(vt::ReadOnlyList<WorkflowData>, ListWorkflowsAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(void, SaveWorkflowAsync, (WorkflowData w, vt::CancellationToken c), (w, c))
    CHAT_TESTS_FORWARD(void, DeleteWorkflowAsync, (std::string id, vt::CancellationToken c), (id, c))
    CHAT_TESTS_FORWARD(vt::ReadOnlyList<AgentRunData>, ListRunsAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(void, SaveRunAsync, (AgentRunData r, vt::CancellationToken c), (r, c))
    CHAT_TESTS_FORWARD(vt::ReadOnlyList<ChatTombstone>, ListTombstonesAsync, (vt::CancellationToken c), (c))
    CHAT_TESTS_FORWARD(void, SaveTombstoneAsync, (ChatTombstone t, vt::CancellationToken c), (t, c))
    CHAT_TESTS_FORWARD(void, PurgeTombstonesAsync, (vt::DateTime olderThanUtc, vt::CancellationToken c),
                       (olderThanUtc, c))
#undef CHAT_TESTS_FORWARD

private:
    void Note(const char* operation) {
        // Runs before the lock is taken, so a wait here blocks neither Calls nor Heal; the
        // operation is not in the log until the hook returns.
        if (m_before) m_before();
        std::function<void()> failure;
        {
            std::lock_guard lock(m_gate);
            m_calls.emplace_back(operation);
            // After FailFrom with "SaveSessionAsync", ListSessionsAsync passes, SaveSessionAsync
            // fails, and a later ListSessionsAsync fails too.
            if (!m_failFrom.empty() && m_failFrom == operation) m_failing = true;
            if (m_failing) failure = m_failure;
        }
        // Called from a copy with m_gate released, so it may itself use Heal or Calls without a
        // deadlock. If it is empty or returns without throwing, the call goes on to the inner
        // store.
        if (failure) failure();
    }

    std::shared_ptr<IChatStore> m_inner;
    std::mutex m_gate;
    std::vector<std::string> m_calls;
    std::string m_failFrom;
    bool m_failing = false;
    std::function<void()> m_failure;
    // Not guarded by m_gate, so it must be set before other threads start calling the store.
    std::function<void()> m_before;
};

} // namespace chat_tests
