/*
 * Loads a period's per-module totals from the store and puts them in display order. LoadAsync
 * turns the period into a start time with Since, then hands over to a coroutine that fetches,
 * sorts and wraps the rows.
 */
#include "Communications/Application/Reporting/ReportingService.h"

#include "vt/exception.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Communications::Application::Reporting {

namespace {

// A free function taking its arguments by value: the coroutine keeps its own share of the store
// and does not touch the service while it waits.
vt::Task<Report> LoadCoreAsync(std::shared_ptr<Messages::IMessageStore> store, ReportPeriod period,
                               vt::DateTimeOffset since, vt::CancellationToken cancellation) {
    auto rows = co_await store->ReportAsync(since, cancellation);
    if (rows.IsNull()) throw vt::ArgumentNullException("source");
    std::vector<ModuleReport> ordered(rows.begin(), rows.end());
    // Modules b with 50, a with 50 and c with 90 accepted come out as c, a, b.
    std::ranges::stable_sort(ordered, [](const ModuleReport& a, const ModuleReport& b) {
        if (a.Accepted != b.Accepted) return a.Accepted > b.Accepted;
        return vt::text::CompareOrdinal(a.Module, b.Module) < 0;
    });
    co_return Report{.Period = period, .Modules = vt::ReadOnlyList<ModuleReport>(std::move(ordered))};
}

} // namespace

ReportingService::ReportingService(std::shared_ptr<Messages::IMessageStore> store,
                                   std::shared_ptr<const vt::TimeProvider> clock)
    : m_store(std::move(store)), m_clock(std::move(clock)) {
    // Tests the members, since the parameters have already been moved from.
    vt::ArgumentException::ThrowIfNull(m_store, "store");
    vt::ArgumentException::ThrowIfNull(m_clock, "clock");
}

vt::DateTimeOffset ReportingService::Since(ReportPeriod period, vt::DateTimeOffset now) {
    switch (period) {
    case ReportPeriod::Week:
        return now.AddDays(-7);
    case ReportPeriod::Month:
        return now.AddMonths(-1);
    default:
        return now.AddMonths(-3);
    }
}

vt::Task<Report> ReportingService::LoadAsync(ReportPeriod period, vt::CancellationToken cancellation) {
    // Read once at the call, so time spent waiting for the store does not shift the period's
    // start.
    const auto now = m_clock->GetUtcNow();
    return LoadCoreAsync(m_store, period, Since(period, now), std::move(cancellation));
}

} // namespace Vantrel::Communications::Application::Reporting
