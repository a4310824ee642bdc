/*
 * Keeps organisations and contacts, each stored in two halves: a shared record under a Z kind and
 * an accounting-only companion under the same id. Reads join the halves, and saves write both
 * through one session before building the answer from them. Lists tolerate records that cannot be
 * read, while opening or changing a single contact refuses them. Organisation saves refuse through
 * Refuse, whereas contact saves carry the refusal inside their outcome. Contacts depend on
 * organisations, since links are checked against the names the book holds.
 */
#include "Install/Serving/Accounting/Application/ContactCommandsHandler.h"
#include "Install/Serving/Accounting/Application/ContactQueriesHandler.h"
#include "Install/Serving/Accounting/Application/OrganizationCommandsHandler.h"
#include "Install/Serving/Accounting/Application/OrganizationQueriesHandler.h"
#include "relay/accounting/Context.h"
#include "relay/accounting/Serve.h"

#include "Ziverur/Application/ContactSummary.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include <algorithm>

namespace Vantrel::Install::Relay::Accounting {

namespace {

using namespace App::Parties;
namespace Zv = Vantrel::Ziverur::Application;

// Archived wants the flag true, and a value that is neither All nor Archived wants it false. An
// archived party is thus shown for All and Archived and hidden otherwise.
bool Shown(PartyShown shown, bool archived) {
    return shown == PartyShown::All || (shown == PartyShown::Archived) == archived;
}

class OrganizationQueriesPort final : public App::OrganizationQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<Organization>> RosterAsync(std::string query, PartyShown shown) override {
        return m_store.Read([&](Session& session) {
            std::vector<Organization> rows;
            // Whatever is not Active counts as archived here. Rows can be moved out because the
            // list was made for this call.
            for (auto& organisation : Organisations(session))
                if (Shown(shown, organisation.Status != PartyStatus::Active) &&
                    Matches(query, {organisation.Name, organisation.TradingName, organisation.Id,
                                    organisation.Email}))
                    rows.push_back(std::move(organisation));
            // Names that differ only in case compare as equal, and the stable sort keeps those in
            // the order they were read.
            std::ranges::stable_sort(rows, [](const Organization& a, const Organization& b) {
                return vt::text::CompareOrdinalIgnoreCase(a.Name, b.Name) < 0;
            });
            return vt::ReadOnlyList<Organization>(std::move(rows));
        });
    }

