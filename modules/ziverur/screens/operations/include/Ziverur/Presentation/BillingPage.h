#pragma once

// The charge lines the install offers for billing over "billing.view.json". The user ticks pending
// income lines of one customer and raises one draft invoice in accounting from them with the view's
// foot action; the outcome (the invoice, or the install's refusal) is told in a dialog and the list
// reloads. A line's "edit" opens the quote, booking or order that owns it.

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Application/Billing.h"
#include "Ziverur/Application/IBillingCommands.h"
#include "Ziverur/Application/IBillingQueries.h"

#include "Toolkit/Controls/Dialog.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class BillingPage final
    : public Markup::RecordListPage<BillingPage, Application::BillingRow, Application::IBillingQueries,
                                    Application::IBillingCommands> {
public:
    static constexpr const char* ContractFile = "billing.view.json";
    static constexpr const char* NoDatabase = "No database is connected, so there are no charges to bill.";
    static constexpr const char* NoneYet = "Nothing in this state.";
    static constexpr const char* AccountingMissing =
        "Accounting is not composed in this host, so there are no charges to bill; invoices are drafted in "
        "accounting.";

    BillingPage(std::shared_ptr<Application::IBillingQueries> queries,
                std::shared_ptr<Application::IBillingCommands> commands,
                const Markup::CarriedContracts& contracts);
    ~BillingPage() override;

    // The ticked billing rows in the grid's order.
    std::vector<Application::BillingRow> Picked() const;
    // Why the ticked lines cannot go on one invoice; none when nothing is ticked or they can.
    const std::optional<std::string>& Refusal() const { return m_refusal; }
    const std::optional<Application::BillingOutcome>& LastOutcome() const { return m_outcome; }
    const std::shared_ptr<Dialog>& OutcomeDialog() const { return m_dialog; }

    // The line whose owner should open on its "Charges" tab.
    vt::Event<Application::Charge> EditRequested;
    // The raised invoice's id, when the outcome dialog's "Open in Accounting" is pressed; the dialog
    // offers it only while someone handles it (the host, when accounting is composed beside ziverur).
    vt::Event<std::string> OpenInvoiceRequested;

    // Raises a draft invoice from the ticked lines, tells the outcome and reloads.
    vt::Task<> GenerateAsync(vt::CancellationToken token = {});

    // Texts built from a charge.
    static std::string AmountText(const Application::Charge& charge);
    static std::string BasisText(const Application::Charge& charge);
    static std::string ProvenanceText(const Application::Charge& charge);
    // The outcome dialog's sentence.
    static std::string OutcomeText(const Application::BillingOutcome& outcome);

    // How a row is read and named; the records adapter over the rows is the source's. Billing deletes
    // nothing and ticks only for an invoice, so its adapter has no bulk-delete rule.
    struct BillingRecords : Markup::RowRecords<BillingRecords, Application::BillingRow> {
        static constexpr const char* RowName = "a billing row";
        static constexpr const char* ContractFile = BillingPage::ContractFile;
        static constexpr const char* RowParameter = "r";
        static constexpr const char* Noun = "charge line";
        static std::string KeyOf(const Application::BillingRow& row) { return row.Charge.OwnerRef; }
    };
    using Records = BillingRecords;

protected:
    vt::Task<std::optional<std::string>> DeleteRowAsync(Row row, vt::CancellationToken token) override;
    void OnAction(const std::string& action, const Row& selected) override;
    void Shown() override;

private:
    // The records adapter, which reads the page's ticks and rows.
    class BillingAnswers;
    BillingPage(std::shared_ptr<Application::IBillingQueries> queries,
                std::shared_ptr<Application::IBillingCommands> commands, const Markup::CarriedContracts& contracts,
                const std::shared_ptr<BillingAnswers>& records);
    static vt::Task<> Generate(std::shared_ptr<BillingPage> self, vt::CancellationToken token);
    // The lines of the listed rows with the same owner as the row (the row included).
    std::vector<Application::BillingRow> SameOwner(const Application::BillingRow& row) const;
    void Refresh();
    void ShowOutcome(const Application::BillingOutcome& outcome);

    std::optional<std::string> m_refusal;
    std::optional<Application::BillingOutcome> m_outcome;
    // The charge ids ticked at the last refresh, ticked again after a reload.
    std::set<std::string> m_tickedIds;
    std::shared_ptr<Dialog> m_dialog;
    vt::EventToken m_footToken;
    vt::EventToken m_ticksToken;
    vt::EventToken m_selectionToken;
};

} // namespace Vantrel::Ziverur::Presentation
