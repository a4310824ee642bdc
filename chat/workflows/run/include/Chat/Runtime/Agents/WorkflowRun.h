#pragma once

// One run of a workflow document, read like a chat turn: a stream of deltas (each step's start,
// completion or failure, approval questions, the text output steps produce, messages about stops, and
// a closing "stop"), and progress calls on an optional sink. A document that cannot run answers with
// one delta holding the reason, never with an exception.
//
// A run is bounded: at most MaxSteps super-steps (1 to 1,000), MaxDuration of wall time (waiting for a
// person included) and MaxAgentTurns agent turns; the deltas not yet read are bounded too (the run
// waits for its reader past DeltaCapacity). A reader that stops early cancels the run: nobody is left
// to answer its approvals or read its output.

#include "Chat/Runtime/Agents/IWorkflowRunSink.h"
#include "Chat/Runtime/Agents/WorkflowBuildContext.h"
#include "Chat/Runtime/Agents/WorkflowRegistry.h"
#include "Chat/Data/ChatDelta.h"
#include "Chat/Data/ChatMessage.h"
#include "Chat/Data/Workflows/WorkflowDocument.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"
#include "vt/ordered_map.h"
#include "vt/timespan.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Agents {

class WorkflowRun {
public:
    static constexpr int32_t DefaultMaxSteps = 200;
    static constexpr int32_t MaxStepsLimit = 1000;
    static constexpr int32_t DefaultMaxAgentTurns = 100;
    static constexpr int32_t DeltaCapacity = 1024;

    WorkflowRun(Vantrel::Workflows::WorkflowDocument document, WorkflowBuildContext context,
                std::shared_ptr<IWorkflowRunSink> sink = nullptr,
                std::shared_ptr<const WorkflowRegistry> registry = nullptr);

    std::string SessionId;
    vt::OrderedMap<std::string, std::string> Inputs;
    ChatInteractionMode Mode = ChatInteractionMode::Manual;
    vt::TimeSpan MaxDuration = vt::TimeSpan::FromMinutes(30);
    int32_t MaxAgentTurns = DefaultMaxAgentTurns;

    int32_t MaxSteps() const { return m_maxSteps; }
    // Clamped to 1 … MaxStepsLimit.
    void SetMaxSteps(int32_t value);

    // Nothing happens until the stream is read; each read runs the document anew. The run must still
    // exist when the stream is first read.
    vt::AsyncGenerator<ChatDelta> StreamAsync(ChatRequest request, vt::CancellationToken cancellation = {});

    static std::optional<std::string> PlanRefusal(const Vantrel::Workflows::WorkflowDocument& document,
                                                  ChatInteractionMode mode);
    static std::optional<std::string> CapabilityRefusal(const Vantrel::Workflows::WorkflowDocument& document);

    struct Pump;

private:
    std::shared_ptr<const Vantrel::Workflows::WorkflowDocument> m_document;
    WorkflowBuildContext m_context;
    std::shared_ptr<IWorkflowRunSink> m_sink;
    std::shared_ptr<const WorkflowRegistry> m_registry;
    int32_t m_maxSteps = DefaultMaxSteps;
};

} // namespace Vantrel::Chat::Agents
