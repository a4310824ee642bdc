/*
 * Turns terminal rows into the texts, counts, detail lines and refusals of the list, and carries
 * out the page's commands. TerminalAnswers, which MakeRecords creates, answers from the row it is
 * handed and keeps no state. The page itself keeps a copy of the rows in m_current, which Shown
 * takes afresh. While the page holds a notice, neither the editor nor the catalogue opens. A
 * commit in the catalogue leads back to a requery of the list.
 */
#include "Ziverur/Presentation/TerminalsPage.h"

#include "Ziverur/Application/TerminalFacts.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/CommandBar.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <set>

namespace Vantrel::Ziverur::Presentation {

using Application::TerminalFacts;
using Application::TerminalKind;
using Application::TerminalRow;

namespace {

// The separator goes in only once there is text before it: "Oakland" and "CA" with ", " give
// "Oakland, CA", and an empty first part leaves no separator. An empty later part would leave one
// trailing, so SectionLines drops empty parts before it calls this.
std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : separator) + part;
    return text;
}

// Whole number with the digit grouping of the person's culture, so 1234 may read 1,234 or 1.234.
std::string CurrentCount(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

// ---- the records adapter -------------------------------------------------------------------------

class TerminalAnswers final
    : public Markup::PageRecords<TerminalAnswers, Application::TerminalRow, TerminalsPage::TerminalRecords> {
public:
    // Column key to cell text; Pair reads the same table through CellOf. A row's Operator can be
    // absent even though its terminal names an operator id, so the tax and status cells test it
    // and fall back to a dash. The keys "registered" and "operatorOrganizationId" give the same
    // text, and "reviewFlag" is a dash for each row.
    static constexpr Markup::RecordCell<TerminalRow> Columns[] = {
        {"name", [](const TerminalRow& row) -> std::string { const auto& terminal = row.Terminal; return terminal.Name; }},
        {"kind", [](const TerminalRow& row) -> std::string { const auto& terminal = row.Terminal; return TerminalFacts::KindLabel(terminal.Kind); }},
        {"smdg", [](const TerminalRow& row) -> std::string { const auto& terminal = row.Terminal; return OrDashIfBlank(terminal.Smdg); }},
        {"firms", [](const TerminalRow& row) -> std::string { const auto& terminal = row.Terminal; return OrDashIfBlank(terminal.Firms); }},
        {"gate", [](const TerminalRow& row) -> std::string { const auto& terminal = row.Terminal; return OrDashIfBlank(terminal.Gate); }},
        {"appt", [](const TerminalRow& row) -> std::string { const auto& terminal = row.Terminal; return OrDashIfBlank(terminal.AppointmentSystem); }},
        {"pool", [](const TerminalRow& row) -> std::string { const auto& terminal = row.Terminal; return OrDashIfBlank(terminal.ChassisPool); }},
        {"dual", [](const TerminalRow& row) -> std::string { const auto& terminal = row.Terminal; return terminal.DualTransactions ? (*terminal.DualTransactions ? "Yes" : "No") : Dash; }},
        {"tax", [](const TerminalRow& row) -> std::string { return row.Operator && row.Operator->TaxId && !row.Operator->TaxId->empty() ? *row.Operator->TaxId : std::string(Dash); }},
        {"status", [](const TerminalRow& row) -> std::string { return row.Operator ? std::string(vt::EnumName(row.Operator->Status)) : std::string(Dash); }},
        {"portCell", [](const TerminalRow& row) -> std::string { return TerminalFacts::PortCell(row); }},
        {"lineCell", [](const TerminalRow& row) -> std::string { return std::to_string(TerminalFacts::LineCount(row)); }},
        {"registered", [](const TerminalRow& row) -> std::string { return TerminalFacts::OperatorCell(row); }},
        {"operatorOrganizationId", [](const TerminalRow& row) -> std::string { return TerminalFacts::OperatorCell(row); }},
        {"reviewFlag", [](const TerminalRow&) -> std::string { return Dash; }},
        {"gateContactId", [](const TerminalRow& row) -> std::string { return row.GateContact && !row.GateContact->Name.empty() ? row.GateContact->Name : std::string(Dash); }},
    };

    // A value of blanks alone counts as lacking, and a field not named here is never lacking. The
    // operator is judged by the id the terminal names, so one that is named but not found is not
    // lacking; ShowNotice warns of that case separately.
    bool Lacks(const Row& row, const std::string& field) override {
        const auto& terminal = Of(row).Terminal;
        if (field == "operator") return vt::text::IsNullOrWhiteSpace(terminal.OperatorOrganizationId);
        if (field == "time zone") return vt::text::IsNullOrWhiteSpace(terminal.TimeZone);
        if (field == "gate hours") return vt::text::IsNullOrWhiteSpace(terminal.Gate);
        return false;
    }

    bool Matches(const Row& row, const std::string& search) override {
        return TerminalFacts::Matches(Of(row), search);
    }

    // Counts over the rows handed in, not over m_current. A name not known here gives a dash.
    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name == "railRamps") {
            int64_t ramps = 0;
            for (const auto& row : rows)
                if (Of(row).Terminal.Kind == TerminalKind::RailRamp) ++ramps;
            return CurrentCount(ramps);
        }
        if (name == "operators") {
            // The set counts each operator once and terminals without one not at all: three
            // terminals with the operators A, A and none give 1.
            std::set<std::string> operators;
            for (const auto& row : rows)
                if (const auto& id = Of(row).Terminal.OperatorOrganizationId; !id.empty())
                    operators.insert(id);
            return CurrentCount(static_cast<int64_t>(operators.size()));
        }
        return Dash;
    }

    // A pair with a key takes the text of that column whatever its label says. Only a pair without
    // a key is matched by label, so the labels here must equal those of the view contract; one
    // that matches none shows its literal, or nothing.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& terminal = Of(row);
        if (pair.Key) return CellOf(terminal, *pair.Key);
        if (pair.Label == "Port") return TerminalFacts::PortCell(terminal);
        if (pair.Label == "Roles") {
            if (!terminal.Operator || terminal.Operator->Roles.empty()) return std::string(Dash);
            std::vector<std::string> roles;
            for (auto role : terminal.Operator->Roles)
                roles.emplace_back(vt::EnumName(role));
            return Joined(roles, " \u00b7 ");
        }
        if (pair.Label == "Also operates")
            return terminal.AlsoOperates.empty() ? std::string("this terminal only")
                                                 : Joined(terminal.AlsoOperates.Vector(), " \u00b7 ");
        if (pair.Label == "Phone")
            return terminal.GateContact && !terminal.GateContact->Phone.empty() ? terminal.GateContact->Phone
                                                                                : std::string(Dash);
        if (pair.Label == "Source")
            return terminal.Terminal.CatalogueId.empty() ? "Entered by hand" : "Catalogue \u00b7 SMDG";
        return pair.Literal.value_or("");
    }

    std::string Summary(const Row& row) override { return TerminalFacts::Summary(Of(row)); }

    // No operator gives an empty text here, where the status column shows a dash.
    std::string Status(const Row& row) override {
        const auto& terminal = Of(row);
        return terminal.Operator ? std::string(vt::EnumName(terminal.Operator->Status)) : std::string();
    }

    // Only the section labelled "Lines calling here" has rows. Each has three cells: the line,
    // followed by its services when there are some, then empties and free time with a dash for a
    // blank.
    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        std::vector<std::vector<std::string>> rows;
        if (section.Label != "Lines calling here") return rows;
        for (const auto& call : Of(row).LineCalls()) {
            std::string line = call.Services.empty() ? call.Line : call.Line + " \u00b7 " + call.Services;
            rows.push_back({std::move(line), OrDashIfBlank(call.Empties), OrDashIfBlank(call.FreeTime)});
        }
        return rows;
    }

    // The address shown is the operator's, so a terminal without an operator has no lines. City,
    // state and postal code share one line: "Oakland", "CA" and "94607" give "Oakland, CA 94607",
    // and without the city it reads "CA 94607". Blank lines are left out, so the result has at
    // most four.
    std::vector<std::string> SectionLines(const Row& row, const Markup::MainViewSection& section) override {
        std::vector<std::string> lines;
        const auto& terminal = Of(row);
        if (section.Label != "Location" || !terminal.Operator) return lines;
        const auto& address = terminal.Operator->Address;
        std::vector<std::string> place;
        for (const auto* part : {&address.City, &address.State})
            if (!part->empty()) place.push_back(*part);
        std::vector<std::string> cityLine;
        if (auto joined = Joined(place, ", "); !joined.empty()) cityLine.push_back(std::move(joined));
        if (!address.PostalCode.empty()) cityLine.push_back(address.PostalCode);
        for (const auto& line : {address.Line1, address.Line2, Joined(cityLine, " "), address.Country})
            if (!vt::text::IsNullOrWhiteSpace(line)) lines.push_back(line);
        return lines;
    }

    // Only "action-1" can be refused, and only when no line calls at the terminal. The rule of the
    // contract's first refusal is used when it has a text, otherwise the built-in sentence.
    // OnAction tests the same count, so the two conditions have to change together.
    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        if (action.Name != "action-1" || TerminalFacts::LineCount(Of(row)) > 0) return std::nullopt;
        if (!action.Refusals.empty() && !action.Refusals[0].Rule.empty()) return action.Refusals[0].Rule;
        return std::string(TerminalsPage::TerminalRecords::NoLineCalls);
    }
};

} // namespace

