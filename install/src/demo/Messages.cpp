// The demo company's mail: three channels (one sending, one paused by its bounces, one switched off)
// and about fifteen hundred messages of the last thirty days from accounting, ziverur and the monitor,
// in every state, with their delivery attempts and a few resends. Some subjects start with "=", "+",
// "-" or "@" or hold commas, quotes and line breaks, as real subjects do, so that an export shows it
// writes them safely.

#include "demo/Demo.h"
#include "relay/communications/CommunicationsRecords.h"

#include "Communications/Application/CommunicationsRelayJson.h"

#include <array>

namespace Vantrel::Install::Demo {

using namespace Vantrel::Communications::Application;
using namespace Vantrel::Communications::Application::Messages;
using Vantrel::Communications::Application::Channels::Channel;
namespace Records = Relay::CommunicationsRecords;

namespace {

// Records go in as JSON made with the communications relay's own options, so what is stored here
// takes the same form as what that relay's serializer produces.
template <class T> void Keep(Session& session, std::string_view kind, std::string_view key, const T& record) {
    session.Put(kind, key, vt::json::Serialize(record, CommunicationsRelayJson().Options()));
}

// The same sequence on every seed.
class Draw {
public:
    // Gives a number from 0 to below - 1. The lowest 8 bits are dropped because the low bits of a
    // generator that wraps at a power of two repeat after a short cycle. A below of 0 would divide
    // by zero. Each call moves the state on, so adding, removing or reordering one call changes
    // every later draw.
    uint32_t Next(uint32_t below) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % below;
    }

private:
    // A fixed start is what makes the data repeatable; unsigned arithmetic wraps, so the
    // multiplication cannot overflow in an undefined way.
    uint32_t m_state = 20261219u;
};

// Makes 24 points between 0.6 and 1.39 times the base: for 4.2 that is 2.52 to about 5.84. It uses
// up 24 draws, so changing the number of points also changes the messages drawn afterwards.
vt::ReadOnlyList<double> Throughput(double base, Draw& draw) {
    std::vector<double> points;
    for (int n = 0; n < 24; ++n)
        points.push_back(base * (0.6 + draw.Next(80) / 100.0));
    return vt::ReadOnlyList<double>(std::move(points));
}

constexpr std::array<const char*, 3> Modules{"accounting", "ziverur", "monitor"};

// A pattern holds at most one %N, since Subject replaces just the first it finds. The "-10% fuel"
// line has no %N and is used as it stands.
constexpr std::array<const char*, 14> Subjects{
    "Invoice INV-%N is ready",
    "=HYPERLINK(\"http://example.invalid\",\"Statement %N\")",
    "+1 562 555 0100 called about order O-%N",
    "-10% fuel surcharge from next week",
    "@dispatch container MSCU%N is available",
    "Booking %N, confirmed, pickup at LBCT",
    "Your \"priority\" pull for %N",
    "Appointment moved\nnew slot tomorrow 08:00 for %N",
    "Payment received, thank you (%N)",
    "Critical fault grouped: %N occurrences",
    "Remittance advice %N; \"net 30\", as agreed",
    "Delivery order %N for Harbourline Drayage",
    "Weekly fault digest\r\nfor the week of %N",
    "Rate confirmation %N",
};

// The position matters: index 7 is kept for bounced messages, and the others draw from 0 to 6. A
// new address must go before the last one, and both numbers in AddMessages must follow.
constexpr std::array<const char*, 8> Recipients{
    "ap@pacificfoods.example",      "logistics@inlandfurniture.example",
    "ops@harbourline.example",      "billing@westcoastretail.example",
    "dispatch@harbourline.example", "tanya.brooks@harbourline.example",
    "it@harbourline.example",       "bounce-me@invalid.example"};

// Puts the number in place of %N, so "Rate confirmation %N" with 40012 gives "Rate confirmation
// 40012".
std::string Subject(const char* pattern, int number) {
    std::string subject(pattern);
    if (auto at = subject.find("%N"); at != std::string::npos) subject.replace(at, 2, std::to_string(number));
    return subject;
}

} // namespace

