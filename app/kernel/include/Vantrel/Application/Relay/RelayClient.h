#pragma once

// The single client of the relay that every port client shares. It adds the environment chosen at
// start to each call, sends it once through the transport, turns a fault into a relay exception (or a
// module's own refusal exception) and reads the value into the result type.

#include "Vantrel/Application/Relay/IRelayTransport.h"
#include "Vantrel/Application/Relay/RelayException.h"
#include "Vantrel/Application/Relay/RelayJsonTypes.h"

#include "vt/cancellation.h"
#include "vt/json.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Application::Relay {

class RelayClient {
public:
    // A missing transport throws ArgumentNullException ("transport"); an empty or blank environment
    // throws ArgumentException ("environment").
    RelayClient(std::shared_ptr<IRelayTransport> transport, std::string environment);

    const std::string& Environment() const noexcept { return m_environment; }

    // Completes when the install has answered without a fault.
    vt::Task<> InvokeAsync(std::string module, std::string port, std::string method,
                           std::optional<std::string> contract, vt::json::Value args, RefusalMapper mapper,
                           vt::CancellationToken cancellation = {}) const;

    // The reply's value read as T; the default of T when the reply has none.
    template <class T>
    vt::Task<T> InvokeAsync(std::string module, std::string port, std::string method,
                            std::optional<std::string> contract, vt::json::Value args, JsonTypeInfo<T> type,
                            RefusalMapper mapper, vt::CancellationToken cancellation = {}) const {
        return ReadValueAsync<T>(
            SendCheckedAsync(m_transport,
                             MakeCall(std::move(module), std::move(port), std::move(method),
                                      std::move(contract), std::move(args)),
                             std::move(mapper), std::move(cancellation)),
            type);
    }

    // Returns when the reply has no fault, else throws: RelayNotPermittedException,
    // RelayUnreachableException or RelayContractMismatchException for their codes, the mapper's
    // exception for "refused" (RelayException when it gives none), RelayException for any other code.
    static void ThrowIfFault(const RelayReply& reply, const RefusalMapper& mapper);

private:
    RelayCall MakeCall(std::string module, std::string port, std::string method,
                       std::optional<std::string> contract, vt::json::Value args) const;
    static vt::Task<RelayReply> SendCheckedAsync(std::shared_ptr<IRelayTransport> transport, RelayCall call,
                                                 RefusalMapper mapper, vt::CancellationToken cancellation);

    template <class T> static vt::Task<T> ReadValueAsync(vt::Task<RelayReply> sending, JsonTypeInfo<T> type) {
        // Results stay on the pool thread that completed the call; callers hop to the frame themselves.
        RelayReply reply = co_await sending.ConfigureAwait(false);
        if (!reply.Value || reply.Value->IsNull()) co_return T{};
        co_return type.Read(*reply.Value);
    }

    std::shared_ptr<IRelayTransport> m_transport;
    std::string m_environment;
};

} // namespace Vantrel::Application::Relay
