#pragma once

// The check the quote editor runs over its container lines before it saves; the charge check
// (ChargeRules::Refusal) runs after it, and the first refusal of the two stops the save.

#include "Ziverur/Application/QuoteContainer.h"
#include "Ziverur/Application/QuoteKind.h"

#include "vt/collections.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Application {

class QuoteRules final {
public:
    QuoteRules() = delete;

    // The refusal sentence for the lines, or none when they may be saved. The kind is checked before
    // the lines themselves, so a price sheet with a bad line is refused for being a price sheet. An
    // empty list passes whatever the kind; a line's note is never looked at.
    static std::optional<std::string> ContainersRefusal(QuoteKind kind,
                                                        std::span<const QuoteContainerLine> lines);
    // The same over a record's list; a null list is refused with an argument-null error ("lines").
    static std::optional<std::string> ContainersRefusal(QuoteKind kind,
                                                        const vt::ReadOnlyList<QuoteContainerLine>& lines);
    static std::optional<std::string> ContainersRefusal(QuoteKind kind,
                                                        const std::vector<QuoteContainerLine>& lines) {
        return ContainersRefusal(kind, std::span<const QuoteContainerLine>(lines));
    }
};

} // namespace Vantrel::Ziverur::Application