void AddMessages(Session& session, vt::DateTimeOffset now) {
    Draw draw;
    // The two Throughput calls take the first 48 draws. The bulk channel stays enabled and keeps
    // its past throughput although it accepts nothing now: its pause is told by PausedReason, not
    // by Enabled.
    const std::array<Channel, 3> channels{
        Channel{.Id = "ch-primary",
                .Name = "Primary SMTP",
                .Transport = "SMTP",
                .Enabled = true,
                .AcceptedPerMinute = 4.2,
                .Throughput = Throughput(4.2, draw)},
        Channel{.Id = "ch-bulk",
                .Name = "Bulk relay",
                .Transport = "SMTP relay",
                .Enabled = true,
                .PausedReason = "Paused after 12 bounces in 5 minutes",
                .AcceptedPerMinute = 0,
                .Throughput = Throughput(1.5, draw)},
        Channel{.Id = "ch-backup",
                .Name = "Backup SMTP",
                .Transport = "SMTP",
                .Enabled = false,
                .AcceptedPerMinute = 0,
                .Throughput = vt::ReadOnlyList<double>()},
    };
    for (const auto& channel : channels)
        Keep(session, Records::Channels, channel.Id, channel);

    constexpr int Count = 1500;
    const auto start = now.Subtract(vt::TimeSpan::FromTicks(30 * vt::TimeSpan::TicksPerDay));
    // 30 days over 1500 messages is one every 28.8 minutes.
    const int64_t step = 30 * vt::TimeSpan::TicksPerDay / Count;
    for (int n = 0; n < Count; ++n) {
        // The shift of up to 599 seconds is shorter than the step, so acceptance times still rise
        // with n. The last message falls 18.8 to 28.8 minutes before now, which leaves room for
        // its attempts without reaching the future.
        const auto accepted = start.AddTicks(step * n + draw.Next(600) * vt::TimeSpan::TicksPerSecond);
        // Out of 100, 84 are delivered, 7 bounce, 6 fail and 3 stay queued.
        const auto roll = draw.Next(100);
        // Most are delivered; the last hour's are still queued.
        auto state = roll < 84   ? MessageState::Delivered
                     : roll < 91 ? MessageState::Bounced
                     : roll < 97 ? MessageState::Failed
                                 : MessageState::Queued;
        // The newest three are queued whatever they rolled; they were accepted between about 86
        // and 19 minutes before now.
        if (n >= Count - 3) state = MessageState::Queued;
        const auto channel = draw.Next(10) < 8 ? "ch-primary" : "ch-bulk";
        // Braced initializers run from top to bottom, so the draws for module, address and subject
        // keep this order. A bounced message takes no draw for its address.
        Message message{
            .Id = Records::MessageId(session.Next("message")),
            .Module = Modules[draw.Next(static_cast<uint32_t>(Modules.size()))],
            .To = Recipient{.Address = Recipients[state == MessageState::Bounced ? 7 : draw.Next(7)]},
            .Subject = Subject(Subjects[draw.Next(static_cast<uint32_t>(Subjects.size()))], 40000 + n),
            .Body = "This message was sent by the demo company.",
            .ChannelId = channel,
            .State = state,
            .AcceptedAt = accepted,
            .Policy = SendPolicy::Default(),
        };
        // One delivered message in ten needs a second attempt. A queued one has had none or one.
        const int attempts = state == MessageState::Delivered ? 1 + (draw.Next(10) == 0)
                             : state == MessageState::Failed  ? 3
                             : state == MessageState::Bounced ? 1
                                                              : static_cast<int>(draw.Next(2));
        auto at = accepted;
        for (int number = 1; number <= attempts; ++number) {
            // The first attempt comes 2 to 41 seconds after acceptance, and a retry 5 minutes more
            // than that after the one before. A resend stamped 4 minutes after acceptance
            // therefore falls between the first and the second attempt.
            at = at.AddTicks((2 + draw.Next(40)) * vt::TimeSpan::TicksPerSecond +
                             (number > 1 ? 5 * vt::TimeSpan::TicksPerMinute : 0));
            const bool last = number == attempts;
            // The message's final state belongs to its last attempt; earlier ones failed. A queued
            // message's single attempt failed too, as its state is not an outcome.
            const auto outcome = last && state != MessageState::Queued ? state : MessageState::Failed;
            const auto response = outcome == MessageState::Delivered ? "250 2.0.0 OK queued"
                                  : outcome == MessageState::Bounced ? "550 5.1.1 User unknown"
                                                                     : "421 4.4.2 Connection timed out";
            // The number is padded to four digits, as in ":0001", so that keys sorted as text
            // follow the order of the attempts. Latency runs from 0.1 to 3 seconds.
            Keep(session, Records::Attempts,
                 message.Id + ":" + std::string(number < 10 ? "000" : "00") + std::to_string(number),
                 Attempt{.MessageId = message.Id,
                         .Number = number,
                         .At = at,
                         .Outcome = outcome,
                         .Response = std::string(response),
                         .Latency = vt::TimeSpan::FromTicks((1 + draw.Next(30)) *
                                                            vt::TimeSpan::TicksPerSecond / 10)});
            // Overwritten on each pass, so the last attempt's response stays; without attempts it
            // is left unset.
            message.LastResponse = std::string(response);
        }
        message.Attempts = attempts;
        // After the loop, at holds the time of the last attempt, which is when the message was
        // settled.
        if (state != MessageState::Queued) message.ResolvedAt = at;
        // A few delivered only after someone resent them.
        if (state == MessageState::Delivered && attempts == 2 && draw.Next(3) == 0)
            message.Resends = vt::ReadOnlyList<Resend>(
                {Resend{.At = accepted.AddTicks(4 * vt::TimeSpan::TicksPerMinute), .By = "administrator"}});
        // Stored after the loop because the attempts fill in its response, count and resolution
        // time.
        Keep(session, Records::Messages, message.Id, message);
    }
}

} // namespace Vantrel::Install::Demo
