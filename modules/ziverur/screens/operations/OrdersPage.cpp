/*
 * Supplies the order list with its texts and rules. One adapter turns each order row into column
 * cells, search matches, totals, detail pairs, a summary sentence, section rows and refusal
 * reasons, and the page hands it over through MakeRecords. The adapter draws on the small text
 * helpers at the top, so a customer, driver or status reads the same wherever the same helper is
 * used. The page itself only sets up the list and routes two row actions to the editor.
 */
#include "Ziverur/Presentation/OrdersPage.h"

#include "Ziverur/Application/Trips.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <algorithm>

namespace Vantrel::Ziverur::Presentation {

using Application::ContainerStatus;
using Application::Order;
using Application::OrderRow;
using Application::Trips;
using Application::TripStatus;

namespace {

// Status is optional: an order without a container status gets a phrase of its own instead of a
// label.
std::string StatusText(const OrderRow& row) {
    return row.Status ? Order::Label(*row.Status) : std::string("No container record");
}

std::string CustomerText(const OrderRow& row) {
    return OrganizationText(row.Customer, row.Order.CustomerOrganizationId);
}

// The checks run from least to most known: no current trip gives a dash, a trip that still needs a
// driver gives "unassigned", then the driver's name, then the bare driver id, and a dash when
// there is no id either.
std::string TripDriver(const OrderRow& row) {
    if (!row.CurrentTrip) return Dash;
    if (row.CurrentTrip->NeedsDriver()) return "unassigned";
    // The driver's name sits on the trip rows, not on CurrentTrip, so the row with the same Ref
    // has to be found first.
    for (const auto& tripRow : row.TripList())
        if (tripRow.Trip.Ref == row.CurrentTrip->Ref && tripRow.Driver) return *tripRow.Driver;
    return row.CurrentTrip->DriverId.value_or(Dash);
}

// ---- the records adapter -------------------------------------------------------------------------

class OrderAnswers final
    : public Markup::PageRecords<OrderAnswers, Application::OrderRow, OrdersPage::OrderRecords> {
public:
    static std::string IdentityOf(const Application::OrderRow& row) { return row.Order.Ref; }
    // Maps each column name to the function that makes its text. The lambdas capture nothing,
    // which lets the table be constexpr. Two names may share one function, as "customer" and
    // "customerId" do.
    static constexpr Markup::RecordCell<OrderRow> Columns[] = {
        {"wo", [](const OrderRow& row) { return row.Order.Ref; }},
        {"status", StatusText},
        {"statusCell", StatusText},
        {"ctrCell",
         [](const OrderRow& row) {
             auto numbers = row.Numbers();
             // Both an empty list and a blank first number read as a dash. The " +1" follows from
             // the second container line id, not from the length of the number list: first number
             // N1 with a second line id gives "N1 +1".
             std::string first = numbers.empty() || numbers[0].empty() ? std::string(Dash) : numbers[0];
             if (!row.Order.SecondContainerLineId.empty()) first += " +1";
             return first;
         }},
        {"customer", CustomerText},
        {"customerId", CustomerText},
        // The day the order last changed, in its own offset: the list's date beside the blade.
        {"changedCell",
         [](const OrderRow& row) {
             return row.Order.ChangedAt
                        ? vt::ToString(*row.Order.ChangedAt, "d MMM yyyy", vt::CultureInfo::InvariantCulture())
                        : std::string(Dash);
         }},
        {"tripCell",
         [](const OrderRow& row) {
             return row.CurrentTrip ? Trips::Label(row.CurrentTrip->Type) : std::string(Dash);
         }},
        {"driverCell", TripDriver},
        {"valueCell", [](const OrderRow& row) { return Money(row.Value); }},
    };

    // Tries the order and booking references first, then each container number, then the customer
    // as displayed. Because the displayed text is searched, a phrase such as "not in Accounting"
    // finds the orders that show it.
    bool Matches(const Row& row, const std::string& search) override {
        const auto& order = Of(row);
        if (SearchMatches(search, {order.Order.Ref, order.Order.BookingRef})) return true;
        for (const auto& number : order.Numbers())
            if (SearchMatches(search, {number})) return true;
        return SearchMatches(search, {CustomerText(order)});
    }

    // Computes a named figure over just the rows passed in. A name not handled here yields a dash.
    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name == "tripsWithoutDriver") {
            int64_t count = 0;
            for (const auto& row : rows)
                if (Of(row).CurrentTrip && Of(row).CurrentTrip->NeedsDriver()) ++count;
            return Count(count);
        }
        if (name == "chargesTotal") {
            vt::Decimal total;
            // The values are added up as decimals and formatted once at the end, so formatting
            // cannot affect the sum.
            for (const auto& row : rows)
                total = total + Of(row).Value;
            return Money(total);
        }
        return Dash;
    }

