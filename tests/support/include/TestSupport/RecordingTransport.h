#pragma once

// An in-process relay transport for the ziverur tests: it records each call (module, port,
// operation, contract id, environment and the argument object's JSON) and answers from a table keyed
// by port and operation. An operation the table does not know is answered the way an install answers
// a method it lacks.

#include "Application/Relay/IRelayTransport.h"
#include "Application/Relay/RelayClient.h"

#include "vt/json_reader.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ziverur_tests {

namespace Relay = Vantrel::Application::Relay;

struct RecordedCall {
    std::string Module;
    std::string Port;
    std::string Operation;
    std::optional<std::string> Contract;
    std::string Environment;
    std::string ArgsJson;
};

class RecordingTransport final : public Relay::IRelayTransport {
public:
    // Answers the operation with a value given as JSON text.
    void Value(const std::string& port, const std::string& operation, std::string_view json) {
        Answer(port, operation, Relay::RelayReply{.Value = vt::json::Parse(json)});
    }
    // Answers the operation with a fault.
    void Fault(const std::string& port, const std::string& operation, Relay::RelayFault fault) {
        Answer(port, operation, Relay::RelayReply::Failed(std::move(fault)));
    }
    // Answers the operation with neither a value nor a fault.
    void Nothing(const std::string& port, const std::string& operation) { Answer(port, operation, {}); }

    void Answer(const std::string& port, const std::string& operation, Relay::RelayReply reply) {
        std::lock_guard guard(m_lock);
        m_answers[{port, operation}] = std::move(reply);
    }

    vt::Task<Relay::RelayReply> SendAsync(Relay::RelayCall call,
                                          vt::CancellationToken cancellation) override {
        Relay::RelayReply reply;
        {
            std::lock_guard guard(m_lock);
            m_calls.push_back({call.Module, call.Port, call.Method, call.Contract, call.Environment,
                               call.Args.GetRawText()});
            auto found = m_answers.find({call.Port, call.Method});
            reply = found != m_answers.end()
                        ? found->second
                        : Relay::RelayReply::Failed({.Code = "unknown_method",
                                                     .Message = "The install has no operation " + call.Port +
                                                                "." + call.Method + "."});
        }
        if (cancellation.IsCancellationRequested())
            return vt::Task<Relay::RelayReply>::FromCanceled(cancellation);
        return vt::Task<Relay::RelayReply>::FromResult(std::move(reply));
    }

    std::vector<RecordedCall> Calls() {
        std::lock_guard guard(m_lock);
        return m_calls;
    }
    RecordedCall Last() {
        std::lock_guard guard(m_lock);
        return m_calls.back();
    }

private:
    std::mutex m_lock;
    std::map<std::pair<std::string, std::string>, Relay::RelayReply> m_answers;
    std::vector<RecordedCall> m_calls;
};

// A relay client over a fresh recording transport, in the environment "test".
struct RecordingRelay {
    std::shared_ptr<RecordingTransport> Transport = std::make_shared<RecordingTransport>();
    std::shared_ptr<Relay::RelayClient> Client = std::make_shared<Relay::RelayClient>(Transport, "test");
};

} // namespace ziverur_tests
