/*
 * Supplies the contacts list with its rows and with the text shown for each of them. The page
 * fetches contacts through the party views, and the adapter turns each row into cells, search
 * matches, totals, detail pairs, a summary and section rows. A row stands for one person at one
 * organization, so identity and counts follow that pairing. The organization's name comes from a
 * single helper, which keeps the cell, the search and the summary in agreement.
 */
#include "Ziverur/Presentation/ContactsPage.h"

#include "Ziverur/Presentation/OrganizationsPage.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "vt/exception.h"

#include <set>

namespace Vantrel::Ziverur::Presentation {

using Application::ContactRow;

namespace {

// The organisation the row's person acts for, by the name Accounting gives it.
std::string OrganizationOf(const ContactRow& row) {
    // Falls back to the name kept on the contact's own link when the organization is absent or its
    // name is empty, and to a dash when that is empty too.
    return row.Organization && !row.Organization->Name.empty() ? row.Organization->Name
                                                               : OrDash(row.At.OrganizationName);
}

// ---- the records adapter -------------------------------------------------------------------------

class ContactAnswers final : public PartyRecords<ContactAnswers, ContactsPage> {
public:
    // One person shows once per organisation they act for.
    static std::string IdentityOf(const Application::ContactRow& row) {
        // Person "7" acting for "A" and "B" gives "7@A" and "7@B", two separate rows.
        return row.Contact.Id + "@" + row.At.OrganizationId;
    }
    // The keys are also looked up in code: Matches and Summary ask for "org", and Pair passes on
    // the key it is given, so renaming one affects more than the column.
    static constexpr Markup::RecordCell<ContactRow> Columns[] = {
        {"name", [](const ContactRow& row) { return row.Contact.Name; }},
        {"title", [](const ContactRow& row) { return OrDash(row.At.Role); }},
        {"org", [](const ContactRow& row) { return OrganizationOf(row); }},
        {"phone", [](const ContactRow& row) { return OrDash(row.Contact.Phone); }},
        {"email", [](const ContactRow& row) { return OrDash(row.Contact.Email); }},
        {"primaryCell", [](const ContactRow& row) { return std::string(row.At.IsPrimary ? "primary" : Dash); }},
    };

    // Searches name, email and the organization as displayed; role and phone are not searched.
    bool Matches(const Row& row, const std::string& search) override {
        const auto& contact = Of(row);
        const std::string org = CellOf<"org">(contact);
        return SearchMatches(search, {contact.Contact.Name, contact.Contact.Email, org});
    }

    std::string Derived(const std::string& name, const Rows& rows) override {
        if (name == "organizations") {
            // A set, since several contacts can share an organization: rows at A, A and B count as
            // 2.
            std::set<std::string, std::less<>> organizations;
            for (const auto& row : rows)
                organizations.insert(Of(row).At.OrganizationId);
            return Count(static_cast<int64_t>(organizations.size()));
        }
        if (name == "primary") {
            // Counts rows, not people: someone who is primary at two organizations adds 2.
            int64_t primary = 0;
            for (const auto& row : rows)
                if (Of(row).At.IsPrimary) ++primary;
            return Count(primary);
        }
        return Dash;
    }

    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& contact = Of(row);
        // A pair with a key shows the same text as that column; the labels below are compared only
        // for pairs without one.
        if (pair.Key) return CellOf(contact, *pair.Key);
        if (pair.Label == "Primary") return std::string(contact.At.IsPrimary ? "Yes" : "No");
        if (pair.Label == "Roles")
            return contact.Organization ? OrganizationsPage::Roles(*contact.Organization) : std::string(Dash);
        // An unrecognized label shows its literal, or nothing when it has none.
        return pair.Literal.value_or("");
    }

    std::string Summary(const Row& row) override {
        const auto& contact = Of(row);
        const std::string org = CellOf<"org">(contact);
        // Role "Dispatcher" at Acme reads "Dispatcher at Acme."; with no role it reads "Acts for
        // Acme."
        std::string text =
            contact.At.Role.empty() ? "Acts for " + org + "." : contact.At.Role + " at " + org + ".";
        if (contact.At.IsPrimary) text += " The primary contact there.";
        return text;
    }

    std::string Status(const Row& row) override { return Of(row).Contact.IsArchived ? "Archived" : "Active"; }

    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        std::vector<std::vector<std::string>> rows;
        // Only this section gets rows here, one per nomination with a blank third cell; other
        // sections stay empty.
        if (section.Label != "Ziverur") return rows;
        for (const auto& nomination : Of(row).Nominations)
            rows.push_back({nomination.Record, nomination.Role, ""});
        return rows;
    }
};

} // namespace

ContactsPage::ContactsPage(std::shared_ptr<Application::IPartyViews> parties,
                           const Markup::CarriedContracts& contracts)
    : PartyListPage(std::move(parties), contracts) {}

vt::Task<vt::ReadOnlyList<ContactRow>> ContactsPage::ListOf(Application::IPartyViews& parties,
                                                            vt::CancellationToken token) {
    return parties.ContactsAsync(std::move(token));
}

std::shared_ptr<Markup::IMainViewRecords> ContactsPage::MakeRecords() { return std::make_shared<ContactAnswers>(); }

} // namespace Vantrel::Ziverur::Presentation
