#pragma once

// The one line under the data factory's pages: whether every pipeline is published and how many linked
// services answer. It keeps nothing; the controller sets the shell's status text from it.

#include "DataFactory/Application/ILinkedServiceStoreReads.h"
#include "DataFactory/Application/IPipelineStoreReads.h"
#include "DataFactory/Application/LinkedService.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/task.h"

#include <memory>
#include <string>

namespace Vantrel::DataFactory::Application::Shell {

class StatusStrip {
public:
    StatusStrip() = delete;

    // Reads the pipelines, the unpublished ones (only when there are pipelines) and the linked services;
    // fails with the first failing read. Missing ports: ArgumentNullException ("pipelines", "services").
    static vt::Task<std::string> TextAsync(std::shared_ptr<IPipelineStoreReads> pipelines,
                                           std::shared_ptr<ILinkedServiceStoreReads> services,
                                           vt::CancellationToken cancellation = {});
    // "all published" or "N unpublished" when there are pipelines, then "R of T services reachable"
    // (with ", U untested") when there are services, joined by a middle dot; empty with neither.
    static std::string Text(int pipelineCount, int unpublished,
                            const vt::ReadOnlyList<LinkedServiceSummary>& services);
};

} // namespace Vantrel::DataFactory::Application::Shell
