#pragma once

// The texts under the accounting roster pages: a count with its noun, and the foot's parts joined.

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
};

} // namespace Vantrel::Accounting::Presentation
