/*
 * Answers a session search in two ways over the same header list: by loading each candidate
 * session from the store, or through an index of folded texts. Both list the headers first, return
 * them all for a blank query and test the title before any message text. The indexed search first
 * prunes the index against that list, then asks it for texts session by session. The index's lock
 * covers only the map: it is released before a session loads, and the text lists handed out are
 * const and shared, so callers read them without it.
 */
#include "Chat/Runtime/Storage/ChatSearch.h"

#include "vt/text.h"

#include <algorithm>
#include <unordered_set>

namespace Vantrel::Chat::Storage {

namespace {

bool AnyContains(const std::vector<std::string>& folded, std::string_view foldedQuery) {
    return std::any_of(folded.begin(), folded.end(),
                       [&](const std::string& text) { return text.find(foldedQuery) != std::string::npos; });
}

} // namespace

std::string ChatSearch::Fold(std::string_view text) {
    return vt::text::ToUpperInvariant(text);
}

vt::Task<std::shared_ptr<const std::vector<std::string>>>
ChatSearchIndex::FoldedTextsAsync(IChatStore& store, const ChatSessionHeader& header,
                                  vt::CancellationToken cancellation) {
    {
        std::lock_guard lock(m_gate);
        const auto found = m_entries.find(header.Id);
        if (found != m_entries.end() && found->second.UpdatedUtc == header.UpdatedUtc)
            co_return found->second.Texts;
    }
    // The lock is not held across this await, so two searches that miss together both load the
    // session and the later one overwrites the entry.
    const auto session = co_await store.LoadSessionAsync(header.Id, cancellation);
    if (!session) co_return nullptr;
    auto texts = std::make_shared<std::vector<std::string>>();
    texts->reserve(session->Messages.size());
    for (const auto& message : session->Messages)
        texts->push_back(ChatSearch::Fold(message.Text));
    std::shared_ptr<const std::vector<std::string>> shared = std::move(texts);
    // With a header stamped 10:00 and a file stamped 10:05, the entry is filed under 10:05: a
    // header that still says 10:00 misses and loads again, one that says 10:05 hits.
    std::lock_guard lock(m_gate);
    // The file's own stamp decides what the entry stands for: the header may be older than the file.
    m_entries[header.Id] = Entry{.UpdatedUtc = session->UpdatedUtc, .Texts = shared};
    co_return shared;
}

void ChatSearchIndex::KeepOnly(const vt::ReadOnlyList<ChatSessionHeader>& headers) {
    // The views point into the caller's headers, which outlive this set.
    std::unordered_set<std::string_view> ids;
    for (const auto& header : headers)
        ids.insert(header.Id);
    std::lock_guard lock(m_gate);
    std::erase_if(m_entries, [&](const auto& entry) { return !ids.contains(entry.first); });
}

size_t ChatSearchIndex::Size() const {
    std::lock_guard lock(m_gate);
    return m_entries.size();
}

vt::Task<vt::ReadOnlyList<ChatSessionHeader>>
ChatSearch::SearchSessionsAsync(IChatStore& store, std::string query, vt::CancellationToken cancellation) {
    const auto trimmed = vt::text::Trim(query);
    auto headers = co_await store.ListSessionsAsync(cancellation);
    if (trimmed.empty()) co_return headers;
    std::vector<ChatSessionHeader> found;
    for (const auto& header : headers) {
        if (vt::text::ContainsIgnoreCase(header.Title, trimmed)) {
            found.push_back(header);
            continue;
        }
        const auto session = co_await store.LoadSessionAsync(header.Id, cancellation);
        if (!session) continue;
        if (std::any_of(session->Messages.begin(), session->Messages.end(), [&](const StoredMessage& m) {
                return vt::text::ContainsIgnoreCase(m.Text, trimmed);
            }))
            found.push_back(header);
    }
    co_return vt::ReadOnlyList<ChatSessionHeader>(std::move(found));
}

vt::Task<vt::ReadOnlyList<ChatSessionHeader>>
ChatSearch::SearchSessionsAsync(IChatStore& store, std::string query, ChatSearchIndex& index,
                                vt::CancellationToken cancellation) {
    const auto folded = Fold(vt::text::Trim(query));
    auto headers = co_await store.ListSessionsAsync(cancellation);
    // Pruning comes before the blank-query return, so a search with nothing typed also drops the
    // entries of vanished sessions.
    index.KeepOnly(headers);
    if (folded.empty()) co_return headers;
    std::vector<ChatSessionHeader> found;
    for (const auto& header : headers) {
        if (Fold(header.Title).find(folded) != std::string::npos) {
            found.push_back(header);
            continue;
        }
        const auto texts = co_await index.FoldedTextsAsync(store, header, cancellation);
        // Null texts mean the session no longer loads; it is left out and the search goes on.
        if (texts && AnyContains(*texts, folded)) found.push_back(header);
    }
    co_return vt::ReadOnlyList<ChatSessionHeader>(std::move(found));
}

} // namespace Vantrel::Chat::Storage
