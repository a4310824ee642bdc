#pragma once

// Agent mode stays on the user's own machine or private network: a model server is used only when its
// address names the loopback, a ".local" host or a private IPv4 range, and a connection is used only
// when the address it actually reached is loopback or private as well (a name can resolve anywhere).

#include "vt/exception.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat {

// The refusal of a model server that agent mode may not use.
class AgentPolicyException : public vt::Exception {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.Agent.AgentPolicyException";
    explicit AgentPolicyException(std::string message) : vt::Exception(std::move(message)) {}
};

class LocalEndpointGate final {
public:
    LocalEndpointGate() = delete;

    // The address rule: an absolute URI whose host is loopback, ends with ".local" or is a private
    // IPv4 address (10/8, 172.16/12, 192.168/16).
    static bool IsLocalEndpoint(const std::optional<std::string>& address);
    // Throws AgentPolicyException, naming the address, when the address rule refuses it.
    static void EnsureLocalEndpoint(const std::string& address);
    // The peer rule: an IP address as a connection reports it (IPv4 text, IPv6 text, an IPv4-mapped
    // IPv6 address) that is loopback or in the private IPv4 ranges.
    static bool IsLocalPeerAddress(std::string_view address);
};

} // namespace Vantrel::Chat
