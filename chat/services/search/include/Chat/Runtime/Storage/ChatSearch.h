#pragma once

// Finds the chat sessions that mention a text: a session matches when its title or the text of one of
// its messages contains the query, ignoring case (ordinal, code point by code point). No ranking: the
// answer keeps the store's order.
//
// Without an index a query loads, one after another, every session whose title does not match. The
// search box passes a ChatSearchIndex instead: it keeps each session's message texts already
// case-folded beside the session's header, keyed by the header's UpdatedUtc (every change to a session
// stamps it), so a warm search reads the store's header list and no session file.

#include "Chat/Data/Storage/IChatStore.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Storage {

class ChatSearchIndex {
public:
    // The folded message texts of the session behind the header, loaded when the index holds none for
    // that UpdatedUtc; absent when the session no longer loads.
    vt::Task<std::shared_ptr<const std::vector<std::string>>>
    FoldedTextsAsync(IChatStore& store, const ChatSessionHeader& header, vt::CancellationToken cancellation);
    // Forgets sessions the latest header list no longer names.
    void KeepOnly(const vt::ReadOnlyList<ChatSessionHeader>& headers);
    size_t Size() const;

private:
    struct Entry {
        vt::DateTime UpdatedUtc;
        std::shared_ptr<const std::vector<std::string>> Texts;
    };
    mutable std::mutex m_gate;
    std::map<std::string, Entry, std::less<>> m_entries;
};

class ChatSearch final {
public:
    ChatSearch() = delete;

    static vt::Task<vt::ReadOnlyList<ChatSessionHeader>>
    SearchSessionsAsync(IChatStore& store, std::string query, vt::CancellationToken cancellation = {});
    static vt::Task<vt::ReadOnlyList<ChatSessionHeader>>
    SearchSessionsAsync(IChatStore& store, std::string query, ChatSearchIndex& index,
                        vt::CancellationToken cancellation = {});
    // The case folding both sides of a match go through.
    static std::string Fold(std::string_view text);
};

} // namespace Vantrel::Chat::Storage
