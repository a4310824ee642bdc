/*
 * Gives relay calls and replies their equality, hashes, printed text and JSON form. The converters
 * at the end write and match member names by hand, pass over names they don't know and use the
 * options only for a reply's fault. A reply is read through ReadReplyMembers in one of two ways,
 * by copying the value from a tree that stays whole or by moving it out of one given up. Arguments
 * and values are kept as JSON trees, so printing and hashing them go through their JSON text.
 */
#include "Application/Relay/RelayCall.h"
#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayReply.h"

#include "vt/exception.h"
#include "vt/value.h"

#include <fmt/format.h>

#include <span>
#include <type_traits>

namespace Vantrel::Application::Relay {

namespace {

using vt::json::JsonValueKind;
using vt::json::Value;

// The printed form of a DOM value, as a JsonElement prints itself: its JSON text.
std::string DomText(const Value& value) {
    return value.ValueKind() == JsonValueKind::Undefined ? std::string() : value.GetRawText();
}

size_t DomHash(const Value& value) {
    // Hashing prints the whole tree first, so it costs as much as writing the value out.
    return std::hash<std::string>{}(DomText(value));
}

[[noreturn]] void ThrowNotObject(std::string_view typeName) {
    throw vt::JsonException(fmt::format("The JSON value could not be converted to {}.", typeName), "$", 0, 0);
}

void WriteText(vt::json::Writer& writer, std::string_view name, const std::string& value) {
    writer.WritePropertyName(name);
    writer.WriteString(value);
}

// Reads a text member; a null reads as empty text, anything else that is not text is refused.
std::string ReadText(const Value& value, std::string_view name) {
    // For "port", null gives empty text, while 5 is refused with the path "$.port".
    if (value.IsNull()) return {};
    if (value.ValueKind() != JsonValueKind::String)
        throw vt::JsonException(
            fmt::format("The JSON value of '{}' could not be converted to System.String.", name),
            fmt::format("$.{}", name), 0, 0);
    return value.GetString();
}

// The members of a reply object; a value is moved out of members that may be changed, copied otherwise.
// A repeated member reads as its last one.
template <class Member> RelayReply ReadReplyMembers(std::span<Member> members, const vt::json::SerializerOptions& options) {
    RelayReply reply;
    for (auto& member : members) {
        if (member.Name == "value") {
            if (member.Value.IsNull()) {
                // A null clears what an earlier member set: {"value":1,"value":null} reads as no
                // value, the same as a reply without the member.
                reply.Value.reset();
            } else if constexpr (std::is_const_v<Member>) {
                reply.Value = member.Value;
            } else {
                // Leaves the member's value moved from, which is why only ReadRelayReply, given a
                // tree to use up, comes this way.
                reply.Value = std::move(member.Value);
            }
        } else if (member.Name == "fault") {
            reply.Fault = vt::json::Read<std::optional<RelayFault>>(member.Value, options);
        }
    }
    return reply;
}

} // namespace

const vt::json::SerializerOptions& RelayEnvelopeJson() {
    static const vt::json::SerializerOptions options = [] {
        // A copy, so the changes below stay out of the shared strict profile; it is made once, on
        // first use.
        auto o = vt::json::Profiles::Strict();
        o.WriteNulls = false;
        o.Enums = vt::json::EnumFormat::Name;
        o.StrictEnums = false;
        o.SkipUnknownMembers = true;
        return o;
    }();
    return options;
}

bool operator==(const RelayCall& a, const RelayCall& b) {
    return a.Module == b.Module && a.Port == b.Port && a.Method == b.Method &&
           a.Environment == b.Environment && a.Args == b.Args && a.Contract == b.Contract;
}

size_t GetHashCode(const RelayCall& call) {
    size_t seed = 0;
    // The same six fields that operator== compares; a field added there belongs here as well.
    for (size_t part : {vt::ValueHash(call.Module), vt::ValueHash(call.Port), vt::ValueHash(call.Method),
                        vt::ValueHash(call.Environment), DomHash(call.Args), vt::ValueHash(call.Contract)})
        seed = vt::detail::HashCombine(seed, part);
    return seed;
}

std::string ToString(const RelayCall& call) {
    // A missing contract prints like an empty one, and the arguments are printed in full.
    return fmt::format(
        "RelayCall {{ Module = {}, Port = {}, Method = {}, Environment = {}, Args = {}, Contract = {} }}",
        call.Module, call.Port, call.Method, call.Environment, DomText(call.Args),
        call.Contract.value_or(std::string()));
}

std::ostream& operator<<(std::ostream& stream, const RelayCall& call) {
    return stream << ToString(call);
}

RelayReply RelayReply::Failed(RelayFault fault) {
    return RelayReply{.Value = std::nullopt, .Fault = std::move(fault)};
}

bool operator==(const RelayReply& a, const RelayReply& b) {
    return a.Value == b.Value && vt::ValueEquals(a.Fault, b.Fault);
}

size_t GetHashCode(const RelayReply& reply) {
    return vt::detail::HashCombine(reply.Value ? DomHash(*reply.Value) : 0, vt::ValueHash(reply.Fault));
}

std::string ToString(const RelayReply& reply) {
    return fmt::format("RelayReply {{ Value = {}, Fault = {} }}", reply.Value ? DomText(*reply.Value) : "",
                       reply.Fault ? ToString(*reply.Fault) : "");
}

std::ostream& operator<<(std::ostream& stream, const RelayReply& reply) {
    return stream << ToString(reply);
}

} // namespace Vantrel::Application::Relay