TerminalsPage::TerminalsPage(std::shared_ptr<Application::ITerminalQueries> queries,
                             std::shared_ptr<Application::ITerminalCommands> commands,
                             const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = true, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts) {
    View()->Frame()->CommandInvoked.Add([this](const std::string& command) {
        if (command == CatalogueCommand) OpenCatalogue();
    });
}

std::string TerminalsPage::ReferenceOf(const Row& row) const {
    return TerminalRecords::Of(row).Terminal.Name;
}

// A selection that is not a terminal row is ignored. The line count is tested again here, so
// AppointmentsRequested is not raised for a terminal that Refusal turns down.
void TerminalsPage::OnAction(const std::string& action, const Row& selected) {
    const auto* row = TerminalRecords::TryOf(selected);
    if (!row) return;
    if (action == "edit" && !Notice()) OpenEditor(selected);
    if (action == "action-1" && TerminalFacts::LineCount(*row) > 0)
        AppointmentsRequested.Raise(row->Terminal.Id);
}

// The page has to be owned by a shared_ptr already, since shared_from_this is used, so this cannot
// be called from the constructor.
std::shared_ptr<TerminalCatalogueDialog> TerminalsPage::OpenCatalogue() {
    if (!HasQueries() || Notice()) return nullptr;
    auto dialog = std::make_shared<TerminalCatalogueDialog>(QueriesPort(), CommandsPort());
    // The dialog's handler holds the page weakly, so an open dialog does not keep the page alive
    // and a commit after the page is gone does nothing.
    std::weak_ptr<TerminalsPage> weak = std::static_pointer_cast<TerminalsPage>(shared_from_this());
    dialog->Committed.Add([weak](const vt::ReadOnlyList<Application::Terminal>&) {
        if (auto page = weak.lock()) page->RaiseWorking(page->RequeryAsync());
    });
    ShowOwnDialog(dialog, dialog->ShowPageAsync(1));
    return dialog;
}

