#pragma once

// The single client of the relay that every port client shares. It adds the environment chosen at
// start to each call, sends it once through the transport, turns a fault into a relay exception (or a
// module's own refusal exception) and reads the value into the result type.

#include "Application/Relay/IRelayTransport.h"
#include "Application/Relay/RelayElementReader.h"
#include "Application/Relay/RelayException.h"
#include "Application/Relay/RelayJsonTypes.h"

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

    // The reply's value read as T; the default of T when the reply has none. A value that does not
    // fit T throws RelayException (code "failed", naming the port and operation, the reader's error
    // inside).
    template <class T>
    vt::Task<T> InvokeAsync(std::string module, std::string port, std::string method,
                            std::optional<std::string> contract, vt::json::Value args, JsonTypeInfo<T> type,
                            RefusalMapper mapper, vt::CancellationToken cancellation = {}) const {
        return InvokeReadingAsync<T>(m_transport,
                                     MakeCall(std::move(module), std::move(port), std::move(method),
                                              std::move(contract), std::move(args)),
                                     type, std::move(mapper), std::move(cancellation));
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

    // One frame from the transport's answer to the result: the value is read as T where the transport
    // read the reply (for a small reply over HTTP, on the network's thread, where it arrived). Callers
    // resume on their own context or the pool, never on the transport's thread.
    template <class T>
    static vt::Task<T> InvokeReadingAsync(std::shared_ptr<IRelayTransport> transport, RelayCall call,
                                          JsonTypeInfo<T> type, RefusalMapper mapper,
                                          vt::CancellationToken cancellation) {
        co_await vt::AwaitersResumeAsynchronously{};
        std::optional<T> value;
        // A list is read element by element into its result as the reply is read.
        RelayElementReader<T> elements(type.Options());
        // A value that does not fit T fails the call with the reader's own error, which names where it
        // stopped.
        IRelayTransport::ValueReader reader{[&value, &type, &elements](const vt::json::Value& json) {
                                                if (json.IsNull()) return;
                                                if (auto read = elements.Take(json))
                                                    value.emplace(std::move(*read));
                                                else
                                                    value.emplace(type.Read(json));
                                            },
                                            elements.Sink()};
        RelayReply reply =
            co_await transport
                ->SendReadingValueAsync(std::move(call), std::move(cancellation), std::move(reader))
                .ConfigureAwait(false);
        ThrowIfFault(reply, mapper);
        if (!value) co_return T{};
        co_return std::move(*value);
    }

    std::shared_ptr<IRelayTransport> m_transport;
    std::string m_environment;
};

} // namespace Vantrel::Application::Relay
