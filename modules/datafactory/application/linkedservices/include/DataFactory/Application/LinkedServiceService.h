#pragma once

#include "DataFactory/Application/ILinkedServiceCommands.h"
#include "DataFactory/Application/ILinkedServiceStoreReads.h"
#include "DataFactory/Application/LinkedService.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <memory>
#include <string_view>
#include <utility>

namespace Vantrel::DataFactory::Application {

// Linked services with their health; tests one or all of them on the install.
class LinkedServiceService {
public:
    static constexpr std::string_view FullName = "Vantrel.DataFactory.Application.LinkedServices.LinkedServiceService";
    LinkedServiceService(std::shared_ptr<ILinkedServiceStoreReads> reads,
                         std::shared_ptr<ILinkedServiceCommands> commands);

    const std::shared_ptr<ILinkedServiceCommands>& Commands() const { return m_commands; }

    vt::Task<vt::ReadOnlyList<LinkedServiceSummary>> ListAsync(vt::CancellationToken cancellation = {});
    vt::Task<std::optional<LinkedServiceDetail>> DetailAsync(std::string id, vt::CancellationToken cancellation = {});
    // (reachable, total) of the install's test of every service.
    vt::Task<std::pair<int32_t, int32_t>> TestAllAsync(vt::CancellationToken cancellation = {});

private:
    std::shared_ptr<ILinkedServiceStoreReads> m_reads;
    std::shared_ptr<ILinkedServiceCommands> m_commands;
};

} // namespace Vantrel::DataFactory::Application
