#pragma once

// The report of a week, a month or a quarter ending now, from the install's per-module totals.

#include "Communications/Application/Messages/CommunicationsPorts.h"
#include "Communications/Application/Reporting/Report.h"

#include "vt/clock.h"
#include "vt/task.h"

#include <memory>

namespace Vantrel::Communications::Application::Reporting {

class ReportingService final {
public:
    static constexpr std::string_view FullName =
        "Vantrel.Communications.Application.Reporting.ReportingService";

    // Missing arguments throw ArgumentNullException ("store", "clock").
    ReportingService(std::shared_ptr<Messages::IMessageStore> store,
                     std::shared_ptr<const vt::TimeProvider> clock);

    // The rows by accepted count, largest first, then by module (ordinal); a store answering no list
    // fails with ArgumentNullException.
    vt::Task<Report> LoadAsync(ReportPeriod period, vt::CancellationToken cancellation = {});

    // Week: seven days back; Month: one calendar month back; Quarter (and any other): three.
    static vt::DateTimeOffset Since(ReportPeriod period, vt::DateTimeOffset now);

    const std::shared_ptr<const vt::TimeProvider>& Clock() const noexcept { return m_clock; }

private:
    std::shared_ptr<Messages::IMessageStore> m_store;
    std::shared_ptr<const vt::TimeProvider> m_clock;
};

} // namespace Vantrel::Communications::Application::Reporting
