#pragma once

// Fakes for the capture tests: an ingest port that records what it is given and answers as told, and
// a listener on the process's trace.

#include "Application/Relay/RelayException.h"
#include "Monitor/Application/IFaultIngest.h"

#include "vt/task.h"
#include "vt/trace.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace monitor_tests {

using Vantrel::Monitor::Application::Fault;

class FakeIngest final : public Vantrel::Monitor::Application::IFaultIngest {
public:
    using Answer = std::function<vt::Task<>(const Fault&, vt::CancellationToken)>;
    Answer OnIngest;

    vt::Task<> IngestAsync(Fault fault, vt::CancellationToken cancellation) override {
        {
            std::lock_guard lock(m_lock);
            m_received.push_back(fault);
        }
        return OnIngest ? OnIngest(fault, cancellation) : vt::Task<>::CompletedTask();
    }

    std::vector<Fault> Received() {
        std::lock_guard lock(m_lock);
        return m_received;
    }

private:
    std::mutex m_lock;
    std::vector<Fault> m_received;
};

inline std::exception_ptr Unreachable() {
    namespace Relay = Vantrel::Application::Relay;
    return std::make_exception_ptr(Relay::RelayUnreachableException(
        Relay::RelayFault{.Code = "unreachable", .Message = "The install could not be reached."}));
}

// Collects the trace's lines while it lives.
class TraceLines {
public:
    TraceLines()
        : m_subscription(
              vt::Trace::Listeners().Subscribe([this](vt::TraceEventType, const std::string& line) {
                  std::lock_guard lock(m_lock);
                  m_lines.push_back(line);
              })) {}
    std::vector<std::string> Lines() {
        std::lock_guard lock(m_lock);
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    vt::Subscription m_subscription;
};

} // namespace monitor_tests