    RelayAnswer<vt::ReadOnlyList<Organization>> ByIdsAsync(vt::ReadOnlyList<std::string> ids) override {
        return m_store.Read([&](Session& session) {
            // As the roster has them: one that cannot be read is left out, what accounting keeps beside
            // one that cannot be read is left off it.
            auto all = Organisations(session);
            std::vector<Organization> rows;
            // The answer follows the order of the ids asked for, and an id with no match is
            // skipped, so it may be shorter than the request. Rows are copied rather than moved
            // because a repeated id has to find its row intact again.
            for (const auto& id : ids)
                if (const auto found = std::ranges::find(all, id, &Organization::Id); found != all.end())
                    rows.push_back(*found);
            return vt::ReadOnlyList<Organization>(std::move(rows));
        });
    }
};

class OrganizationCommandsPort final : public App::OrganizationCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    // Creates or updates an organisation. A blank id draws a new number; an id that has no shared
    // record yet gets one under that id.
    RelayAnswer<Organization> SaveAsync(Organization organization) override {
        return m_store.Write([&](Session& session) {
            const auto name = vt::text::Trim(organization.Name);
            if (name.empty()) Refuse("An organisation needs a name.");
            auto id = vt::text::Trim(organization.Id);
            if (id.empty()) id = NextNumber(session, "org-acc-", 100);
            // Starting from the stored record keeps the shared fields that this method does not
            // set. Building a fresh one would wipe them on each save.
            auto shared = SharedOf<Zv::OrganizationSummary>(session, StoreKind<Z::OrganizationSummary>, id)
                              .value_or(Zv::OrganizationSummary{.Id = id});
            shared.Name = name;
            // The shared record is given just two states, so a status other than Active becomes
            // Inactive there; the exact status goes into PartyExtras.
            shared.Status = organization.Status == PartyStatus::Active ? Zv::OrganizationStatus::Active
                                                                       : Zv::OrganizationStatus::Inactive;
            shared.Address = Zv::OrganizationAddress{.Line1 = organization.Address.Line1,
                                                     .Line2 = organization.Address.Line2,
                                                     .City = organization.Address.City,
                                                     .State = organization.Address.State,
                                                     .PostalCode = organization.Address.PostalCode,
                                                     .Country = organization.Address.Country};
            // One role of each kind; the balances are the book's, whatever the client sent.
            std::vector<PartyRole> roles;
            std::vector<Zv::OrganizationRole> sharedRoles;
            for (auto role : organization.Roles) {
                // The first role of a kind wins. Given Customer, Vendor and Customer again, the
                // last is dropped together with its settings.
                if (std::ranges::any_of(roles, [&](const PartyRole& r) { return r.Kind == role.Kind; }))
                    continue;
                // The balance is cleared before the role is stored, so a figure from the client
                // never reaches PartyExtras.
                role.Balance = vt::Decimal();
                // Only enabled roles reach the shared record. A disabled one is still kept in
                // PartyExtras, so its settings outlast being switched off.
                if (role.IsEnabled)
                    sharedRoles.push_back(role.Kind == PartyRoleKind::Customer
                                              ? Zv::OrganizationRole::Customer
                                              : Zv::OrganizationRole::Vendor);
                roles.push_back(std::move(role));
            }
            shared.Roles = vt::ReadOnlyList<Zv::OrganizationRole>(std::move(sharedRoles));
            // In the shared record an empty text is stored as no value, while PartyExtras keeps
            // the text as it was sent.
            auto text = [](const std::string& value) {
                return value.empty() ? std::nullopt : std::optional<std::string>(value);
            };
            shared.TradingName = text(organization.TradingName);
            shared.TaxId = text(organization.TaxId);
            shared.Phone = text(organization.Phone);
            PutShared(session, StoreKind<Z::OrganizationSummary>, id, shared);
            // Email is written to this half alone; the shared record is not given the one from
            // this call.
            Put(session, StoreKind<PartyExtras>, id,
                PartyExtras{.Status = organization.Status,
                            .Roles = vt::ReadOnlyList<PartyRole>(std::move(roles)),
                            .TradingName = organization.TradingName,
                            .TaxId = organization.TaxId,
                            .Email = organization.Email});
            // Built from the session after both puts, so the caller gets the organisation as the
            // book now has it and not an echo of what was sent.
            return OrganisationOf(session, id);
        });
    }

    // Returns the rule that forbids archiving, or nothing once the organisation is archived.
    // Nothing is written when a rule applies.
    RelayAnswer<std::optional<std::string>> ArchiveAsync(std::string organizationId) override {
        return m_store.Write([&](Session& session) -> std::optional<std::string> {
            auto organisation = OrganisationOf(session, organizationId);
            if (auto rule = organisation.ArchiveRule()) return rule;
            // Dereferenced without a test, so OrganisationOf has to come first and must not return
            // for an id that has no shared record.
            auto shared = *SharedOf<Zv::OrganizationSummary>(session, StoreKind<Z::OrganizationSummary>,
                                                             organizationId);
            shared.Status = Zv::OrganizationStatus::Inactive;
            PutShared(session, StoreKind<Z::OrganizationSummary>, organizationId, shared);
            // The status lives in both halves, so both are rewritten; changing one alone would
            // leave them disagreeing. The roles and texts put back are those of the organisation
            // after ApplyStatus.
            auto archived = OrganizationRules::ApplyStatus(organisation, PartyStatus::Inactive);
            Put(session, StoreKind<PartyExtras>, organizationId,
                PartyExtras{.Status = PartyStatus::Inactive,
                            .Roles = archived.Roles,
                            .TradingName = archived.TradingName,
                            .TaxId = archived.TaxId,
                            .Email = archived.Email});
            return std::nullopt;
        });
    }
};