    // A pair with a key takes the column's text, and its label is then ignored. Without a key the
    // label picks the value by exact match, so rewording a label in the markup without changing it
    // here drops the pair to its literal.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        if (pair.Key) return Cell(row, *pair.Key);
        const auto& order = Of(row);
        const auto& label = pair.Label;
        if (label == "From booking") return order.Order.BookingRef;
        if (label == "Lane") return OrdersPage::OrderRecords::LaneName(order);
        // Written in the offset the timestamp carries, without conversion to local time: 23:30 at
        // +02:00 shows as 23:30.
        if (label == "Last changed")
            return order.Order.ChangedAt ? vt::ToString(*order.Order.ChangedAt, "d MMM yyyy HH:mm",
                                                        vt::CultureInfo::InvariantCulture())
                                         : std::string(Dash);
        if (label == "Charge items") return Count(order.ChargeCount);
        if (label == "Value") return Money(order.Value);
        if (label == "Not yet invoiced")
            return Money(order.NotYetInvoiced) + " \u00B7 " + Count(order.PendingCount) + " items";
        return pair.Literal;
    }

    // Builds a text such as "One container for Acme on ad hoc, spot. 2 trips, none active." The
    // last part names the type of the current trip when there is one.
    std::string Summary(const Row& row) override {
        const auto& order = Of(row);
        std::string text =
            order.Order.SecondContainerLineId.empty() ? "One container" : "Two containers on a twin chassis";
        text += " for " + CustomerText(order) + " on " + OrdersPage::OrderRecords::LaneName(order) + ". " +
                Count(order.TripCount) + " trips, ";
        text += order.CurrentTrip ? Trips::Label(order.CurrentTrip->Type) : std::string("none active");
        return text + ".";
    }

    std::string Status(const Row& row) override { return StatusText(Of(row)); }

    // The section's label decides which rows are built; any label other than the two below gives
    // an empty list.
    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        const auto& order = Of(row);
        std::vector<std::vector<std::string>> rows;
        if (section.Label == "Containers") {
            // Incremented before use, so the first container is numbered 1.
            int64_t position = 0;
            for (const auto& number : order.Numbers())
                rows.push_back({number, Dash, Count(++position)});
        } else if (section.Label == "Trips") {
            for (const auto& tripRow : order.TripList()) {
                const auto& trip = tripRow.Trip;
                // Same order of preference as TripDriver, but per trip and with "no driver" as the
                // wording for a trip that needs one.
                std::string driver = trip.NeedsDriver() ? std::string("no driver")
                                     : tripRow.Driver   ? *tripRow.Driver
                                     : trip.DriverId    ? *trip.DriverId
                                                        : std::string(Dash);
                // Every status other than Completed is shown as Pending, including any added to
                // the enum later.
                rows.push_back(
                    {Count(trip.Seq) + ". " + Trips::Label(trip.Type) + " \u00B7 " + tripRow.Route(),
                     trip.Status == TripStatus::Completed ? "Completed" : "Pending", std::move(driver)});
            }
        }
        return rows;
    }

    // Returns the reason an action is refused, or nullopt when this adapter has no objection. One
    // trip or one charge is enough to refuse a delete.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& order = Of(row);
        if (action.Name == "delete")
            return order.TripCount > 0 || order.ChargeCount > 0
                       ? std::optional<std::string>(
                             "An order cannot be removed once it has trips or charges.")
                       : std::nullopt;
        // The wording for a held order comes from the action's own refusal list, so the emptiness
        // check has to come before the access to its first entry.
        if (action.Name == "action-1" && order.Status == ContainerStatus::Held && !action.Refusals.empty())
            return action.Refusals[0].Rule;
        return std::nullopt;
    }
};

} // namespace

OrdersPage::OrdersPage(std::shared_ptr<Application::IOrderQueries> queries,
                       std::shared_ptr<Application::IOrderCommands> commands,
                       const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = true, .BulkDeletes = true}), std::move(queries),
                     std::move(commands), contracts) {
    // Driver and value are what a dispatcher reads an order for: in a narrow window the list scrolls
    // sideways to them rather than dropping them.
    View()->SetScrollsSideways(true);
}

// Does nothing without queries or when the selected record is not an order row. Both handled
// actions open the same editor; "action-1" also passes "Trips".
void OrdersPage::OnAction(const std::string& action, const Row& selected) {
    if (!HasQueries()) return;
    const auto* order = selected->TryAs<OrderRow>();
    if (!order) return;
    if (action == "edit")
        OpenEditor(selected);
    else if (action == "action-1")
        OpenEditor(selected, std::string("Trips"));
}

std::shared_ptr<Markup::IMainViewRecords> OrdersPage::MakeRecords() { return std::make_shared<OrderAnswers>(); }

// Used by both the "Lane" pair and the summary, which keeps the two in the same words.
std::string OrdersPage::OrderRecords::LaneName(const OrderRow& row) { return LaneText(row.Order.LaneCode, row.Lane); }

} // namespace Vantrel::Ziverur::Presentation
