/*
 * Logs a failure under one fixed category, passing the place as the value of a named placeholder,
 * so it is not itself read as a template.
 */
#include "Monitor/Storage/FaultReporter.h"

#include "vt/exception.h"

namespace Vantrel::Monitor::Storage {

FaultReporter::FaultReporter(std::shared_ptr<vt::ILoggerFactory> loggers) : m_loggers(std::move(loggers)) {
    vt::ArgumentException::ThrowIfNull(m_loggers, "loggers");
}

void FaultReporter::Report(std::exception_ptr failure, std::string_view where) {
    m_loggers->CreateLogger(std::string(Category))->LogError(std::move(failure), "{Where}", where);
}

} // namespace Vantrel::Monitor::Storage
