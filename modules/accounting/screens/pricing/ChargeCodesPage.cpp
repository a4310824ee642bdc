/*
 * Lists the charge codes in a searchable grid and describes the selected one in a blade with Edit
 * and Retire. Rows read by RequeryAsync are meant for Show, which replaces the grid's rows and
 * rewrites the count, the empty messages and the foot. A change of selection runs BindDetail,
 * which rebuilds the blade and its actions from the selected row. Creating and editing leave the
 * page as events, while retiring runs its command here.
 */
#include "Accounting/Presentation/ChargeCodesPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

std::string StatusOf(const ChargeCode& code) {
    return code.IsRetired ? "Retired" : "Active";
}

// The slash stays when an account is missing: an income account of 4000 without an expense account
// reads "4000 / ".
std::string PostsTo(const ChargeCode& code) {
    return code.IncomeAccount + " / " + code.ExpenseAccount;
}

} // namespace

ChargeCodesPage::ChargeCodesPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IChargeCodeQueries> queries,
                                 std::shared_ptr<IChargeCodeCommands> commands,
                                 std::shared_ptr<IAccountingHostServices> host,
                                 std::shared_ptr<const Markup::CarriedContracts> contracts)
    : BookRosterPage(std::move(controls), std::move(queries), std::move(commands), std::move(host), "0 codes") {
    // Reads the view contract before the header is drawn; Show later takes the plural name from
    // it.
    ReadViewFrom(std::move(contracts), ViewFile);
    FilterBy({}, "Search codes\u2026", FilterChanged);

    using Row = ChargeCode;
    m_grid->SetFitsContent(true);
    m_grid->Columns() = {
        RosterColumn<Row>("code", "Code", GridLength::Pixel(110), [](const Row& c) { return c.Code; }),
        RosterColumn<Row>("name", "Name", GridLength::Star(), [](const Row& c) { return c.Name; }),
        RosterColumn<Row>("accounts", "Posts to", GridLength::Pixel(200), &PostsTo),
        RosterColumn<Row>("tariffs", "Tariffs", GridLength::Pixel(80),
                          [](const Row& c) { return std::to_string(c.TariffCount); }),
        RosterColumn<Row>("status", "Status", GridLength::Pixel(90), &StatusOf)};
    m_grid->SelectionChanged.Add([this](const ViewItem&) { BindDetail(); });

    m_foot->SetShowDelete(false);

    FrameRoster();
    DrawHeader();
    m_frame->PrimaryInvoked.Add([this] { CreateRequested.Raise(); });
    // Nothing is selected yet, so this draws the blade's empty state before the first rows arrive.
    BindDetail();
}

std::string ChargeCodesPage::Plural(int64_t n) {
    return AccountingText::Counted(n, "code", "codes");
}

// Uses the row's Id as its key, as ReplaceRows does in Show. The two must agree for a row to be
// found again.
bool ChargeCodesPage::Select(const std::string& id) {
    return Markup::SelectRow<ChargeCode>(*m_grid, id, [](const ChargeCode& row) { return row.Id; });
}

void ChargeCodesPage::Show(vt::ReadOnlyList<ChargeCode> rows) {
    const auto count = static_cast<int64_t>(rows.size());
    m_countText = Plural(count);
    m_rows.assign(rows.begin(), rows.end());
    Markup::ReplaceRows<ChargeCode>(*m_grid, m_rows, [](const ChargeCode& row) { return row.Id; });
    // An empty grid has two messages. This one depends on the search text and falls back to the
    // introductory sentence; the one below covers rows that exist but are hidden by column
    // filters.
    m_grid->SetEmptyMessage(Markup::EmptySentence(
        "charge codes", m_filters->Search()->Text(), std::nullopt,
        "No charge codes yet. New code names a line you charge for and the income account it posts to."));
    m_grid->SetFilteredEmptyMessage(std::string("No charge code matches the column filters."));
    const auto oneAccount = std::ranges::count_if(
        m_rows, [](const ChargeCode& c) { return c.IncomeAccount.empty() || c.ExpenseAccount.empty(); });
    m_foot->SetText(Markup::FootLine({Markup::CountOf(count, "code", "codes"), std::string("AAA-NNN-SFX"),
                                    Markup::CountOf(oneAccount, "code carries", "codes carry") + " only one account"}));
    Recounted(ViewContract()->Plural);
}

void ChargeCodesPage::BindDetail() {
    const auto* code = Selected();
    // Cleared before the null check, so the actions of the previous row do not remain when the
    // selection is lost.
    m_actions.clear();
    if (!code) {
        m_editNote.clear();
        ShowNoSelection();
        return;
    }
    m_editNote = ChargeCodeRules::EditNote(*code);
    // The badge marks the exception: a retired code shows "Retired" and an active one has no
    // badge.
    m_frame->ShowBlade(code->Code, code->IsRetired ? std::optional<std::string>("Retired") : std::nullopt,
                       code->Name + " \u00b7 " + PostsTo(*code));
    ShowFacts("Code", {{"Name", code->Name, false},
                       {"Income account", code->IncomeAccount, false},
                       {"Expense account", code->ExpenseAccount, false},
                       {"Tariffs", std::to_string(code->TariffCount), false},
                       {"Status", StatusOf(*code), false}});
    // A code without an edit note passes three empty values, so the notice of the previously
    // selected code does not stay in the blade.
    if (m_editNote.empty())
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    else
        m_frame->ShowNotice(std::string("Editing this code"), m_editNote, InfoBarSeverity::Info);
    m_actions.push_back({"edit", "Edit", true, std::nullopt, IconGlyph::Edit});
    // For a retired code the action stays in the list but is disabled, with the reason beside it.
    m_actions.push_back({"retire", "Retire", !code->IsRetired,
                         code->IsRetired ? std::optional<std::string>("Already retired.") : std::nullopt,
                         IconGlyph::Archive});
    m_frame->ShowActions(m_actions, std::nullopt);
}

// The retired state is tested again here, so a "retire" that arrives for a retired code does
// nothing whatever the button's state. Unknown actions are ignored.
void ChargeCodesPage::Act(const std::string& action, const ChargeCode& code) {
    if (action == "edit") {
        EditRequested.Raise(code);
    } else if (action == "retire" && !code.IsRetired) {
        // The command starts when RetireAsync is called, so the call is made only if a handler is
        // there to take the task.
        if (Working.HasHandlers()) Working.Raise(RetireAsync(code));
    }
}

vt::Task<> ChargeCodesPage::RequeryAsync(vt::CancellationToken cancellation) {
    co_await ShowWhenRead(m_queries->RosterAsync(m_filters->Search()->Text(), cancellation));
}

// Takes the code by value: the row in m_rows may be replaced by Show while the command is running,
// and the message still needs the code afterwards.
vt::Task<> ChargeCodesPage::RetireAsync(ChargeCode code) {
    auto self = SelfAs<ChargeCodesPage>();
    co_await m_commands->RetireAsync(code.Id);
    m_host->Notify(code.Code + " retired \u2014 existing lines keep it.", 1);
}

} // namespace Vantrel::Accounting::Presentation
