// The orders list's reply, 1,000 rows, read off the wire into records and written back: the bound
// round trip next to Boost.JSON's own parse and serialise of the same bytes.

#include <benchmark/benchmark.h>

#include "WireRoundTrip.h"

#include "Vantrel/Ziverur/Application/OrderRow.h"
#include "Vantrel/Ziverur/Application/ZiverurRelayJsonOptions.h"

#include <string>

namespace {

using namespace Vantrel::Ziverur::Application;

Trip MakeTrip(int32_t i, int32_t seq) {
    return Trip{.Ref = "T-" + std::to_string(i) + "-" + std::to_string(seq),
                .OrderRef = "O-" + std::to_string(i),
                .Seq = seq,
                .Type = seq == 1 ? TripType::PullFromTerminal : TripType::DeliverToConsignee,
                .From = {.Kind = TripEndKind::Terminal, .Id = "TERM-" + std::to_string(i % 9)},
                .To = {.Kind = TripEndKind::Site, .Id = "SITE-" + std::to_string(i % 40)},
                .Date = vt::DateOnly(2026, 12, 1 + i % 28),
                .Start = vt::TimeOnly(7, 30),
                .End = vt::TimeOnly(9, 0),
                .DriverId = i % 3 == 0 ? std::optional<std::string>() : "DRV-" + std::to_string(i % 25),
                .Status = seq == 1 ? TripStatus::Completed : TripStatus::Pending};
}

vt::ReadOnlyList<OrderRow> MakeRows() {
    std::vector<OrderRow> rows;
    rows.reserve(1000);
    for (int32_t i = 0; i < 1000; ++i) {
        const auto customerId = "ORG-" + std::to_string(i % 60);
        auto first = MakeTrip(i, 1);
        auto second = MakeTrip(i, 2);
        rows.push_back(OrderRow{
            .Order = {.Ref = "O-" + std::to_string(i),
                      .BookingRef = "B-" + std::to_string(i / 2),
                      .CustomerOrganizationId = customerId,
                      .LaneCode = "NJ-" + std::to_string(i % 12),
                      .ContainerLineId = "B-" + std::to_string(i / 2) + ":" + std::to_string(i % 2),
                      .ChangedAt =
                          vt::DateTimeOffset(2026, 12, 3, 14, i % 60, 5, vt::TimeSpan::FromHours(-5)),
                      .Parties =
                          vt::ReadOnlyList<RecordParty>{{.Role = "customer", .OrganizationId = customerId},
                                                        {.Role = "consignee",
                                                         .OrganizationId = "ORG-9" + std::to_string(i % 7),
                                                         .ContactId = "P-" + std::to_string(i % 31)}}},
            .Customer =
                OrganizationSummary{.Id = customerId,
                                    .Name = "Harbour Haulage Customer " + std::to_string(i % 60),
                                    .Address = {.Line1 = "12 Port Street",
                                                .City = "Newark",
                                                .State = "NJ",
                                                .PostalCode = "07105",
                                                .Country = "US"},
                                    .Roles = vt::ReadOnlyList<OrganizationRole>{OrganizationRole::Customer},
                                    .Phone = "+1 973 555 0100"},
            .Lane = Lane{.Code = "NJ-" + std::to_string(i % 12),
                         .Name = "Port Newark to North Jersey " + std::to_string(i % 12),
                         .PortLocode = "USEWR",
                         .OriginTerminalId = "TERM-" + std::to_string(i % 9),
                         .DestinationRef = "Z-" + std::to_string(i % 12),
                         .Miles = 18 + i % 30},
            .ChargeCount = 3 + i % 4,
            .PendingCount = i % 3,
            .TripCount = 2,
            .Value = vt::Decimal::ParseInvariant(std::to_string(450 + i) + ".75"),
            .NotYetInvoiced = vt::Decimal::ParseInvariant(std::to_string(i % 200) + ".25"),
            .CurrentTrip = second,
            .TripRows = vt::ReadOnlyList<TripRow>{{.Trip = first, .From = "Maher", .To = "Newark yard"},
                                                  {.Trip = second,
                                                   .From = "Newark yard",
                                                   .To = "Acme Foods, Edison",
                                                   .Driver = "Sam Kerr"}},
            .Status = static_cast<ContainerStatus>(i % 5),
            .ContainerNumbers = vt::ReadOnlyList<std::string>{"MSCU" + std::to_string(1234560 + i)}});
    }
    return vt::ReadOnlyList<OrderRow>(std::move(rows));
}

const std::string& Reply() {
    static const std::string reply = vt::json::Serialize(MakeRows(), ZiverurRelayJsonOptions());
    return reply;
}

// Read the reply into records and write them back, as the relay client and an editor would.
void BM_OrderListBoundRoundTrip(benchmark::State& state) {
    bench_wire::BoundRoundTrip<vt::ReadOnlyList<OrderRow>>(state, Reply(), ZiverurRelayJsonOptions());
    state.counters["rows"] = 1000;
}
BENCHMARK(BM_OrderListBoundRoundTrip)->Unit(benchmark::kMillisecond);

// The same bytes through Boost.JSON alone: parse to its DOM and serialise it.
void BM_OrderListRawRoundTrip(benchmark::State& state) {
    bench_wire::RawRoundTrip(state, Reply());
}
BENCHMARK(BM_OrderListRawRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
