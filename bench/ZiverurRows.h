/*
 * Three builders turn a row count into lists of orders, bookings and containers, each field either
 * fixed or computed from the row index, so that equal counts give equal lists on every run. Order
 * rows take their two trips from MakeTrip; booking and container rows take their organisations
 * from Organisation. No state is kept between calls, and the lists are tied together only by the
 * text of their references. At the default counts the 1000 orders fall two to each of the 500
 * bookings and the 2000 containers four to each, so a divisor or default changed in one builder
 * has to be matched in the others.
 */
#pragma once

// Rows of the ziverur lists as an install sends them, for the ziverur benchmarks: orders with their
// trips, customer and lane, bookings and containers, varied by index.

#include "Ziverur/Application/BookingRow.h"
#include "Ziverur/Application/ContainerRow.h"
#include "Ziverur/Application/OrderRow.h"

#include <string>
#include <vector>

namespace bench_ziverur {

using namespace Vantrel::Ziverur::Application;

// One leg of order i. Leg 1 is the completed pull from the terminal, and any other seq gives a
// pending delivery, so an order built from legs 1 and 2 is always halfway through.
inline Trip MakeTrip(int32_t i, int32_t seq) {
    // The day is 1 + i % 28, which stays within 1 to 28 and so is valid in any month. Every third
    // order (i = 0, 3, 6) has no driver; the empty optional in the conditional makes both branches
    // an optional, so that the field can be left unset.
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

inline vt::ReadOnlyList<OrderRow> MakeOrderRows(int32_t count = 1000) {
    std::vector<OrderRow> rows;
    // The count must not be negative: -1 cast to size_t becomes the largest value and reserve
    // throws std::length_error. Zero gives an empty list.
    rows.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto customerId = "ORG-" + std::to_string(i % 60);
        auto first = MakeTrip(i, 1);
        auto second = MakeTrip(i, 2);
        // Orders 2n and 2n + 1 share booking n: i = 7 gives booking B-3 and container line B-3:1.
        // Consignees run from ORG-90 to ORG-96, clear of the customers ORG-0 to ORG-59. Pending
        // charges (0 to 2) stay below the charge count (3 to 6), and the uninvoiced amount (at
        // most 199.25) below the value (at least 450.75). TripCount is written by hand and has to
        // follow the entries in TripRows; the current trip is the second because the first is
        // completed.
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

// The shared shape of customers and steamship lines in booking and container rows: only id and
// name differ, so a line also carries the Customer role and the same address.
inline OrganizationSummary Organisation(const std::string& id, const std::string& name) {
    return OrganizationSummary{.Id = id,
                               .Name = name,
                               .Address = {.Line1 = "12 Port Street", .City = "Newark", .State = "NJ",
                                           .PostalCode = "07105", .Country = "US"},
                               .Roles = vt::ReadOnlyList<OrganizationRole>{OrganizationRole::Customer}};
}

inline vt::ReadOnlyList<BookingRow> MakeBookingRows(int32_t count = 500) {
    std::vector<BookingRow> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const auto customerId = "ORG-" + std::to_string(i % 60);
        Booking booking;
        // This is the reference that orders 2i and 2i + 1 compute by halving their own index.
        booking.Ref = "B-" + std::to_string(i);
        booking.CustomerRef = "PO-" + std::to_string(70000 + i);
        booking.CustomerOrganizationId = customerId;
        booking.LaneCode = "NJ-" + std::to_string(i % 12);
        booking.SteamshipLineOrganizationId = "LINE-" + std::to_string(i % 8);
        booking.Vessel = "MSC Aurora " + std::to_string(i % 30);
        // Containers 4i to 4i + 3 carry this same number, which is what links them to the booking.
        booking.Mbl = "MEDU" + std::to_string(4400000 + i);
        booking.Eta = vt::DateOnly(2026, 12, 1 + i % 28);
        booking.ChangedAt = vt::DateTimeOffset(2026, 12, 2, 9, i % 60, 0, vt::TimeSpan::FromHours(-5));
        // ContainerLines and OpenOrders are constants that mirror the four containers and two
        // orders per booking at the default counts. Numbered cycles from 0 to 4, so it never
        // exceeds the four lines, and pending plus invoiced charges reach at most 3 of the 6.
        rows.push_back(BookingRow{
            .Booking = booking,
            .Customer = Organisation(customerId, "Harbour Haulage Customer " + std::to_string(i % 60)),
            .SteamshipLine = Organisation("LINE-" + std::to_string(i % 8), "Line " + std::to_string(i % 8)),
            .Lane = Lane{.Code = "NJ-" + std::to_string(i % 12),
                         .Name = "Port Newark to North Jersey " + std::to_string(i % 12),
                         .PortLocode = "USEWR",
                         .Miles = 18 + i % 30},
            .ContainerLines = 4,
            .Numbered = i % 5,
            .ChargeCount = 6,
            .PendingCount = i % 3,
            .InvoicedCount = i % 2,
            .Value = vt::Decimal::ParseInvariant(std::to_string(1800 + i) + ".50"),
            .NotYetInvoiced = vt::Decimal::ParseInvariant(std::to_string(i % 400) + ".25"),
            .OpenOrders = 2});
    }
    return vt::ReadOnlyList<BookingRow>(std::move(rows));
}

inline vt::ReadOnlyList<ContainerRow> MakeContainerRows(int32_t count = 2000) {
    std::vector<ContainerRow> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        Container box;
        // Order i lists the same number, so the default 1000 orders match the first 1000
        // containers.
        box.Num = "MSCU" + std::to_string(1234560 + i);
        // One box in three is a 20: i = 0, 3, 6; the others are 40HC.
        box.Size = i % 3 ? "40HC" : "20";
        box.SteamshipLineOrganizationId = "LINE-" + std::to_string(i % 8);
        // Integer division groups the boxes in fours: i = 9 gives MEDU4400002, the number of
        // booking 2.
        box.Mbl = "MEDU" + std::to_string(4400000 + i / 4);
        box.CustomerOrganizationId = "ORG-" + std::to_string(i % 60);
        box.TerminalId = "TERM-" + std::to_string(i % 9);
        box.LastFreeDay = vt::DateOnly(2026, 12, 1 + i % 28);
        box.PerDiem = vt::Decimal::ParseInvariant("150.00");
        box.Status = static_cast<ContainerStatus>(i % 5);
        // The box is copied, not moved, because the fields after it still read its ids. LfdDays
        // runs from -3 (i = 0) to 7 (i = 10), giving rows on both sides of zero; it is set from
        // the index and not from LastFreeDay, so changing that date leaves it as it is.
        rows.push_back(ContainerRow{
            .Container = box,
            .Line = Organisation(box.SteamshipLineOrganizationId, "Line " + std::to_string(i % 8)),
            .Customer = Organisation(box.CustomerOrganizationId, "Harbour Haulage Customer " + std::to_string(i % 60)),
            .Terminal = Terminal{.Id = box.TerminalId, .Name = "Terminal " + std::to_string(i % 9)},
            .LfdDays = i % 11 - 3});
    }
    return vt::ReadOnlyList<ContainerRow>(std::move(rows));
}

} // namespace bench_ziverur
