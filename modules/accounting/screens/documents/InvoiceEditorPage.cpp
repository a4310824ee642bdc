/*
 * Edits one invoice, new or stored, on a form defined by a markup file, and sends, voids or takes
 * payment for it. LoadRecordAsync reads customers, charge codes and the invoice, then Fill writes
 * the controls; the handlers set in Wired derive due date, terms, recipients and line amounts from
 * what the user changes. While Fill writes, m_loading silences those handlers, so what they would
 * have done is called explicitly afterwards. Saving and moving both check the lines and the
 * customer before anything is stored. After an await, the code switches back to the frame before
 * it touches controls or page state.
 */
#include "Accounting/Presentation/InvoiceEditorPage.h"
#include "Accounting/Presentation/AccountingText.h"
#include "Accounting/Presentation/RosterPage.h"

#include "Accounting/Application/Documents/InvoiceRules.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/StatusTone.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

namespace Vantrel::Accounting::Presentation {

using Markup::CollectionTab;

namespace {

// The id goes in under "_id"; callers repeat it under the field name of their own entity, such as
// "contactId".
LookupRow TextRow(const std::string& id, std::vector<std::pair<std::string, std::string>> fields) {
    LookupRow::FieldMap map;
    map.emplace("_id", vt::Object(id));
    for (auto& [key, value] : fields)
        map.emplace(key, vt::Object(std::move(value)));
    return LookupRow::Of(std::move(map));
}

// Cells without a value are left out, so the line rules see a missing key and not an empty text.
InvoiceLineRows::Row Plain(const CollectionTab::Row& row) {
    InvoiceLineRows::Row plain;
    for (const auto& [key, value] : row)
        if (value) plain[key] = *value;
    return plain;
}

// Takes the status by its enum name, as ShowCommands passes it. Any name not listed, a draft's
// included, gets the neutral tone.
StatusTone ToneOf(const std::string& status) {
    if (status == "Sent") return StatusTone::New;
    if (status == "Paid") return StatusTone::Pass;
    if (status == "Void") return StatusTone::Warn;
    return StatusTone::Neutral;
}

// Clears the loading flag whatever happens while the page writes its controls.
class Loading final {
public:
    // Scopes on the same flag must not nest: the inner one's end would clear it while the outer
    // one is still writing.
    explicit Loading(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Loading() { m_flag = false; }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;

private:
    bool& m_flag;
};

} // namespace

// The base is initialised before the members, so !invoice in the Spec is read before invoice is
// moved into m_invoice. The lines tab is fetched here and its absence throws, which lets the
// methods below use m_lines directly.
InvoiceEditorPage::InvoiceEditorPage(std::shared_ptr<IInvoiceQueries> invoices,
                                     std::shared_ptr<IInvoiceCommands> invoiceCommands,
                                     std::shared_ptr<IChargeCodeQueries> chargeCodes,
                                     std::shared_ptr<IContactQueries> contacts,
                                     std::shared_ptr<IAccountingHostServices> host, vt::DateOnly today,
                                     std::optional<InvoiceSummary> invoice,
                                     const Markup::CarriedContracts& contracts)
    : RecordEditorPage(contracts, Spec{FormFile, ViewFile, "invoice", !invoice, &AccountingText::Failure}),
      m_invoices(std::move(invoices)), m_invoiceCommands(std::move(invoiceCommands)),
      m_chargeCodes(std::move(chargeCodes)), m_contacts(std::move(contacts)), m_host(std::move(host)),
      m_today(today), m_invoice(std::move(invoice)) {
    vt::ArgumentException::ThrowIfNull(m_invoices, "invoices");
    vt::ArgumentException::ThrowIfNull(m_invoiceCommands, "invoiceCommands");
    vt::ArgumentException::ThrowIfNull(m_chargeCodes, "chargeCodes");
    vt::ArgumentException::ThrowIfNull(m_contacts, "contacts");
    vt::ArgumentException::ThrowIfNull(m_host, "host");
    m_lines = Form()->Collection("Lines");
    if (!m_lines) throw vt::InvalidOperationException(std::string(FormFile) + " has no 'Lines' tab.");
    ShowHeader(m_invoice ? m_invoice->Number + " \u00b7 " + m_invoice->CustomerLabel()
                         : std::string(NewTitle));
}

// Construction goes through Make, since the page needs a shared_ptr owner: Wired and the
// coroutines call shared_from_this, which cannot work inside the constructor.
std::shared_ptr<InvoiceEditorPage> InvoiceEditorPage::Create(
    std::shared_ptr<IInvoiceQueries> invoices, std::shared_ptr<IInvoiceCommands> invoiceCommands,
    std::shared_ptr<IChargeCodeQueries> chargeCodes, std::shared_ptr<IContactQueries> contacts,
    std::shared_ptr<IAccountingHostServices> host, vt::DateOnly today, std::optional<InvoiceSummary> invoice,
    const Markup::CarriedContracts& contracts) {
    return Make<InvoiceEditorPage>(std::move(invoices), std::move(invoiceCommands), std::move(chargeCodes),
                                   std::move(contacts), std::move(host), today, std::move(invoice),
                                   contracts);
}

const vt::CultureInfo& InvoiceEditorPage::Culture() const {
    return vt::CultureInfo::CurrentCulture();
}

std::shared_ptr<LookupBox> InvoiceEditorPage::Customer() const {
    return Form()->Field<LookupBox>("customerId");
}
std::shared_ptr<LookupBox> InvoiceEditorPage::SendsTo() const {
    return Form()->Field<LookupBox>("sendsTo");
}
std::shared_ptr<DatePicker> InvoiceEditorPage::Issued() const {
    return Form()->Field<DatePicker>("issued");
}
std::shared_ptr<ComboBox> InvoiceEditorPage::Terms() const {
    return Form()->Field<ComboBox>("terms");
}
std::shared_ptr<DatePicker> InvoiceEditorPage::Due() const {
    return Form()->Field<DatePicker>("due");
}
std::shared_ptr<CheckBox> InvoiceEditorPage::DueOverride() const {
    return Form()->Field<CheckBox>("dueOverride");
}

// Connects the controls to the page. The handlers hold a weak pointer because they live in
// controls that belong to the page; a strong one would make a cycle and keep the page alive after
// it is closed.
void InvoiceEditorPage::Wired() {
    std::weak_ptr<InvoiceEditorPage> weak = std::static_pointer_cast<InvoiceEditorPage>(shared_from_this());
    // These fields are used below without a null test, so a form file that lacks one fails here,
    // by name. "sendsTo" is not in the list, which is why LoadRecipientsAsync tests for it.
    for (const auto* key : {"customerId", "issued", "terms", "due", "dueOverride"})
        if (!Form()->Control(key))
            throw vt::InvalidOperationException(std::string(FormFile) + " has no field '" + key + "'.");
    Markup::RecordForm::OnChange(Customer(), [weak] {
        if (auto self = weak.lock(); self && !self->m_loading) self->CustomerChanged();
    });
    Issued()->SelectedDateChanged.Add([weak](const vt::DateOnly&) {
        if (auto self = weak.lock(); self && !self->m_loading) self->DeriveDue();
    });
    Terms()->SelectionChanged.Add([weak](const int32_t&) {
        if (auto self = weak.lock(); self && !self->m_loading) self->DeriveDue();
    });
    // Unticking the override brings the derived date back at once; ticking it leaves the date
    // where it is for the user to change.
    DueOverride()->CheckedChanged.Add([weak](const bool& ticked) {
        if (auto self = weak.lock(); self && !self->m_loading && !ticked) self->DeriveDue();
    });

    // Computes the "amount" column alone; nullopt leaves the other columns as typed. m_stored
    // supplies the lines as last read, keyed by line id.
    m_lines->Derive = [weak](const CollectionTab::Row& row, int32_t,
                             const Markup::RecordFormCollectionColumn& column) -> std::optional<std::string> {
        auto self = weak.lock();
        if (!self || column.Key != "amount") return std::nullopt;
        return InvoiceLineRows::Amount(Plain(row), self->Culture(), self->m_stored);
    };
    m_lines->Total = [weak](const std::vector<CollectionTab::Row>& rows) -> std::optional<std::string> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        std::vector<InvoiceLineRows::Row> plain;
        for (const auto& row : rows)
            plain.push_back(Plain(row));
        // A value the form refuses counts nowhere: its line counts as stored, or not at all.
        return InvoiceLineRows::Total(plain, self->Culture(), self->m_stored);
    };
    // The list is built from m_activeCodes each time it is asked for, so codes that arrive with
    // the load are offered although this is wired earlier. Retired codes are not in it.
    m_lines->OptionRows =
        [weak](const Markup::RecordFormCollectionColumn& column) -> std::optional<std::vector<LookupRow>> {
        auto self = weak.lock();
        if (!self || column.Key != "chargeCode") return std::nullopt;
        std::vector<LookupRow> rows;
        for (const auto& code : self->m_activeCodes)
            rows.push_back(
                TextRow(code.Id, {{"chargeCodeId", code.Id}, {"code", code.Code}, {"name", code.Name}}));
        return rows;
    };
    // RefreshSave goes first and GateLines second, so that a line that does not read has the last
    // word over the form's own save rule.
    m_lines->Changed.Add([weak] {
        if (auto self = weak.lock(); self && !self->m_loading) {
            self->Form()->RefreshSave();
            self->GateLines();
        }
    });
    Form()->AddRequested.Add([weak](const std::string&, const Markup::RecordFormAdd&) {
        if (auto self = weak.lock()) self->m_host->Notify(AddNotice, 0);
    });
    Form()->Frame()->CommandInvoked.Add([weak](const std::string& name) {
        if (auto self = weak.lock()) self->Command(name);
    });
    ShowCommands();
}

// ---- the form's own rules ----------------------------------------------------------------------------

int32_t InvoiceEditorPage::TermsIndex(const std::string& customerId) const {
    // Position in the terms box of the customer's own terms, or -1 when the customer is unknown,
    // has no Customer role, or names terms the box does not offer. The first Customer role
    // decides; later ones are not looked at.
    auto terms = Terms();
    if (!terms) return -1;
    for (const auto& customer : m_customers) {
        if (customer.Id != customerId) continue;
        for (const auto& role : customer.Roles) {
            if (role.Kind != PartyRoleKind::Customer) continue;
            const auto& items = terms->Items();
            for (size_t i = 0; i < items.size(); ++i)
                if (items[i] == role.Terms) return static_cast<int32_t>(i);
            return -1;
        }
        return -1;
    }
    return -1;
}

void InvoiceEditorPage::DeriveDue() {
    if (DueOverride()->IsChecked()) return;
    const auto terms = Terms()->SelectedItem();
    if (!terms) return;
    const auto issued = Issued()->SelectedDate().value_or(m_today);
    if (auto due = InvoiceRules::DueOn(*terms, issued)) Due()->SetSelectedDate(due);
}

// A customer without usable terms keeps the terms already chosen. DeriveDue is called outright so
// the date is worked out even when the terms index does not change.
void InvoiceEditorPage::CustomerChanged() {
    const auto id = SelectedId("customerId");
    if (const auto index = TermsIndex(id); index >= 0) Terms()->SetSelectedIndex(index);
    DeriveDue();
    if (!id.empty()) StartWork([&] { return LoadRecipientsAsync(id); });
}

// GateLines and Update pass typing as true, for input still being entered; saving and sending use
// the default.
InvoiceLineRows::Reading InvoiceEditorPage::ReadLines(bool typing) const {
    std::vector<InvoiceLineRows::Row> rows;
    for (const auto& row : m_lines->Values())
        rows.push_back(Plain(row));
    return InvoiceLineRows::Read(rows, Culture(), typing);
}

// Call it with a reading whose Hint is set: it takes the first entry of Invalid and dereferences
// Hint. With focus false, it notes the focused element, marks the cell, and gives the focus back
// if marking moved it, so typing is not interrupted.
void InvoiceEditorPage::MarkLine(const InvoiceLineRows::Reading& reading, bool focus) {
    const auto row = static_cast<int32_t>(reading.Invalid.front());
    // While the person types, the cell is marked where it is; a refused save also takes the keyboard
    // to it.
    auto* scene = focus ? nullptr : Scene().get();
    const auto focused = scene ? scene->Focused() : nullptr;
    RefuseCell("Lines", row, reading.InvalidKey, *reading.Hint, false);
    if (scene && focused && scene->Focused() != focused) scene->SetFocus(focused);
}

namespace {

// Depth-first search by address that counts the element itself as held. It tells whether the focus
// lies inside the page or inside the lines.
bool Holds(const UiElement& element, const UiElement* wanted) {
    if (&element == wanted) return true;
    for (const auto& child : element.Children())
        if (child && Holds(*child, wanted)) return true;
    return false;
}

} // namespace

// m_onRefusedCell is what the previous frame saw, so leaving the cell shows up as a change between
// two frames. If it was in the marked cell and Tab puts the focus on the Due field, this frame
// finds it there and moves it back. With no scene or no marked cell, the memory is dropped.
void InvoiceEditorPage::Update(float dt) {
    RecordEditorPage::Update(dt);
    auto scene = Scene();
    const auto cell = m_lines ? m_lines->MarkedCellEditor() : nullptr;
    if (!scene || !cell) {
        m_onRefusedCell = false;
        return;
    }
    // ReadLines stands last in the condition, so the lines are parsed only in a frame where the
    // focus has just left the cell, not in every frame.
    const auto& focused = scene->Focused();
    // Moved by the keyboard (a click goes where it was pointed) out of the lines to another field or
    // button of this form (a dialog keeps it), and the line still does not read: the keyboard goes
    // back to the cell that says why.
    if (m_onRefusedCell && focused && focused != cell && scene->IsFocusVisible() && Holds(*this, focused.get()) &&
        !Holds(*m_lines, focused.get()) && ReadLines(true).Hint)
        scene->SetFocusVisibly(cell);
    // Read from the scene again, as the focus may just have been moved back; it then counts as
    // being on the cell for the next frame.
    m_onRefusedCell = scene->Focused() == cell;
}

// The page knows its own line refusal by the text "Line " at the start, so the hints must keep
// that wording or they would never be cleared. Refusals worded otherwise, such as a missing
// customer, stay in place when the lines read again.
void InvoiceEditorPage::GateLines() {
    // A line that does not read holds Save shut and names itself; once every line reads, the form's
    // own save rule decides again.
    const auto reading = ReadLines(true);
    if (reading.Hint) {
        MarkLine(reading, false);
    } else if (Refusal() && Refusal()->starts_with("Line ")) {
        Form()->ClearRefusals();
        ForgetRefusal();
        Form()->RefreshSave();
    }
}

// Sets status, header commands and editability from m_invoice, so it must run after m_invoice is
// replaced. A new invoice has no status and all three commands off, but is editable like a draft.
void InvoiceEditorPage::ShowCommands() {
    const bool draft = !m_invoice || m_invoice->Status == InvoiceStatus::Draft;
    Form()->ShowStatus(m_invoice ? std::optional<std::string>(vt::EnumName(m_invoice->Status)) : std::nullopt,
                       [](const std::string& text) { return static_cast<int32_t>(ToneOf(text)); });
    auto allowed = [this](ActionState (*rule)(const InvoiceSummary&)) {
        return m_invoice.has_value() && rule(*m_invoice).Allowed;
    };
    m_commands = {{"send", "Send", allowed(&InvoiceRules::SendState)},
                  {"recordPayment", "Record payment", allowed(&InvoiceRules::RecordPaymentState)},
                  {"void", "Void", allowed(&InvoiceRules::VoidState)}};
    Form()->Frame()->SetCommands("header", m_commands);
    // Past this point m_invoice is certain to be set, since a page without one counts as a draft.
    // The locking below has no counterpart that unlocks, so it holds for the rest of the page's
    // life.
    if (draft) return;
    // A sent invoice is corrected by a credit note, never edited: nothing here can be changed or saved.
    Form()->Frame()->ReadOnly();
    for (const auto* key : {"customerId", "sendsTo", "issued", "terms", "due", "dueOverride"})
        if (auto control = Form()->Control(key)) control->SetIsEnabled(false);
    m_lines->SetAddRefusal(InvoiceRules::EditState(*m_invoice).Why);
    if (const auto& table = m_lines->Table()) table->SetIsEnabled(false);
}

void InvoiceEditorPage::Command(const std::string& name) {
    if (!m_invoice) return;
    if (name == "send") {
        // The rule is asked again when the command arrives, against the invoice as it is now and
        // not as it was when the button was drawn.
        if (InvoiceRules::SendState(*m_invoice).Allowed) StartWork([&] { return MoveAsync("Sent"); });
    } else if (name == "void") {
        if (InvoiceRules::VoidState(*m_invoice).Allowed) StartWork([&] { return MoveAsync("Void"); });
    } else {
        StartWork([&] { return MoveAsync("Paid"); });
    }
}

// ---- load --------------------------------------------------------------------------------------------

vt::Task<> InvoiceEditorPage::LoadAsync(vt::CancellationToken token) {
    return GuardLoadAsync(LoadRecordAsync(std::move(token)), "The invoice could not be loaded: ");
}

// Reads everything first and touches the page only after the switch to the frame, so a failed read
// leaves form and lists as they were.
vt::Task<> InvoiceEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<InvoiceEditorPage>(shared_from_this());
    // Each read waits for the one before it.
    auto customers = co_await m_invoices->CustomerChoicesAsync(token);
    auto codes = co_await m_chargeCodes->RosterAsync(std::string(), token);
    std::optional<InvoiceDetail> detail;
    if (m_invoice) detail = co_await m_invoices->OpenAsync(m_invoice->Number, token);
    co_await FrameSwitchAwaitable(Frame());

