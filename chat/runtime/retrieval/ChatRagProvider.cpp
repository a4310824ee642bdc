#include "Chat/Agent/ChatRagProvider.h"

namespace Vantrel::Chat {

vt::Task<std::vector<DocHit>> ChatRagProvider::SafelyAsync(RetrievalSearch search, std::string question,
                                                           vt::CancellationToken cancellation) {
    if (!search || question.find_first_not_of(" \t\r\n") == std::string::npos)
        co_return std::vector<DocHit>();
    std::vector<DocHit> hits;
    try {
        hits = co_await search(std::move(question), cancellation);
    } catch (...) {
        hits.clear();
    }
    co_return hits;
}

std::string ChatRagProvider::ContextText(const std::vector<DocHit>& hits) {
    if (hits.empty()) return std::string();
    std::string text = "Documentation that may help with this conversation:";
    for (const auto& hit : hits)
        text += "\n--- " + hit.Name + " [" + hit.Link + "] ---\n" + hit.Text;
    return text;
}

} // namespace Vantrel::Chat
