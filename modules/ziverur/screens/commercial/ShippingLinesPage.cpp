/*
 * Shows shipping lines as a list of records and supplies the texts around them. LineAnswers turns
 * a ShippingLineRow into column cells, search matches, label and value pairs, a summary, a status
 * and refusals; MakeRecords hands it to the list. ShippingLinesPage itself names a row, opens the
 * editor and picks the notice for the selected row. Organization and desk contact are both
 * optional in a row, so the texts fall back to a dash, a phrase or the SCAC when they are absent.
 */
#include "Ziverur/Presentation/ShippingLinesPage.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

namespace Vantrel::Ziverur::Presentation {

using Application::ShippingLineRow;

namespace {

std::string Digits(int64_t value) {
    return vt::ToString(value, "D", vt::CultureInfo::InvariantCulture());
}

// Starts with a space so it can be appended directly, and is empty for a current contact.
std::string StaleMark(const ShippingLineRow& row) {
    return row.DeskContactStale ? " (stale)" : "";
}

// A reach of the desk contact, marked when the contact no longer acts for the line.
std::string Reach(const ShippingLineRow& row, std::string value) {
    // With no value there is nothing to mark, so the dash stands alone; a stale contact's phone
    // 12345 becomes "12345 (stale)".
    if (!row.DeskContact || value.empty()) return Dash;
    return value + StaleMark(row);
}

// Adds the separator once there is text before it: A and B give "A · B", one part stays bare and
// an empty list gives an empty string.
std::string Joined(const vt::ReadOnlyList<std::string>& parts) {
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : " \u00B7 ") + part;
    return text;
}

// ---- the records adapter -------------------------------------------------------------------------

class LineAnswers final
    : public Markup::PageRecords<LineAnswers, Application::ShippingLineRow, ShippingLinesPage::LineRecords> {
public:
    // The organization id identifies a row, so two rows must not share one organization.
    static std::string IdentityOf(const Application::ShippingLineRow& row) { return row.Line.OrganizationId; }
    // The lambdas capture nothing, which lets the table be constexpr. Pair and Summary read cells
    // from it by key, so renaming a key here also affects them. The desk contact cell has three
    // outcomes: the name with its mark, a stale phrase when the contact itself is gone, or a dash.
    static constexpr Markup::RecordCell<ShippingLineRow> Columns[] = {
        {"name", [](const ShippingLineRow& row) -> std::string { return ShippingLinesPage::NameOf(row); }},
        {"scac", [](const ShippingLineRow& row) -> std::string { return row.Line.Scac; }},
        {"organizationId", [](const ShippingLineRow& row) -> std::string { return row.Line.OrganizationId; }},
        {"registered", [](const ShippingLineRow& row) -> std::string { const auto& organization = row.Organization; return organization && !organization->Name.empty() ? organization->Name : "not in Accounting"; }},
        {"tax", [](const ShippingLineRow& row) -> std::string { const auto& organization = row.Organization; return organization && organization->TaxId && !organization->TaxId->empty() ? *organization->TaxId : std::string(Dash); }},
        {"status", [](const ShippingLineRow& row) -> std::string { const auto& organization = row.Organization; return organization ? std::string(vt::EnumName(organization->Status)) : std::string(Dash); }},
        {"statusCell", [](const ShippingLineRow& row) -> std::string { const auto& organization = row.Organization; return organization ? std::string(vt::EnumName(organization->Status)) : std::string(Dash); }},
        {"deskContactId", [](const ShippingLineRow& row) -> std::string { if (row.DeskContact) return row.DeskContact->Name + StaleMark(row); return row.DeskContactStale ? "stale \u2014 no longer in Accounting" : std::string(Dash); }},
        {"termCell", [](const ShippingLineRow& row) -> std::string { return row.Terminals.empty() ? "no terminal linked" : Joined(row.Terminals); }},
    };

    // Searches the SCAC, the displayed name and the registered name, so a line shown under its
    // trading name is still found by its registered one.
    bool Matches(const Row& row, const std::string& search) override {
        const auto& line = Of(row);
        return SearchMatches(search, {line.Line.Scac, ShippingLinesPage::NameOf(line),
                                      line.Organization ? std::string_view(line.Organization->Name) : ""});
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name != "terminalLinks") return Dash;
        // Counts links, not distinct terminals: lines with 2, 0 and 3 terminals give 5, even if
        // two of them share a terminal.
        int64_t total = 0;
        for (const auto& row : rows)
            total += static_cast<int64_t>(Of(row).Terminals.size());
        return Count(total);
    }

    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& line = Of(row);
        // A key takes precedence over the label, and the literal is used when neither leads to an
        // answer.
        if (pair.Key) return CellOf(line, *pair.Key);
        if (pair.Label == "Roles") {
            if (!line.Organization || line.Organization->Roles.empty()) return std::string(Dash);
            std::vector<std::string> roles;
            for (auto role : line.Organization->Roles)
                roles.emplace_back(vt::EnumName(role));
            return Joined(vt::ReadOnlyList<std::string>(std::move(roles)));
        }
        if (pair.Label == "Terminals linked") return Digits(static_cast<int64_t>(line.Terminals.size()));
        if (pair.Label == "Phone") return Reach(line, line.DeskContact ? line.DeskContact->Phone : "");
        if (pair.Label == "Email") return Reach(line, line.DeskContact ? line.DeskContact->Email : "");
        return pair.Literal.value_or("");
    }

    std::string Summary(const Row& row) override {
        const auto& line = Of(row);
        // The registered cell supplies its own phrase, so a line without an organization reads
        // "Registered as not in Accounting".
        return "Ocean carrier. Calls at " + Digits(static_cast<int64_t>(line.Terminals.size())) +
               " terminals. Registered as " + CellOf<"registered">(line) +
               "; the base contract is shared with Accounting.";
    }

    // Returns an empty string without an organization, where the status columns show a dash.
    std::string Status(const Row& row) override {
        const auto& line = Of(row);
        return line.Organization ? std::string(vt::EnumName(line.Organization->Status)) : std::string();
    }

    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        // Nullopt means the action is not refused. For action-1 there is always a refusal: the
        // contract's first rule when the line has no terminals and that rule has text, otherwise
        // NavigationRefusal.
        if (action.Name != "action-1") return std::nullopt;
        if (Of(row).Terminals.empty() && !action.Refusals.empty() && !action.Refusals[0].Rule.empty())
            return action.Refusals[0].Rule;
        return std::string(ShippingLinesPage::NavigationRefusal);
    }
};

} // namespace

