/*
 * Supplies the texts, totals and refusals of the bookings list and wires its sorting and actions.
 * BookingAnswers turns a BookingRow into cell texts through its Columns table, and search, detail
 * pairs and summary reuse several of those cells so that they read alike. MakeRecords hands that
 * adapter to the page, while the constructor puts comparers on three columns whose text would sort
 * wrongly. A chosen action goes from OnAction to RequestEditor, which opens nothing while a notice
 * stands. The adapter declares no fields of its own, so its answers come from the rows and
 * arguments passed in.
 */
#include "Ziverur/Presentation/BookingsPage.h"

#include "Ziverur/Application/BookingRules.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <limits>
#include <set>

namespace Vantrel::Ziverur::Presentation {

using Application::BookingRow;
using Application::BookingStatus;
using Application::InvoiceWhen;

namespace {

// The return after the switch catches a value outside the three named ones, which then shows its
// enum name instead of an empty cell.
std::string StatusName(BookingStatus status) {
    switch (status) {
    case BookingStatus::Booked:
        return "Booked";
    case BookingStatus::Confirmed:
        return "Confirmed";
    case BookingStatus::Cancelled:
        return "Cancelled";
    }
    return vt::EnumName(status);
}

std::string Plain(int64_t value) { return vt::ToString(value, "D", vt::CultureInfo::InvariantCulture()); }

// Three-way comparison built from operator< alone, so it serves integers, pairs and decimals
// alike. It gives -1, 0 or 1, as the grid comparers below need.
template <class T> int Order(const T& a, const T& b) { return a < b ? -1 : b < a ? 1 : 0; }

// ---- the records adapter -------------------------------------------------------------------------

class BookingAnswers final
    : public Markup::PageRecords<BookingAnswers, Application::BookingRow, BookingsPage::BookingRecords> {
public:
    static std::string IdentityOf(const Application::BookingRow& row) { return row.Booking.Ref; }
    // Maps a column key to the text of its cell. CellOf refers to some of these keys by name
    // (customer, ssl, laneCell), so a renamed key must change there too. The ctrCell text reads "2
    // of 5" when two of five lines are numbered, and a dash instead of "0 of 0" when there are no
    // lines.
    static constexpr Markup::RecordCell<BookingRow> Columns[] = {
        {"ref", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return b.Ref; }},
        {"custRef", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return OrDash(b.CustomerRef); }},
        {"custRefCell", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return OrDash(b.CustomerRef); }},
        {"customer", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return OrganizationText(row.Customer, b.CustomerOrganizationId); }},
        {"ssl", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return OrganizationText(row.SteamshipLine, b.SteamshipLineOrganizationId); }},
        {"laneCell", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return LaneText(b.LaneCode, row.Lane); }},
        {"ctrCell", [](const BookingRow& row) -> std::string { return row.ContainerLines == 0 ? std::string(Dash) : Plain(row.Numbered) + " of " + Plain(row.ContainerLines); }},
        {"valueCell", [](const BookingRow& row) -> std::string { return Money(row.Value); }},
        {"status", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return StatusName(b.Status); }},
        {"statusCell", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return StatusName(b.Status); }},
        {"invoiceWhen", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return b.InvoiceWhen == InvoiceWhen::UpFront                  ? "Up front" : b.InvoiceWhen == InvoiceWhen::WhenAllOrdersDelivered ? "When all orders delivered" : "On each order completed"; }},
        {"vessel", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return OrDash(b.Vessel); }},
        {"mbl", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return OrDash(b.Mbl); }},
        {"eta", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return DayText(b.Eta); }},
        {"changedAt", [](const BookingRow& row) -> std::string { const auto& b = row.Booking; return b.ChangedAt ? vt::ToString(*b.ChangedAt, "d MMM yyyy HH:mm", vt::CultureInfo::InvariantCulture()) : std::string(Dash); }},
    };

    // The customer is matched by its displayed text rather than by the stored organization id, so
    // a user can find a booking by what the list shows.
    bool Matches(const Row& row, const std::string& search) override {
        const auto& b = Of(row).Booking;
        return SearchMatches(search, {b.Ref, b.CustomerRef, b.Mbl, b.Vessel, CellOf<"customer">(Of(row))});
    }

    // Works out a figure over the rows it is given, chosen by name. A name it does not know yields
    // a dash rather than an error.
    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name == "bookingContainers") {
            int64_t total = 0;
            for (const auto& row : rows)
                total += Of(row).ContainerLines;
            return Count(total);
        }
        if (name == "sharedRefs") {
            std::set<std::string> refs;
            // The set counts a shared reference once, however many bookings carry it: flagged rows
            // with references A, A and B give 2, not 3.
            for (const auto& row : rows)
                if (Of(row).SharesCustRef) refs.insert(Of(row).Booking.CustomerRef);
            return Count(static_cast<int64_t>(refs.size()));
        }
        return Dash;
    }

    // Resolves a detail pair in a fixed order: a key goes to the matching cell, then known labels
    // are computed here, and what is left falls back to the pair's literal. Labels are compared
    // exactly, so a reworded label in the contract would silently show its literal instead of the
    // computed value.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        if (pair.Key) return Cell(row, *pair.Key);
        const auto& r = Of(row);
        const auto& label = pair.Label;
        if (label == "Lane") return CellOf<"laneCell">(r);
        if (label == "Value") return Money(r.Value);
        if (label == "Containers") return Plain(r.ContainerLines);
        if (label == "From quote") return r.Booking.FromQuoteRef.value_or("raised directly");
        if (label == "Charge items") return Plain(r.ChargeCount);
        if (label == "Numbers advised") return Plain(r.Numbered) + " of " + Plain(r.ContainerLines);
        if (label == "Not yet invoiced")
            return Money(r.NotYetInvoiced) + " \u00B7 " + Plain(r.PendingCount) + " items";
        if (label == "Customer reference")
            return r.Booking.CustomerRef.empty() ? std::string("none \u2014 spot work")
                                                 : r.Booking.CustomerRef;
        return pair.Literal;
    }

    // Builds one sentence and leaves out the parts that have nothing to say. A full one reads like
    // "3 containers for Customer on Vessel, Line." and a bare one is just "3 containers."
    std::string Summary(const Row& row) override {
        const auto& r = Of(row);
        std::string text = Counted(r.ContainerLines, "container", "containers");
        if (const auto customer = CellOf<"customer">(r); Said(customer)) text += " for " + customer;
        if (Said(r.Booking.Vessel)) text += " on " + r.Booking.Vessel;
        // The stored id is tested as well as the text, so a booking without a steamship line adds
        // nothing here whatever OrganizationText returns for an empty id.
        if (const auto line = CellOf<"ssl">(r); !r.Booking.SteamshipLineOrganizationId.empty() && Said(line))
            text += ", " + line;
        return text + ".";
    }

    std::string Status(const Row& row) override { return StatusName(Of(row).Booking.Status); }

    // Gives the sentence that blocks an action, or nullopt when nothing here stands against it.
    // Deletion is decided by BookingRules from the booking, whether anything was invoiced and its
    // open orders; action-1 takes its wording from the refusals carried by the action itself.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& r = Of(row);
        if (action.Name == "delete")
            return Application::BookingRules::DeleteRefusal(r.Booking, r.InvoicedCount > 0, r.OpenOrders);
        if (action.Name != "action-1") return std::nullopt;
        // Cancellation is tested before missing numbers, so a cancelled booking that also lacks
        // numbers is refused for being cancelled. If the action carries no refusal mentioning
        // "Cancelled", control goes on to the number check.
        if (r.Booking.Status == BookingStatus::Cancelled)
            for (const auto& refusal : action.Refusals)
                if (refusal.When.find("Cancelled") != std::string::npos) return refusal.Rule;
        // With five container lines of which two are numbered, missing is 3, and that figure
        // replaces {missing} in the rule's sentence. Zero leaves the action open.
        const int32_t missing = r.ContainerLines - r.Numbered;
        if (missing > 0) {
            for (const auto& refusal : action.Refusals)
                if (refusal.When.find("without a number") != std::string::npos)
                    return vt::text::Replace(refusal.Rule, "{missing}", Plain(missing));
        }
        return std::nullopt;
    }
};

} // namespace

