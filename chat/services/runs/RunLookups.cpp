/*
 * Fills the lookup lists from the store, one call after another.
 */
#include "Chat/Runtime/Application/RunLookups.h"

namespace Vantrel::Chat::Application {

vt::Task<RunLookups> RunLookups::LoadAsync(Vantrel::Chat::Storage::IChatStore& store,
                                           vt::CancellationToken cancellation) {
    // Returned only after the last load, so a failing one throws and the caller gets no
    // half-filled result. The store is held by reference and must outlive the task.
    RunLookups lookups;
    lookups.Agents = co_await store.ListAgentsAsync(cancellation);
    lookups.Projects = co_await store.ListProjectsAsync(cancellation);
    lookups.Schedules = co_await store.ListSchedulesAsync(cancellation);
    lookups.Runners = co_await store.ListRunnersAsync(cancellation);
    lookups.Workflows = co_await store.ListWorkflowsAsync(cancellation);
    co_return lookups;
}

} // namespace Vantrel::Chat::Application
