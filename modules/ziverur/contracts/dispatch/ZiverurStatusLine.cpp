#include "Ziverur/Application/ZiverurStatusLine.h"

#include "vt/text.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Application {

namespace {

// The parts are joined with a middle dot between spaces.
constexpr std::string_view Separator = " \u00B7 ";

// The collaborators are copied into the frame so that the read does not depend on the status line
// outliving it; a coroutine takes everything by value.
vt::Task<std::string> Read(std::shared_ptr<IOperationsStatus> status, std::shared_ptr<YardSelection> yards,
                           std::shared_ptr<IPostingLedger> ledger, std::optional<std::string> yardId,
                           vt::CancellationToken cancellation) {
    std::vector<std::string> parts;
    if (status) {
        auto lastOpened = yards ? yards->LastOpenedYardId() : std::nullopt;
        // Nothing below touches a caller's state, so there is no reason to queue behind the frame.
        auto figures = co_await status->ReadAsync(std::move(yardId), std::move(lastOpened), cancellation)
                           .ConfigureAwait(false);
        if (figures.Yard && !figures.Yard->empty()) parts.push_back(*figures.Yard);
        if (figures.OnDuty) parts.push_back(ZiverurStatusLine::DriversOnDuty(*figures.OnDuty));
        if (figures.WithoutDriver)
            parts.push_back(fmt::format("{} {} without a driver", *figures.WithoutDriver,
                                        *figures.WithoutDriver == 1 ? "current trip" : "current trips"));
    }
    if (ledger) {
        auto name = ledger->Name();
        if (name && !name->empty()) parts.push_back("ledger: " + *name);
    }
    co_return vt::text::Join(Separator, parts);
}

} // namespace

ZiverurStatusLine::ZiverurStatusLine(std::shared_ptr<IOperationsStatus> status,
                                     std::shared_ptr<YardSelection> yards,
                                     std::shared_ptr<IPostingLedger> ledger)
    : m_status(std::move(status)), m_yards(std::move(yards)), m_ledger(std::move(ledger)) {}

vt::Task<std::string> ZiverurStatusLine::ReadAsync(std::optional<std::string> yardId,
                                                   vt::CancellationToken cancellation) const {
    return Read(m_status, m_yards, m_ledger, std::move(yardId), std::move(cancellation));
}

std::string ZiverurStatusLine::DriversOnDuty(int32_t n) {
    return fmt::format("{} {} on duty", n, n == 1 ? "driver" : "drivers");
}

} // namespace Vantrel::Ziverur::Application