BookingsPage::BookingsPage(std::shared_ptr<Application::IBookingQueries> queries,
                           std::shared_ptr<Application::IBookingCommands> commands,
                           const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = true, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts) {
    // Three columns sort by what they stand for rather than by their text: the reference's number, the
    // numbered lines then all lines, and the value.
    using Compare = DataGridColumn::CompareFunction;
    const std::pair<const char*, Compare> orders[] = {
        {"ref",
         [](const ViewItem& a, const ViewItem& b) {
             // Compared as text, a reference ending in 10 would come before one ending in 9.
             // Comparing the extracted numbers avoids that, and references without a usable number
             // yield -1 and so sort lowest.
             return Order(BookingRecords::ReferenceNumber(BookingRecords::Of(a).Booking.Ref),
                          BookingRecords::ReferenceNumber(BookingRecords::Of(b).Booking.Ref));
         }},
        {"ctrCell",
         [](const ViewItem& a, const ViewItem& b) {
             const auto& x = BookingRecords::Of(a);
             const auto& y = BookingRecords::Of(b);
             // Pairs compare their first part first: 1 of 5 comes before 2 of 3, and 2 of 3 before
             // 2 of 5.
             return Order(std::pair(x.Numbered, x.ContainerLines), std::pair(y.Numbered, y.ContainerLines));
         }},
        {"valueCell",
         [](const ViewItem& a, const ViewItem& b) { return Order(BookingRecords::Of(a).Value, BookingRecords::Of(b).Value); }},
    };
    auto& columns = View()->List()->Columns();
    for (const auto& order : orders) {
        const auto& key = order.first;
        // Null entries in the column list are stepped over. A key with no matching column is
        // skipped, and the list then keeps its own ordering for it.
        auto column = std::find_if(columns.begin(), columns.end(),
                                   [&](const auto& candidate) { return candidate && candidate->Id == key; });
        if (column != columns.end()) (*column)->Comparer = order.second;
    }
}

