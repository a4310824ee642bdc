/*
 * Offers the accounting module to a chat agent as named tools that answer in plain text. Tools
 * builds the descriptors once; each handler shares ownership of the ports, takes its arguments out
 * of the JSON and starts a coroutine that awaits a query or command and writes the result as
 * lines. An unknown enumeration name is answered with the allowed ones, while an unreadable amount
 * throws. AddAccountingAgentTools registers the toolset and wires its ports from the service
 * provider.
 */
#include "Accounting/Agents/AccountingToolset.h"

#include "Chat/Runtime/Agents/ModuleTools.h"
#include "Chat/Runtime/Agents/ToolArguments.h"

#include "vt/culture.h"
#include "vt/format.h"

namespace Vantrel::Accounting::Agents {

namespace {

using namespace Application;
using namespace Application::Documents;
using namespace Chat::ModuleTools;
using Application::Books::ReportBasis;
using Application::Books::ReportStatement;
using Chat::ToolArguments::Text;
using Chat::ToolArguments::TextOrEmpty;
using Ports = std::shared_ptr<const AccountingPorts>;
using vt::json::Value;

// The local calendar day, not the UTC one, read from the clock in the ports so that a different
// clock can be supplied.
vt::DateOnly Today(const AccountingPorts& ports) {
    return vt::DateOnly::FromDateTime(ports.Clock->GetLocalNow().DateTime());
}

// The invariant culture keeps dates in the same form whatever the machine's regional settings.
std::string Day(const vt::DateOnly& date) {
    return vt::ToString(date, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture());
}

// Shared by the list and the single-invoice answer, so an invoice reads the same in both. The chip
// is worked out for the day passed in.
std::string InvoiceRow(const InvoiceSummary& summary, const vt::DateOnly& today) {
    return summary.Number + "  " + summary.CustomerLabel() + "  " + AccountingToolset::Money(summary.Amount) +
           "  outstanding " + AccountingToolset::Money(summary.Outstanding) + "  " + summary.Chip(today);
}

// Blank with a fallback: the fallback. Otherwise a defined member by name or number.
template <vt::DescribedEnum E>
std::optional<E> Parse(const std::optional<std::string>& text, std::optional<E> fallback) {
    if (Chat::ToolArguments::IsBlank(text) && fallback) return fallback;
    // Without a fallback, missing text ends as no value, which the caller answers with the list of
    // options.
    if (!text) return std::nullopt;
    return ParseMember<E>(*text);
}

// The coroutines here take their arguments by value: a reference could outlive its object once the
// coroutine suspends, whereas copies live in its own frame.
vt::Task<std::string> ListInvoices(Ports ports, std::optional<std::string> filter,
                                   std::optional<std::string> query, vt::CancellationToken cancellation) {
    // An omitted filter means all invoices. An unknown one is answered before any read, naming the
    // valid choices so that the next call can use one.
    auto parsed = Parse<InvoiceFilter>(filter, InvoiceFilter::All);
    if (!parsed)
        co_return "Unknown filter '" + filter.value_or("") + "'. One of: " + OptionsOf<InvoiceFilter>() + ".";
    // Read once, so the roster and the chips agree on the day even if midnight passes during the
    // await.
    auto today = Today(*ports);
    auto rows = co_await ports->Invoices->RosterAsync(*parsed, query.value_or(""), today, cancellation);
    // An explicit sentence, since joining no lines would tell the agent nothing.
    if (rows.empty()) co_return "No invoices match.";
    std::vector<std::string> lines;
    for (const auto& row : rows)
        lines.push_back(InvoiceRow(row, today));
    co_return JoinLines(lines);
}

vt::Task<std::string> ReadInvoice(Ports ports, std::string number, vt::CancellationToken cancellation) {
    auto detail = co_await ports->Invoices->OpenAsync(number, cancellation);
    std::vector<std::string> lines{InvoiceRow(detail.Summary, Today(*ports)),
                                   "Issued " + Day(detail.Summary.Issued) + " · due " +
                                       Day(detail.Summary.Due)};
    // Each line's total is worked out here from quantity and unit price: 3 at 12.50 shows 37.50.
    // The invoice's own amount, in the first row, comes from the summary and is not summed from
    // these.
    for (const auto& line : detail.Lines)
        lines.push_back("  " + line.Description + "  " +
                        AccountingToolset::Money(line.Quantity * line.UnitPrice));
    co_return JoinLines(lines);
}

// Takes no filter or search, so the figures do not follow whatever list_invoices was last asked
// for.
vt::Task<std::string> InvoiceTotalsText(Ports ports, vt::CancellationToken cancellation) {
    auto totals = co_await ports->Invoices->TotalsAsync(cancellation);
    co_return "Outstanding " + AccountingToolset::Money(totals.Outstanding) + " · " +
        std::to_string(totals.OverdueCount) + " overdue worth " +
        AccountingToolset::Money(totals.OverdueValue);
}

vt::Task<std::string> DashboardText(Ports ports, vt::CancellationToken cancellation) {
    // The same day picks the accounting period and is passed to the load, so both describe one
    // date.
    auto today = Today(*ports);
    auto period = Dashboard::AccountingPeriod::For(today);
    auto snapshot = co_await ports->Dashboard->LoadAsync(today, std::move(period), cancellation);
    // Refers into snapshot, which stays alive in the coroutine's frame until the answer is built.
    const auto& balances = snapshot.Balances;
    std::vector<std::string> lines{"Book: " + snapshot.Book.Name,
                                   "Cash " + AccountingToolset::Money(balances.CashOnHand) +
                                       " · receivable " + AccountingToolset::Money(balances.Receivable) +
                                       " · payable " + AccountingToolset::Money(balances.Payable) +
                                       " (as at " + Day(balances.AsAt) + ")",
                                   "Net income " + snapshot.ProfitAndLoss.Period.Label + ": " +
                                       AccountingToolset::Money(snapshot.ProfitAndLoss.NetIncome)};
    // These two groups add lines only when there is something to report; a book without such
    // entries gets just the three lines above.
    for (const auto& entry : snapshot.Unbalanced)
        lines.push_back("UNBALANCED " + entry.Key + " out by " + AccountingToolset::Money(entry.OutBy));
    for (const auto& item : snapshot.Attention)
        lines.push_back("Attention: " + item.Title + " — " + item.Detail);
    co_return JoinLines(lines);
}

// The statement has no default, so leaving it out is answered with the options; an omitted basis
// means accrual. Both are settled before the report runs. The period is handed on as text, without
// being parsed here.
vt::Task<std::string> RunReport(Ports ports, std::optional<std::string> statement, std::string period,
                                std::optional<std::string> basis, vt::CancellationToken cancellation) {
    auto parsedStatement = Parse<ReportStatement>(statement, std::nullopt);
    if (!parsedStatement)
        co_return "Unknown statement '" + statement.value_or("") +
            "'. One of: " + OptionsOf<ReportStatement>() + ".";
    auto parsedBasis = Parse<ReportBasis>(basis, ReportBasis::Accrual);
    if (!parsedBasis)
        co_return "Unknown basis '" + basis.value_or("") + "'. One of: " + OptionsOf<ReportBasis>() + ".";
    auto report =
        co_await ports->Reports->RunAsync(*parsedStatement, period, *parsedBasis, false, cancellation);
    std::vector<std::string> lines{report.BasisLine()};
    // Two spaces of indent per level, so depth 2 gives four. A negative depth is raised to 0
    // first, because converting it to size_t would ask for an enormous string.
    for (const auto& line : report.Lines)
        lines.push_back(std::string(static_cast<size_t>(std::max(0, line.Depth)) * 2, ' ') + line.Label +
                        "  " + AccountingToolset::Money(line.Amount));
    co_return JoinLines(lines);
}

vt::Task<std::string> RecordPayment(Ports ports, std::string number, vt::Decimal amount,
                                    vt::CancellationToken cancellation) {
    // The reply uses the invoice this command returns, so the chip and outstanding amount describe
    // it after the payment, with no second read.
    auto detail = co_await ports->InvoiceCommands->RecordPaymentAsync(number, amount, cancellation);
    co_return "Recorded " + AccountingToolset::Money(amount) + " against " + number + " — now " +
        detail.Summary.Chip(Today(*ports)) + ", " + "outstanding " +
        AccountingToolset::Money(detail.Summary.Outstanding) + ".";
}

// Three outcomes, tested in this order: a refusal, returned word for word; no invoice in the
// result, reported as not voided; and success, whose status is read from the returned invoice
// instead of being assumed.
vt::Task<std::string> VoidInvoice(Ports ports, std::string number, vt::CancellationToken cancellation) {
    auto result = co_await ports->InvoiceCommands->VoidAsync(number, cancellation);
    if (result.Refusal) co_return *result.Refusal;
    if (!result.Invoice) co_return number + " was not voided: the install returned no invoice.";
    co_return result.Invoice->Summary.Number + " is now " + vt::EnumName(result.Invoice->Summary.Status) +
        ".";
}

// Looks the bill up before approving it, so an unknown number gets a plain answer and no command
// is sent.
vt::Task<std::string> ApproveBill(Ports ports, std::string number, vt::CancellationToken cancellation) {
    auto roster = co_await ports->Bills->RosterAsync(std::nullopt, number, cancellation);
    // The roster may hold several bills, so the number is compared exactly; one that differs in
    // case or spacing is not found.
    auto found =
        std::find_if(roster.begin(), roster.end(), [&](const BillSummary& b) { return b.Number == number; });
    if (found == roster.end()) co_return "No bill numbered '" + number + "'.";
    std::string billNumber = found->Number;
    auto refusal = co_await ports->BillCommands->ApproveAsync(billNumber, cancellation);
    // A value here is the reason for refusing; an empty result means the bill was approved.
    if (refusal) co_return "Not approved: " + *refusal;
    co_return billNumber + " approved.";
}

// The amount as the model sent it: a JSON number or a numeric text, read exactly.
vt::Decimal AmountOf(const Value& arguments) {
    // Works from the number's own text and not from a double, so 125.10 stays exactly 125.10.
    const Value* given = arguments.TryGetProperty("amount");
    std::optional<vt::Decimal> amount;
    if (given && given->ValueKind() == vt::json::JsonValueKind::Number)
        amount = vt::Decimal::TryParseInvariant(given->GetNumberText());
    else if (given && given->ValueKind() == vt::json::JsonValueKind::String)
        amount = vt::Decimal::TryParseInvariant(given->GetString());
    // Reached when the amount is missing, of another JSON kind, or text that does not parse.
    if (!amount) throw vt::ArgumentException("The amount must be a decimal number, as 125.50.", "amount");
    return *amount;
}

} // namespace

// The ports become one shared, constant object. Handlers hold it too, so it outlives the toolset
// for as long as a handler or a running call needs it.
AccountingToolset::AccountingToolset(AccountingPorts ports)
    : m_ports(std::make_shared<const AccountingPorts>(std::move(ports))) {}

// Two decimals with a point, no thousands separator and no currency sign: 1234.5 becomes
// "1234.50".
std::string AccountingToolset::Money(const vt::Decimal& amount) {
    return vt::ToString(amount, "0.00", vt::CultureInfo::InvariantCulture());
}

// Built on first use. Concurrent first callers wait for the one build, and if it throws, the next
// call tries again. The returned reference points at a member, so it lasts only as long as the
// toolset.
const std::vector<Chat::AgentToolDescriptor>& AccountingToolset::Tools() const {
    std::call_once(m_built, [this] {
        // A local copy for the lambdas to capture, so that they hold the ports and not this.
        Ports ports = m_ports;
        m_tools = {
            Descriptor({"list_invoices",
                        "Lists invoices. Optional filter: all, draft, sent, overdue, paid. Optional search "
                        "over number "
                        "and customer.",
                        "read-only",
                        true,
                        std::nullopt,
                        {Optional("filter"), Optional("query")}},
                       [ports](const Value& a, vt::CancellationToken c) {
                           // Both arguments may be absent: no filter then lists all invoices, and
                           // no query becomes an empty search.
                           return ListInvoices(ports, Text(a, "filter"), Text(a, "query"), c);
                       }),
            Descriptor({"read_invoice",
                        "Opens one invoice by number: status, amounts, and its lines.",
                        "read-only",
                        true,
                        std::nullopt,
                        {Required("number")}},
                       WithText(ports, "number", ReadInvoice)),
            Descriptor(
                {"invoice_totals",
                 "The ledger-wide receivables band: outstanding, overdue count, overdue value. "
                 "Filter-invariant.",
                 "read-only",
                 true,
                 std::nullopt,
                 {}},
                [ports](const Value&, vt::CancellationToken c) { return InvoiceTotalsText(ports, c); }),
            Descriptor({"accounting_dashboard",
                        "The dashboard in one read: balances, net income for the current period, unbalanced "
                        "entries, "
                        "and the attention queue.",
                        "read-only",
                        true,
                        std::nullopt,
                        {}},
                       [ports](const Value&, vt::CancellationToken c) { return DashboardText(ports, c); }),
            Descriptor(
                {"run_accounting_report",
                 "Runs a statement. statement: profitandloss, balancesheet, trialbalance. period e.g. 'Aug "
                 "2026'. basis: accrual or cash.",
                 "read-only",
                 false,
                 std::nullopt,
                 {Required("statement"), Required("period"), Optional("basis")}},
                [ports](const Value& a, vt::CancellationToken c) {
                    // The statement is passed as optional text so that RunReport can tell a
                    // missing one apart and name the choices.
                    return RunReport(ports, Text(a, "statement"), TextOrEmpty(a, "period"), Text(a, "basis"),
                                     c);
                }),
            Descriptor(
                {"record_invoice_payment",
                 "Records a payment against an invoice. The status flips and the receivable drops when it "
                 "settles in full.",
                 "rw",
                 false,
                 "Record a payment against this invoice — allow record_invoice_payment?",
                 {Required("number"), Required("amount", "number")}},
                [ports](const Value& a, vt::CancellationToken c) {
                    // AmountOf runs before RecordPayment is entered, so an unreadable amount
                    // throws while no payment has been started.
                    return RecordPayment(ports, TextOrEmpty(a, "number"), AmountOf(a), c);
                }),
            Descriptor({"void_invoice",
                        "Voids an invoice. Irreversible; the number is kept, because a gap in a numbered "
                        "sequence is a "
                        "question.",
                        "rw",
                        false,
                        "DESTRUCTIVE: void an invoice (irreversible) — allow void_invoice?",
                        {Required("number")},
                        true},
                       WithText(ports, "number", VoidInvoice)),
            Descriptor(
                {"approve_bill",
                 "Approves a bill for payment, by number. The service may refuse — the refusal is returned "
                 "verbatim.",
                 "rw",
                 false,
                 "Approve a bill for payment — allow approve_bill?",
                 {Required("number")},
                 true},
                WithText(ports, "number", ApproveBill)),
        };
    });
    return m_tools;
}

// Adds the toolset to the agent tool sources as a singleton. The clock is registered first because
// the factory asks for a vt::TimeProvider.
vt::ServiceCollection& AddAccountingAgentTools(vt::ServiceCollection& services) {
    AddSystemClock(services);
    return services.TryAddEnumerable<Chat::IAgentToolSource, AccountingToolset>(
        vt::ServiceLifetime::Singleton, [](vt::IServiceProvider& provider) {
            // The ports are looked up when the provider creates the toolset, not at registration,
            // so the services they need may be registered after this call.
            return std::make_shared<AccountingToolset>(
                AccountingPorts{.Invoices = provider.GetRequiredService<IInvoiceQueries>(),
                                .InvoiceCommands = provider.GetRequiredService<IInvoiceCommands>(),
                                .Bills = provider.GetRequiredService<IBillQueries>(),
                                .BillCommands = provider.GetRequiredService<IBillCommands>(),
                                .Dashboard = provider.GetRequiredService<IDashboardQueries>(),
                                .Reports = provider.GetRequiredService<IReportQueries>(),
                                .Clock = provider.GetRequiredService<vt::TimeProvider>()});
        });
}

} // namespace Vantrel::Accounting::Agents
