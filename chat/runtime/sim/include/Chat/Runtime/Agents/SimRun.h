#pragma once

// One recorded run of a UI state by the visual test harness: how its render compared with the pinned
// baseline, which design it is mapped to, and what reviewers said about it.

#include "Chat/Runtime/Agents/SimReviewNote.h"

#include "vt/datetime.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat {

struct SimRun {
    std::string StateId;
    // One line that names the state and its outcome.
    std::string Summary;
    std::optional<std::string> Description;
    std::optional<std::string> Design;
    std::optional<std::string> DesignVerdict;
    bool Passed = false;
    bool Skipped = false;
    // No baseline yet, so nothing was compared.
    bool New = false;
    double ChangedPercent = 0;
    bool SizeChanged = false;
    // UTC.
    vt::DateTime RecordedUtc;
    std::string Commit;
    std::optional<std::vector<uint8_t>> Render;
    std::optional<std::vector<uint8_t>> Diff;
    std::optional<std::vector<uint8_t>> Baseline;
    // The first 16 lower-case hexadecimal digits of the SHA-256 of the baseline it was compared with.
    std::optional<std::string> BaselineHash;
    // Oldest first.
    std::vector<SimReviewNote> Review;
    std::optional<std::string> LastReviewTier;
};

} // namespace Vantrel::Chat
