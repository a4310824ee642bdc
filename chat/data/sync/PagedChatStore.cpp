/*
 * Wraps a chat store so that its list calls are read page by page, while loads, saves, deletes and
 * purges go straight to the wrapped store. The list methods share one loop, FollowPages, which
 * gathers pages until no continuation comes back and returns a single list. When the very first
 * page is refused as an unknown operation, the loop clears m_paged and asks the wrapped store for
 * the whole list instead. That flag belongs to the object and not to one kind of record, so one
 * refusal switches the other list methods too.
 */
#include "Chat/Data/Storage/PagedChatStore.h"

#include "Application/Relay/RelayException.h"

#include "vt/exception.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Chat::Storage {

namespace {

// The install does not know the page operations: it is older than this client.
bool ServesNoPages(const Vantrel::Application::Relay::RelayException& failure) {
    const auto& code = failure.Fault().Code;
    // Only these two codes count. Any other fault goes to the caller, so a passing failure does
    // not turn paging off.
    return code == "unknown_method" || code == "contract_mismatch";
}

} // namespace

PagedChatStore::PagedChatStore(std::shared_ptr<IChatStore> store, std::shared_ptr<IChatStorePages> pages,
                               int32_t pageSize)
    : m_store(std::move(store)), m_pages(std::move(pages)), m_pageSize(pageSize) {
    // The checks read the members because the parameters were moved from in the initializer list
    // and would be null here even for valid arguments.
    vt::ArgumentException::ThrowIfNull(m_store, "store");
    vt::ArgumentException::ThrowIfNull(m_pages, "pages");
    if (pageSize < 1)
        throw vt::ArgumentOutOfRangeException("pageSize", std::to_string(pageSize), "A page holds at least one record.");
}

// Asks for pages until one gives no continuation. A continuation that does not move on, or that leads
// back to a page already read, would ask for the same pages for ever: the listing stops with a sentence
// instead.
template <class T, class PageCall, class WholeCall>
vt::Task<vt::ReadOnlyList<T>> PagedChatStore::FollowPages(PageCall page, WholeCall whole,
                                                          vt::CancellationToken cancellation) {
    // Relaxed order is enough: the flag only picks a path and publishes no other data. Two
    // listings that start together may both ask for a first page and both store false, with the
    // same result.
    if (m_paged.load(std::memory_order_relaxed)) {
        std::vector<T> items;
        std::optional<std::string> continuation;
        std::set<std::string> followed;
        // Carries the decision out of the handler: C++ does not allow co_await inside a catch
        // block, and the fallback has to await.
        bool unpaged = false;
        try {
            do {
                cancellation.ThrowIfCancellationRequested();
                // The continuation is passed as a copy, so it keeps its value if this call throws;
                // the handler relies on that to tell the first page from a later one.
                auto next = co_await page(m_pageSize, continuation, cancellation);
                // Order of arrival is kept and ids are not compared. The number of records is not
                // checked against the page size; only a missing continuation marks the end.
                for (const auto& item : next.Items)
                    items.push_back(item);
                // Example: page one leads to "a", page two to "b", page three to "a" again. The
                // set already holds "a", so insert reports false and the listing throws; the
                // records read so far are not returned.
                if (next.Continuation && !followed.insert(*next.Continuation).second)
                    throw vt::InvalidOperationException(
                        "The install answered the same page twice while listing chat records; try again later.");
                // An empty page without a continuation is fine and ends the listing, so an empty
                // store gives an empty list.
                if (next.Continuation && next.Items.empty())
                    throw vt::InvalidOperationException(
                        "The install answered an empty page that is not the last while listing chat records; "
                        "try again later.");
                continuation = std::move(next.Continuation);
            } while (continuation);
        } catch (const Vantrel::Application::Relay::RelayException& failure) {
            // Only the first page tells an older install; a failure later on is the listing's own.
            if (!continuation && items.empty() && ServesNoPages(failure))
                unpaged = true;
            else
                throw;
        }
        if (!unpaged) co_return vt::ReadOnlyList<T>(std::move(items));
        // Reached only after a refused first page. Nothing below sets the flag back, so the first
        // listing costs a page call plus a whole call, and later ones just the whole call.
        m_paged.store(false, std::memory_order_relaxed);
    }
    co_return co_await whole(cancellation);
}

// Each generated method is a plain function returning the FollowPages task. The lambdas are taken
// by value and live in the coroutine's frame, but they capture only this, so the store must
// outlive a running listing.
#define CARROWEN_PAGED_LIST(Method, PageMethod, T)                                                           \
    vt::Task<vt::ReadOnlyList<T>> PagedChatStore::Method(vt::CancellationToken cancellation) {              \
        return FollowPages<T>(                                                                               \
            [this](int32_t size, std::optional<std::string> continuation, vt::CancellationToken token) {    \
                return m_pages->PageMethod(size, std::move(continuation), std::move(token));                 \
            },                                                                                               \
            [this](vt::CancellationToken token) { return m_store->Method(std::move(token)); },              \
            std::move(cancellation));                                                                        \
    }
