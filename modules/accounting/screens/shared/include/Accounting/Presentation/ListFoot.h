#pragma once

// The texts under and inside the accounting roster pages: a count with its noun, the foot's parts
// joined, and the sentence an empty list shows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class ListFoot final {
public:
    ListFoot() = delete;
    // n in plain digits, a space, then the singular for 1, else the plural.
    static std::string Count(int64_t n, const std::string& singular, const std::string& plural);
    // The parts that are not empty, joined with " · ".
    static std::string Join(const std::vector<std::optional<std::string>>& parts);
    // "No <plural> match “<query>”." for a query that is not blank once trimmed; otherwise whenEmpty
    // when it is not empty, else fallback.
    static std::string EmptySentence(const std::string& plural, const std::string& query,
                                     const std::optional<std::string>& whenEmpty,
                                     const std::string& fallback);
};

} // namespace Vantrel::Accounting::Presentation