// Takes the shown rows into m_current, emptying it first so that rows of an earlier showing do not
// pile up. Items that are not terminal rows are skipped.
void TerminalsPage::Shown() {
    m_current.clear();
    for (const auto& item : View()->List()->Items())
        if (const auto* row = TerminalRecords::TryOf(item)) m_current.push_back(*row);
    // The primary button opens no editor while a notice is held, and the notice as its tooltip
    // tells why. Without a notice the tooltip is cleared.
    if (const auto& primary = View()->Frame()->PrimaryButton()) primary->SetTooltip(Notice());
    // The catalogue command is enabled under the same test that OpenCatalogue makes, so the button
    // is not offered when it would open nothing.
    for (const auto& item : View()->Frame()->HeaderCommands()->Items())
        if (item->Name() == CatalogueCommand) item->SetIsEnabled(HasQueries() && !Notice());
}

// Shows one notice at a time, the first that applies: the page's own, then what the selected
// terminal still lacks, then an operator that was not found. If "time zone" and "gate hours" are
// missing, the text reads "Add the time zone, gate hours in Edit before this terminal is used."
void TerminalsPage::ShowNotice() {
    if (Notice()) {
        ListPage::ShowNotice();
        return;
    }
    if (auto row = Selected()) {
        const auto missing = Application::TerminalRules::StillMissing(row->Terminal);
        if (!missing.empty()) {
            View()->Frame()->ShowNotice(std::string("Still to complete"),
                                        "Add the " + Joined(missing.Vector(), ", ") +
                                            " in Edit before this terminal is used.",
                                        InfoBarSeverity::Info);
            return;
        }
        if (!row->Operator) {
            View()->Frame()->ShowNotice(std::string(MissingTitle), std::string(MissingText),
                                        InfoBarSeverity::Warning);
            return;
        }
    }
    // Reached when nothing is selected or the selected terminal has no gap. Without this the
    // notice of the row selected before would stay.
    View()->Frame()->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

std::shared_ptr<Markup::IMainViewRecords> TerminalsPage::MakeRecords() { return std::make_shared<TerminalAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