    // Customers and codes must be in place before Fill runs: TermsIndex searches m_customers, and
    // the lines offer their choices from m_activeCodes.
    m_customers.assign(customers.begin(), customers.end());
    m_activeCodes.clear();
    for (const auto& code : codes)
        if (!code.IsRetired) m_activeCodes.push_back(code);
    std::vector<LookupRow> rows;
    for (const auto& customer : m_customers)
        rows.push_back(TextRow(customer.Id, {{"organizationId", customer.Id}, {"name", customer.Name}}));
    FillLookup("customerId", std::move(rows));
    if (detail) m_invoice = detail->Summary;
    {
        // The handlers must stay quiet here: CustomerChanged would otherwise answer the filling as
        // if the user had picked a customer, and derive a new due date over the stored one.
        Loading loading(m_loading);
        Form()->Frame()->LoadRecord([&] { Fill(detail); });
    }
    ShowCommands();
    Form()->RefreshSave();
    GateLines();
    // CustomerChanged was silenced during the filling, so the recipients are asked for here. A new
    // invoice has no customer yet and skips this.
    if (const auto id = SelectedId("customerId"); !id.empty())
        StartWork([&] { return LoadRecipientsAsync(id); });
}

// Writes the form from the stored invoice, or with no detail as a new one: issued today, with no
// customer, due date or lines. Callers wrap it in Loading and LoadRecord, so it does not count as
// user input.
void InvoiceEditorPage::Fill(const std::optional<InvoiceDetail>& detail) {
    const InvoiceSummary* summary = detail ? &detail->Summary : nullptr;
    const std::string customer = summary ? summary->Customer : std::string();
    m_storedRecipient = detail ? detail->SendsTo : std::nullopt;
    m_storedRecipientCustomer = customer;
    Form()->SetValue("customerId", customer.empty() ? std::nullopt : std::optional<std::string>(customer));
    Issued()->SetSelectedDate(summary ? summary->Issued : m_today);
    Terms()->SetSelectedIndex(TermsIndex(customer));
    Due()->SetSelectedDate(summary ? std::optional<vt::DateOnly>(summary->Due) : std::nullopt);
    // A stored invoice whose customer names no terms the form offers shows the terms its dates follow.
    if (summary && Terms()->SelectedIndex() < 0) {
        const auto& items = Terms()->Items();
        // The first terms that lead from the stored issue date to the stored due date win. An
        // invoice issued 1 March and due 31 March shows the first entry for which DueOn gives 31
        // March; if none does, the box stays without a choice.
        for (size_t i = 0; i < items.size(); ++i)
            if (InvoiceRules::DueOn(items[i], summary->Issued) == std::optional<vt::DateOnly>(summary->Due)) {
                Terms()->SetSelectedIndex(static_cast<int32_t>(i));
                break;
            }
    }
    std::vector<CollectionTab::Row> lines;
    // m_stored is rebuilt before m_lines->Show, because the amount and total callbacks read it and
    // must not meet lines of an earlier read. Lines without an id cannot be matched later and are
    // not kept in it.
    m_stored.clear();
    if (detail)
        for (const auto& line : detail->Lines) {
            if (!line.Id.empty()) m_stored.emplace(line.Id, line);
            CollectionTab::Row row;
            for (auto& [key, value] : InvoiceLineRows::ToRow(line, Culture()))
                row[key] = value;
            lines.push_back(std::move(row));
        }
    m_lines->Show(lines);
    Form()->SetValue("number", summary ? summary->Number : std::string());
    if (detail && detail->Delivery) {
        const auto& delivery = *detail->Delivery;
        Form()->SetValue("delivery.to", delivery.To.empty() ? std::string("no address") : delivery.To);
        // The invariant culture gives English month names whatever the user's culture; the line
        // values above follow Culture().
        Form()->SetValue("delivery.at",
                         vt::ToString(delivery.At, "d MMM yyyy HH:mm", vt::CultureInfo::InvariantCulture()));
        Form()->SetValue("delivery.accepted", delivery.Accepted ? "Accepted" : "Refused");
        Form()->SetValue("delivery.detail", delivery.Detail);
    }
}

