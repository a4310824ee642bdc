/*
 * Turns workflow documents into stored records and back, and asks for a sync after a save or a
 * delete. Creating checks only that the name is free; committing builds a StoreReferences from the
 * store, runs the validator with it and saves when no problem is an error. Both paths end in
 * SaveAndSyncAsync and answer with a WorkflowSaveResult made by Refused or Stored. No workflow
 * list is kept between calls, so each lookup reads the store afresh.
 */
#include "Chat/Runtime/Application/WorkflowService.h"

#include "Chat/Data/Workflows/WorkflowJson.h"

#include "vt/guid.h"
#include "vt/text.h"

namespace Vantrel::Chat::Application {
namespace {

using Vantrel::Chat::Storage::WorkflowData;
using Vantrel::Workflows::WorkflowDocument;
using Vantrel::Workflows::WorkflowProblem;

// Results are made by these functions rather than as temporaries in co_return: g++ 12 mishandles
// aggregate temporaries there.
WorkflowSaveResult Refused(std::string sentence, vt::ReadOnlyList<WorkflowProblem> problems) {
    WorkflowSaveResult result;
    result.Refusal = std::move(sentence);
    // A null list is skipped, so Problems keeps the Empty list the struct starts with.
    if (!problems.IsNull()) result.Problems = std::move(problems);
    return result;
}

WorkflowSaveResult Stored(WorkflowData record, vt::ReadOnlyList<WorkflowProblem> problems) {
    WorkflowSaveResult result;
    // Refusal stays absent, which alone makes Ok() true; Problems may still carry warnings.
    result.Saved = std::move(record);
    if (!problems.IsNull()) result.Problems = std::move(problems);
    return result;
}

std::string NewId() {
    return vt::Guid::NewGuid().ToString("N");
}

} // namespace

WorkflowService::StoreReferences::StoreReferences(
    vt::ReadOnlyList<Vantrel::Chat::Storage::ChatAgentData> agents, vt::ReadOnlyList<WorkflowData> workflows,
    std::optional<std::string> currentId, Vantrel::Chat::Names enabledTools)
    : m_agents(std::move(agents)), m_workflows(std::move(workflows)), m_currentId(std::move(currentId)),
      m_enabledTools(std::move(enabledTools)) {}

bool WorkflowService::StoreReferences::AgentExists(std::string_view id) const {
    // Ids must match exactly. A step that uses a disabled agent gets WF017, as if the agent were
    // deleted.
    for (const auto& agent : m_agents)
        if (agent.Id == id && agent.Enabled) return true;
    return false;
}

bool WorkflowService::StoreReferences::WorkflowExists(std::string_view id) const {
    // Comes before the search because the workflow being committed may itself be in the list. With
    // current id "a", asking for "a" gives false although "a" is stored, so a sub-workflow step
    // that points at its own workflow gets WF021.
    if (m_currentId && *m_currentId == id) return false;
    for (const auto& workflow : m_workflows)
        if (workflow.Id == id) return true;
    return false;
}

WorkflowService::WorkflowService(std::shared_ptr<Vantrel::Chat::Storage::IChatStore> store,
                                 std::shared_ptr<IZozirSync> sync, const vt::TimeProvider& clock)
    : m_store(std::move(store)), m_sync(std::move(sync)), m_clock(clock) {}

vt::Task<> WorkflowService::SaveAndSyncAsync(WorkflowData record, vt::CancellationToken cancellation) {
    co_await m_store->SaveWorkflowAsync(std::move(record), cancellation);
    // Reached only when the store call has finished without throwing. The sync is optional, and
    // its result is dropped, so it does not change the answer to the caller.
    if (m_sync) (void)co_await m_sync->SyncAsync(cancellation);
}

vt::Task<WorkflowSaveResult> WorkflowService::CreateAsync(WorkflowDocument document,
                                                          vt::CancellationToken cancellation) {
    auto workflows = co_await m_store->ListWorkflowsAsync(cancellation);
    // With "Report" stored, "report" is refused, and the sentence quotes the stored spelling.
    for (const auto& stored : workflows)
        if (vt::text::EqualsIgnoreCase(stored.Name, document.Name))
            co_return Refused("A workflow named '" + stored.Name + "' already exists.", {});
    // One clock reading fills both time fields, so they are equal in a new record.
    const vt::DateTime now = m_clock.GetUtcNow().UtcDateTime();
    WorkflowData record{NewId(), document.Name, Vantrel::Workflows::WorkflowJson::Serialize(document),
                        now,     now,           document.Description};
    co_await SaveAndSyncAsync(record, cancellation);
    co_return Stored(std::move(record), {});
}

vt::Task<WorkflowSaveResult> WorkflowService::CommitAsync(std::optional<std::string> id,
                                                          WorkflowDocument document,
                                                          vt::CancellationToken cancellation) {
    auto workflows = co_await m_store->ListWorkflowsAsync(cancellation);
    std::optional<WorkflowData> existing;
    if (id)
        for (const auto& stored : workflows)
            if (stored.Id == *id) {
                existing = stored;
                break;
            }
    std::optional<std::string> currentId;
    // An id that matches no stored record leaves this absent, just as a missing id does.
    if (existing) currentId = existing->Id;
    auto references = co_await ResolverAsync(std::move(currentId), cancellation);
    auto problems = Vantrel::Workflows::WorkflowValidator::Validate(document, references.get());
    vt::ReadOnlyList<WorkflowProblem> listed(problems);
    // The first error gives the sentence, but the whole list goes back, later errors and warnings
    // included.
    for (const auto& problem : problems)
        if (problem.Severity == Vantrel::Workflows::WorkflowSeverity::Error)
            co_return Refused(problem.Message, listed);
    const vt::DateTime now = m_clock.GetUtcNow().UtcDateTime();
    // A stored record keeps its id and creation time and takes the rest from the document. An id
    // given but not stored becomes the id of a new record; without an id a new one is made.
    WorkflowData record{existing ? existing->Id : id.value_or(NewId()),
                        document.Name,
                        Vantrel::Workflows::WorkflowJson::Serialize(document),
                        existing ? existing->CreatedUtc : now,
                        now,
                        document.Description};
    co_await SaveAndSyncAsync(record, cancellation);
    co_return Stored(std::move(record), listed);
}

vt::Task<std::optional<WorkflowDocument>> WorkflowService::OpenAsync(std::string id,
                                                                     vt::CancellationToken cancellation) {
    auto workflows = co_await m_store->ListWorkflowsAsync(cancellation);
    for (const auto& stored : workflows)
        if (stored.Id == id) co_return Vantrel::Workflows::WorkflowJson::Deserialize(stored.Document);
    co_return std::nullopt;
}

vt::Task<> WorkflowService::DeleteAsync(std::string id, vt::CancellationToken cancellation) {
    // No lookup comes first, so what happens with an unknown id is up to the store.
    co_await m_store->DeleteWorkflowAsync(std::move(id), cancellation);
    if (m_sync) (void)co_await m_sync->SyncAsync(cancellation);
}

vt::Task<std::shared_ptr<WorkflowService::StoreReferences>>
WorkflowService::ResolverAsync(std::optional<std::string> currentId, vt::CancellationToken cancellation) {
    auto agents = co_await m_store->ListAgentsAsync(cancellation);
    auto workflows = co_await m_store->ListWorkflowsAsync(cancellation);
    auto settings = co_await m_store->LoadSettingsAsync(cancellation);
    // Without stored settings the validator starts from an empty set of enabled tools.
    Vantrel::Chat::Names enabled = settings ? settings->EnabledToolGrants : Vantrel::Chat::Names();
    co_return std::make_shared<StoreReferences>(std::move(agents), std::move(workflows), std::move(currentId),
                                                std::move(enabled));
}

} // namespace Vantrel::Chat::Application
