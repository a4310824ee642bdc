#pragma once

#include <optional>
#include <string>

namespace Vantrel::Accounting::Presentation {

// The sentence an empty roster shows: what the search found nothing of, else why the list is empty.
class ListEmptyState final {
public:
    ListEmptyState() = delete;
    // "No <plural> match “<query>”." for a query that is not blank once trimmed; otherwise whenEmpty
    // when it is not empty, else fallback.
    static std::string Sentence(const std::string& plural, const std::string& query,
                                const std::optional<std::string>& whenEmpty, const std::string& fallback);
};

} // namespace Vantrel::Accounting::Presentation
