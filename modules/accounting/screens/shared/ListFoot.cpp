#include "Accounting/Presentation/ListFoot.h"

#include "vt/text.h"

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

std::string ListFoot::EmptySentence(const std::string& plural, const std::string& query,
                                    const std::optional<std::string>& whenEmpty,
                                    const std::string& fallback) {
    const auto trimmed = std::string(vt::text::Trim(query));
    if (!trimmed.empty()) return "No " + plural + " match \u201c" + trimmed + "\u201d.";
    if (whenEmpty && !whenEmpty->empty()) return *whenEmpty;
    return fallback;
}

} // namespace Vantrel::Accounting::Presentation
