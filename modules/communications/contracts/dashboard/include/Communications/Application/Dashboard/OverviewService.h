#pragma once

// The overview of a period ending now, built on the client from one list of recent messages: four
// counters, the accepted messages by channel in time buckets, the latest messages, what needs
// attention and the modules that sent.

#include "Communications/Application/Messages/CommunicationsPorts.h"

#include "vt/clock.h"
#include "vt/collections.h"
#include "vt/enum.h"
#include "vt/record.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Communications::Application::Dashboard {

VT_DEFINE_ENUM(Period, int32_t, "Vantrel.Communications.Application.Dashboard.Period", (Day, Week, Month))

// One figure of the overview.
struct Counter {
    std::string Label;
    // Already formatted.
    std::string Value;
    vt::ReadOnlyList<double> Series;

    bool HasSeries() const { return !Series.empty(); }
};
VT_RECORD(Counter, "Vantrel.Communications.Application.Dashboard.Counter", (Label, Value, Series),
          (HasSeries))

struct ChannelCount {
    std::string ChannelId;
    int32_t Count = 0;
};
VT_RECORD(ChannelCount, "Vantrel.Communications.Application.Dashboard.ChannelCount", (ChannelId, Count), ())

// The messages accepted in one time bucket, by channel.
struct AcceptedBucket {
    // The bucket's start: its time ("HH:mm") in a day's window, its day ("d MMM") in a longer one.
    std::string Label;
    vt::ReadOnlyList<ChannelCount> ByChannel;

    int32_t Total() const;
};
VT_RECORD(AcceptedBucket, "Vantrel.Communications.Application.Dashboard.AcceptedBucket", (Label, ByChannel),
          (Total))

// Something the user should look at.
struct AttentionItem {
    std::string Title;
    std::string Detail;
    // The text of the rail destination that shows it.
    std::string Target;
};
VT_RECORD(AttentionItem, "Vantrel.Communications.Application.Dashboard.AttentionItem",
          (Title, Detail, Target), ())

// One sending module in the period.
struct ModuleUsage {
    std::string Module;
    int32_t Accepted = 0;
    // Its bounced messages as a percentage of Accepted (0 to 100).
    double BounceRate = 0;
};
VT_RECORD(ModuleUsage, "Vantrel.Communications.Application.Dashboard.ModuleUsage",
          (Module, Accepted, BounceRate), ())

struct Overview {
    vt::ReadOnlyList<Counter> Counters;
    vt::ReadOnlyList<AcceptedBucket> Accepted;
    vt::ReadOnlyList<Messages::Message> Latest;
    vt::ReadOnlyList<AttentionItem> Attention;
    vt::ReadOnlyList<ModuleUsage> Modules;
    // A warning about a paused channel; the service never sets it.
    std::optional<std::string> RelayRefused;

    // Five empty lists and no refusal, shown before the first load.
    static const Overview& Empty();
};
VT_RECORD(Overview, "Vantrel.Communications.Application.Dashboard.Overview",
          (Counters, Accepted, Latest, Attention, Modules, RelayRefused), ())

class OverviewService final {
public:
    static constexpr std::string_view FullName =
        "Vantrel.Communications.Application.Dashboard.OverviewService";
    // The most messages one load asks for.
    static constexpr int32_t Take = 1000;

    // Missing arguments throw ArgumentNullException ("store", "clock").
    OverviewService(std::shared_ptr<Messages::IMessageStore> store,
                    std::shared_ptr<const vt::TimeProvider> clock);

    // One relay call; a store answering no list fails with ArgumentNullException.
    vt::Task<Overview> LoadAsync(Period period, vt::CancellationToken cancellation = {});

    // Day: a day back; Week: seven days; Month (and any other): one calendar month.
    static vt::DateTimeOffset Since(Period period, vt::DateTimeOffset now);
    // Up to two items: the failed messages, then the bounced ones.
    static std::vector<AttentionItem> Attention(const std::vector<Messages::Message>& messages);
    // Twelve equal counts from `since` to `until` (the whole period, so the bars add up to the period's
    // count); without `until` they span the 24 hours from `since`.
    static std::vector<double> Buckets(const std::vector<Messages::Message>& messages,
                                       vt::DateTimeOffset since,
                                       std::optional<vt::DateTimeOffset> until = std::nullopt);
    // `count` equal buckets (six unless told) from `since` to `until` (24 hours without it), by channel
    // in order of first message; labelled "HH:mm" when they span a day at most, else by their first day
    // ("d MMM").
    static std::vector<AcceptedBucket> AcceptedByChannel(const std::vector<Messages::Message>& messages,
                                                         vt::DateTimeOffset since,
                                                         std::optional<vt::DateTimeOffset> until = std::nullopt,
                                                         int32_t count = 6);
    // The overview of messages fetched at `now` for the period: a week's chart has a bucket per day, a
    // day's and a month's six. When the fetched list is full and lies wholly in the period, the accepted
    // count reads "1,000+" and the chart and trend begin at the oldest message fetched.
    static Overview Build(const vt::ReadOnlyList<Messages::Message>& fetched, Period period,
                          vt::DateTimeOffset now);

    const std::shared_ptr<const vt::TimeProvider>& Clock() const noexcept { return m_clock; }

private:
    std::shared_ptr<Messages::IMessageStore> m_store;
    std::shared_ptr<const vt::TimeProvider> m_clock;
};

} // namespace Vantrel::Communications::Application::Dashboard