// Fills the recipient box for one customer and picks a recipient: the invoice's stored one if it
// still applies, else the customer's primary contact. The id is a copy because the caller's
// variable may be gone before the answer arrives.
vt::Task<> InvoiceEditorPage::LoadRecipientsAsync(std::string customerId) {
    auto self = std::static_pointer_cast<InvoiceEditorPage>(shared_from_this());
    // If customer A is picked and then B, A's request no longer holds the latest generation, and
    // its answer is dropped even when it comes in after B's. The test follows the frame switch, so
    // a pick made in the meantime counts too.
    const auto generation = m_recipients.Begin();
    auto contacts = co_await m_contacts->ForOrganizationAsync(customerId);
    co_await FrameSwitchAwaitable(Frame());
    // An answer for a customer picked before the current one is not this customer's recipients.
    if (!m_recipients.IsLatest(generation)) co_return;
    std::vector<LookupRow> rows;
    std::optional<std::string> primary;
    bool storedOffered = false;
    for (const auto& detail : contacts) {
        const auto& contact = detail.Contact;
        // Archived contacts and those without an email address are not offered as recipients.
        if (!contact.IsArchived && !contact.Email.empty()) {
            rows.push_back(TextRow(
                contact.Id, {{"contactId", contact.Id}, {"name", contact.Name}, {"email", contact.Email}}));
            // An unset m_storedRecipient equals no id, so storedOffered stays false for an invoice
            // saved without one.
            storedOffered = storedOffered || contact.Id == m_storedRecipient;
        }
        if (!primary)
            for (const auto& link : detail.Links)
                if (link.OrganizationId == customerId && link.IsPrimary) primary = contact.Id;
    }
    // The invoice's own recipient, while its customer is the one it was saved for.
    if (storedOffered && customerId == m_storedRecipientCustomer) primary = m_storedRecipient;
    FillLookup("sendsTo", std::move(rows));
    auto box = SendsTo();
    if (!box) co_return;
    auto select = [&] {
        // Keeps the change handlers quiet while the page itself makes the choice.
        Loading loading(m_loading);
        box->SetSelectedId(primary);
    };
    // The recipient follows the customer; on a form without edits it is no edit of its own.
    if (Form()->Frame()->IsDirty())
        select();
    else
        Form()->Frame()->LoadRecord(select);
}

