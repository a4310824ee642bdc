#include "Accounting/Presentation/ListFoot.h"

namespace Vantrel::Accounting::Presentation {

std::string ListFoot::Count(int64_t n, const std::string& singular, const std::string& plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string ListFoot::Join(const std::vector<std::optional<std::string>>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (!part || part->empty()) continue;
        if (!joined.empty()) joined += " \u00b7 ";
        joined += *part;
    }
    return joined;
}

} // namespace Vantrel::Accounting::Presentation
