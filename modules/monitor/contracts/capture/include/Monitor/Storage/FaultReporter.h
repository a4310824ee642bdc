#pragma once

// Reports a failure straight to the capture pipeline, under the reporter's own category.

#include "vt/logging.h"

#include <exception>
#include <memory>
#include <string_view>

namespace Vantrel::Monitor::Storage {

class IFaultReporter {
public:
    static constexpr std::string_view FullName = "Vantrel.Monitor.Storage.IFaultReporter";
    virtual ~IFaultReporter() = default;
    // Logs the failure as an error, with where it happened as the message.
    virtual void Report(std::exception_ptr failure, std::string_view where) = 0;
};

class FaultReporter final : public IFaultReporter {
public:
    static constexpr std::string_view Category = "Vantrel.Monitor.FaultReporter";

    // A missing factory throws ArgumentNullException ("loggers").
    explicit FaultReporter(std::shared_ptr<vt::ILoggerFactory> loggers);
    void Report(std::exception_ptr failure, std::string_view where) override;

    const std::shared_ptr<vt::ILoggerFactory>& Loggers() const noexcept { return m_loggers; }

private:
    std::shared_ptr<vt::ILoggerFactory> m_loggers;
};

} // namespace Vantrel::Monitor::Storage
