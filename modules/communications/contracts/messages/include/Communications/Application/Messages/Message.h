#pragma once

// The records that carry a message between client and install: the message with its send policy,
// its delivery attempts, the answer to a resend, replies, suppressions and the query of a message list
// (what a module asks the install to send is Hosting/OutgoingMessage.h).

#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/timespan.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Communications::Application::Messages {

VT_DEFINE_ENUM(MessageState, int32_t, "Vantrel.Communications.Application.Messages.MessageState",
               (Queued, Delivered, Bounced, Failed))

// Prints "Name <address>" when it has a name (an empty one included), else the bare address.
struct Recipient {
    std::string Address;
    std::optional<std::string> Name;
};
VT_RECORD_OWN_TEXT(Recipient, "Vantrel.Communications.Application.Messages.Recipient", (Address, Name), ())

// A daily window in which the install holds messages back.
struct QuietHours {
    vt::TimeOnly From;
    vt::TimeOnly To;
};
VT_RECORD(QuietHours, "Vantrel.Communications.Application.Messages.QuietHours", (From, To), ())

// The policy under which a message is queued.
struct SendPolicy {
    int32_t MaxAttempts = 0;
    vt::TimeSpan RetryAfter;
    bool DeduplicateWithinWindow = false;
    bool SignWithDkim = false;
    bool Sandbox = false;
    std::optional<QuietHours> Quiet;

    // 3 attempts, 5 minutes apart, deduplicated, DKIM-signed, not sandboxed, no quiet hours.
    static const SendPolicy& Default();
};
VT_RECORD(SendPolicy, "Vantrel.Communications.Application.Messages.SendPolicy",
          (MaxAttempts, RetryAfter, DeduplicateWithinWindow, SignWithDkim, Sandbox, Quiet), ())

// One manual resend.
struct Resend {
    vt::DateTimeOffset At;
    std::string By;
};
VT_RECORD(Resend, "Vantrel.Communications.Application.Messages.Resend", (At, By), ())

// One message as the install recorded it.
struct Message {
    std::string Id;
    std::string Module;
    Recipient To;
    std::string Subject;
    std::string Body;
    // Empty when no channel was configured.
    std::string ChannelId;
    MessageState State{};
    vt::DateTimeOffset AcceptedAt;
    SendPolicy Policy;
    // None sends replies to the shared inbox.
    std::optional<std::string> ReturnPathTag;
    std::optional<vt::DateTimeOffset> ResolvedAt;
    int32_t Attempts = 0;
    std::optional<std::string> LastResponse;
    // Kept for the install's retry schedule; the client only carries it.
    int32_t RetryBase = 0;
    vt::ReadOnlyList<Messages::Resend> Resends;

    // Why a resend is refused; none for a failed message, which may be resent.
    std::optional<std::string> ResendRefusal() const;
    // ResolvedAt minus AcceptedAt; none while unresolved.
    std::optional<vt::TimeSpan> Latency() const;
};
VT_RECORD(Message, "Vantrel.Communications.Application.Messages.Message",
          (Id, Module, To, Subject, Body, ChannelId, State, AcceptedAt, Policy, ReturnPathTag, ResolvedAt,
           Attempts, LastResponse, RetryBase, Resends),
          (ResendRefusal, Latency))

// One delivery attempt.
struct Attempt {
    std::string MessageId;
    int32_t Number = 0;
    vt::DateTimeOffset At;
    MessageState Outcome{};
    std::optional<std::string> Response;
    vt::TimeSpan Latency;
};
VT_RECORD(Attempt, "Vantrel.Communications.Application.Messages.Attempt",
          (MessageId, Number, At, Outcome, Response, Latency), ())

// The answer to a resend.
struct ResendOutcome {
    std::optional<Messages::Message> Message;
    std::optional<std::string> Refusal;
    // The paused channel that now holds the message.
    std::optional<std::string> PausedChannel;

    bool Queued() const { return !Refusal; }
    // The refusal, else the paused-channel sentence, else none.
    std::optional<std::string> Notice() const;
};
VT_RECORD(ResendOutcome, "Vantrel.Communications.Application.Messages.ResendOutcome",
          (Message, Refusal, PausedChannel), (Queued, Notice))

// A reply that came back to the install.
struct Reply {
    std::string Id;
    // The module the return path routed it to; none in the shared inbox.
    std::optional<std::string> Module;
    std::optional<std::string> InReplyTo;
    std::string From;
    std::string Subject;
    std::string Body;
    vt::DateTimeOffset At;

    bool IsShared() const { return !Module; }
};
VT_RECORD(Reply, "Vantrel.Communications.Application.Messages.Reply",
          (Id, Module, InReplyTo, From, Subject, Body, At), (IsShared))

// An address the install no longer sends to.
struct Suppression {
    std::string Address;
    std::string Reason;
    vt::DateTimeOffset At;
    std::string SourceMessageId;
};
VT_RECORD(Suppression, "Vantrel.Communications.Application.Messages.Suppression",
          (Address, Reason, At, SourceMessageId), ())

// The filter of a message list; left empty it asks for 100 messages of any kind.
struct MessageQuery {
    std::optional<MessageState> State;
    std::optional<std::string> Module;
    std::optional<std::string> Search;
    int32_t Take = 100;
};
VT_RECORD(MessageQuery, "Vantrel.Communications.Application.Messages.MessageQuery",
          (State, Module, Search, Take), ())

// A count in the current culture ("N0"), followed by "+" when it reached the cap of the list it was
// counted in: the install may hold more ("1,000+").
std::string CountText(int64_t count, int32_t cap);

} // namespace Vantrel::Communications::Application::Messages
