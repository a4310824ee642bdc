#pragma once

// Grounds a plain chat turn in the toolkit's documentation: the latest user question is searched and
// any hits go in just before that question. The hits are text from documents, so they travel as quoted
// material in a user message, never as a system message. A search that is missing, blank or failing
// gives no documentation and never fails the turn.

#include "Chat/Runtime/Agents/ChatRagProvider.h"
#include "Chat/Runtime/Application/ChatStreamer.h"

#include <string>
#include <vector>

namespace Vantrel::Chat::Application {

using RagHit = Vantrel::Chat::RagHit;
using RagSearch = Vantrel::Chat::RetrievalSearch;

class RagGrounding final {
public:
    RagGrounding() = delete;

    static ChatStreamer Wrap(RagSearch search, ChatStreamer inner);
    static vt::AsyncGenerator<Vantrel::Chat::ChatDelta> Stream(RagSearch search, ChatStreamer inner,
                                                               Vantrel::Chat::ChatRequest request,
                                                               vt::CancellationToken cancellation);
    static vt::Task<std::vector<RagHit>> SafelyAsync(RagSearch search, std::string question,
                                                     vt::CancellationToken cancellation = {});
    // A new list with the context, quoted in a user message, just before the last user message (at the
    // end when there is none).
    static vt::ReadOnlyList<Vantrel::Chat::ChatMessage>
    InsertContext(const vt::ReadOnlyList<Vantrel::Chat::ChatMessage>& messages, const std::string& context);
    // The header line, then "--- name [link] ---" and the passage per hit, CR LF, trimmed.
    static std::string BuildContext(const std::vector<RagHit>& hits);
};

} // namespace Vantrel::Chat::Application
