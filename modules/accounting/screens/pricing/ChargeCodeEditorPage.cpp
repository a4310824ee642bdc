/*
 * Shows one charge code in a form, either blank for a new code or filled from an existing one, and
 * stores what was entered. The optional code held since construction decides which: when it is
 * present, its Id and Code are carried through the save and the text in the code box is not read.
 * Loading fetches both account lists first and fills the fields afterwards, so the lookups have
 * rows by the time an account is selected. Saving stores the fields first and, if the retired box
 * was newly ticked, retires the code with a second command. Both paths go through
 * FrameSwitchAwaitable after their awaits, before they go on with the form.
 */
#include "Accounting/Presentation/ChargeCodeEditorPage.h"
#include "Accounting/Presentation/AccountingText.h"

#include "Accounting/Presentation/ApplicationNames.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/exception.h"

namespace Vantrel::Accounting::Presentation {

namespace {

// ChargeCode holds a missing account as an empty string, while the lookup takes nullopt for no
// selection. Selected makes the reverse step when the form is read.
std::optional<std::string> IdOrNone(const std::string& id) {
    return id.empty() ? std::nullopt : std::optional<std::string>(id);
}

// A form without this lookup and a lookup with nothing chosen both read as an empty string.
std::string Selected(const std::shared_ptr<LookupBox>& box) {
    return box ? box->SelectedId().value_or(std::string()) : std::string();
}

} // namespace

// The base is initialised before the members, so !code still tests the argument as passed. In the
// body the argument has been moved from, so m_code must be used instead.
ChargeCodeEditorPage::ChargeCodeEditorPage(std::shared_ptr<IChargeCodeQueries> service,
                                           std::shared_ptr<IChargeCodeCommands> commands,
                                           std::optional<ChargeCode> code,
                                           const Markup::CarriedContracts& contracts)
    : RecordEditorPage(contracts, Spec{FormFile, ViewFile, "charge code", !code, &AccountingText::Failure}),
      m_service(std::move(service)), m_commands(std::move(commands)), m_code(std::move(code)) {
    vt::ArgumentException::ThrowIfNull(m_service, "service");
    vt::ArgumentException::ThrowIfNull(m_commands, "commands");
    if (m_code)
        Form()->Frame()->ShowHeader(m_code->Code + " \u00b7 " + m_code->Name, "",
                                    std::string(m_code->IsRetired ? "Retired" : "Active"));
    else
        Form()->Frame()->ShowHeader("New charge code", "", std::string("New"));
}

std::shared_ptr<ChargeCodeEditorPage>
ChargeCodeEditorPage::Create(std::shared_ptr<IChargeCodeQueries> service,
                             std::shared_ptr<IChargeCodeCommands> commands, std::optional<ChargeCode> code,
                             const Markup::CarriedContracts& contracts) {
    return Make<ChargeCodeEditorPage>(std::move(service), std::move(commands), std::move(code), contracts);
}

// Hooks up the handler that needs shared_from_this, which cannot be called in the constructor
// because no shared_ptr owns the page yet. The handler holds a weak pointer, so the text box does
// not keep the page alive.
void ChargeCodeEditorPage::Wired() {
    std::weak_ptr<ChargeCodeEditorPage> weak =
        std::static_pointer_cast<ChargeCodeEditorPage>(shared_from_this());
    if (auto box = Form()->Field<TextBox>("code"))
        box->TextChanged.Add([weak](const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            if (auto family = self->Form()->Field<TextBlock>("family"))
                family->SetText(ChargeCodeRules::FamilyOf(text));
        });
}

// Throws when the form has no such field, so callers need no null check. The account and retired
// getters below pass on whatever the form returns, and their callers test it.
std::shared_ptr<TextBlock> ChargeCodeEditorPage::Family() const {
    auto family = Form()->Field<TextBlock>("family");
    if (!family)
        throw vt::InvalidOperationException(std::string(FormFile) + " has no read-only field 'family'.");
    return family;
}

std::shared_ptr<LookupBox> ChargeCodeEditorPage::IncomeAccount() const {
    return Form()->Field<LookupBox>("incomeAccount");
}

std::shared_ptr<LookupBox> ChargeCodeEditorPage::ExpenseAccount() const {
    return Form()->Field<LookupBox>("expenseAccount");
}

std::shared_ptr<CheckBox> ChargeCodeEditorPage::Retired() const {
    return Form()->Field<CheckBox>("retired");
}

// The account's code doubles as the row id, so the lookup's SelectedId can be written straight
// into IncomeAccount or ExpenseAccount, and a stored code can be selected without a translation.
void ChargeCodeEditorPage::SetRows(LookupBox& lookup, const vt::ReadOnlyList<Account>& accounts) {
    std::vector<LookupRow> rows;
    for (const auto& account : accounts) {
        LookupRow::FieldMap map;
        map.emplace("_id", vt::Object(account.Code));
        map.emplace("accountCode", vt::Object(account.Code));
        map.emplace("code", vt::Object(account.Code));
        map.emplace("name", vt::Object(account.Name));
        rows.push_back(LookupRow::Of(std::move(map)));
    }
    lookup.Rows() = std::move(rows);
    lookup.Sync();
}

// The code, name and family fields are required and are checked before the first write, so a form
// that lacks one throws with its fields still unchanged. The accounts and the retired box are
// skipped if absent.
void ChargeCodeEditorPage::Fill(const std::optional<ChargeCode>& code) {
    const auto codeBox = Form()->Field<TextBox>("code");
    const auto nameBox = Form()->Field<TextBox>("name");
    if (!codeBox) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'code'.");
    if (!nameBox) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'name'.");
    const auto family = Family();
    codeBox->SetText(code ? code->Code : std::string());
    nameBox->SetText(code ? code->Name : std::string());
    family->SetText(ChargeCodeRules::FamilyOf(code ? code->Code : std::string()));
    if (auto income = IncomeAccount())
        income->SetSelectedId(code ? IdOrNone(code->IncomeAccount) : std::nullopt);
    if (auto expense = ExpenseAccount())
        expense->SetSelectedId(code ? IdOrNone(code->ExpenseAccount) : std::nullopt);
    if (auto retired = Retired()) {
        const bool isRetired = code && code->IsRetired;
        retired->SetIsChecked(isRetired);
        // There is no way back from retirement: the box of a retired code stays ticked.
        retired->SetIsEnabled(!isRetired);
    }
}

// Builds the draft from the form. For an existing code, Code and IsRetired come from the stored
// record: the code cannot be renamed here, and a newly ticked box is left to the separate command
// in SaveAsync. A new code has an empty Id.
ChargeCode ChargeCodeEditorPage::Read() const {
    ChargeCode code;
    code.Id = m_code ? m_code->Id : std::string();
    code.Code = m_code ? m_code->Code : Text("code");
    code.Name = Text("name");
    code.IncomeAccount = Selected(IncomeAccount());
    code.ExpenseAccount = Selected(ExpenseAccount());
    code.IsRetired = m_code && m_code->IsRetired;
    code.TariffCount = 0;
    return code;
}

vt::Task<> ChargeCodeEditorPage::LoadAsync(vt::CancellationToken token) {
    return GuardLoadAsync(LoadRecordAsync(std::move(token)), "The charge code could not be loaded: ");
}

vt::Task<> ChargeCodeEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Holds a reference to the page across the awaits, so it still exists when the accounts
    // arrive.
    auto self = std::static_pointer_cast<ChargeCodeEditorPage>(shared_from_this());
    auto income = co_await m_service->AccountChoicesAsync(AccountKind::Income, token);
    auto expense = co_await m_service->AccountChoicesAsync(AccountKind::Expense, token);
    co_await FrameSwitchAwaitable(Frame());
    if (auto box = IncomeAccount()) SetRows(*box, income);
    if (auto box = ExpenseAccount()) SetRows(*box, expense);
    // Comes after SetRows because Fill selects accounts by id.
    Form()->Frame()->LoadRecord([&] { Fill(m_code); });
}

vt::Task<> ChargeCodeEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<ChargeCodeEditorPage>(shared_from_this());
    // After a failed load the fields may not show the stored record, and saving them could
    // overwrite it with blanks.
    if (RefuseAfterFailedLoad()) co_return;
    // The draft and the tick are both read before the first await, so edits made while the save
    // runs do not change what is stored.
    const auto code = Read();
    const auto retired = Retired();
    // Only an existing code that is not retired yet is retired after its save.
    const bool retire = m_code && !m_code->IsRetired && retired && retired->IsChecked();
    ChargeCodeOutcome outcome = co_await m_commands->SaveAsync(code, token);
    co_await FrameSwitchAwaitable(Frame());
    // A refused save ends here, so a code whose edits were not stored is not retired either.
    if (outcome.Refusal) {
        SaveRefused(outcome.Refusal);
        co_return;
    }
    if (retire) {
        co_await m_commands->RetireAsync(m_code->Id, token);
        co_await FrameSwitchAwaitable(Frame());
    }
    SaveStored();
}

} // namespace Vantrel::Accounting::Presentation