ShippingLinesPage::ShippingLinesPage(std::shared_ptr<Application::IShippingLineQueries> queries,
                                     std::shared_ptr<Application::IShippingLineCommands> commands,
                                     const Markup::CarriedContracts& contracts)
    : RecordListPage(WithSentences({.NoticeBar = true, .BulkDeletes = true, .Creates = true}),
                     std::move(queries), std::move(commands), contracts) {}

// Prefers the trading name, then the registered name, then the SCAC. Empty names are passed over
// like missing ones. The editor uses the same function for its header, so list and editor show one
// name.
std::string ShippingLinesPage::NameOf(const ShippingLineRow& row) {
    if (row.Organization) {
        if (row.Organization->TradingName && !row.Organization->TradingName->empty())
            return *row.Organization->TradingName;
        if (!row.Organization->Name.empty()) return row.Organization->Name;
    }
    return row.Line.Scac;
}

std::string ShippingLinesPage::ReferenceOf(const Row& row) const {
    return NameOf(LineRecords::Of(row));
}

void ShippingLinesPage::OnAction(const std::string& action, const Row& selected) {
    // A notice blocks editing, and a selected record of another type is ignored.
    if (action == "edit" && selected->TryAs<ShippingLineRow>() && !Notice()) OpenEditor(selected);
}

// Shows one notice at a time, in order of weight: the page's own, then a missing organization,
// then a stale contact. A row with both problems shows the missing organization.
void ShippingLinesPage::ShowNotice() {
    if (Notice()) {
        ListPage::ShowNotice();
        return;
    }
    if (auto row = Selected()) {
        if (!row->Organization) {
            View()->Frame()->ShowNotice(std::string(MissingTitle), std::string(MissingText),
                                        InfoBarSeverity::Warning);
            return;
        }
        if (row->DeskContactStale) {
            View()->Frame()->ShowNotice(std::string(StaleTitle), std::string(StaleText),
                                        InfoBarSeverity::Warning);
            return;
        }
    }
    // Clears the notice; without this, the warning for a previously selected row would stay on
    // screen.
    View()->Frame()->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
}

std::shared_ptr<Markup::IMainViewRecords> ShippingLinesPage::MakeRecords() { return std::make_shared<LineAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
