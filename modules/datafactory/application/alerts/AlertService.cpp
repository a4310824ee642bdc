/*
 * Lists the alerts of a store, reduced to those a filter keeps, in the order the store gives them.
 */
#include "DataFactory/Application/AlertService.h"

#include "vt/exception.h"

#include <vector>

namespace Vantrel::DataFactory::Application {

AlertService::AlertService(std::shared_ptr<IAlertStoreReads> reads) : m_reads(std::move(reads)) {
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
}

bool AlertService::Keeps(const Alert& alert, AlertFilter filter) {
    switch (filter) {
    case AlertFilter::Firing:
        return !alert.Acknowledged && !alert.Cleared;
    case AlertFilter::Acknowledged:
        // A cleared alert drops out here even when it was acknowledged, so it shows only in the
        // unfiltered list.
        return alert.Acknowledged && !alert.Cleared;
    default:
        return true;
    }
}

vt::Task<vt::ReadOnlyList<Alert>> AlertService::ListAsync(AlertFilter filter, vt::CancellationToken cancellation) {
    // The local copy keeps the store alive while the coroutine is suspended.
    auto reads = m_reads;
    auto alerts = co_await reads->ListAsync(cancellation);
    std::vector<Alert> kept;
    for (const auto& alert : alerts) {
        if (Keeps(alert, filter)) kept.push_back(alert);
    }
    co_return kept;
}

} // namespace Vantrel::DataFactory::Application
