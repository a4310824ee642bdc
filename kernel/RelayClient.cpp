/*
 * Turns an operation's names and arguments into a relay call, sends it over a shared transport and
 * raises a fault in the reply as a typed exception. InvokeAsync lets MakeCall add the client's
 * environment, then SendCheckedAsync awaits the transport and hands the reply to ThrowIfFault, so
 * whoever gets a reply back from it need not test for a fault. The transports' fallback for
 * reading a value through a callback is here too.
 */
#include "Application/Relay/RelayClient.h"

#include "Application/Relay/RelayArgs.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Application::Relay {

vt::Task<RelayReply> IRelayTransport::SendReadingValueAsync(RelayCall call,
                                                            vt::CancellationToken cancellation,
                                                            ValueReader readValue) {
    RelayReply reply = co_await SendAsync(std::move(call), std::move(cancellation)).ConfigureAwait(false);
    if (!reply.Fault && reply.Value) {
        readValue.Read(*reply.Value);
        // The value is gone once read, so success shows in the missing fault, not in a value being
        // there.
        reply.Value.reset();
    }
    co_return reply;
}

RelayClient::RelayClient(std::shared_ptr<IRelayTransport> transport, std::string environment)
    : m_transport(std::move(transport)), m_environment(std::move(environment)) {
    // The parameters have been moved from by now, so the checks look at the members.
    vt::ArgumentException::ThrowIfNull(m_transport, "transport");
    if (vt::text::IsNullOrWhiteSpace(m_environment))
        throw vt::ArgumentException("The environment must name one; it cannot be empty or blank.",
                                    "environment");
}

vt::Task<> RelayClient::InvokeAsync(std::string module, std::string port, std::string method,
                                    std::optional<std::string> contract, vt::json::Value args,
                                    RefusalMapper mapper, vt::CancellationToken cancellation) const {
    // The send holds its own share of the transport and uses no member of this client, which need
    // not live until the reply arrives.
    return SendCheckedAsync(
        m_transport,
        MakeCall(std::move(module), std::move(port), std::move(method), std::move(contract), std::move(args)),
        std::move(mapper), std::move(cancellation));
}

RelayCall RelayClient::MakeCall(std::string module, std::string port, std::string method,
                                std::optional<std::string> contract, vt::json::Value args) const {
    // Arguments left undefined go out as an empty object.
    return RelayCall{.Module = std::move(module),
                     .Port = std::move(port),
                     .Method = std::move(method),
                     .Environment = m_environment,
                     .Args = args.ValueKind() == vt::json::JsonValueKind::Undefined ? RelayArgs::Empty()
                                                                                    : std::move(args),
                     .Contract = std::move(contract)};
}

vt::Task<RelayReply> RelayClient::SendCheckedAsync(std::shared_ptr<IRelayTransport> transport, RelayCall call,
                                                   RefusalMapper mapper, vt::CancellationToken cancellation) {
    RelayReply reply =
        co_await transport->SendAsync(std::move(call), std::move(cancellation)).ConfigureAwait(false);
    ThrowIfFault(reply, mapper);
    co_return reply;
}

void RelayClient::ThrowIfFault(const RelayReply& reply, const RefusalMapper& mapper) {
    if (!reply.Fault) return;
    const RelayFault& fault = *reply.Fault;
    if (fault.Code == "not_permitted") throw RelayNotPermittedException(fault);
    if (fault.Code == "unreachable") throw RelayUnreachableException(fault);
    if (fault.Code == "contract_mismatch") throw RelayContractMismatchException(fault);
    // A mapper is asked only about "refused"; when it gives nothing back, or there is none, the
    // fault ends as a plain RelayException, as an unlisted code such as "failed" does.
    if (fault.Code == "refused" && mapper) {
        if (auto refusal = mapper(fault)) std::rethrow_exception(refusal);
    }
    throw RelayException(fault);
}

} // namespace Vantrel::Application::Relay