// Joins a shared contact record with its accounting half. A contact without ContactExtras gets
// default ones, and ActsForCount is taken from the length of the affiliations, so it cannot drift
// from them.
Contact ContactOf(const Session& session, const Zv::ContactRecord& record, bool opening) {
    // A list leaves what accounting keeps beside a contact off it when that cannot be read; opening the
    // contact says so.
    const auto extras =
        (opening ? Get<ContactExtras>(session, StoreKind<ContactExtras>, record.Contact.Id)
                 : ReadableOne<ContactExtras>(session, StoreKind<ContactExtras>, record.Contact.Id))
            .value_or(ContactExtras{});
    return Contact{.Id = record.Contact.Id,
                   .Name = record.Contact.Name,
                   .Email = record.Contact.Email,
                   .Phone = record.Contact.Phone,
                   .Title = extras.Title,
                   .Mobile = extras.Mobile,
                   .ActsForCount = static_cast<int32_t>(record.ActsFor.size()),
                   .IsArchived = record.Contact.IsArchived};
}

// Organisation names come from the record, as they were written when the contact was saved, and
// are not looked up again here.
ContactDetail DetailOf(const Session& session, const Zv::ContactRecord& record, bool opening) {
    std::vector<ContactLink> links;
    for (const auto& at : record.ActsFor)
        links.push_back(ContactLink{.OrganizationId = at.OrganizationId,
                                    .OrganizationName = at.OrganizationName,
                                    .Role = at.Role,
                                    .IsPrimary = at.IsPrimary});
    return ContactDetail{.Contact = ContactOf(session, record, opening),
                         .Links = vt::ReadOnlyList<ContactLink>(std::move(links))};
}

// Skips records whose JSON does not parse, so one damaged contact does not take down a whole list.
// RequireContact is the strict counterpart for a single id.
std::vector<Zv::ContactRecord> ContactRecords(const Session& session) {
    std::vector<Zv::ContactRecord> records;
    for (const auto& [key, json] : session.List(StoreKind<Z::ContactRecord>))
        if (auto record = Shared<Zv::ContactRecord>(json)) records.push_back(std::move(*record));
    return records;
}

// Tells two failures apart: an id with no record goes to Missing, a record that cannot be read to
// Refuse. Neither may return, since the value is dereferenced right after.
Zv::ContactRecord RequireContact(const Session& session, std::string_view id) {
    const auto json = session.Get(StoreKind<Z::ContactRecord>, id);
    if (!json) Missing("No contact " + std::string(id) + " is in the book.");
    auto record = Shared<Zv::ContactRecord>(*json);
    if (!record) Refuse(Relay::Damaged("contact", id));
    return std::move(*record);
}

class ContactQueriesPort final : public App::ContactQueriesHandler, BookContext {
public:
    using BookContext::BookContext;

    RelayAnswer<vt::ReadOnlyList<Contact>> RosterAsync(std::string query, PartyShown shown) override {
        return m_store.Read([&](Session& session) {
            std::vector<Contact> rows;
            for (const auto& record : ContactRecords(session)) {
                // Joined before the search because the title it looks at is kept in ContactExtras,
                // not in the shared record.
                auto contact = ContactOf(session, record, false);
                if (Shown(shown, contact.IsArchived) &&
                    Matches(query, {contact.Name, contact.Email, contact.Title}))
                    rows.push_back(std::move(contact));
            }
            return vt::ReadOnlyList<Contact>(std::move(rows));
        });
    }

    // Passing true makes the join strict, so accounting data that cannot be read is reported
    // instead of being left off.
    RelayAnswer<ContactDetail> OpenAsync(std::string id) override {
        return m_store.Read(
            [&](Session& session) { return DetailOf(session, RequireContact(session, id), true); });
    }

    // Gives the contacts that have an affiliation with exactly this id. An organisation that is
    // unknown or has no contacts gives an empty list, not a refusal.
    RelayAnswer<vt::ReadOnlyList<ContactDetail>> ForOrganizationAsync(std::string organizationId) override {
        return m_store.Read([&](Session& session) {
            std::vector<ContactDetail> rows;
            for (const auto& record : ContactRecords(session))
                if (std::ranges::any_of(record.ActsFor, [&](const Zv::ContactAffiliation& at) {
                        return at.OrganizationId == organizationId;
                    }))
                    rows.push_back(DetailOf(session, record, false));
            return vt::ReadOnlyList<ContactDetail>(std::move(rows));
        });
    }
};

class ContactCommandsPort final : public App::ContactCommandsHandler, BookContext {
public:
    using BookContext::BookContext;