// ---- save and moves ----------------------------------------------------------------------------------

vt::Task<> InvoiceEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<InvoiceEditorPage>(shared_from_this());
    if (RefuseAfterFailedLoad()) co_return;
    // The lines are moved out of the reading further down, which is allowed only after the Hint
    // test: a refused reading is still needed whole by MarkLine.
    auto reading = ReadLines();
    if (reading.Hint) {
        Form()->Frame()->MarkSaveFailed();
        MarkLine(reading, true);
        co_return;
    }
    vt::ReadOnlyList<Application::Settlement::DocumentLine> lines(std::move(reading.Lines));
    const auto customer = SelectedId("customerId");
    if (RefuseWithoutCustomer(customer)) co_return;
    const auto issued = Issued()->SelectedDate().value_or(m_today);
    const auto due = Due()->SelectedDate();
    // Two awaits, never one in each arm of a conditional: the compiler destroys such a result twice.
    InvoiceCreateOutcome outcome;
    const auto recipient = PickedRecipient();
    if (m_invoice)
        outcome = co_await m_invoiceCommands->UpdateDraftToAsync(m_invoice->Number, customer, recipient, issued,
                                                                 lines, due, token);
    else
        outcome = co_await m_invoiceCommands->CreateDraftToAsync(customer, recipient, issued, lines, due, token);
    co_await FrameSwitchAwaitable(Frame());
    if (outcome.Refusal)
        Refused(*outcome.Refusal);
    else
        SaveStored();
}

