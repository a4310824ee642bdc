#pragma once

// Who follows a workflow run's progress as it happens: the designer's surface, the run history. Calls
// come one at a time from the run's own thread, each awaited before the next.

#include "vt/cancellation.h"
#include "vt/task.h"

#include <optional>
#include <string>

namespace Vantrel::Chat {

class IWorkflowRunSink {
public:
    virtual ~IWorkflowRunSink() = default;
    virtual vt::Task<> StartAsync(std::string sessionId, std::string workflowName,
                                  vt::CancellationToken cancellation) = 0;
    virtual vt::Task<> StartStepAsync(std::string nodeId, std::string title,
                                      vt::CancellationToken cancellation) = 0;
    virtual vt::Task<> CompleteStepAsync(std::string nodeId, std::string title,
                                         vt::CancellationToken cancellation) = 0;
    virtual vt::Task<> FailStepAsync(std::string nodeId, std::string title, std::string error,
                                     vt::CancellationToken cancellation) = 0;
    virtual vt::Task<> WaitingAsync(std::string nodeId, std::string title,
                                    vt::CancellationToken cancellation) = 0;
    virtual vt::Task<> EndAsync(bool succeeded, std::optional<std::string> failurePoint,
                                std::optional<std::string> summary, vt::CancellationToken cancellation) = 0;
};

} // namespace Vantrel::Chat