CARROWEN_PAGED_LIST(ListSessionsAsync, ListSessionsPageAsync, ChatSessionHeader)
CARROWEN_PAGED_LIST(ListProjectsAsync, ListProjectsPageAsync, ChatProjectData)
CARROWEN_PAGED_LIST(ListAgentsAsync, ListAgentsPageAsync, ChatAgentData)
CARROWEN_PAGED_LIST(ListRunnersAsync, ListRunnersPageAsync, RunnerData)
CARROWEN_PAGED_LIST(ListSchedulesAsync, ListSchedulesPageAsync, ChatScheduleData)
CARROWEN_PAGED_LIST(ListWorkflowsAsync, ListWorkflowsPageAsync, WorkflowData)
CARROWEN_PAGED_LIST(ListRunsAsync, ListRunsPageAsync, AgentRunData)
CARROWEN_PAGED_LIST(ListTombstonesAsync, ListTombstonesPageAsync, ChatTombstone)
#undef CARROWEN_PAGED_LIST

vt::Task<std::optional<ChatSessionData>> PagedChatStore::LoadSessionAsync(std::string id,
                                                                          vt::CancellationToken cancellation) {
    // This and the methods below are not coroutines: they hand back the wrapped store's own task,
    // so its result or failure arrives unchanged and m_paged plays no part.
    return m_store->LoadSessionAsync(std::move(id), std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveSessionAsync(ChatSessionData session, vt::CancellationToken cancellation) {
    return m_store->SaveSessionAsync(std::move(session), std::move(cancellation));
}
vt::Task<> PagedChatStore::DeleteSessionAsync(std::string id, vt::CancellationToken cancellation) {
    return m_store->DeleteSessionAsync(std::move(id), std::move(cancellation));
}
vt::Task<std::optional<ChatSettingsData>> PagedChatStore::LoadSettingsAsync(vt::CancellationToken cancellation) {
    return m_store->LoadSettingsAsync(std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveSettingsAsync(ChatSettingsData settings, vt::CancellationToken cancellation) {
    return m_store->SaveSettingsAsync(std::move(settings), std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveProjectAsync(ChatProjectData project, vt::CancellationToken cancellation) {
    return m_store->SaveProjectAsync(std::move(project), std::move(cancellation));
}
vt::Task<> PagedChatStore::DeleteProjectAsync(std::string id, vt::CancellationToken cancellation) {
    return m_store->DeleteProjectAsync(std::move(id), std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveAgentAsync(ChatAgentData agent, vt::CancellationToken cancellation) {
    return m_store->SaveAgentAsync(std::move(agent), std::move(cancellation));
}
vt::Task<> PagedChatStore::DeleteAgentAsync(std::string id, vt::CancellationToken cancellation) {
    return m_store->DeleteAgentAsync(std::move(id), std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveRunnerAsync(RunnerData runner, vt::CancellationToken cancellation) {
    return m_store->SaveRunnerAsync(std::move(runner), std::move(cancellation));
}
vt::Task<> PagedChatStore::DeleteRunnerAsync(std::string id, vt::CancellationToken cancellation) {
    return m_store->DeleteRunnerAsync(std::move(id), std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveScheduleAsync(ChatScheduleData schedule, vt::CancellationToken cancellation) {
    return m_store->SaveScheduleAsync(std::move(schedule), std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveWorkflowAsync(WorkflowData workflow, vt::CancellationToken cancellation) {
    return m_store->SaveWorkflowAsync(std::move(workflow), std::move(cancellation));
}
vt::Task<> PagedChatStore::DeleteWorkflowAsync(std::string id, vt::CancellationToken cancellation) {
    return m_store->DeleteWorkflowAsync(std::move(id), std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveRunAsync(AgentRunData run, vt::CancellationToken cancellation) {
    return m_store->SaveRunAsync(std::move(run), std::move(cancellation));
}
vt::Task<> PagedChatStore::SaveTombstoneAsync(ChatTombstone tombstone, vt::CancellationToken cancellation) {
    return m_store->SaveTombstoneAsync(std::move(tombstone), std::move(cancellation));
}
vt::Task<> PagedChatStore::PurgeTombstonesAsync(vt::DateTime olderThanUtc, vt::CancellationToken cancellation) {
    return m_store->PurgeTombstonesAsync(olderThanUtc, std::move(cancellation));
}

} // namespace Vantrel::Chat::Storage