// Returns true when it has refused, and the caller must then stop. An id of blanks counts as no
// customer.
bool InvoiceEditorPage::RefuseWithoutCustomer(const std::string& customer) {
    if (!vt::text::Trim(customer).empty()) return false;
    RefuseFields({{"customerId", NoCustomer}});
    return true;
}

// A blank choice becomes nullopt, so the commands receive "no recipient" and not an empty id.
std::optional<std::string> InvoiceEditorPage::PickedRecipient() const {
    auto id = SelectedId("sendsTo");
    if (vt::text::Trim(id).empty()) return std::nullopt;
    return id;
}

// Sorts refusals by their wording, as they arrive as plain text. A sentence that matches none of
// the patterns goes to SaveRefused, so if the wording at the source changes, the message loses its
// place at the field.
void InvoiceEditorPage::Refused(const std::string& refusal) {
    // The install no longer holds the customer picked: that is said at the customer field, on its tab.
    if (refusal.starts_with("No organisation ") || refusal.starts_with("An invoice needs a customer"))
        RefuseFields({{"customerId", refusal}});
    else if (refusal.ends_with("recipient again.") || refusal.ends_with("another recipient.") ||
             refusal.ends_with("pick one of its contacts."))
        RefuseFields({{"sendsTo", refusal}});
    else
        SaveRefused(refusal);
}

