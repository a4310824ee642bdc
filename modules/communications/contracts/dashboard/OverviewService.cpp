/*
 * Turns one fetched list of messages into the dashboard figures for a period that ends now.
 * LoadAsync reads the clock and hands that instant, with the store, to a coroutine that awaits the
 * list and passes it to Build. Build narrows the list to the period and takes the counters, chart,
 * attention items and module usage from the narrowed copy, while the latest messages come from the
 * whole list. The trend and the channel chart share one start and one end, so their bars cover the
 * same stretch of time.
 */
#include "Communications/Application/Dashboard/OverviewService.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>

namespace Vantrel::Communications::Application::Dashboard {

using Messages::Message;
using Messages::MessageState;

namespace {

constexpr int BucketCount = 12;
constexpr int BucketHours = 2;
// Both this pair and the one above multiply to 24 hours (6 x 4 and 12 x 2), the window used when a
// caller gives no end. The number of channel bars itself comes from the `count` argument.
constexpr int ChannelBucketCount = 6;
constexpr int ChannelBucketHours = 4;
constexpr size_t LatestCount = 5;

int32_t CountIn(const std::vector<Message>& messages, MessageState state) {
    return static_cast<int32_t>(
        std::ranges::count_if(messages, [&](const Message& m) { return m.State == state; }));
}

std::string N0(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

// A free function with its arguments by value: the coroutine keeps its own hold on the store, so a
// load still waiting does not depend on the service object staying alive.
vt::Task<Overview> LoadCoreAsync(std::shared_ptr<Messages::IMessageStore> store, Period period,
                                 vt::DateTimeOffset now, vt::CancellationToken cancellation) {
    auto fetched =
        co_await store->ListAsync(Messages::MessageQuery{.Take = OverviewService::Take}, cancellation);
    // A null list is an error, unlike an empty one, which goes on to Build and gives zero counts.
    if (fetched.IsNull()) throw vt::ArgumentNullException("source");
    co_return OverviewService::Build(fetched, period, now);
}

} // namespace

int32_t AcceptedBucket::Total() const {
    int32_t total = 0;
    for (const auto& channel : ByChannel)
        total += channel.Count;
    return total;
}

const Overview& Overview::Empty() {
    // Built once, on the first call; every caller gets a reference to the same object.
    static const Overview empty{.Counters = vt::ReadOnlyList<Counter>::Empty(),
                                .Accepted = vt::ReadOnlyList<AcceptedBucket>::Empty(),
                                .Latest = vt::ReadOnlyList<Message>::Empty(),
                                .Attention = vt::ReadOnlyList<AttentionItem>::Empty(),
                                .Modules = vt::ReadOnlyList<ModuleUsage>::Empty(),
                                .RelayRefused = std::nullopt};
    return empty;
}

OverviewService::OverviewService(std::shared_ptr<Messages::IMessageStore> store,
                                 std::shared_ptr<const vt::TimeProvider> clock)
    : m_store(std::move(store)), m_clock(std::move(clock)) {
    // The members are checked, not the parameters, which have already been moved from.
    vt::ArgumentException::ThrowIfNull(m_store, "store");
    vt::ArgumentException::ThrowIfNull(m_clock, "clock");
}

vt::Task<Overview> OverviewService::LoadAsync(Period period, vt::CancellationToken cancellation) {
    return LoadCoreAsync(m_store, period, m_clock->GetUtcNow(), std::move(cancellation));
}

vt::DateTimeOffset OverviewService::Since(Period period, vt::DateTimeOffset now) {
    switch (period) {
    case Period::Day:
        return now.AddDays(-1);
    case Period::Week:
        return now.AddDays(-7);
    default:
        // A calendar month is 28 to 31 days, so each of its six bars is between 4 days 16 hours
        // and 5 days 4 hours wide.
        return now.AddMonths(-1);
    }
}

std::vector<AttentionItem> OverviewService::Attention(const std::vector<Message>& messages) {
    std::vector<AttentionItem> items;
    // A count of zero adds no item, so an empty result means that nothing failed or bounced.
    if (int32_t failed = CountIn(messages, MessageState::Failed); failed > 0)
        items.push_back({N0(failed) + " failed", "A transport refused these.", "Message log"});
    if (int32_t bounced = CountIn(messages, MessageState::Bounced); bounced > 0)
        items.push_back({N0(bounced) + " bounced", "These addresses are suppressed.", "Directory"});
    return items;
}

namespace {

// The start of bucket i of `count` equal buckets from `since` to `until`.
vt::DateTimeOffset BucketStart(vt::DateTimeOffset since, vt::DateTimeOffset until, int i, int count) {
    // Quotient and remainder are scaled apart, which gives span * i / count without forming that
    // large product. With a span of 100 ticks and 12 buckets, bucket 5 starts at 8 * 5 + 4 * 5 /
    // 12 = 41. For i == count the result is the whole span, so the last bucket ends exactly at
    // `until`, with no ticks lost to rounding.
    const int64_t span = until.Subtract(since).Ticks();
    return since + vt::TimeSpan::FromTicks(span / count * i + span % count * i / count);
}

} // namespace

std::vector<double> OverviewService::Buckets(const std::vector<Message>& messages, vt::DateTimeOffset since,
                                             std::optional<vt::DateTimeOffset> until) {
    const auto end = until.value_or(since + vt::TimeSpan::FromHours(BucketHours * BucketCount));
    std::vector<double> counts(BucketCount, 0.0);
    for (int i = 0; i < BucketCount; ++i) {
        // One bucket's end and the next one's start come from the same calculation, and the end is
        // exclusive, so a message on an edge is counted once, in the later bucket.
        const auto from = BucketStart(since, end, i, BucketCount);
        const auto to = BucketStart(since, end, i + 1, BucketCount);
        counts[i] = static_cast<double>(std::ranges::count_if(
            messages, [&](const Message& m) { return !(m.AcceptedAt < from) && m.AcceptedAt < to; }));
    }
    return counts;
}

std::vector<AcceptedBucket> OverviewService::AcceptedByChannel(const std::vector<Message>& messages,
                                                               vt::DateTimeOffset since,
                                                               std::optional<vt::DateTimeOffset> until,
                                                               int32_t count) {
    // A count of zero or less gives one bucket over the whole window instead of an empty chart.
    count = std::max(count, 1);
    const auto end = until.value_or(since + vt::TimeSpan::FromHours(ChannelBucketHours * ChannelBucketCount));
    // Buckets of a day are told by their hour; longer ones by their day.
    const bool hours = end.Subtract(since) <= vt::TimeSpan::FromDays(1);
    std::vector<AcceptedBucket> buckets;
    for (int i = 0; i < count; ++i) {
        const auto from = BucketStart(since, end, i, count);
        const auto to = BucketStart(since, end, i + 1, count);
        // Started afresh for each bucket, so the same channel can stand at different positions in
        // two buckets; match them by ChannelId, not by index.
        std::vector<ChannelCount> byChannel;
        for (const auto& message : messages) {
            if (message.AcceptedAt < from || !(message.AcceptedAt < to)) continue;
            auto found = std::ranges::find_if(
                byChannel, [&](const ChannelCount& c) { return c.ChannelId == message.ChannelId; });
            if (found == byChannel.end())
                byChannel.push_back({message.ChannelId, 1});
            else
                ++found->Count;
        }
        // Added even when no message fell in the bucket, so the result has `count` entries and
        // quiet stretches keep their place on the axis.
        buckets.push_back({vt::ToString(from, hours ? "HH:mm" : "d MMM", vt::CultureInfo::InvariantCulture()),
                           vt::ReadOnlyList<ChannelCount>(std::move(byChannel))});
    }
    return buckets;
}

Overview OverviewService::Build(const vt::ReadOnlyList<Message>& fetched, Period period,
                                vt::DateTimeOffset now) {
    const auto since = Since(period, now);
    std::vector<Message> inPeriod;
    // The query carries no period, so older messages drop out here. One accepted exactly at
    // `since` stays, in line with the inclusive start of the first bucket.
    for (const auto& message : fetched)
        if (!(message.AcceptedAt < since)) inPeriod.push_back(message);
    const auto count = static_cast<int64_t>(inPeriod.size());
    const int32_t bounced = CountIn(inPeriod, MessageState::Bounced);
    // When every fetched message lies in the period and the list is full, the period may hold more,
    // and nothing is known of it before the oldest message fetched: the bars begin there rather than
    // show the rest of the period as empty.
    const bool capped = count == fetched.Count() && count >= OverviewService::Take;
    auto from = since;
    if (capped && !inPeriod.empty())
        from = std::ranges::min(inPeriod, std::less<>{}, &Message::AcceptedAt).AcceptedAt;
    // A week's bars are its seven days; a day's and a month's, six equal spans.
    const int32_t bars = period == Period::Week ? 7 : 6;

    const auto& culture = vt::CultureInfo::CurrentCulture();
    // The plus sign can appear only when the whole list lies in the period: 1,000 fetched with 990
    // inside reads "990", with all inside "1,000+". The bounce rate shows a dash for no messages,
    // which also avoids dividing by zero; 3 bounced of 40 reads as 7.5 percent.
    std::vector<Counter> counters{
        {"Accepted", count == fetched.Count() ? Messages::CountText(count, OverviewService::Take) : N0(count),
         vt::ReadOnlyList<double>(Buckets(inPeriod, from, now))},
        {"Queued", N0(CountIn(inPeriod, MessageState::Queued)), vt::ReadOnlyList<double>::Empty()},
        {"Bounce rate",
         count == 0
             ? std::string("\u2014")
             : vt::ToString(static_cast<double>(bounced) * 100 / static_cast<double>(count), "0.0", culture) +
                   "%",
         vt::ReadOnlyList<double>::Empty()},
        {"Failed", N0(CountIn(inPeriod, MessageState::Failed)), vt::ReadOnlyList<double>::Empty()},
    };

    // Taken from everything fetched, not from inPeriod, so a quiet day still shows earlier
    // messages. The sort must come before the cut to five; equal times keep their fetched order.
    std::vector<Message> latest(fetched.begin(), fetched.end());
    std::ranges::stable_sort(latest,
                             [](const Message& a, const Message& b) { return b.AcceptedAt < a.AcceptedAt; });
    if (latest.size() > LatestCount) latest.resize(LatestCount);

    std::vector<ModuleUsage> modules;
    // Runs parallel to `modules`, index for index, so both must grow together and `modules` must
    // not be reordered until the rates are worked out.
    std::vector<int32_t> bouncedByModule;
    for (const auto& message : inPeriod) {
        auto found =
            std::ranges::find_if(modules, [&](const ModuleUsage& u) { return u.Module == message.Module; });
        // Taken before push_back, which can invalidate `found`. For a new module it equals the old
        // size, which is the slot the new entry gets.
        size_t index = static_cast<size_t>(found - modules.begin());
        if (found == modules.end()) {
            modules.push_back({message.Module, 0, 0});
            bouncedByModule.push_back(0);
        }
        ++modules[index].Accepted;
        if (message.State == MessageState::Bounced) ++bouncedByModule[index];
    }
    // Has to run before the sort below, which moves the modules but not their bounced counts.
    // Accepted is at least 1 here, as an entry is made only for a message; 2 bounced of 8 give 25.
    for (size_t i = 0; i < modules.size(); ++i)
        modules[i].BounceRate = static_cast<double>(bouncedByModule[i]) * 100 / modules[i].Accepted;
    std::ranges::stable_sort(
        modules, [](const ModuleUsage& a, const ModuleUsage& b) { return a.Accepted > b.Accepted; });

    return Overview{.Counters = vt::ReadOnlyList<Counter>(std::move(counters)),
                    .Accepted = vt::ReadOnlyList<AcceptedBucket>(AcceptedByChannel(inPeriod, from, now, bars)),
                    .Latest = vt::ReadOnlyList<Message>(std::move(latest)),
                    .Attention = vt::ReadOnlyList<AttentionItem>(Attention(inPeriod)),
                    .Modules = vt::ReadOnlyList<ModuleUsage>(std::move(modules)),
                    .RelayRefused = std::nullopt};
}

} // namespace Vantrel::Communications::Application::Dashboard
