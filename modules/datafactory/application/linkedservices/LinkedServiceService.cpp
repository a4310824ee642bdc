#include "DataFactory/Application/LinkedServiceService.h"

#include "vt/exception.h"

namespace Vantrel::DataFactory::Application {

LinkedServiceService::LinkedServiceService(std::shared_ptr<ILinkedServiceStoreReads> reads,
                                           std::shared_ptr<ILinkedServiceCommands> commands)
    : m_reads(std::move(reads)), m_commands(std::move(commands)) {
    vt::ArgumentException::ThrowIfNull(m_reads, "reads");
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
}

vt::Task<vt::ReadOnlyList<LinkedServiceSummary>> LinkedServiceService::ListAsync(vt::CancellationToken cancellation) {
    return m_reads->ListAsync(std::move(cancellation));
}

vt::Task<std::optional<LinkedServiceDetail>> LinkedServiceService::DetailAsync(std::string id,
                                                                              vt::CancellationToken cancellation) {
    return m_reads->DetailAsync(std::move(id), std::move(cancellation));
}

vt::Task<std::pair<int32_t, int32_t>> LinkedServiceService::TestAllAsync(vt::CancellationToken cancellation) {
    auto commands = m_commands;
    auto tally = co_await commands->TestAllAsync(cancellation);
    co_return std::pair{tally.Reachable, tally.Total};
}

} // namespace Vantrel::DataFactory::Application
