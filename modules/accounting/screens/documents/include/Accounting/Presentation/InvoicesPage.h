#pragma once

// The accounting list of customer invoices: status segments and a search box, a ticking grid, a foot
// that sums what is ticked or what is outstanding, and a blade with the selected invoice's lines,
// totals and actions. Its background work goes out through Working; the module tracks it.

#include "Accounting/Application/Documents/InvoiceRules.h"
#include "Accounting/Application/Documents/Invoices.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IInvoiceCommands.h"
#include "Accounting/Application/IInvoiceQueries.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterPage.h"
#include "Markup/CarriedContracts.h"
#include "Markup/Entity/MainViewContract.h"

#include "vt/cancellation.h"
#include "vt/collections.h"
#include "vt/date_only.h"
#include "vt/event.h"
#include "vt/task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class InvoicesPage final : public BookRosterPage<InvoiceSummary, IInvoiceQueries, IInvoiceCommands> {
public:
    // A missing commands port or contract reader fails with ArgumentNullException ("commands",
    // "contracts"). The header and the empty blade come from "invoices.view.json" of the contracts.
    InvoicesPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IInvoiceQueries> queries,
                 std::shared_ptr<IInvoiceCommands> commands, std::shared_ptr<IAccountingHostServices> host,
                 vt::DateOnly today, std::shared_ptr<const Markup::CarriedContracts> contracts);

    vt::Event<> CreateRequested;
    vt::Event<InvoiceSummary> EditRequested;
    vt::Event<> BulkSendRequested;
    vt::Event<> Deleted;
    vt::Event<AccountingDestination> NavigationRequested;
    // Record payment on the blade: the module asks how much arrived and when (the payment dialog).
    vt::Event<InvoiceSummary> PaymentRequested;

    vt::Task<> RequeryAsync(vt::CancellationToken cancellation = {});
    // What payments settled of the invoice, as its blade shows it: nothing of a draft or a void one (the
    // install voids only what nothing was paid against, and a void invoice owes nothing).
    static vt::Decimal PaidOf(const InvoiceSummary& invoice);
    void Show(vt::ReadOnlyList<InvoiceSummary> rows, std::optional<InvoiceTotals> totals);
    // The rows without the ledger's totals band.
    void Show(vt::ReadOnlyList<InvoiceSummary> rows) override;
    // No rows and the reason as the list's sentence, when the install could not be reached.
    vt::Task<> SendTickedAsync(vt::CancellationToken cancellation = {});
    vt::Task<> ReadLinesAsync(std::string number);
    // Records a payment of the amount received on the day: the row takes the install's answer. Answers
    // the install's refusal (or the failure's sentence), none once it is stored.
    vt::Task<std::optional<std::string>> RecordPaymentAsync(InvoiceSummary invoice, vt::Decimal amount,
                                                            vt::DateOnly receivedOn);
    vt::Task<> SendAsync(InvoiceSummary invoice);
    vt::Task<> VoidAsync(InvoiceSummary invoice);
    vt::Task<> DeleteAsync(InvoiceSummary invoice);
    vt::Task<> DeleteTickedAsync(std::vector<InvoiceSummary> invoices);

    // Selects the listed invoice with that number; false when it is not listed.
    bool Select(const std::string& number);
    // Whether a payment call for that invoice is still running.
    bool Paying(const std::string& number) const { return m_paying.contains(number); }

private:
    void Act(const std::string& action, const InvoiceSummary& invoice) override;
    void BindBand();
    void BindDetail() override;
    void Replace(const InvoiceSummary& invoice);
    // The install's answer to a command on one invoice: its row, its lines and the blade follow it.
    void Take(const Application::Documents::InvoiceDetail& detail);
    // The foot's totals read again, after a send, a payment or a void changed what is owed.
    vt::Task<> RetotalAsync();

    vt::DateOnly m_today;
    std::optional<InvoiceTotals> m_totals;
    std::set<std::string> m_ticked;
    std::set<std::string> m_paying;
    std::map<std::string, vt::ReadOnlyList<Application::Settlement::DocumentLine>> m_lines;
};

} // namespace Vantrel::Accounting::Presentation