// True means the caller may go on: the edits were stored, or there was nothing to store because
// the form is clean or the invoice is no longer a draft. False means the reason has already been
// shown. It needs m_invoice to be set.
vt::Task<bool> InvoiceEditorPage::StoreBeforeSendAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<InvoiceEditorPage>(shared_from_this());
    if (!Form()->Frame()->IsDirty() || m_invoice->Status != InvoiceStatus::Draft) co_return true;
    auto reading = ReadLines();
    if (reading.Hint) {
        Form()->Frame()->MarkSaveFailed();
        MarkLine(reading, true);
        co_return false;
    }
    const auto customer = SelectedId("customerId");
    if (RefuseWithoutCustomer(customer)) co_return false;
    const auto issued = Issued()->SelectedDate().value_or(m_today);
    auto outcome = co_await m_invoiceCommands->UpdateDraftToAsync(
        m_invoice->Number, customer, PickedRecipient(), issued,
        vt::ReadOnlyList<Application::Settlement::DocumentLine>(std::move(reading.Lines)),
        Due()->SelectedDate(), token);
    co_await FrameSwitchAwaitable(Frame());
    if (outcome.Refusal) {
        Refused(*outcome.Refusal);
        co_return false;
    }
    // The form counts as saved from here, so a second call without new edits returns at once and
    // does not store the draft again.
    Form()->Frame()->MarkSaved();
    MarkChanged();
    co_return true;
}

