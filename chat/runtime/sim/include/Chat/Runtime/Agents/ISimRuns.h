#pragma once

// The visual test harness's store of recorded runs. The harness writes it; the agent's sim tools only
// read it, and trust what reached it over anything the harness printed.

#include "Chat/Runtime/Agents/SimRun.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat {

class ISimRuns {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.ISimRuns";
    virtual ~ISimRuns() = default;
    // False when the store cannot be reached; the sim tools are then not offered.
    virtual bool Available() const = 0;
    virtual vt::Task<std::optional<SimRun>> LatestAsync(std::string stateId,
                                                        vt::CancellationToken cancellation = {}) = 0;
    // Newest first.
    virtual vt::Task<std::vector<SimRun>> RecentAsync(int32_t limit, bool failingOnly,
                                                      vt::CancellationToken cancellation = {}) = 0;
};

} // namespace Vantrel::Chat
