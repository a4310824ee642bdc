#pragma once

// The answer to one relay call: a value, a fault, or neither (an operation without a result).

#include "Application/Relay/RelayFault.h"

#include "vt/json.h"
#include "vt/json_bind.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace Vantrel::Application::Relay {

// Written by hand rather than with VT_RECORD: the value is a DOM value, which has no hash or printed
// form of its own.
struct RelayReply {
    // Never holds a JSON null: a null value reads as none.
    std::optional<vt::json::Value> Value;
    std::optional<RelayFault> Fault;

    // A reply with this fault and no value.
    static RelayReply Failed(RelayFault fault);

    friend bool operator==(const RelayReply& a, const RelayReply& b);
};

// A reply from its parsed JSON (an object, else JsonException), taking the value out of the tree
// rather than copying it; otherwise as the converter reads one.
RelayReply ReadRelayReply(vt::json::Value&& json, const vt::json::SerializerOptions& options);

std::size_t GetHashCode(const RelayReply& reply);
std::string ToString(const RelayReply& reply);
std::ostream& operator<<(std::ostream& stream, const RelayReply& reply);
inline std::string_view VtTypeFullName(vt::detail::TypeTag<RelayReply>) {
    return "Vantrel.Application.Relay.RelayReply";
}

} // namespace Vantrel::Application::Relay

template <> struct vt::json::Converter<Vantrel::Application::Relay::RelayReply> {
    static void Write(vt::json::Writer& writer, const Vantrel::Application::Relay::RelayReply& reply,
                      const vt::json::SerializerOptions& options);
    static Vantrel::Application::Relay::RelayReply Read(const vt::json::Value& json,
                                                        const vt::json::SerializerOptions& options);
};