// Carries out a payment, void or send. Payment branches off early and ends in an event or a
// notice; void and send share the end, where a refusal is told and the stored invoice is shown
// again in either case.
vt::Task<> InvoiceEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = std::static_pointer_cast<InvoiceEditorPage>(shared_from_this());
    if (!m_invoice) co_return;
    const auto target = MoveTarget<InvoiceStatus>(label);
    if (target == InvoiceStatus::Paid) {
        // A payment on a draft posts the stored draft: edits still on the form are stored first, so that
        // what is posted, and the amount offered, are what the form shows.
        if (PaymentRequested.HasHandlers() && Form()->Frame()->IsDirty() &&
            m_invoice->Status == InvoiceStatus::Draft) {
            if (!co_await StoreBeforeSendAsync(token)) co_return;
            // Storing does not change m_invoice, so it is read again here; otherwise
            // PaymentRequested would carry the amounts from before the edits.
            co_await ReadAgainAfter("Invoice " + m_invoice->Number + " was saved",
                                    ShowStoredAsync(m_invoice->Number, token));
        }
        co_await FrameSwitchAwaitable(Frame());
        // The module asks how much arrived and when; a host without that flow says where it is.
        if (PaymentRequested.HasHandlers())
            PaymentRequested.Raise(*m_invoice);
        else
            m_host->Notify(PaymentNotice, 0);
        co_return;
    }
    // A copy, because ShowStoredAsync replaces m_invoice while the number is still needed for the
    // messages.
    const std::string number = m_invoice->Number;
    std::optional<std::string> refusal;
    if (target == InvoiceStatus::Void) {
        if (!co_await m_host->ConfirmAsync("Void " + number + "?",
                                           "A void keeps its number and cannot be undone.", "Void", token))
            co_return;
        refusal = (co_await m_invoiceCommands->VoidAsync(number, token)).Refusal;
    } else if (target == InvoiceStatus::Sent) {
        // The customer is sent the stored invoice: edits still on the form are stored first.
        if (!co_await StoreBeforeSendAsync(token)) co_return;
        auto sent = co_await m_invoiceCommands->SendAsync(number, std::string(), token);
        // A send without an outcome counts as refused, just like one that was not accepted.
        // Refusal is then set even when there is no detail text, so the path that says "was sent"
        // is not taken.
        if (!sent.Outcome || !sent.Outcome->Accepted)
            refusal = sent.Outcome ? sent.Outcome->Detail.value_or(std::string()) : std::string();
    }
    if (refusal) {
        // Read again after a refusal as well, so that status, delivery and commands show what the
        // install now holds.
        co_await ShowStoredAsync(number, token);
        m_host->Notify(*refusal, 2);
        co_return;
    }
    // Sent or voided, it is so whatever the read after it meets: that read's failure says as much.
    co_await ReadAgainAfter("Invoice " + number + (target == InvoiceStatus::Void ? " was voided" : " was sent"),
                            ShowStoredAsync(number, token));
}

