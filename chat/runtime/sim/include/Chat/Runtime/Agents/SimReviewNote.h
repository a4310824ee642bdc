#pragma once

// One note of a state's review thread in the harness's run store: who judged the state, how, and why.

#include "vt/datetime.h"

#include <optional>
#include <string>

namespace Vantrel::Chat {

struct SimReviewNote {
    vt::DateTime At;
    std::string Who;
    std::string Verdict;
    std::optional<std::string> Tier;
    // The question the reviewer was asked, when a model was asked one.
    std::optional<std::string> Question;
    std::string Text;
};

} // namespace Vantrel::Chat
