/*
 * Turns the organisation rows of the party views into the texts of a list page: cells, totals, a
 * summary sentence and detail sections. ListOf fetches the rows, and MakeRecords hands out the
 * adapter whose overrides read them through Of and leave them unchanged. Roles is shared by the
 * adapter's role cell, its "Roles" pair and its summary, so a change to its wording shows in all
 * three. The adapter picks pairs and sections by their label in the contract, so a label renamed
 * there must be renamed here as well.
 */
#include "Ziverur/Presentation/OrganizationsPage.h"

#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Application::OrganizationRole;
using Application::OrganizationRow;
using Application::OrganizationSummary;

namespace {

// Formatted with the invariant culture, so a count reads the same whatever the user's locale is.
std::string Digits(int64_t value) {
    return vt::ToString(value, "D", vt::CultureInfo::InvariantCulture());
}

// Empty parts are skipped together with their separator, so {"", "TX"} joined with ", " gives "TX"
// and not ", TX". A part holding only spaces still counts as text.
std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const auto& part : parts)
        if (!part.empty()) text += (text.empty() ? "" : separator) + part;
    return text;
}

// Gives empty text for a row without classes, unlike Roles, which gives a dash; Summary therefore
// tests for zero classes before it uses this.
std::string Classes(const OrganizationRow& row) {
    std::string text;
    for (const auto& name : row.Classes)
        text += (text.empty() ? "" : " \u00B7 ") + name;
    return text;
}

// ---- the records adapter -------------------------------------------------------------------------

class OrganizationAnswers final : public PartyRecords<OrganizationAnswers, OrganizationsPage> {
public:
    static std::string IdentityOf(const Application::OrganizationRow& row) { return row.Organization.Id; }
    // The keys are matched by name, so they have to stay as the contract spells them. Optional
    // fields pass through OrDash; the last cell first tests that the row has a Line at all,
    // because Scac can't be read without one.
    static constexpr Markup::RecordCell<OrganizationRow> Columns[] = {
        {"name", [](const OrganizationRow& row) { return row.Organization.Name; }},
        {"trade", [](const OrganizationRow& row) { return OrDash(row.Organization.TradingName); }},
        {"tax", [](const OrganizationRow& row) { return OrDash(row.Organization.TaxId); }},
        {"phone", [](const OrganizationRow& row) { return OrDash(row.Organization.Phone); }},
        {"cityCell", [](const OrganizationRow& row) { return OrDash(row.Organization.Address.City); }},
        {"countryCell", [](const OrganizationRow& row) { return OrDash(row.Organization.Address.Country); }},
        {"status", [](const OrganizationRow& row) { return std::string(vt::EnumName(row.Organization.Status)); }},
        {"roleCell", [](const OrganizationRow& row) { return OrganizationsPage::Roles(row.Organization); }},
        {"classesCell", [](const OrganizationRow& row) { return Classes(row); }},
        {"contactCell", [](const OrganizationRow& row) { return Digits(static_cast<int64_t>(row.People.size())); }},
        {"scac", [](const OrganizationRow& row) { return row.Line ? OrDash(row.Line->Scac) : std::string(Dash); }},
    };

    // An absent trading name is searched as empty text. Tax id, phone and country take no part in
    // the search.
    bool Matches(const Row& row, const std::string& search) override {
        const auto& organization = Of(row).Organization;
        return SearchMatches(
            search, {organization.Name, organization.TradingName.value_or(""), organization.Address.City});
    }

    // Totals cover just the rows passed in. "contacts" adds up the people of each row, so someone
    // who acts for two of the organisations counts twice: rows with 3 and 2 people give 5 even if
    // one person is in both. "withClass" counts rows, not classes. An unknown name gives a dash
    // instead of an error.
    std::string Derived(const std::string& name, const Rows& rows) override {
        int64_t total = 0;
        if (name == "contacts") {
            for (const auto& row : rows)
                total += static_cast<int64_t>(Of(row).People.size());
            return Count(total);
        }
        if (name == "withClass") {
            for (const auto& row : rows)
                if (!Of(row).Classes.empty()) ++total;
            return Count(total);
        }
        return Dash;
    }