    // Checks everything before the first put, so a refused save changes neither half. The links
    // sent replace the stored ones as a whole: one left out of the call is gone afterwards.
    RelayAnswer<ContactOutcome> SaveAsync(Contact contact, vt::ReadOnlyList<ContactLink> links) override {
        return m_store.Write([&](Session& session) {
            const auto name = vt::text::Trim(contact.Name);
            if (name.empty()) return ContactOutcome{.Refusal = "A contact needs a name."};
            const auto names = OrganisationNames(session);
            std::vector<Zv::ContactAffiliation> actsFor;
            int primaries = 0;
            for (const auto& link : links) {
                // Trimming serves this emptiness test alone; the lookup and the stored link use
                // the id as it was sent.
                if (vt::text::Trim(link.OrganizationId).empty())
                    return ContactOutcome{.Refusal = "A link of the contact names no organisation; pick one."};
                const auto organisation = names.find(link.OrganizationId);
                if (organisation == names.end())
                    return ContactOutcome{.Refusal = "No organisation " + link.OrganizationId +
                                                     " is in the book; pick the organisation again."};
                // Comes after the lookup so that the refusal can name the organisation. Links
                // already accepted are in actsFor, so the second of a pair is the one caught.
                if (std::ranges::any_of(actsFor, [&](const Zv::ContactAffiliation& at) {
                        return at.OrganizationId == link.OrganizationId;
                    }))
                    return ContactOutcome{.Refusal = "The contact is linked to " + organisation->second +
                                                     " twice; keep one link."};
                primaries += link.IsPrimary ? 1 : 0;
                // The stored name is the book's, not the one in the client's link, which may be
                // out of date.
                actsFor.push_back(Zv::ContactAffiliation{.OrganizationId = link.OrganizationId,
                                                         .OrganizationName = organisation->second,
                                                         .Role = link.Role,
                                                         .IsPrimary = link.IsPrimary});
            }
            // No primary link at all is allowed. Links flagged true, false, true count 2 and are
            // refused.
            if (primaries > 1)
                return ContactOutcome{.Refusal = std::string("Only one link can be the primary one.")};
            auto id = vt::text::Trim(contact.Id);
            // A number is drawn only after the checks have passed, so a refused contact does not
            // ask for one.
            if (id.empty()) id = NextNumber(session, "contact-acc-", 100);
            const Zv::ContactRecord record{.Contact = Zv::ContactSummary{.Id = id,
                                                                         .Name = name,
                                                                         .Email = contact.Email,
                                                                         .Phone = contact.Phone,
                                                                         .IsArchived = contact.IsArchived},
                                           .ActsFor =
                                               vt::ReadOnlyList<Zv::ContactAffiliation>(std::move(actsFor))};
            PutShared(session, StoreKind<Z::ContactRecord>, id, record);
            Put(session, StoreKind<ContactExtras>, id,
                ContactExtras{.Title = contact.Title, .Mobile = contact.Mobile});
            // ContactOf reads ContactExtras from the session, so this has to follow the put above
            // to show the new title and mobile.
            return ContactOutcome{.Saved = DetailOf(session, record, true)};
        });
    }

    // The archived flag is kept in the shared record alone, so ContactExtras needs no change,
    // unlike when an organisation is archived.
    void ArchiveAsync(std::string id) override {
        m_store.Write([&](Session& session) {
            auto record = RequireContact(session, id);
            record.Contact.IsArchived = true;
            PutShared(session, StoreKind<Z::ContactRecord>, id, record);
        });
    }
};

} // namespace

// Each port is built from the same relay, and the dispatch receives it as a shared pointer.
void ServePartyPorts(AccountingRelay& relay, RelayDispatch& dispatch) {
    App::ServeOrganizationQueries(dispatch, std::make_shared<OrganizationQueriesPort>(relay));
    App::ServeOrganizationCommands(dispatch, std::make_shared<OrganizationCommandsPort>(relay));
    App::ServeContactQueries(dispatch, std::make_shared<ContactQueriesPort>(relay));
    App::ServeContactCommands(dispatch, std::make_shared<ContactCommandsPort>(relay));
}

} // namespace Vantrel::Install::Relay::Accounting
