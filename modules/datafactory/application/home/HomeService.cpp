#include "DataFactory/Application/HomeService.h"

#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>
#include <vector>

namespace Vantrel::DataFactory::Application {

HomeService::HomeService(std::shared_ptr<MonitoringService> monitoring,
                         std::shared_ptr<TriggerService> triggers, std::shared_ptr<AlertService> alerts)
    : m_monitoring(std::move(monitoring)), m_triggers(std::move(triggers)), m_alerts(std::move(alerts)) {
    vt::ArgumentException::ThrowIfNull(m_monitoring, "monitoring");
    vt::ArgumentException::ThrowIfNull(m_triggers, "triggers");
    vt::ArgumentException::ThrowIfNull(m_alerts, "alerts");
}

std::string HomeService::Compact(int64_t count) {
    if (count < 1000) return std::to_string(count);
    if (count < 1000000) return vt::ToString(static_cast<double>(count) / 1000.0, "0.#") + "k";
    return vt::ToString(static_cast<double>(count) / 1000000.0, "0.#") + "M";
}

vt::Task<HomeSnapshot> HomeService::LoadAsync(int32_t servicesReachable, int32_t servicesTotal,
                                              vt::CancellationToken cancellation) {
    auto monitoring = m_monitoring;
    auto triggers = m_triggers;
    auto alerts = m_alerts;
    auto strip = co_await monitoring->StripAsync(servicesReachable, servicesTotal, cancellation);
    auto runs = co_await monitoring->Reads()->RunsAsync(cancellation);
    auto allTriggers = co_await triggers->Reads()->ListAsync(cancellation);
    auto firing = co_await alerts->ListAsync(AlertFilter::Firing, cancellation);

    std::vector<TriggerSummary> upcoming;
    for (const auto& trigger : allTriggers) {
        if (trigger.Enabled && trigger.NextFire) upcoming.push_back(trigger);
    }
    std::stable_sort(upcoming.begin(), upcoming.end(), [](const TriggerSummary& a, const TriggerSummary& b) {
        return *a.NextFire < *b.NextFire;
    });

    std::vector<HomeCard> cards;
    cards.push_back(
        {"Runs today", std::to_string(strip.RunsToday),
         strip.Failures != 0 ? std::optional(std::to_string(strip.Failures) + " failed") : std::nullopt});
    cards.push_back({"Rows moved", Compact(strip.RowsMoved), std::nullopt});
    int32_t unreachable = strip.ServicesTotal - strip.ServicesReachable;
    cards.push_back(
        {"Services", std::to_string(strip.ServicesReachable) + "/" + std::to_string(strip.ServicesTotal),
         unreachable == 0   ? std::nullopt
         : unreachable == 1 ? std::optional<std::string>("one unreachable")
                            : std::optional(std::to_string(unreachable) + " unreachable")});
    if (upcoming.empty()) {
        cards.push_back({"Next trigger", "\u2014", std::nullopt});
    } else {
        cards.push_back({"Next trigger", upcoming.front().Id, upcoming.front().Recurrence});
    }

    std::vector<RunSummary> recent(runs.begin(), runs.end());
    std::stable_sort(recent.begin(), recent.end(),
                     [](const RunSummary& a, const RunSummary& b) { return a.Started > b.Started; });
    if (recent.size() > RecentRunCount) recent.resize(RecentRunCount);
    if (upcoming.size() > UpcomingCount) upcoming.resize(UpcomingCount);
    co_return HomeSnapshot{.Cards = std::move(cards),
                           .RecentRuns = std::move(recent),
                           .Upcoming = std::move(upcoming),
                           .NeedsAttention = firing};
}

} // namespace Vantrel::DataFactory::Application