    // A pair with a key takes that column's cell, whatever its label says. Without a key the label
    // decides, and a label not known here falls back to the literal in the contract, or to empty
    // text.
    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& organization = Of(row);
        if (pair.Key) return CellOf(organization, *pair.Key);
        if (pair.Label == "Roles") return OrganizationsPage::Roles(organization.Organization);
        if (pair.Label == "Contacts") return Digits(static_cast<int64_t>(organization.People.size()));
        if (pair.Label == "Terminals it calls at") return Digits(organization.LineTerminals);
        return pair.Literal.value_or("");
    }

    // Zero classes get a sentence of their own, and one class takes the singular: "Holds 1 Ziverur
    // class: ...". The roles part has no such cases, so an organisation without roles reads "Holds
    // 0 Accounting roles: " followed by Roles' dash.
    std::string Summary(const Row& row) override {
        const auto& organization = Of(row);
        const auto classes = static_cast<int64_t>(organization.Classes.size());
        std::string first = classes == 0 ? "A base Organization \u2014 no Ziverur class."
                                         : "Holds " + Digits(classes) + " Ziverur " +
                                               (classes == 1 ? "class" : "classes") + ": " +
                                               Classes(organization) + ".";
        return first + " Holds " + Digits(static_cast<int64_t>(organization.Organization.Roles.size())) +
               " Accounting roles: " + OrganizationsPage::Roles(organization.Organization) + ".";
    }

    std::string Status(const Row& row) override {
        return std::string(vt::EnumName(Of(row).Organization.Status));
    }

    // Both known sections give three cells a row, and another label gives no rows.
    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        const auto& organization = Of(row);
        std::vector<std::vector<std::string>> rows;
        if (section.Label == "Roles") {
            for (auto role : organization.Organization.Roles)
                rows.push_back({OrganizationsPage::RoleMeaning(role), "Accounting", ""});
        } else if (section.Label == "Contacts") {
            for (const auto& person : organization.People) {
                // A person may act for several organisations, so role and primary mark must come
                // from the affiliation with this one. The first match wins; without a match the
                // pointer stays null, and the row shows the bare name and a dash.
                const Application::ContactAffiliation* here = nullptr;
                for (const auto& affiliation : person.ActsFor)
                    if (affiliation.OrganizationId == organization.Organization.Id) {
                        here = &affiliation;
                        break;
                    }
                std::string name = person.Contact.Name;
                if (here && !here->Role.empty()) name += " \u00B7 " + here->Role;
                rows.push_back(
                    {name, here && here->IsPrimary ? "primary" : Dash, OrDash(person.Contact.Phone)});
            }
        }
        return rows;
    }

    std::vector<std::string> SectionLines(const Row& row, const Markup::MainViewSection& section) override {
        if (section.Label != "Registered address") return {};
        const auto& address = Of(row).Organization.Address;
        // Joined in two steps because the separators differ: "Austin", "TX" and "78701" give
        // "Austin, TX 78701", and without a state "Austin 78701".
        const std::string city =
            Joined({Joined({address.City, address.State}, ", "), address.PostalCode}, " ");
        std::vector<std::string> lines;
        // Blank lines are left out, so an address without a second line shows no gap. Trim serves
        // the test only; the line itself is added untrimmed.
        for (const auto& line : {address.Line1, address.Line2, city, address.Country})
            if (!vt::text::Trim(line).empty()) lines.push_back(line);
        return lines;
    }
};

} // namespace

OrganizationsPage::OrganizationsPage(std::shared_ptr<Application::IPartyViews> parties,
                                     const Markup::CarriedContracts& contracts)
    : PartyListPage(std::move(parties), contracts) {}

vt::Task<vt::ReadOnlyList<OrganizationRow>> OrganizationsPage::ListOf(Application::IPartyViews& parties,
                                                                      vt::CancellationToken token) {
    return parties.OrganizationsAsync(std::move(token));
}

std::string OrganizationsPage::Roles(const OrganizationSummary& organization) {
    std::string text;
    for (auto role : organization.Roles)
        text += (text.empty() ? "" : " \u00B7 ") + std::string(vt::EnumName(role));
    return text.empty() ? std::string(Dash) : text;
}

// The switch has no default, so a role without a sentence of its own leaves it and is shown by its
// enum name.
std::string OrganizationsPage::RoleMeaning(OrganizationRole role) {
    switch (role) {
    case OrganizationRole::Customer:
        return "Customer \u2014 quotes and bookings are raised for it";
    case OrganizationRole::Vendor:
        return "Vendor \u2014 it is paid through Accounting";
    }
    return std::string(vt::EnumName(role));
}

std::shared_ptr<Markup::IMainViewRecords> OrganizationsPage::MakeRecords() {
    return std::make_shared<OrganizationAnswers>();
}

} // namespace Vantrel::Ziverur::Presentation
