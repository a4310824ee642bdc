/*
 * Pins the exact text and values that the message, settings and channel records compute for
 * themselves: refusals, notes, facts, rates, footers and printed forms. Records are built in place
 * or read from JSON with Read, and some are written back with Write, so the computed members and
 * the wire format are checked against each other. Most expectations are whole strings, so a change
 * of wording, rounding or field name shows up here. Times are given in UTC, and the one test that
 * prints local time fixes the zone itself.
 */
#include "CommunicationsFakes.h"

#include "Communications/Application/Channels/Channel.h"
#include "Communications/Application/Messages/CommunicationsSettings.h"
#include "Communications/Application/Messages/MessageDetail.h"
#include "Communications/Application/Reporting/Report.h"

#include "TimeZoneScope.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Communications::Application {
namespace {

using communications_tests::MessageAt;
using communications_tests::Read;
using communications_tests::Utc;
using communications_tests::Write;
using namespace Messages;

TEST(MessageRecordsTest, RecipientsPrintWithTheirNameWhenTheyHaveOne) {
    // The brackets depend on whether Name is present, not on whether it has text: an empty name
    // still counts as a name and leaves a leading space before the bracket.
    EXPECT_EQ(ToString(Recipient{.Address = "a@b.test"}), "a@b.test");
    EXPECT_EQ(ToString(Recipient{.Address = "a@b.test", .Name = "Ann"}), "Ann <a@b.test>");
    EXPECT_EQ(ToString(Recipient{.Address = "a@b.test", .Name = ""}), " <a@b.test>");
}

// The refusal follows from the state alone, while the note for a queued message also looks at the
// channel: the two Queued rows differ just in the channel and get the same refusal but different
// notes. Failed is the one state here that may be resent. The value 9 lies outside the named
// states and shows the fallbacks: it is refused like a bounce but gets no note.
TEST(MessageRecordsTest, StateDecidesTheResendRefusalAndTheNote) {
    struct Case {
        MessageState state;
        std::string channel;
        std::optional<std::string> refusal;
        std::optional<std::string> note;
    };
    const Case cases[] = {
        {MessageState::Queued, "", "Queued messages send on the next pass",
         "No channel is configured; add one under Communications \u203a Channels"},
        {MessageState::Queued, "mail", "Queued messages send on the next pass", std::nullopt},
        {MessageState::Delivered, "mail", "A delivered message is not resent; send a new one", std::nullopt},
        {MessageState::Bounced, "mail", "The address is suppressed", "Address suppressed by the bounce"},
        {MessageState::Failed, "mail", std::nullopt, "A failed send is retried with Resend"},
        {static_cast<MessageState>(9), "mail", "The address is suppressed", std::nullopt},
    };
    for (const auto& c : cases) {
        MessageDetail detail{.Message = MessageAt("m", Utc(2025, 3, 4), c.state, "ziverur", c.channel)};
        EXPECT_EQ(detail.Message.ResendRefusal(), c.refusal) << static_cast<int>(c.state);
        EXPECT_EQ(detail.StateNote(), c.note) << static_cast<int>(c.state);
        // ResendState pairs the refusal with a flag that is true exactly when there is no refusal,
        // so the two can never disagree.
        EXPECT_EQ(detail.ResendState(), (ResendState{c.refusal, !c.refusal}));
    }
}

TEST(MessageRecordsTest, DetailFactsInLocalTimeWithOneLinePerResend) {
    // Berlin is one hour ahead of UTC in early March, so 08:00 UTC prints as 09:00. Without the
    // fixed zone the expected texts would depend on the machine.
    vt::testing::TimeZoneScope zone("Europe/Berlin");
    Message message = MessageAt("m-1", Utc(2025, 3, 4, 8, 0, 0), MessageState::Failed, "ziverur", "");
    message.To.Name = "Ops";
    message.Attempts = 1234;
    // The fraction tells rounding from truncation: 1234.9 ms must print as "1,235 ms", where
    // cutting it off would give 1,234.
    message.ResolvedAt = message.AcceptedAt + vt::TimeSpan::FromMilliseconds(1234.9);
    message.Resends = {Resend{.At = Utc(2025, 3, 5, 9, 30, 0), .By = "ann"},
                       Resend{.At = Utc(2025, 3, 6), .By = "bob"}};
    MessageDetail detail{.Message = message};
    const std::vector<MessageFact> basics = {{"Message", "m-1"},
                                             {"Module", "ziverur"},
                                             {"Recipient", "Ops <ops@acme.test>"},
                                             {"Channel", "\u2014"},
                                             {"Accepted", "2025-03-04 09:00:00"},
                                             {"Latency", "1,235 ms"},
                                             {"Attempts", "1,234"},
                                             {"Return path", "(shared inbox)"}};
    EXPECT_EQ(detail.Basics(), basics);
    auto facts = detail.Facts();
    // Eight basic facts come first and each resend adds one line after them, so two resends make
    // ten and sit at indexes 8 and 9.
    ASSERT_EQ(facts.size(), 10u);
    EXPECT_EQ(facts[8], (MessageFact{"Resent", "2025-03-05 10:30:00 \u00b7 by ann"}));
    EXPECT_EQ(facts[9].Value, "2025-03-06 01:00:00 \u00b7 by bob");

    // Latency needs ResolvedAt. While it is unset there is no value, and the sixth fact shows a
    // dash instead of a zero.
    message.ResolvedAt.reset();
    EXPECT_FALSE(message.Latency());
    EXPECT_EQ(MessageDetail{.Message = message}.Basics()[5].Value, "\u2014");
}

TEST(MessageRecordsTest, ComputedMembersAreRecomputedAfterTheWire) {
    // The two times carry different offsets: 10:00 at +02:00 is 08:00 UTC, so the message resolved
    // 1.5 seconds later. The latency of 99 days and the null refusal in the JSON must lose to
    // values worked out from the state and times. A null list reads as empty, and an unknown
    // member is passed over.
    auto message = Read<Message>("{\"id\":\"m\",\"state\":1,\"acceptedAt\":\"2025-03-04T10:00:00+02:00\","
                                 "\"resolvedAt\":\"2025-03-04T08:00:01.5+00:00\",\"resendRefusal\":null,"
                                 "\"latency\":\"99.00:00:00\",\"resends\":null,\"unknown\":[1]}");
    EXPECT_EQ(message.ResendRefusal(), "A delivered message is not resent; send a new one");
    EXPECT_EQ(message.Latency(), vt::TimeSpan::FromMilliseconds(1500));
    EXPECT_TRUE(message.Resends.empty());
    EXPECT_TRUE(Read<Message>("{\"id\":\"m\"}").Resends.empty());
    // Computed members are still written out, from the recomputed value and with seven decimals of
    // a second.
    EXPECT_NE(Write(message).find("\"latency\":\"00:00:01.5000000\""), std::string::npos);

    // A refusal wins over a paused channel: nothing was queued, so advice to turn the channel on
    // would mislead.
    ResendOutcome both{.Refusal = "No.", .PausedChannel = "mail"};
    EXPECT_FALSE(both.Queued());
    EXPECT_EQ(both.Notice(), "No.");
    ResendOutcome paused{.PausedChannel = "mail"};
    EXPECT_TRUE(paused.Queued());
    EXPECT_EQ(paused.Notice(), "Queued \u2014 channel mail is paused; turn it on to send");
    EXPECT_FALSE(ResendOutcome{}.Notice());

    EXPECT_TRUE(Reply{}.IsShared());
    EXPECT_FALSE(Reply{.Module = "ziverur"}.IsShared());
    // The rate is bounced over accepted, 2 / 40 = 0.05. With nothing accepted there is no rate at
    // all, even with bounces counted, so nothing is divided by zero.
    EXPECT_EQ((Reporting::ModuleReport{.Accepted = 40, .Bounced = 2}.BounceRate()), 0.05);
    EXPECT_FALSE((Reporting::ModuleReport{.Accepted = 0, .Bounced = 2}.BounceRate()));
}

TEST(MessageRecordsTest, SettingsDefaultsFollowTheSendPolicy) {
    CommunicationsSettings settings;
    EXPECT_EQ(settings.MaxAttempts, 3);
    EXPECT_EQ(settings.RetryAfter, vt::TimeSpan::FromMinutes(5));
    EXPECT_EQ(settings.RatePerMinute, 120);
    EXPECT_TRUE(settings.Deduplicate && settings.SignWithDkim);
    EXPECT_FALSE(settings.Sandbox || settings.DailyDigest || settings.HardFailOnFirstBounce ||
                 settings.Quiet);
    // The hours run over midnight, so From may be later than To.
    QuietHours night{.From = vt::TimeOnly(22, 0), .To = vt::TimeOnly(6, 30)};
    // Both sides make the same change separately, so this holds only if settings compare by value,
    // down into the optional quiet hours.
    EXPECT_EQ(vt::With(settings, [&](auto& s) { s.Quiet = night; }), vt::With(settings, [&](auto& s) {
                  s.Quiet = QuietHours{vt::TimeOnly(22, 0), vt::TimeOnly(6, 30)};
              }));
    EXPECT_NE(Write(settings).find("\"retryAfter\":\"00:05:00\""), std::string::npos);
    EXPECT_EQ(Read<CommunicationsSettings>("{\"quiet\":{\"from\":\"22:00:00\",\"to\":\"06:30:00\"}}").Quiet,
              night);
}

TEST(ChannelRecordsTest, SendingSecretsHintsAndFooters) {
    // Sending takes both the switch and the absence of a pause reason; an enabled channel with a
    // reason is held back.
    EXPECT_TRUE((Channels::Channel{.Enabled = true}.IsSending()));
    EXPECT_FALSE((Channels::Channel{.Enabled = true, .PausedReason = "Bounces"}.IsSending()));
    EXPECT_FALSE((Channels::Channel{.Enabled = false}.IsSending()));
    EXPECT_EQ(ToString(Channels::SecretRef{}), "(not set)");
    EXPECT_EQ(ToString(Channels::SecretRef{.Key = "smtp"}), "secret:smtp");
    EXPECT_FALSE(Channels::Inbound{}.Polls());
    EXPECT_EQ(Channels::ConnectionTestResult{}.Verdict(), "Failed");

    EXPECT_NO_THROW(Channels::SecretHint::Make("abcd", Utc(2025, 1, 1)));
    EXPECT_NO_THROW(Channels::SecretHint::Make(std::nullopt, Utc(2025, 1, 1)));
    // A hint holds exactly four characters or none at all. Three, five and zero characters are
    // refused, so an empty string is not a way to say "no hint"; std::nullopt is.
    for (const char* bad : {"abc", "abcde", ""}) {
        try {
            Channels::SecretHint::Make(bad, Utc(2025, 1, 1));
            ADD_FAILURE() << bad;
        } catch (const vt::ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "lastFour");
        }
    }
    // Reading from JSON keeps the same four-character rule as Make, so a bad hint cannot enter by
    // way of the wire.
    EXPECT_THROW(Read<Channels::Outbound>(
                     "{\"secretHint\":{\"lastFour\":\"abc\",\"setAt\":\"2025-01-01T00:00:00+00:00\"}}"),
                 vt::Exception);
    auto outbound = Read<Channels::Outbound>(
        "{\"secretHint\":{\"lastFour\":\"wxyz\",\"setAt\":\"2025-01-01T00:00:00+00:00\"}}");
    EXPECT_EQ(outbound.SecretHint->LastFour, "wxyz");
    EXPECT_NE(Write(outbound).find("\"secretHint\":{\"lastFour\":\"wxyz\""), std::string::npos);

