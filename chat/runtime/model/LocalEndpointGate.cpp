/*
 * Decides whether a model server counts as local, by two rules. The address rule takes a
 * configured URI, pulls out its host and accepts loopback, private IPv4 ranges, "localhost" and
 * names ending in ".local". The peer rule takes the IP address a connection reports and accepts
 * numbers only, never names. Both rest on the same strict parsers, and whatever does not parse or
 * match is refused.
 */
#include "Chat/Runtime/Agents/LocalEndpointGate.h"

#include "vt/uri.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace Vantrel::Chat {

namespace {

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

std::string_view Unbracketed(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

std::optional<std::array<uint8_t, 4>> ParseIpv4(std::string_view text) {
    // The view need not end in a zero byte, which inet_pton requires, so it works on a copy.
    std::string copy(text);
    std::array<uint8_t, 4> bytes{};
    if (inet_pton(AF_INET, copy.c_str(), bytes.data()) != 1) return std::nullopt;
    return bytes;
}

std::optional<std::array<uint8_t, 16>> ParseIpv6(std::string_view text) {
    std::string copy(text);
    std::array<uint8_t, 16> bytes{};
    if (inet_pton(AF_INET6, copy.c_str(), bytes.data()) != 1) return std::nullopt;
    return bytes;
}

bool IsPrivateIpv4(const std::array<uint8_t, 4>& b) {
    return b[0] == 10 || (b[0] == 192 && b[1] == 168) || (b[0] == 172 && b[1] >= 16 && b[1] <= 31);
}

bool IsIpv6Loopback(const std::array<uint8_t, 16>& b) {
    static constexpr std::array<uint8_t, 16> loopback{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return b == loopback;
}

// ::ffff:a.b.c.d, which a dual-stack connection may report for an IPv4 peer.
std::optional<std::array<uint8_t, 4>> MappedIpv4(const std::array<uint8_t, 16>& b) {
    for (int i = 0; i < 10; ++i)
        if (b[i] != 0) return std::nullopt;
    if (b[10] != 0xff || b[11] != 0xff) return std::nullopt;
    return std::array<uint8_t, 4>{b[12], b[13], b[14], b[15]};
}

} // namespace

bool LocalEndpointGate::IsLocalEndpoint(const std::optional<std::string>& address) {
    if (!address || address->empty()) return false;
    std::optional<vt::Uri> uri;
    try {
        uri = vt::Uri::TryCreate(*address, vt::UriKind::Absolute);
    } catch (const vt::Exception&) {
        return false;
    }
    if (!uri || !uri->IsAbsoluteUri()) return false;
    std::string_view host = Unbracketed(uri->Host());
    if (host.empty()) return false;
    // The equal length turns the suffix test into a whole-name test, so "notlocalhost" fails here.
    if (EndsWithIgnoreCase(host, "localhost") && host.size() == std::strlen("localhost")) return true;
    if (auto v4 = ParseIpv4(host)) return (*v4)[0] == 127 || IsPrivateIpv4(*v4);
    if (auto v6 = ParseIpv6(host)) return IsIpv6Loopback(*v6);
    // Reached only by hosts that are not IP literals, since both numeric branches above return.
    return EndsWithIgnoreCase(host, ".local");
}

void LocalEndpointGate::EnsureLocalEndpoint(const std::string& address) {
    if (!IsLocalEndpoint(address))
        throw AgentPolicyException("agent mode is local-only — '" + address +
                                   "' is not a local model server. Cloud accounts get plain chat; tools and "
                                   "agents run against the Zozir.");
}

bool LocalEndpointGate::IsLocalPeerAddress(std::string_view address) {
    address = Unbracketed(address);
    if (auto v4 = ParseIpv4(address)) return (*v4)[0] == 127 || IsPrivateIpv4(*v4);
    if (auto v6 = ParseIpv6(address)) {
        if (IsIpv6Loopback(*v6)) return true;
        if (auto mapped = MappedIpv4(*v6)) return (*mapped)[0] == 127 || IsPrivateIpv4(*mapped);
    }
    return false;
}

} // namespace Vantrel::Chat
