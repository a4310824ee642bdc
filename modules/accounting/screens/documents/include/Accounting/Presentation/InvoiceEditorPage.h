#pragma once

// The invoice editor: a new draft or a stored invoice in a record form over "invoices.form.json". It
// fills the customer, recipient, charge-code and line controls from the install, derives the due date
// from the customer's terms, saves drafts, and sends or voids the invoice from its header. A draft
// with unsaved edits is saved before it is sent, so the customer never gets what the form no longer
// shows; a line whose quantity or price does not read as a number holds Save shut and says which.

#include "Accounting/Application/Documents/Invoices.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IChargeCodeQueries.h"
#include "Accounting/Application/IContactQueries.h"
#include "Accounting/Application/IInvoiceCommands.h"
#include "Accounting/Application/IInvoiceQueries.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/InvoiceLineRows.h"
#include "Accounting/Presentation/LatestLookup.h"
#include "Markup/Entity/RecordEditorPage.h"

#include "vt/cancellation.h"
#include "vt/date_only.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class CheckBox;
class DatePicker;
} // namespace Vantrel

namespace Vantrel::Accounting::Presentation {

class InvoiceEditorPage final : public Markup::RecordEditorPage {
public:
    static constexpr const char* FormFile = "invoices.form.json";
    static constexpr const char* ViewFile = "invoices.view.json";
    static constexpr const char* NewTitle = "New invoice";
    static constexpr const char* AddNotice = "Adding an organization from here arrives with the loader's add "
                                             "dialog. Create it under Organizations meanwhile.";
    static constexpr const char* NoCustomer = "Pick the customer this invoice is for.";
    static constexpr const char* PaymentNotice = "Recording a payment opens the receipt form, which arrives "
                                                 "with AB#3173. Use Receive payments meanwhile.";

    // Use Create. A missing port or host is an ArgumentNullException naming it ("invoices",
    // "invoiceCommands", "chargeCodes", "contacts", "host"); a form contract without a "Lines" tab is
    // an InvalidOperationException.
    InvoiceEditorPage(std::shared_ptr<IInvoiceQueries> invoices,
                      std::shared_ptr<IInvoiceCommands> invoiceCommands,
                      std::shared_ptr<IChargeCodeQueries> chargeCodes,
                      std::shared_ptr<IContactQueries> contacts,
                      std::shared_ptr<IAccountingHostServices> host, vt::DateOnly today,
                      std::optional<InvoiceSummary> invoice, const Markup::CarriedContracts& contracts);
    static std::shared_ptr<InvoiceEditorPage>
    Create(std::shared_ptr<IInvoiceQueries> invoices, std::shared_ptr<IInvoiceCommands> invoiceCommands,
           std::shared_ptr<IChargeCodeQueries> chargeCodes, std::shared_ptr<IContactQueries> contacts,
           std::shared_ptr<IAccountingHostServices> host, vt::DateOnly today,
           std::optional<InvoiceSummary> invoice, const Markup::CarriedContracts& contracts);

    vt::Task<> LoadAsync(vt::CancellationToken token = {});
    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    // "Sent", "Void" and "Paid" (which only says where payments are recorded); other names re-read.
    vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {}) override;
    vt::Task<> LoadRecipientsAsync(std::string customerId);
    // Record payment: the module asks how much arrived and when, and records it.
    vt::Event<InvoiceSummary> PaymentRequested;
    // Shows the invoice as the install now holds it (after a payment recorded against it).
    vt::Task<> ReloadAsync();
    // A header command by name: "send", "void", anything else asks for a payment.
    void Command(const std::string& name);

    const std::optional<InvoiceSummary>& Invoice() const { return m_invoice; }
    std::shared_ptr<LookupBox> Customer() const;
    std::shared_ptr<LookupBox> SendsTo() const;
    std::shared_ptr<DatePicker> Issued() const;
    std::shared_ptr<ComboBox> Terms() const;
    std::shared_ptr<DatePicker> Due() const;
    std::shared_ptr<CheckBox> DueOverride() const;
    const std::shared_ptr<Markup::CollectionTab>& Lines() const { return m_lines; }
    const std::vector<Markup::RecordFormFrame::Command>& HeaderCommands() const { return m_commands; }

    // The lines as the form shows them, read in the user's culture; while `typing`, a line with nothing
    // typed in it yet is not refused.
    InvoiceLineRows::Reading ReadLines(bool typing = false) const;
    // Where the customer's terms stand among the terms items; -1 when any step finds nothing.
    int32_t TermsIndex(const std::string& customerId) const;

    // While a line does not read, a Tab out of its refused cell that would leave the lines (for Cancel,
    // with Save shut) brings the keyboard back to the cell.
    void Update(float dt) override;

private:
    vt::Task<> ShowStoredAsync(std::string number, vt::CancellationToken token);
    // The read after a move that was done: its failure is told as that, never as the move failing.
    vt::Task<> ReadAgainAfter(std::string done, vt::Task<> read) const;
    void Wired() override;
    vt::Task<> LoadRecordAsync(vt::CancellationToken token);
    void Fill(const std::optional<InvoiceDetail>& detail);
    void CustomerChanged();
    void DeriveDue();
    void ShowCommands();
    void GateLines();
    // Marks the first line that does not read at its cell, with Save shut.
    void MarkLine(const InvoiceLineRows::Reading& reading, bool focus);
    // Stores the form's draft before a send; false (with the footer saying why) when it was not stored.
    vt::Task<bool> StoreBeforeSendAsync(vt::CancellationToken token);
    // A draft without a customer is refused at the customer field, on its tab, before anything is
    // sent: true then.
    bool RefuseWithoutCustomer(const std::string& customer);
    // The recipient picked on the form, none when nothing is picked.
    std::optional<std::string> PickedRecipient() const;
    // The install's refusal of a save: said at the customer field when it is about the customer, at the
    // recipient field when it is about the recipient, else in the footer.
    void Refused(const std::string& refusal);
    const vt::CultureInfo& Culture() const;

    std::shared_ptr<IInvoiceQueries> m_invoices;
    std::shared_ptr<IInvoiceCommands> m_invoiceCommands;
    std::shared_ptr<IChargeCodeQueries> m_chargeCodes;
    std::shared_ptr<IContactQueries> m_contacts;
    std::shared_ptr<IAccountingHostServices> m_host;
    vt::DateOnly m_today;
    std::optional<InvoiceSummary> m_invoice;
    std::vector<Application::Parties::Organization> m_customers;
    std::vector<Application::Pricing::ChargeCode> m_activeCodes;
    // The invoice's lines as stored, by id: what a line counts with while a value typed in it is refused.
    InvoiceLineRows::Stored m_stored;
    std::shared_ptr<Markup::CollectionTab> m_lines;
    std::vector<Markup::RecordFormFrame::Command> m_commands;
    LatestLookup m_recipients;
    // The recipient the stored invoice was saved with, and the customer it was saved for: the recipients'
    // lookup picks it while that customer is picked, else the customer's primary contact.
    std::optional<std::string> m_storedRecipient;
    std::string m_storedRecipientCustomer;
    // Raised while the page writes the controls, so that their change events start no flow.
    bool m_loading = false;
    // Whether the keyboard was on the refused cell at the last frame.
    bool m_onRefusedCell = false;
};

} // namespace Vantrel::Accounting::Presentation
