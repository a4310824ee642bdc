#pragma once

#include "DataFactory/Application/Alert.h"
#include "DataFactory/Application/IAlertStoreReads.h"

#include "vt/cancellation.h"
#include "vt/enum.h"
#include "vt/task.h"

#include <memory>
#include <string_view>

namespace Vantrel::DataFactory::Application {

VT_DEFINE_ENUM(AlertFilter, int32_t, "Vantrel.DataFactory.Application.Alerts.AlertFilter",
               (Firing, Acknowledged, All))

class AlertService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.Alerts.AlertService";
    explicit AlertService(std::shared_ptr<IAlertStoreReads> reads);

    // Firing: neither acknowledged nor cleared; Acknowledged: acknowledged and not cleared; any other
    // value: every alert. In the install's order.
    vt::Task<vt::ReadOnlyList<Alert>> ListAsync(AlertFilter filter, vt::CancellationToken cancellation = {});
    static bool Keeps(const Alert& alert, AlertFilter filter);

private:
    std::shared_ptr<IAlertStoreReads> m_reads;
};

} // namespace Vantrel::DataFactory::Application