    using Channels::FieldError;
    EXPECT_FALSE(Channels::ConnectionSaveResult{}.Footer());
    // The footer counts the errors, with singular and plural wording, but quotes the first message
    // alone; the "P" of the second error does not appear.
    EXPECT_EQ((Channels::ConnectionSaveResult{.Errors = {FieldError{"host", "Give a host."}}}.Footer()),
              "1 field needs fixing before Save \u2014 Give a host.");
    EXPECT_EQ((Channels::ConnectionSaveResult{
                  .Errors = {FieldError{"host", "Give a host."}, FieldError{"port", "P"}}}
                   .Footer()),
              "2 fields need fixing before Save \u2014 Give a host.");
}

TEST(ChannelRecordsTest, TheRosterOrdersByNameWithoutCaseThenById) {
    using Channels::Channel;
    // The input is arranged so that weaker orderings fail. Comparing with case would put "Beta"
    // and "Mail" before "alpha", and a sort that merely kept ties in place would leave id "b"
    // before "a", since "mail" and "Mail" are equal without case.
    auto roster = Channels::ChannelRules::Roster(
        {Channel{.Id = "2", .Name = "Beta"}, Channel{.Id = "b", .Name = "mail"},
         Channel{.Id = "1", .Name = "alpha"}, Channel{.Id = "a", .Name = "Mail"}});
    std::vector<std::string> ids;
    for (const auto& channel : roster)
        ids.push_back(channel.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "a", "b"}));
}

} // namespace
} // namespace Vantrel::Communications::Application
