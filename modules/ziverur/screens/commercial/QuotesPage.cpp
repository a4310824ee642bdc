/*
 * Shows quotes and price sheets as a record list and books an accepted quote through the
 * conversion port. The records adapter turns each row into cells, totals, summary texts and
 * refusals, while the page handles actions, the notice bar and the booking coroutine. The two are
 * linked both ways: the page's base receives the adapter, and the adapter is bound back to the
 * page so that a refusal can depend on whether bookings are possible. A finished booking raises an
 * event, requeries the list and then reports its outcome in the notice bar.
 */
#include "Ziverur/Presentation/QuotesPage.h"

#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RecordTexts.h"

#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Application::QuoteKind;
using Application::QuoteRow;
using Application::QuoteStatus;

namespace {

std::string KindName(QuoteKind kind) {
    return kind == QuoteKind::Quote ? "Quote" : "Price sheet";
}

// Invariant and without group separators, so 1234 reads "1234"; the totals in Derived use the
// grouped format of the current culture instead.
std::string Digits(int64_t value) {
    return vt::ToString(value, "D", vt::CultureInfo::InvariantCulture());
}

// The search resumes behind the inserted value, so a value that itself contains the token is not
// expanded again: "a {x} b" with the value "{x}y" becomes "a {x}y b" and the loop ends.
std::string Replaced(std::string text, const std::string& token, const std::string& value) {
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

// The rule of the action's first contract refusal whose condition names the word; none without one.
std::optional<std::string> ContractRule(const Markup::MainViewAction& action, const std::string& word) {
    for (const auto& refusal : action.Refusals)
        if (refusal.When.find(word) != std::string::npos) return refusal.Rule;
    return std::nullopt;
}

// The suffix comes from the row's own flag, not from the status, so an accepted quote can read
// "Accepted · past valid".
std::string StatusText(const QuoteRow& row) {
    return vt::EnumName(row.Quote.Status) + (row.PastValid ? " \u00B7 past valid" : "");
}

// Tells two kinds of missing customer apart: a quote that names no organization shows a dash, and
// one whose organization id did not resolve to a customer says so.
std::string CustomerText(const QuoteRow& row) {
    if (row.Customer) return OrganizationName(*row.Customer);
    return row.Quote.CustomerOrganizationId.empty() ? std::string(Dash) : std::string("not in Accounting");
}

// A quote without a lane code is ad hoc. With a code, the lane's name is preferred, then the
// lane's own code, and the quote's raw code stands in when no lane was resolved.
std::string LaneText(const QuoteRow& row) {
    if (!row.Quote.LaneCode) return "ad hoc";
    if (row.Lane) return row.Lane->Name.empty() ? row.Lane->Code : row.Lane->Name;
    return *row.Quote.LaneCode;
}

} // namespace

// ---- the records adapter -------------------------------------------------------------------------

class QuotesPage::QuoteAnswers final : public Markup::PageRecords<QuoteAnswers, Application::QuoteRow, QuoteRecords> {
public:
    static std::string IdentityOf(const Application::QuoteRow& row) { return row.Quote.Ref; }
    // Keys name the cells that the view and CellOf ask for. Several keys share one text on purpose
    // of lookup, and "customerId" yields the customer's display text rather than the id.
    static constexpr Markup::RecordCell<QuoteRow> Columns[] = {
        {"ref", [](const QuoteRow& row) { return row.Quote.Ref; }},
        {"kind", [](const QuoteRow& row) { return KindName(row.Quote.Kind); }},
        {"kindCell", [](const QuoteRow& row) { return KindName(row.Quote.Kind); }},
        {"valid", [](const QuoteRow& row) { return DayText(row.Quote.ValidUntil); }},
        {"status", [](const QuoteRow& row) { return StatusText(row); }},
        {"statusCell", [](const QuoteRow& row) { return StatusText(row); }},
        {"ctrCell",
         [](const QuoteRow& row) {
             // Zero expected containers reads as a dash here, while the total in Derived simply
             // adds the zero.
             return row.Quote.ContainersExpected == 0 ? std::string(Dash) : Digits(row.Quote.ContainersExpected);
         }},
        {"customer", [](const QuoteRow& row) { return CustomerText(row); }},
        {"customerId", [](const QuoteRow& row) { return CustomerText(row); }},
        {"laneCell", [](const QuoteRow& row) { return LaneText(row); }},
        {"changedAt",
         [](const QuoteRow& row) {
             return row.Quote.ChangedAt ? vt::ToString(*row.Quote.ChangedAt, "d MMM yyyy HH:mm",
                                                       vt::CultureInfo::InvariantCulture())
                                        : std::string(Dash);
         }},
        {"valueCell", [](const QuoteRow& row) { return Money(row.Value); }},
    };