vt::Task<> InvoiceEditorPage::ReadAgainAfter(std::string done, vt::Task<> read) const {
    return ReadAgainTold(m_host, std::move(done), std::move(read), "invoice");
}

// An invoice not yet stored has nothing to read, so its form is left as it is.
vt::Task<> InvoiceEditorPage::ReloadAsync() {
    auto self = std::static_pointer_cast<InvoiceEditorPage>(shared_from_this());
    if (m_invoice) co_await ShowStoredAsync(m_invoice->Number, {});
}

// Reads only the invoice and relies on the customers and charge codes from LoadRecordAsync. It
// needs m_invoice to be set, for the comparison of status.
vt::Task<> InvoiceEditorPage::ShowStoredAsync(std::string number, vt::CancellationToken token) {
    auto self = std::static_pointer_cast<InvoiceEditorPage>(shared_from_this());
    auto detail = co_await m_invoices->OpenAsync(number, token);
    co_await FrameSwitchAwaitable(Frame());
    // Compared before m_invoice is overwritten, as afterwards the old status would be lost and the
    // change would go unreported.
    if (detail.Summary.Status != m_invoice->Status) MarkChanged();
    m_invoice = detail.Summary;
    {
        Loading loading(m_loading);
        Form()->Frame()->LoadRecord([&] { Fill(detail); });
    }
    ShowCommands();
}

} // namespace Vantrel::Accounting::Presentation
