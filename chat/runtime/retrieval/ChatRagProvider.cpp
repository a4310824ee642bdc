/*
 * Runs a documentation search that cannot fail its caller, and joins the hits into one context
 * text.
 */
#include "Chat/Runtime/Agents/ChatRagProvider.h"

namespace Vantrel::Chat {

vt::Task<std::vector<RagHit>> ChatRagProvider::SafelyAsync(RetrievalSearch search, std::string question,
                                                           vt::CancellationToken cancellation) {
    // The empty function must be ruled out first, as calling it would throw.
    if (!search || question.find_first_not_of(" \t\r\n") == std::string::npos)
        co_return std::vector<RagHit>();
    std::vector<RagHit> hits;
    try {
        hits = co_await search(std::move(question), cancellation);
    } catch (...) {
        // Ends as an empty result, so ContextText then gives an empty string and adds no heading.
        hits.clear();
    }
    co_return hits;
}

std::string ChatRagProvider::ContextText(const std::vector<RagHit>& hits) {
    if (hits.empty()) return std::string();
    std::string text = "Documentation that may help with this conversation:";
    for (const auto& hit : hits)
        text += "\n--- " + hit.SourceName + " [" + hit.SourceLink + "] ---\n" + hit.Text;
    return text;
}

} // namespace Vantrel::Chat
