#pragma once

// One relay request: which operation of which port of which module, in which environment, with which
// arguments and contract id.

#include "vt/json.h"
#include "vt/json_bind.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace Vantrel::Application::Relay {

// Written by hand rather than with VT_RECORD: the arguments are a DOM value, which has no hash or
// printed form of its own.
struct RelayCall {
    std::string Module;
    std::string Port;
    std::string Method;
    std::string Environment;
    // One JSON object, one member per parameter; an undefined value travels as {}.
    vt::json::Value Args;
    // 16 lower-case hexadecimal digits, or none for ports without contract ids.
    std::optional<std::string> Contract;

    friend bool operator==(const RelayCall& a, const RelayCall& b);
};

std::size_t GetHashCode(const RelayCall& call);
std::string ToString(const RelayCall& call);
std::ostream& operator<<(std::ostream& stream, const RelayCall& call);
inline std::string_view VtTypeFullName(vt::detail::TypeTag<RelayCall>) {
    return "Vantrel.Application.Relay.RelayCall";
}

} // namespace Vantrel::Application::Relay

// The envelope's wire form: members in a fixed order, "args" always written, a null contract left out.
template <> struct vt::json::Converter<Vantrel::Application::Relay::RelayCall> {
    static void Write(vt::json::Writer& writer, const Vantrel::Application::Relay::RelayCall& call,
                      const vt::json::SerializerOptions& options);
    static Vantrel::Application::Relay::RelayCall Read(const vt::json::Value& json,
                                                       const vt::json::SerializerOptions& options);
};