void BookingsPage::RequestEditor(const Row& booking, std::optional<std::string> tab) {
    // While a notice is present the request is dropped, not queued, so the user has to ask again
    // once it is gone.
    if (!Notice()) OpenEditor(booking, std::move(tab));
}

void BookingsPage::OnAction(const std::string& action, const Row& selected) {
    if (action == "edit") RequestEditor(selected, std::nullopt);
    // Raising an order lands on the booking's Orders tab, whose Raise order makes it: the booking's
    // first tab would leave the user to find where the order comes from.
    if (action == "action-1") RequestEditor(selected, std::string("Orders"));
}

std::shared_ptr<Markup::IMainViewRecords> BookingsPage::MakeRecords() { return std::make_shared<BookingAnswers>(); }

// Joins the digits of a reference into one number and ignores every other character, so
// "AB-12-034" gives 12034. The result is -1 when there is no digit or when the number would not
// fit in 64 bits; a real value is never negative, so -1 cannot be mistaken for one.
int64_t BookingsPage::BookingRecords::ReferenceNumber(const std::string& reference) {
    bool any = false;
    int64_t value = 0;
    for (char c : reference) {
        if (c < '0' || c > '9') continue;
        any = true;
        const int digit = c - '0';
        // Tested before multiplying, because signed overflow is undefined behaviour. With value at
        // 922337203685477580, a next digit of 7 still fits exactly, while 8 lowers the bound to
        // 922337203685477579 and returns -1.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return -1;
        value = value * 10 + digit;
    }
    return any ? value : -1;
}

} // namespace Vantrel::Ziverur::Presentation
