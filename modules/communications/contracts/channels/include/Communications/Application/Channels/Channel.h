#pragma once

// Channels: configured ways out of the install's communications service. Connection settings travel
// without their secrets: a connection carries a reference to a secret the install keeps and at most a
// hint of its last four characters.

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/json_bind.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Communications::Application::Messages {

// Routes the replies that carry a return-path tag to a module.
struct RoutingRule {
    std::string Tag;
    std::string Module;
    // The rule's position among the channel's rules.
    int32_t Order = 0;
};
VT_RECORD(RoutingRule, "Vantrel.Communications.Application.Messages.RoutingRule", (Tag, Module, Order), ())

} // namespace Vantrel::Communications::Application::Messages

namespace Vantrel::Communications::Application::Channels {

// One field that a save refused.
struct FieldError {
    std::string Field;
    std::string Message;
};
VT_RECORD(FieldError, "Vantrel.Communications.Application.Channels.FieldError", (Field, Message), ())

struct Channel {
    std::string Id;
    std::string Name;
    std::string Transport;
    bool Enabled = false;
    // Why the channel stopped sending, when it has.
    std::optional<std::string> PausedReason;
    double AcceptedPerMinute = 0;
    vt::ReadOnlyList<double> Throughput;

    // Switched on and not paused.
    bool IsSending() const;
};
VT_RECORD(Channel, "Vantrel.Communications.Application.Channels.Channel",
          (Id, Name, Transport, Enabled, PausedReason, AcceptedPerMinute, Throughput), (IsSending))

VT_DEFINE_ENUM(Encryption, int32_t, "Vantrel.Communications.Application.Channels.Encryption",
               (None, StartTls, SslOnConnect))

VT_DEFINE_ENUM(InboundProtocol, int32_t, "Vantrel.Communications.Application.Channels.InboundProtocol",
               (Imap, Pop3))

// What the install does with a fetched reply.
VT_DEFINE_ENUM(AfterFetch, int32_t, "Vantrel.Communications.Application.Channels.AfterFetch",
               (Move, MarkRead, Delete, DeleteFromServer, Leave))

// A secret the install keeps, named by its key; the secret itself never travels. Prints "(not set)"
// or "secret:" and the key.
struct SecretRef {
    std::string Key;

    bool IsSet() const { return !Key.empty(); }
};
VT_RECORD_OWN_TEXT(SecretRef, "Vantrel.Communications.Application.Channels.SecretRef", (Key), (IsSet))

// What the client may show of a stored secret.
struct SecretHint {
    // Exactly four characters, or none.
    std::optional<std::string> LastFour;
    vt::DateTimeOffset SetAt;

    // A LastFour that is present and not four characters long throws ArgumentException ("lastFour").
    static SecretHint Make(std::optional<std::string> lastFour, vt::DateTimeOffset setAt);
};
VT_RECORD(SecretHint, "Vantrel.Communications.Application.Channels.SecretHint", (LastFour, SetAt), ())

// The sending connection of a channel.
struct Outbound {
    std::string Host;
    int32_t Port = 0;
    Channels::Encryption Encryption{};
    std::string User;
    SecretRef Secret;
    std::string AuthMechanism;
    std::string EnvelopeFrom;
    int32_t MaxConnections = 0;
    int32_t RatePerMinute = 0;
    bool RequireTls = false;
    std::optional<Channels::SecretHint> SecretHint;
};
VT_RECORD(Outbound, "Vantrel.Communications.Application.Channels.Outbound",
          (Host, Port, Encryption, User, Secret, AuthMechanism, EnvelopeFrom, MaxConnections, RatePerMinute,
           RequireTls, SecretHint),
          ())

// The mailbox the channel reads replies from.
struct Inbound {
    InboundProtocol Protocol{};
    std::string Host;
    int32_t Port = 0;
    Channels::Encryption Encryption{};
    std::string Mailbox;
    SecretRef Secret;
    std::string Folder;
    vt::TimeSpan Poll;
    Channels::AfterFetch AfterFetch{};
    std::optional<Channels::SecretHint> SecretHint;

    bool Polls() const { return Poll > vt::TimeSpan::Zero(); }
};
VT_RECORD(Inbound, "Vantrel.Communications.Application.Channels.Inbound",
          (Protocol, Host, Port, Encryption, Mailbox, Secret, Folder, Poll, AfterFetch, SecretHint), (Polls))

struct ChannelConnection {
    std::string ChannelId;
    Outbound Out;
    Inbound In;
    vt::ReadOnlyList<Messages::RoutingRule> Routing;
};
VT_RECORD(ChannelConnection, "Vantrel.Communications.Application.Channels.ChannelConnection",
          (ChannelId, Out, In, Routing), ())

struct ConnectionSaveResult {
    bool Saved = false;
    vt::ReadOnlyList<FieldError> Errors;
    std::optional<ChannelConnection> Connection;

    // "1 field needs fixing before Save — …" with the first error's message; none without errors.
    std::optional<std::string> Footer() const;
};
VT_RECORD(ConnectionSaveResult, "Vantrel.Communications.Application.Channels.ConnectionSaveResult",
          (Saved, Errors, Connection), (Footer))

struct ConnectionTestResult {
    bool Passed = false;
    vt::DateTimeOffset At;
    vt::ReadOnlyList<std::string> Lines;
    std::optional<std::string> Error;

    std::string Verdict() const { return Passed ? "Passed" : "Failed"; }
};
VT_RECORD(ConnectionTestResult, "Vantrel.Communications.Application.Channels.ConnectionTestResult",
          (Passed, At, Lines, Error), (Verdict))

class ChannelRules final {
public:
    ChannelRules() = delete;

    // The channels by name without regard to case, then by id; equal ones keep their order.
    static vt::ReadOnlyList<Channel> Roster(const vt::ReadOnlyList<Channel>& channels);
};

} // namespace Vantrel::Communications::Application::Channels

// A hint read from the wire is checked like one made in code: a malformed one fails the read.
template <> struct vt::json::Converter<Vantrel::Communications::Application::Channels::SecretHint> {
    using SecretHint = Vantrel::Communications::Application::Channels::SecretHint;
    static void Write(vt::json::Writer& writer, const SecretHint& hint,
                      const vt::json::SerializerOptions& options);
    static SecretHint Read(const vt::json::Value& json, const vt::json::SerializerOptions& options);
};
