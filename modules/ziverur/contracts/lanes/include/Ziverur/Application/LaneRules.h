#pragma once

// The lane editor's instant feedback: which terminals the destination picker offers, and the refusal
// of a route whose origin terminal is at another port than the lane's.

#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Terminal.h"

#include "vt/collections.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class LaneRules final {
public:
    LaneRules() = delete;

    // The terminals the destination picker offers: none for a zone lane (it is offered the install's
    // zones instead), otherwise every terminal in the given order except the origin (ordinal Id match).
    // The result is a new list that does not follow later changes of the source. A null list is
    // refused with an argument-null error naming "terminals".
    static vt::ReadOnlyList<Terminal> DestinationChoices(const vt::ReadOnlyList<Terminal>& terminals,
                                                         LaneDestinationKind kind,
                                                         std::optional<std::string_view> originTerminalId);

    // Null when the route may be saved, otherwise the sentence the editor shows in its footer. `kind`
    // is absent while no destination kind is chosen; `zones` is how many zones a zone lane may end at
    // (a lane ends at a zone only while there is one).
    static std::optional<std::string> RouteRefusal(const std::optional<Terminal>& origin,
                                                   std::optional<std::string_view> portLocode,
                                                   std::optional<LaneDestinationKind> kind, size_t zones);
};

} // namespace Vantrel::Ziverur::Application
