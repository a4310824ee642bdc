#pragma once

// The one line of live status at the foot of the home, dispatch, appointments and yard pages: the
// yard, the drivers on duty, the trips without a driver and the posting ledger, read afresh on every
// call. Any of its three sources may be missing; their parts are then left out.

#include "Ziverur/Application/IOperationsStatus.h"
#include "Ziverur/Application/IPostingLedger.h"
#include "Ziverur/Application/YardSelection.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Ziverur::Application {

class ZiverurStatusLine final {
public:
    static constexpr std::string_view FullName = "Vantrel.Ziverur.Application.ZiverurStatusLine";

    // Each collaborator may be null.
    ZiverurStatusLine(std::shared_ptr<IOperationsStatus> status, std::shared_ptr<YardSelection> yards,
                      std::shared_ptr<IPostingLedger> ledger);

    // The status line for the yard (null: no particular yard). Makes at most one port call; its
    // failure fails the task unchanged. Completes wherever the port call completed, not on the
    // caller's context: callers return to the frame thread before they show the text.
    vt::Task<std::string> ReadAsync(std::optional<std::string> yardId = std::nullopt,
                                    vt::CancellationToken cancellation = {}) const;

    // "1 driver on duty", "7 drivers on duty".
    static std::string DriversOnDuty(int32_t n);

    const std::shared_ptr<IOperationsStatus>& Status() const { return m_status; }
    const std::shared_ptr<YardSelection>& Yards() const { return m_yards; }
    const std::shared_ptr<IPostingLedger>& Ledger() const { return m_ledger; }

private:
    std::shared_ptr<IOperationsStatus> m_status;
    std::shared_ptr<YardSelection> m_yards;
    std::shared_ptr<IPostingLedger> m_ledger;
};

} // namespace Vantrel::Ziverur::Application
