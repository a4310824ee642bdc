#pragma once

// The data factory's home: four figure cards, the latest runs, the triggers that fire next and every
// firing alert, read one after another.

#include "DataFactory/Application/AlertService.h"
#include "DataFactory/Application/MonitoringService.h"
#include "DataFactory/Application/TriggerService.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/record.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::DataFactory::Application {

struct HomeCard {
    std::string Label;
    // Already formatted.
    std::string Value;
    std::optional<std::string> Note;
};
VT_RECORD(HomeCard, "Vantrel.DataFactory.Application.Home.HomeCard", (Label, Value, Note), ())

struct HomeSnapshot {
    vt::ReadOnlyList<HomeCard> Cards;
    // Newest first, at most six.
    vt::ReadOnlyList<RunSummary> RecentRuns;
    // Enabled triggers by their next fire, at most five.
    vt::ReadOnlyList<TriggerSummary> Upcoming;
    vt::ReadOnlyList<Alert> NeedsAttention;
};
VT_RECORD(HomeSnapshot, "Vantrel.DataFactory.Application.Home.HomeSnapshot",
          (Cards, RecentRuns, Upcoming, NeedsAttention), ())

class HomeService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Home.HomeService";
    static constexpr size_t RecentRunCount = 6;
    static constexpr size_t UpcomingCount = 5;
    HomeService(std::shared_ptr<MonitoringService> monitoring, std::shared_ptr<TriggerService> triggers,
                std::shared_ptr<AlertService> alerts);

    vt::Task<HomeSnapshot> LoadAsync(int32_t servicesReachable, int32_t servicesTotal,
                                     vt::CancellationToken cancellation = {});
    // 999, 1.3k, 2.5M.
    static std::string Compact(int64_t count);

private:
    std::shared_ptr<MonitoringService> m_monitoring;
    std::shared_ptr<TriggerService> m_triggers;
    std::shared_ptr<AlertService> m_alerts;
};

} // namespace Vantrel::DataFactory::Application
