#include "Accounting/Presentation/ListEmptyState.h"

#include "vt/text.h"

namespace Vantrel::Accounting::Presentation {

std::string ListEmptyState::Sentence(const std::string& plural, const std::string& query,
                                     const std::optional<std::string>& whenEmpty,
                                     const std::string& fallback) {
    const auto trimmed = std::string(vt::text::Trim(query));
    if (!trimmed.empty()) return "No " + plural + " match \u201c" + trimmed + "\u201d.";
    if (whenEmpty && !whenEmpty->empty()) return *whenEmpty;
    return fallback;
}

} // namespace Vantrel::Accounting::Presentation
