#pragma once

// Documentation for agent mode: before every model call the recent conversation is searched and any
// hits are added as context. A search that is missing, blank or failing never fails a turn: it gives
// no documentation.

#include "vt/cancellation.h"
#include "vt/task.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat {

// One documentation hit: the name of the document or section, where it comes from, and the passage.
struct RagHit {
    std::string SourceName;
    std::string SourceLink;
    std::string Text;
};

using RetrievalSearch =
    std::function<vt::Task<std::vector<RagHit>>(std::string question, vt::CancellationToken)>;

class ChatRagProvider {
public:
    // Messages of the conversation the search looks at, newest last.
    static constexpr size_t RecentMessages = 4;

    // No hits for a blank question, and none when the search fails (cancellation included).
    static vt::Task<std::vector<RagHit>> SafelyAsync(RetrievalSearch search, std::string question,
                                                     vt::CancellationToken cancellation);
    // The context text for the hits; empty without hits.
    static std::string ContextText(const std::vector<RagHit>& hits);
};

} // namespace Vantrel::Chat