    // Told the page once the page is made; until then no quote can be booked.
    void Bind(const QuotesPage& page) { m_page = &page; }

    // The customer is offered to the search as the text the list shows, not as the organization
    // id, so what a user reads in the column is what can be typed.
    bool Matches(const Row& row, const std::string& search) override {
        const auto& quote = Of(row);
        return SearchMatches(search, {quote.Quote.Ref, quote.Quote.CustomerRef, CellOf<"customer">(quote)});
    }

    // Answers three totals and gives a dash for other names. For two quotes expecting 3 and 0
    // containers and one price sheet expecting 5, "quotes" is 2, "priceSheets" is 1 and
    // "containersQuoted" is 8, since containers are added over both kinds.
    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name != "priceSheets" && name != "quotes" && name != "containersQuoted") return Dash;
        int64_t total = 0;
        for (const auto& row : rows) {
            const auto& quote = Of(row).Quote;
            // The comparison of two conditions counts a row when both hold or both fail: price
            // sheets under "priceSheets", everything else under "quotes".
            if (name == "containersQuoted")
                total += quote.ContainersExpected;
            else if ((quote.Kind == QuoteKind::PriceSheet) == (name == "priceSheets"))
                ++total;
        }
        return vt::ToString(total, "N0", vt::CultureInfo::CurrentCulture());
    }

    // A key takes precedence over the label, so the labels below are reached only by pairs without
    // a key. Those labels must match the view's wording exactly; an unmatched label falls back to
    // the pair's literal or to empty text.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& quote = Of(row);
        if (pair.Key) return CellOf(quote, *pair.Key);
        if (pair.Label == "Lane") return CellOf<"laneCell">(quote);
        if (pair.Label == "Charge items") return Digits(quote.ChargeCount);
        if (pair.Label == "Value") return Money(quote.Value);
        if (pair.Label == "Not yet invoiced")
            return Money(quote.NotYetInvoiced) + " \u00B7 " + Digits(quote.PendingCount) + " items";
        return pair.Literal.value_or("");
    }

    std::string Summary(const Row& row) override {
        const auto& quote = Of(row);
        return KindName(quote.Quote.Kind) + " for " + CellOf<"customer">(quote) + ". Lane " +
               CellOf<"laneCell">(quote) + ".";
    }

    // The bare status name, without the past-valid suffix that the status cells add.
    std::string Status(const Row& row) override { return vt::EnumName(Of(row).Quote.Status); }

    // The same action carries a different label for each kind of record; other actions keep the
    // label from the contract.
    std::string ActionLabel(const Row& row, const Markup::MainViewAction& action) override {
        if (action.Name != "action-1") return action.Label;
        return Of(row).Quote.Kind == QuoteKind::Quote ? "Create booking" : "Convert to a quote";
    }

    // Returns the reason an action is not available, or nothing when it may run. The order of the
    // checks decides which reason is shown when several apply, so an expired price sheet gets the
    // contract's expiry rule, if there is one, before the price sheet text.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& quote = Of(row).Quote;
        // An empty booking reference is treated like a missing one, so the sentences below still
        // read properly.
        const std::string booking =
            quote.BookingRef && !quote.BookingRef->empty() ? *quote.BookingRef : "a booking";
        if (action.Name == "delete") {
            if (quote.Status != QuoteStatus::Converted) return std::nullopt;
            return "Already booked as " + booking + ". A booked quote cannot be deleted.";
        }
        if (action.Name != "action-1") return std::nullopt;
        // When the contract has no rule for the status, control falls through to the later checks;
        // an expired quote then still ends in the last refusal, because only an accepted one
        // passes.
        if (quote.Status == QuoteStatus::Expired)
            if (auto rule = ContractRule(action, "Expired"))
                return Replaced(*rule, "{valid}",
                                quote.ValidUntil ? DayText(quote.ValidUntil) : "its valid date");
        if (quote.Status == QuoteStatus::Converted)
            if (auto rule = ContractRule(action, "Converted"))
                return Replaced(*rule, "{booking.ref}", booking);
        if (quote.Kind == QuoteKind::PriceSheet) return std::string(QuotesPage::PriceSheetNotBuilt);
        // Checked before the accepted status, so without a conversion port or a bound page even an
        // accepted quote is refused.
        if (!m_page || !m_page->Converts()) return std::string(QuotesPage::NoBookings);
        if (quote.Status == QuoteStatus::Accepted) return std::nullopt;
        return ContractRule(action, "Accepted").value_or(QuotesPage::OnlyAccepted);
    }

