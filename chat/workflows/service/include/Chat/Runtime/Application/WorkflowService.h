#pragma once

// The gateway between the workflow designer and the chat store: creates, commits, opens and deletes
// workflow documents, each kept as one stored workflow record, and gives the validator a snapshot of
// the store (StoreReferences) so a commit is checked against the agents, workflows and tool settings
// that really exist. Refusals are answers with a sentence; store failures fail the operation.

#include "Chat/Data/Application/IZozirSync.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Data/Storage/WorkflowData.h"
#include "Chat/Data/Workflows/WorkflowDocument.h"
#include "Chat/Runtime/Workflows/WorkflowValidator.h"

#include "vt/clock.h"
#include "vt/record.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Application {

struct WorkflowSaveResult {
    std::optional<Vantrel::Chat::Storage::WorkflowData> Saved;
    std::optional<std::string> Refusal;
    vt::ReadOnlyList<Vantrel::Workflows::WorkflowProblem> Problems =
        vt::ReadOnlyList<Vantrel::Workflows::WorkflowProblem>::Empty();

    bool Ok() const { return !Refusal.has_value(); }
};
VT_RECORD(WorkflowSaveResult, "Vantrel.Chat.Application.WorkflowSaveResult", (Saved, Refusal, Problems), (Ok))

class WorkflowService {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Application.WorkflowService";
    // The store as the validator sees it, taken once per commit.
    class StoreReferences final : public Vantrel::Workflows::IWorkflowReferenceResolver {
    public:
        StoreReferences(vt::ReadOnlyList<Vantrel::Chat::Storage::ChatAgentData> agents,
                        vt::ReadOnlyList<Vantrel::Chat::Storage::WorkflowData> workflows,
                        std::optional<std::string> currentId, Vantrel::Chat::Names enabledTools);
        // A disabled agent counts as missing.
        bool AgentExists(std::string_view id) const override;
        // A workflow never counts as an existing reference to itself.
        bool WorkflowExists(std::string_view id) const override;
        Vantrel::Chat::Names EnabledTools() const override { return m_enabledTools; }

    private:
        vt::ReadOnlyList<Vantrel::Chat::Storage::ChatAgentData> m_agents;
        vt::ReadOnlyList<Vantrel::Chat::Storage::WorkflowData> m_workflows;
        std::optional<std::string> m_currentId;
        Vantrel::Chat::Names m_enabledTools;
    };

    // The clock must outlive the service.
    WorkflowService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                    std::shared_ptr<IZozirSync> sync,
                    const vt::TimeProvider& clock = vt::TimeProvider::System());

    // Refuses a name that a stored workflow has already, ignoring case; does not validate.
    vt::Task<WorkflowSaveResult> CreateAsync(Vantrel::Workflows::WorkflowDocument document,
                                             vt::CancellationToken cancellation = {});
    // Validates against the store and refuses on the first error; warnings are saved and reported.
    vt::Task<WorkflowSaveResult> CommitAsync(std::optional<std::string> id,
                                             Vantrel::Workflows::WorkflowDocument document,
                                             vt::CancellationToken cancellation = {});
    // Nothing when no stored workflow has the id; an unreadable document fails with the reader's error.
    vt::Task<std::optional<Vantrel::Workflows::WorkflowDocument>>
    OpenAsync(std::string id, vt::CancellationToken cancellation = {});
    vt::Task<> DeleteAsync(std::string id, vt::CancellationToken cancellation = {});
    vt::Task<std::shared_ptr<StoreReferences>> ResolverAsync(std::optional<std::string> currentId,
                                                             vt::CancellationToken cancellation = {});

private:
    vt::Task<> SaveAndSyncAsync(Vantrel::Chat::Storage::WorkflowData record,
                                vt::CancellationToken cancellation);

    std::shared_ptr<Vantrel::Chat::Storage::IChatStore> m_store;
    std::shared_ptr<IZozirSync> m_sync;
    const vt::TimeProvider& m_clock;
};

} // namespace Vantrel::Chat::Application
