/*
 * Derives what is shown of a message from its stored fields: count and recipient texts, the resend
 * decision, the latency and the rows of the detail view. MessageDetail builds on Message, taking
 * its refusal for the resend state and its latency for the facts. Missing values stay optional
 * until the rows are made, where they turn into a dash or a fixed text. Nothing here changes a
 * message.
 */
#include "Communications/Application/Messages/Message.h"

#include "Communications/Application/Messages/MessageDetail.h"

#include "vt/culture.h"
#include "vt/format.h"

namespace Vantrel::Communications::Application::Messages {

namespace {

constexpr std::string_view LocalStampFormat = "yyyy-MM-dd HH:mm:ss";
constexpr std::string_view Dash = "\u2014";

std::string LocalStamp(const vt::DateTimeOffset& instant) {
    return vt::ToString(instant.LocalDateTime(), LocalStampFormat, vt::CultureInfo::CurrentCulture());
}

} // namespace

std::string CountText(int64_t count, int32_t cap) {
    auto text = vt::ToString(count, "N0", vt::CultureInfo::CurrentCulture());
    // A count equal to the cap gets the plus too, since a full list cannot tell "exactly" from
    // "more": with a cap of 1000, 999 stays plain and 1000 gains the sign.
    return count >= cap ? text + "+" : text;
}

std::string ToString(const Recipient& recipient) {
    return recipient.Name ? *recipient.Name + " <" + recipient.Address + ">" : recipient.Address;
}

const SendPolicy& SendPolicy::Default() {
    static const SendPolicy policy{.MaxAttempts = 3,
                                   .RetryAfter = vt::TimeSpan::FromMinutes(5),
                                   .DeduplicateWithinWindow = true,
                                   .SignWithDkim = true,
                                   .Sandbox = false,
                                   .Quiet = std::nullopt};
    return policy;
}

std::optional<std::string> Message::ResendRefusal() const {
    // No value means that a resend is allowed, which only Failed gives. A state outside the
    // enumeration is refused like a bounced one.
    switch (State) {
    case MessageState::Queued:
        return "Queued messages send on the next pass";
    case MessageState::Delivered:
        return "A delivered message is not resent; send a new one";
    case MessageState::Failed:
        return std::nullopt;
    case MessageState::Bounced:
    default:
        return "The address is suppressed";
    }
}

std::optional<vt::TimeSpan> Message::Latency() const {
    // Without a resolution time there is no latency, rather than one of zero.
    if (!ResolvedAt) return std::nullopt;
    return *ResolvedAt - AcceptedAt;
}

std::optional<std::string> ResendOutcome::Notice() const {
    // A refusal wins over a paused channel, whose text says the message was queued.
    if (Refusal) return Refusal;
    if (PausedChannel) return "Queued \u2014 channel " + *PausedChannel + " is paused; turn it on to send";
    return std::nullopt;
}

ResendState MessageDetail::ResendState() const {
    auto refusal = Message.ResendRefusal();
    // Derived from the refusal so that the two fields cannot disagree, and read before the refusal
    // is moved into the result.
    const bool allowed = !refusal;
    return Messages::ResendState{.Refusal = std::move(refusal), .Allowed = allowed};
}

std::optional<std::string> MessageDetail::StateNote() const {
    switch (Message.State) {
    case MessageState::Queued:
        // An empty channel id is how a message without a channel is recognised; Basics shows a
        // dash for it.
        if (Message.ChannelId.empty())
            return "No channel is configured; add one under Communications \u203a Channels";
        return std::nullopt;
    case MessageState::Bounced:
        return "Address suppressed by the bounce";
    case MessageState::Failed:
        return "A failed send is retried with Resend";
    default:
        return std::nullopt;
    }
}

std::vector<MessageFact> MessageDetail::Basics() const {
    const auto& culture = vt::CultureInfo::CurrentCulture();
    auto latency = Message.Latency();
    return {
        {"Message", Message.Id},
        {"Module", Message.Module},
        {"Recipient", ToString(Message.To)},
        {"Channel", Message.ChannelId.empty() ? std::string(Dash) : Message.ChannelId},
        {"Accepted", LocalStamp(Message.AcceptedAt)},
        {"Latency",
         latency ? vt::ToString(latency->TotalMilliseconds(), "N0", culture) + " ms" : std::string(Dash)},
        {"Attempts", vt::ToString(Message.Attempts, "N0", culture)},
        {"Return path", Message.ReturnPathTag.value_or("(shared inbox)")},
    };
}

std::vector<MessageFact> MessageDetail::Facts() const {
    auto facts = Basics();
    // Resends follow the fixed rows in their stored order, one row each, so the basic facts keep
    // their positions.
    for (const auto& resend : Message.Resends)
        facts.push_back({"Resent", LocalStamp(resend.At) + " \u00b7 by " + resend.By});
    return facts;
}

} // namespace Vantrel::Communications::Application::Messages
