/*
 * Checks the figures behind the dashboard overview and the module report against an in-memory
 * store and a fixed clock. LoadAsync runs take the whole path from clock and store to finished
 * result, while the static Build gets a message list, a period and a moment directly, so bucket
 * edges and rounding can be pinned exactly. The chart tests pass a built overview on to
 * ChartSeriesOf, which turns buckets into one series per channel. Expected values are mostly
 * displayed texts, so a change of format fails here just as a wrong count does.
 */
#include "CommunicationsFakes.h"

#include "Communications/Application/Dashboard/OverviewService.h"
#include "Communications/Application/Reporting/ReportingService.h"
#include "Communications/Presentation/Dashboard/CommunicationsOverviewPage.h"

#include "FakeTimeProvider.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Communications::Application {
namespace {

using communications_tests::MemoryMessageStore;
using communications_tests::MessageAt;
using communications_tests::Utc;
using Dashboard::OverviewService;
using Dashboard::Period;
using Messages::Message;
using Messages::MessageState;
using Reporting::ModuleReport;
using Reporting::ReportPeriod;

// Keeps the counters' order, which the expectations below rely on: accepted, queued, bounce rate,
// failed.
std::vector<std::string> Values(const Dashboard::Overview& overview) {
    std::vector<std::string> values;
    for (const auto& counter : overview.Counters)
        values.push_back(counter.Value);
    return values;
}

// The seven messages date from 1 to 7 January and the day ends on 4 March, so every count is zero
// while Latest, which ignores the period, still holds five.
TEST(OverviewServiceTest, AnEmptyPeriodStillListsTheLatestMessages) {
    auto store = std::make_shared<MemoryMessageStore>();
    std::vector<Message> old;
    for (int i = 0; i < 7; ++i)
        old.push_back(MessageAt("m" + std::to_string(i), Utc(2025, 1, 1 + i)));
    store->Messages = vt::ReadOnlyList<Message>(old);
    auto clock = std::make_shared<vt::testing::FakeTimeProvider>(Utc(2025, 3, 4, 13, 37));
    OverviewService service(store, clock);
    auto overview = service.LoadAsync(Period::Day).GetResult();
    ASSERT_EQ(store->Queries.size(), 1u);
    // One query without a period filter serves both the counts and the latest messages, so the
    // service itself must sort out what lies in the period.
    EXPECT_EQ(store->Queries[0], (Messages::MessageQuery{.Take = 1000}));
    // With nothing accepted there is no rate to compute, so the third counter shows a dash rather
    // than 0%.
    EXPECT_EQ(Values(overview), (std::vector<std::string>{"0", "0", "\u2014", "0"}));
    // The sparkline of a day has twelve points of two hours, twice as fine as the six bars of four
    // hours checked below.
    EXPECT_EQ(overview.Counters[0].Series.Vector(), std::vector<double>(12, 0.0));
    EXPECT_FALSE(overview.Counters[1].HasSeries());
    std::vector<std::string> labels;
    for (const auto& bucket : overview.Accepted) {
        labels.push_back(bucket.Label);
        EXPECT_EQ(bucket.Total(), 0);
    }
    // Buckets count from the moment of loading minus 24 hours, not from midnight or a full hour,
    // so the first label is yesterday's 13:37.
    EXPECT_EQ(labels, (std::vector<std::string>{"13:37", "17:37", "21:37", "01:37", "05:37", "09:37"}));
    EXPECT_TRUE(overview.Attention.empty());
    EXPECT_TRUE(overview.Modules.empty());
    ASSERT_EQ(overview.Latest.size(), 5u);
    EXPECT_EQ(overview.Latest[0].Id, "m6");
    EXPECT_FALSE(overview.RelayRefused);
}

TEST(OverviewServiceTest, CountsBucketsAttentionAndModulesOfThePeriod) {
    const auto now = Utc(2025, 3, 4, 12, 0);
    const auto since = OverviewService::Since(Period::Day, now);
    std::vector<Message> messages;
    for (int i = 0; i < 40; ++i) {
        // Gives 3 bounced, 2 failed and 35 delivered messages, all within the first 40 minutes of
        // the period and so in its first bucket.
        const auto state = i < 3   ? MessageState::Bounced
                           : i < 5 ? MessageState::Failed
                                   : MessageState::Delivered;
        const std::string module = i < 9 ? "ziverur" : i < 14 ? "accounting" : i < 19 ? "agent" : "ziverur";
        messages.push_back(MessageAt("m" + std::to_string(i), since + vt::TimeSpan::FromMinutes(i), state,
                                     module, i % 2 ? "sms" : "mail"));
    }
    // One tick before the start is already outside; if it counted, the failed counter would read 3
    // and the total 42.
    messages.push_back(MessageAt("before", since - vt::TimeSpan::FromTicks(1), MessageState::Failed));
    // At a bucket's end it belongs to the next bucket.
    messages.push_back(
        MessageAt("edge", since + vt::TimeSpan::FromHours(4), MessageState::Queued, "x", "fax"));
    auto overview = OverviewService::Build(vt::ReadOnlyList<Message>(messages), Period::Day, now);

    // 40 messages plus the edge one make 41, of which 3 bounced: 3 / 41 = 7.317%, shown with one
    // decimal.
    EXPECT_EQ(Values(overview), (std::vector<std::string>{"41", "1", "7.3%", "2"}));
    EXPECT_EQ(overview.Counters[0].Series[0], 40.0);
    // Four hours after the start is index 2 in steps of two hours, but index 1 in the four-hour
    // bars, where the fax is expected below.
    EXPECT_EQ(overview.Counters[0].Series[2], 1.0);
    EXPECT_EQ(overview.Accepted[0].Total(), 40);
    EXPECT_EQ(overview.Accepted[0].ByChannel[0].ChannelId, "mail");
    EXPECT_EQ(overview.Accepted[0].ByChannel[1].Count, 20);
    EXPECT_EQ(overview.Accepted[1].ByChannel[0].ChannelId, "fax");
    ASSERT_EQ(overview.Attention.size(), 2u);
    EXPECT_EQ(overview.Attention[0],
              (Dashboard::AttentionItem{"2 failed", "A transport refused these.", "Message log"}));
    EXPECT_EQ(overview.Attention[1].Title, "3 bounced");
    EXPECT_EQ(overview.Attention[1].Target, "Directory");
    std::vector<std::string> modules;
    for (const auto& usage : overview.Modules)
        modules.push_back(usage.Module + ":" + std::to_string(usage.Accepted));
    // ziverur has the messages 0 to 8 and 19 to 39, so 9 + 21 = 30. Rows run from the most
    // accepted to the least.
    EXPECT_EQ(modules, (std::vector<std::string>{"ziverur:30", "accounting:5", "agent:5", "x:1"}));
    // The rate is per module: its 3 bounced of its own 30, not of all 41.
    EXPECT_EQ(overview.Modules[0].BounceRate, 10.0);

    // Dropping the last two, the edge message and the one before the period, leaves 3 bounced of
    // 40, exactly 7.5%.
    auto threeOfForty = messages;
    threeOfForty.pop_back();
    threeOfForty.pop_back();
    EXPECT_EQ(
        OverviewService::Build(vt::ReadOnlyList<Message>(threeOfForty), Period::Day, now).Counters[2].Value,
        "7.5%");
    // A month back from 31 March has no 31st to land on, so the day is clamped to the last of
    // February.
    EXPECT_EQ(OverviewService::Since(Period::Month, Utc(2025, 3, 31)), Utc(2025, 2, 28));

    // A full list that lies wholly in the period is a lower bound.
    std::vector<Message> full(1000, MessageAt("m", since));
    EXPECT_EQ(OverviewService::Build(vt::ReadOnlyList<Message>(full), Period::Day, now).Counters[0].Value,
              "1,000+");
    // Once the oldest message lies before the period, the list is known to cover all of it: the
    // count is an exact 999 and loses its plus.
    full.back().AcceptedAt = since - vt::TimeSpan::FromHours(1);
    EXPECT_EQ(OverviewService::Build(vt::ReadOnlyList<Message>(full), Period::Day, now).Counters[0].Value,
              "999");
    EXPECT_EQ(OverviewService::Since(Period::Week, Utc(2025, 3, 31)), Utc(2025, 3, 24));
}

TEST(OverviewServiceTest, AWeeksBarsAreItsSevenDaysAndAddUpToItsCountOneSeriesPerChannel) {
    // Noon makes each bar run from noon to noon, labelled by the day it starts on. The newest
    // message, 31 March 11:00, therefore falls in the bar of 30 March, and the oldest, 25 March
    // 11:00, in that of 24 March.
    const auto now = Utc(2025, 3, 31, 12, 0);
    std::vector<Message> messages;
    // One message a day on each of the last seven days, the odd days by sms: the chart must hold all.
    for (int day = 0; day < 7; ++day)
        messages.push_back(MessageAt("m" + std::to_string(day), now - vt::TimeSpan::FromHours(24.0 * day + 1),
                                     MessageState::Delivered, "ziverur", day % 2 ? "sms" : "mail"));
    const auto overview = OverviewService::Build(vt::ReadOnlyList<Message>(messages), Period::Week, now);
    std::vector<std::string> days;
    for (const auto& bucket : overview.Accepted) {
        days.push_back(bucket.Label);
        EXPECT_EQ(bucket.Total(), 1) << bucket.Label;
    }
    EXPECT_EQ(days, (std::vector<std::string>{"24 Mar", "25 Mar", "26 Mar", "27 Mar", "28 Mar", "29 Mar", "30 Mar"}))
        << "every day of the week has its bar";
    // The sparkline is bucketed separately from the bars, so its sum is checked too: no message
    // may be lost or counted twice.
    double sparkline = 0;
    for (double value : overview.Counters[0].Series)
        sparkline += value;
    EXPECT_EQ(sparkline, 7.0);
    EXPECT_EQ(OverviewService::Build(vt::ReadOnlyList<Message>(messages), Period::Day, now).Accepted[0].Label,
              "12:00");

    // Named by the channels' names, in the roster's order and with the roster's colours, whichever
    // channel sent first in the period.
    using Channels::Channel;
    const std::vector<Channel> roster{{.Id = "sms", .Name = "Text gateway"}, {.Id = "mail", .Name = "Primary SMTP"}};
    const auto series = Communications::Presentation::Dashboard::OverviewPage::ChartSeriesOf(overview, roster);
    ASSERT_EQ(series.size(), 2u) << "the chart is by channel, as its caption says";
    EXPECT_EQ(series[0]->Name(), "Text gateway");
    EXPECT_EQ(series[1]->Name(), "Primary SMTP");
    double drawn = 0;
    for (const auto& one : series) {
        // Each series has a point for all seven days, also where its channel sent nothing, so the
        // series line up by day; the four mail and three sms messages add up to 7.
        ASSERT_EQ(one->Points().size(), 7u);
        for (const auto& point : one->Points())
            drawn += point.Y;
    }
    EXPECT_EQ(drawn, 7.0);
    EXPECT_EQ(series[1]->Points()[0].Label, std::optional<std::string>("24 Mar"));
    // The list receives the mail messages, so the month's chart has mail as its first and only
    // series. Its colour must still be that of mail at index 1 above, which fails if colours go by
    // position among the drawn series.
    std::vector<Message> smsOnly;
    for (const auto& message : messages)
        if (message.ChannelId == "mail") smsOnly.push_back(message);
    const auto month = Communications::Presentation::Dashboard::OverviewPage::ChartSeriesOf(
        OverviewService::Build(vt::ReadOnlyList<Message>(smsOnly), Period::Month, now), roster);
    ASSERT_EQ(month.size(), 1u);
    EXPECT_EQ(month[0]->Color(), series[1]->Color()) << "a channel keeps its colour across periods";
    EXPECT_NE(series[0]->Color(), series[1]->Color());
    // A channel the roster does not name yet shows its id.
    EXPECT_EQ(Communications::Presentation::Dashboard::OverviewPage::ChartSeriesOf(overview)[0]->Name(), "mail");
}

// A month whose messages fill the list: the count is a lower bound and the bars begin at the oldest
// message fetched, not with empty days before it.
TEST(OverviewServiceTest, AFullListsChartBeginsAtItsOldestMessage) {
    // 1000 messages ten minutes apart reach back 9990 minutes, to 24 March 13:30. Six bars over
    // that span hold about 166 each; spread over the whole month, the earlier ones would be empty.
    const auto now = Utc(2025, 3, 31, 12, 0);
    std::vector<Message> messages;
    for (int i = 0; i < OverviewService::Take; ++i)
        messages.push_back(MessageAt("m" + std::to_string(i), now - vt::TimeSpan::FromMinutes(10.0 * i)));
    const auto overview = OverviewService::Build(vt::ReadOnlyList<Message>(messages), Period::Month, now);
    EXPECT_EQ(overview.Counters[0].Value, "1,000+");
    ASSERT_EQ(overview.Accepted.size(), 6u);
    for (const auto& bucket : overview.Accepted)
        EXPECT_GT(bucket.Total(), 100) << bucket.Label;
    EXPECT_EQ(overview.Accepted[0].Label, "24 Mar");
}

TEST(OverviewServiceTest, AStoreWithoutAListFailsTheLoad) {
    // Messages is left unset: a missing list must surface as an error and not pass for an empty
    // overview.
    auto store = std::make_shared<MemoryMessageStore>();
    OverviewService service(store, std::make_shared<vt::testing::FakeTimeProvider>());
    EXPECT_THROW(service.LoadAsync(Period::Week).GetResult(), vt::ArgumentNullException);
    // An exception from the store itself must reach the caller with its own type.
    store->Failure = std::make_exception_ptr(vt::TimeoutException());
    EXPECT_THROW(service.LoadAsync(Period::Week).GetResult(), vt::TimeoutException);
}

TEST(ReportingServiceTest, OrdersTheRowsAndSumsThemUp) {
    auto store = std::make_shared<MemoryMessageStore>();
    // ziverur and Agent tie at 10 and arrive in the opposite order to the one expected, so the tie
    // is settled by name and not by the store's order.
    store->Reports = {ModuleReport{.Module = "ziverur", .Accepted = 10},
                      ModuleReport{.Module = "accounting", .Accepted = 30},
                      ModuleReport{.Module = "Agent", .Accepted = 10}};
    auto clock = std::make_shared<vt::testing::FakeTimeProvider>(Utc(2025, 5, 31, 8));
    Reporting::ReportingService service(store, clock);
    auto report = service.LoadAsync(ReportPeriod::Quarter).GetResult();
    // Three months before 31 May is clamped to 28 February, and the time of day is kept.
    EXPECT_EQ(store->ReportSince, std::vector<vt::DateTimeOffset>{Utc(2025, 2, 28, 8)});
    std::vector<std::string> order;
    for (const auto& row : report.Modules)
        order.push_back(row.Module);
    EXPECT_EQ(order, (std::vector<std::string>{"accounting", "Agent", "ziverur"}));
    EXPECT_EQ(report.Accepted(), 50);

    using Reporting::Report;
    // 12 / 1234 = 0.972% and 5 / 1234 = 0.405%, rounded to two decimals, one more than the
    // overview shows.
    EXPECT_EQ((Report{.Period = ReportPeriod::Week,
                      .Modules = {ModuleReport{.Accepted = 1234, .Bounced = 12, .Failed = 5}}}
                   .Subhead()),
              "this week \u00b7 1,234 accepted \u00b7 0.97% bounced \u00b7 0.41% failed");
    // Without accepted messages both rates would divide by zero, so the text leaves them out even
    // though bounces and failures exist.
    EXPECT_EQ((Report{.Period = ReportPeriod::Quarter, .Modules = {ModuleReport{.Bounced = 3, .Failed = 1}}}
                   .Subhead()),
              "this quarter \u00b7 nothing accepted");
    EXPECT_EQ(Report::Label(static_cast<ReportPeriod>(5)), "This quarter");
    // An empty list is a valid report with zero sums, whereas the null list further down makes the
    // load throw.
    store->Reports = vt::ReadOnlyList<ModuleReport>::Empty();
    report = service.LoadAsync(ReportPeriod::Month).GetResult();
    EXPECT_TRUE(report.Modules.empty());
    EXPECT_EQ(report.Failed(), 0);
    EXPECT_EQ(store->ReportSince.back(), Utc(2025, 4, 30, 8));
    store->Reports = nullptr;
    EXPECT_THROW(service.LoadAsync(ReportPeriod::Week).GetResult(), vt::ArgumentNullException);
}

} // namespace
} // namespace Vantrel::Communications::Application
