/*
 * Seeds a session with the charge codes and with the charges that refer to them by id. Bookings
 * are walked first, and some get a pending pre-pull; orders follow, each with a box taking drayage
 * and fuel surcharge and, depending on that box, chassis, driver pay and genset lines. Bookings
 * must come first because a booking's pre-pull is later moved to one of its orders. Bookings,
 * orders, boxes and trips are read from the session, so they have to be there beforehand.
 */
#include "demo/Demo.h"
#include "relay/ziverur/Charges.h"
#include "relay/ziverur/Field.h"

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/ChargeCodeSummary.h"

#include <array>

namespace Vantrel::Install::Demo {

using namespace Vantrel::Ziverur::Application;
using namespace Relay;

// The two date parameters are unnamed because the codes do not depend on the day.
void AddChargeCodes(Session& session, vt::DateOnly, vt::DateTimeOffset) {
    struct Code {
        const char* Id;
        const char* Code;
        const char* Name;
        const char* Income;
        const char* Expense;
        bool Retired;
    };
    // Each id is "cc-" plus the code in lower case, and Add builds the same id from a line's Code.
    // Changing an id here without the matching line leaves charges that point at no code in this
    // table.
    static constexpr std::array<Code, 12> Codes{{
        {"cc-dray", "DRAY", "Drayage", "4000", "5000", false},
        {"cc-fsc", "FSC", "Fuel surcharge", "4010", "5010", false},
        {"cc-chas", "CHAS", "Chassis usage", "4020", "5020", false},
        {"cc-prepull", "PREPULL", "Pre-pull", "4030", "5030", false},
        {"cc-stor", "STOR", "Yard storage", "4040", "5040", false},
        {"cc-det", "DET", "Detention", "4050", "5050", false},
        {"cc-gen", "GEN", "Genset", "4060", "5060", false},
        {"cc-drvpay", "DRVPAY", "Driver settlement", "4900", "5100", false},
        {"cc-split", "SPLIT", "Chassis split", "4070", "5070", true},
        {"cc-pdm", "PDM", "Per diem", "4080", "5080", false},
        {"cc-owt", "OWT", "Overweight", "4090", "5090", false},
        {"cc-haz", "HAZ", "Hazardous cargo", "4100", "5100", false},
    }};
    for (const auto& code : Codes)
        Keep(session, code.Id,
             ChargeCodeSummary{.Id = code.Id, .Code = code.Code, .Name = code.Name, .IsRetired = code.Retired,
                               .IncomeAccount = code.Income, .ExpenseAccount = code.Expense});
}

namespace {

// One charge before it has an owner, number or state. Lines that set no Provenance, such as
// pre-pull and genset, read "Unrated", and those that set no Direction count as income.
struct Line {
    const char* Code;
    std::string Description;
    vt::Decimal Qty;
    const char* Unit;
    vt::Decimal Rate;
    ChargeDirection Direction = ChargeDirection::Income;
    std::string Payee;
    std::string Provenance = "Unrated";
};

void Add(Session& session, ChargeOwnerKind kind, const std::string& ref, int32_t& line, const Line& item,
         ChargeState state, std::optional<std::string> invoice = std::nullopt,
         std::optional<std::string> movedFrom = std::nullopt) {
    ++line;
    KeepCharge(session, Charge{.Id = ref + ":" + std::to_string(line),
                               .OwnerKind = kind,
                               .OwnerRef = ref,
                               .Line = line,
                               .ChargeCodeId = std::string("cc-") + item.Code,
                               .Scope = ChargeScope::Header,
                               .Direction = item.Direction,
                               .Amount = item.Qty * item.Rate,
                               .State = state,
                               .Provenance = item.Provenance,
                               .MovedFrom = std::move(movedFrom),
                               .Description = item.Description,
                               .Qty = item.Qty,
                               .Unit = item.Unit,
                               .Rate = item.Rate,
                               .InvoiceId = std::move(invoice),
                               .PayeeId = item.Payee});
}

} // namespace

void AddCharges(Session& session, vt::DateOnly today, vt::DateTimeOffset) {
    const Field field(session, today);
    // A pre-pull was charged on every fifth booking; the later ones moved it to their first order.
    std::map<std::string, bool> prepulled;
    for (const auto& booking : All<Booking>(session)) {
        // Expects two characters and then digits: a reference ending in 10015 gives 15, which
        // passes the test for every fifth booking. Without digits after the second character
        // std::stoi throws.
        const int n = std::stoi(booking.Ref.substr(2)) - 10000;
        if (n % 5 != 0) continue;
        int32_t line = 0;
        Add(session, ChargeOwnerKind::Booking, booking.Ref, line,
            Line{.Code = "prepull", .Description = "Pre-pull to yard ahead of last free day", .Qty = 1, .Unit = "move",
                 .Rate = vt::Decimal(175)},
            ChargeState::Pending);
        prepulled[booking.Ref] = true;
    }
    // Remembers which bookings have handed over their pre-pull, so a second order of the same
    // booking does not move it again.
    std::map<std::string, bool> moved;
    for (const auto& order : field.orders) {
        const auto box = field.BoxOf(order);
        if (!box) continue;
        const bool inland = order.LaneCode && *order.LaneCode == "LGB-IE";
        const vt::Decimal base(inland ? 685 : 425);
        // A returned box means the work is finished, so its charges are invoiced under "INV-" plus
        // the order's reference without its first two characters. Otherwise they stay pending with
        // no invoice.
        const bool done = box->Status == ContainerStatus::Returned;
        const auto state = done ? ChargeState::Invoiced : ChargeState::Pending;
        const auto invoice = done ? std::optional<std::string>("INV-" + order.Ref.substr(2)) : std::nullopt;
        const auto rated = std::string("Rated by ") + (inland ? "R-LGB-IE-DRAY" : "R-LGB-LA-DRAY");
        int32_t line = 0;
        Add(session, ChargeOwnerKind::Order, order.Ref, line,
            Line{.Code = "dray", .Description = "Drayage " + std::string(inland ? "Long Beach → Ontario" : "Long Beach → Vernon"),
                 .Qty = 1, .Unit = "move", .Rate = base, .Provenance = rated},
            state, invoice);
        // The surcharge is 24% of the drayage rate: 164.40 on 685, or 102.00 on 425.
        Add(session, ChargeOwnerKind::Order, order.Ref, line,
            Line{.Code = "fsc", .Description = "Fuel surcharge 24%", .Qty = 1, .Unit = "move",
                 .Rate = base * vt::Decimal::ParseInvariant("0.24"), .Provenance = "Rated by R-FSC-24"},
            state, invoice);
        // The comparison goes by the order of the enum's values, so Held is ruled out by name. The
        // out-gate date is tested too because the day count below reads it.
        if (box->Status >= ContainerStatus::OutGated && box->Status != ContainerStatus::Held && box->OutGatedOn) {
            // Both the out-gate day and today count: out on the 10th and today the 12th is 3 days.
            // The minimum of 1 covers an out-gate date later than today.
            const auto days = std::max(1, today.DayNumber() - box->OutGatedOn->DayNumber() + 1);
            Add(session, ChargeOwnerKind::Order, order.Ref, line,
                Line{.Code = "chas", .Description = "Chassis " + box->Chassis, .Qty = days, .Unit = "day",
                     .Rate = vt::Decimal(38), .Provenance = "Rated by R-CHAS-DCLI"},
                state, invoice);
            const auto trips = field.TripsOf(order.Ref);
            for (const auto& trip : trips)
                if (trip.Status == TripStatus::Completed && trip.DriverId) {
                    // Driver pay is an expense owed to the trip's driver, so no invoice id is
                    // passed. The break after it limits an order to one settlement, for the first
                    // completed trip that has a driver.
                    Add(session, ChargeOwnerKind::Order, order.Ref, line,
                        Line{.Code = "drvpay", .Description = "Driver settlement, trip " + trip.Ref, .Qty = 1, .Unit = "move",
                             .Rate = vt::Decimal(inland ? 190 : 125), .Direction = ChargeDirection::Expense,
                             .Payee = *trip.DriverId, .Provenance = "Rated by R-DRV-MOVE"},
                        state);
                    break;
                }
        }
        if (!box->Genset.empty())
            Add(session, ChargeOwnerKind::Order, order.Ref, line,
                Line{.Code = "gen", .Description = "Genset " + box->Genset, .Qty = 2, .Unit = "day", .Rate = vt::Decimal(95)},
                state, invoice);
        // The first order of the booking whose box has reached the out-gated stage takes the
        // pre-pull. Orders met earlier with a box not yet that far are passed over and leave it on
        // the booking.
        if (prepulled.contains(order.BookingRef) && !moved[order.BookingRef] && box->Status >= ContainerStatus::OutGated) {
            MoveCharges(session, ChargeOwnerKind::Booking, order.BookingRef, ChargeOwnerKind::Order, order.Ref);
            moved[order.BookingRef] = true;
        }
    }
}

} // namespace Vantrel::Install::Demo