private:
    // A plain pointer that does not own the page; it stays null until Bind, and Refusal tests it
    // before use.
    const QuotesPage* m_page = nullptr;
};

// Delegates so that the adapter exists before the base is built: the base needs it as an argument,
// and the second constructor still holds it afterwards to bind the page.
QuotesPage::QuotesPage(std::shared_ptr<Application::IQuoteQueries> queries,
                       std::shared_ptr<Application::IQuoteConversion> conversion,
                       std::shared_ptr<Application::IQuoteCommands> commands,
                       const Markup::CarriedContracts& contracts)
    : QuotesPage(std::move(queries), std::move(conversion), std::move(commands), contracts,
                 std::make_shared<QuoteAnswers>()) {}

QuotesPage::QuotesPage(std::shared_ptr<Application::IQuoteQueries> queries,
                       std::shared_ptr<Application::IQuoteConversion> conversion,
                       std::shared_ptr<Application::IQuoteCommands> commands,
                       const Markup::CarriedContracts& contracts, const std::shared_ptr<QuoteAnswers>& records)
    : RecordListPage(WithSentences({.NoticeBar = true, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts, records),
      m_conversion(std::move(conversion)) {
    records->Bind(*this);
}

// The editor opens only while Notice() is empty, so a standing notice blocks every request that
// comes through here.
void QuotesPage::RequestEditor(const Row& quote, std::optional<std::string> tab) {
    if (!Notice()) OpenEditor(quote, std::move(tab));
}

void QuotesPage::OnAction(const std::string& action, const Row& selected) {
    if (!selected->TryAs<QuoteRow>()) return;
    if (action == "edit") {
        RequestEditor(selected, std::nullopt);
    } else if (action == "action-1") {
        // BookAsync is called only if somebody listens to Working; without a handler the action
        // does nothing.
        if (Working.HasHandlers()) RaiseWorking(BookAsync(selected));
    }
}

// Chooses by priority: the base's own notice first, then the past-valid warning for the selected
// row, and otherwise empty arguments, so that a warning for an earlier selection is not simply
// left standing.
void QuotesPage::ShowNotice() {
    if (Notice()) {
        ListPage::ShowNotice();
        return;
    }
    if (auto row = Selected(); row && row->PastValid) {
        const std::string valid = row->Quote.ValidUntil ? vt::ToString(*row->Quote.ValidUntil, "d MMM yyyy",
                                                                       vt::CultureInfo::CurrentCulture())
                                                        : std::string(Dash);
        View()->Frame()->ShowNotice(std::string(PastValidTitle),
                                    "Valid until " + valid +
                                        ". Mark it expired, or return it to draft and re-price it.",
                                    InfoBarSeverity::Warning);
        return;
    }
    View()->Frame()->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

// Not a coroutine itself, so a null row throws at the call rather than inside the returned task.
// It passes a shared pointer to the page, which keeps the page alive while the booking is
// suspended.
vt::Task<> QuotesPage::BookAsync(Row row, vt::CancellationToken token) {
    if (!row) throw vt::ArgumentNullException("row");
    return Book(std::static_pointer_cast<QuotesPage>(shared_from_this()), std::move(row), std::move(token));
}

vt::Task<> QuotesPage::Book(std::shared_ptr<QuotesPage> self, Row row, vt::CancellationToken token) {
    if (!self->m_conversion) co_return;
    // The reference is copied into the coroutine, as it is needed both for the conversion and for
    // the message after it.
    const std::string reference = QuoteRecords::Of(row).Quote.Ref;
    auto saved = co_await self->m_conversion->ConvertAsync(reference, token);
    // Page members and the view are touched only after switching back to the frame; the switch is
    // repeated below because the requery is awaited too.
    co_await FrameSwitchAwaitable(self->Frame());
    const bool booked = saved.Booking.has_value();
    self->m_bookingMessage = saved.Refusal ? *saved.Refusal
                             : booked      ? "Booked as " + saved.Booking->Ref + "."
                                           : std::string();
    // Listeners hear of the booking before the list is requeried. A refused conversion changes no
    // rows here, so it skips both steps and goes straight to the notice.
    if (booked) {
        self->Booked.Raise();
        co_await self->RequeryAfter(reference + " was booked as " + saved.Booking->Ref, token);
        co_await FrameSwitchAwaitable(self->Frame());
    }
    self->View()->Frame()->ShowNotice(std::string(booked ? "Booked" : "Cannot book"), self->m_bookingMessage,
                                      booked ? InfoBarSeverity::Success : InfoBarSeverity::Warning);
}

} // namespace Vantrel::Ziverur::Presentation