namespace Relay = Vantrel::Application::Relay;

void vt::json::Converter<Relay::RelayCall>::Write(vt::json::Writer& writer, const Relay::RelayCall& call,
                                                  const vt::json::SerializerOptions&) {
    writer.WriteStartObject();
    Relay::WriteText(writer, "module", call.Module);
    Relay::WriteText(writer, "port", call.Port);
    Relay::WriteText(writer, "method", call.Method);
    Relay::WriteText(writer, "environment", call.Environment);
    writer.WritePropertyName("args");
    // Undefined arguments still go out as "args":{}, the form MakeCall gives them too, so a call
    // built without it carries the member as well.
    if (call.Args.ValueKind() == JsonValueKind::Undefined) {
        writer.WriteStartObject();
        writer.WriteEndObject();
    } else {
        writer.WriteValue(call.Args);
    }
    // No contract leaves the member out, while an empty one is written as "contract":"".
    if (call.Contract) Relay::WriteText(writer, "contract", *call.Contract);
    writer.WriteEndObject();
}

Relay::RelayCall vt::json::Converter<Relay::RelayCall>::Read(const vt::json::Value& json,
                                                             const vt::json::SerializerOptions&) {
    if (json.ValueKind() != JsonValueKind::Object)
        Relay::ThrowNotObject("Vantrel.Application.Relay.RelayCall");
    Relay::RelayCall call;
    // Set before the loop so that a call without "args" gets {}, as one with a null does; other
    // missing members keep their defaults, and none is required.
    call.Args = vt::json::Value::Object();
    for (const auto& member : json.EnumerateObject()) {
        const auto& name = member.Name;
        if (name == "module") {
            call.Module = Relay::ReadText(member.Value, name);
        } else if (name == "port") {
            call.Port = Relay::ReadText(member.Value, name);
        } else if (name == "method") {
            call.Method = Relay::ReadText(member.Value, name);
        } else if (name == "environment") {
            call.Environment = Relay::ReadText(member.Value, name);
        } else if (name == "args") {
            call.Args = member.Value.IsNull() ? vt::json::Value::Object() : member.Value;
        } else if (name == "contract") {
            if (member.Value.IsNull()) {
                // Tested here because ReadText would turn null into an empty contract, which is
                // written out again where a missing one is not.
                call.Contract.reset();
            } else {
                call.Contract = Relay::ReadText(member.Value, name);
            }
        }
    }
    return call;
}

void vt::json::Converter<Relay::RelayReply>::Write(vt::json::Writer& writer, const Relay::RelayReply& reply,
                                                   const vt::json::SerializerOptions& options) {
    writer.WriteStartObject();
    // No value, a null and an undefined one are all left out, so a reply with no fault either
    // becomes {}, which reads back as a success without a value.
    if (reply.Value && !reply.Value->IsNull() && reply.Value->ValueKind() != JsonValueKind::Undefined) {
        writer.WritePropertyName("value");
        writer.WriteValue(*reply.Value);
    }
    if (reply.Fault) {
        writer.WritePropertyName("fault");
        vt::json::Write(writer, *reply.Fault, options);
    }
    writer.WriteEndObject();
}

Relay::RelayReply vt::json::Converter<Relay::RelayReply>::Read(const vt::json::Value& json,
                                                               const vt::json::SerializerOptions& options) {
    if (json.ValueKind() != JsonValueKind::Object)
        Relay::ThrowNotObject("Vantrel.Application.Relay.RelayReply");
    return Relay::ReadReplyMembers(json.EnumerateObject(), options);
}

// Takes the value out of json, which must not be read for it afterwards. For the HTTP transport a
// body such as [] throws here and counts as no reply, so the status decides the fault: with 200,
// StatusFault gives the code "failed".
Relay::RelayReply Relay::ReadRelayReply(vt::json::Value&& json, const vt::json::SerializerOptions& options) {
    if (json.ValueKind() != JsonValueKind::Object) ThrowNotObject("Vantrel.Application.Relay.RelayReply");
    return ReadReplyMembers(json.EnumerateObject(), options);
}
