#pragma once

// One node of a step graph that does work: it takes what an edge delivers and may hand something on.
// What it returns goes along its outgoing edges; it may also send more itself through its context,
// which holds the run's shared state (a value per key within a named scope, living as long as the run).

#include "Chat/Runtime/Agents/WorkflowMessage.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <any>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Agents {

class IStepContext {
public:
    virtual ~IStepContext() = default;
    // Sends along the current executor's outgoing edges, as a returned value would go.
    virtual void Send(StepPayload payload) = 0;
    // Empty when nothing was written under that key in this run. Reads see every earlier write of the
    // run, the caller's own included.
    virtual std::any ReadState(const std::string& scope, const std::string& key) = 0;
    virtual void QueueStateUpdate(const std::string& scope, const std::string& key, std::any value) = 0;
};

class StepExecutor {
public:
    explicit StepExecutor(std::string id) : m_id(std::move(id)) {}
    virtual ~StepExecutor() = default;

    const std::string& Id() const { return m_id; }

    // A failure leaves as an exception and is reported as the step's failure.
    virtual vt::Task<std::optional<StepPayload>> InvokeAsync(StepPayload payload,
                                                             std::shared_ptr<IStepContext> context,
                                                             vt::CancellationToken cancellation) = 0;

private:
    std::string m_id;
};

} // namespace Vantrel::Chat::Agents
