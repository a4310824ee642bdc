/*
 * Backs the roster and editor tests with in-memory books for charge codes, rates, organizations
 * and contacts. Each book is both the query and the command side of its subject, so a test sets
 * rows, refusals and holds on one object and reads the recorded commands from it. Saves and
 * archives do not change the rows a later roster read returns. With HoldRosters set, roster reads
 * stay pending in HeldRosters, which the closing template uses to answer two overlapping reads in
 * reverse order. Small builders make the tariffs, roles, organizations and people.
 */
#pragma once

// Stand-ins of the pricing and party ports the roster and editor tests drive: rows set by the test,
// every command recorded, and the answers a test wants to refuse with.

#include "Accounting/Application/IChargeCodeCommands.h"
#include "Accounting/Application/IChargeCodeQueries.h"
#include "Accounting/Application/IContactCommands.h"
#include "Accounting/Application/IContactQueries.h"
#include "Accounting/Application/IOrganizationCommands.h"
#include "Accounting/Application/IOrganizationQueries.h"
#include "Accounting/Application/IRateCommands.h"
#include "Accounting/Application/IRateQueries.h"

#include "AccountingScreenFakes.h"

#include "vt/culture.h"
#include "vt/date_only.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Ledger::Account;
using Application::Ledger::AccountKind;
using Application::Parties::ContactOutcome;
using Application::Parties::PartyRole;
using Application::Parties::PartyRoleKind;
using Application::Parties::PartyStatus;
using Application::Pricing::ChargeCodeOutcome;
using Application::Pricing::RateOutcome;
using Application::Pricing::Tariff;
using Application::Pricing::TariffVersion;

struct CodeBook final : Application::IChargeCodeQueries, Application::IChargeCodeCommands {
    std::vector<ChargeCode> Codes;
    // One account of each kind is there from the start, so an editor has something to choose
    // without any setup. A test may replace either list.
    std::vector<Account> Income{
        Account{.Code = "4000", .Name = "Drayage revenue", .Kind = AccountKind::Income}};
    std::vector<Account> Expense{
        Account{.Code = "5000", .Name = "Carrier costs", .Kind = AccountKind::Expense}};
    std::vector<ChargeCode> Saved;
    std::vector<std::string> Retired;
    std::optional<std::string> Refusal;
    // When set, the account choices fail with it.
    std::optional<std::string> ChoicesFailure;

    // Set, each roster read waits until the test answers it, in any order.
    bool HoldRosters = false;
    // One source per held read, in call order, so HeldRosters[0] is the oldest. Settled sources
    // stay in the queue.
    std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<ChargeCode>>> HeldRosters;
    vt::Task<vt::ReadOnlyList<ChargeCode>> RosterAsync(std::string, vt::CancellationToken) override {
        if (HoldRosters) return HeldRosters.emplace_back().Task();
        return vt::FromResult(vt::ReadOnlyList<ChargeCode>(Codes));
    }
    // The failure travels inside the returned task and surfaces when the task is awaited, not at
    // the call. It is checked before the kind, so it fails income and expense choices alike.
    vt::Task<vt::ReadOnlyList<Account>> AccountChoicesAsync(AccountKind kind,
                                                            vt::CancellationToken) override {
        if (ChoicesFailure)
            return vt::Task<vt::ReadOnlyList<Account>>::FromException(
                std::make_exception_ptr(vt::InvalidOperationException(*ChoicesFailure)));
        // Any kind other than Income gets the expense accounts.
        return vt::FromResult(vt::ReadOnlyList<Account>(kind == AccountKind::Income ? Income : Expense));
    }
    vt::Task<ChargeCodeOutcome> SaveAsync(ChargeCode code, vt::CancellationToken) override {
        // Recorded before the refusal check and before an id is given. A refused save therefore
        // still shows in Saved, and a new code is kept there with its empty id while the caller
        // gets back "cc-new". An existing id is returned unchanged.
        Saved.push_back(code);
        if (Refusal) return vt::FromResult(ChargeCodeOutcome{std::nullopt, Refusal});
        if (code.Id.empty()) code.Id = "cc-new";
        return vt::FromResult(ChargeCodeOutcome{code, std::nullopt});
    }
    vt::Task<> RetireAsync(std::string id, vt::CancellationToken) override {
        Retired.push_back(id);
        return vt::CompletedTask();
    }
};

struct RateBook final : Application::IRateQueries, Application::IRateCommands {
    std::vector<Tariff> Tariffs;
    // New versions and end dates go into one list as text, which keeps their order relative to
    // each other.
    std::vector<std::string> Calls;
    std::optional<std::string> Refusal;
    // Set, each roster read waits until the test answers it, in any order.
    bool HoldRosters = false;
    std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<Tariff>>> HeldRosters;
    vt::Task<vt::ReadOnlyList<Tariff>> RosterAsync(std::string, vt::CancellationToken) override {
        if (HoldRosters) return HeldRosters.emplace_back().Task();
        return vt::FromResult(vt::ReadOnlyList<Tariff>(Tariffs));
    }
    // A call for tariff "t1" from 4 December 2026 with rate "125" and unit "move" is recorded as
    // "new t1 2026-12-04 125 move"; with no date the third word is "none". The rate stays the text
    // that was passed and is not parsed. The invariant culture keeps the recorded date the same
    // whatever the machine's locale.
    vt::Task<RateOutcome> SaveNewVersionAsync(std::string tariffId, std::optional<vt::DateOnly> from,
                                              std::string rateText, std::string unit,
                                              vt::CancellationToken) override {
        Calls.push_back("new " + tariffId + " " +
                        (from ? vt::ToString(*from, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture())
                              : std::string("none")) +
                        " " + rateText + " " + unit);
        return Answer();
    }
    // Recorded in the same form, for example "end t1 2026-12-31", or "end t1 none" without a date.
    // The tariff itself is not given an end.
    vt::Task<RateOutcome> EndDateAsync(std::string tariffId, std::optional<vt::DateOnly> on,
                                       vt::CancellationToken) override {
        Calls.push_back("end " + tariffId + " " +
                        (on ? vt::ToString(*on, "yyyy-MM-dd", vt::CultureInfo::InvariantCulture())
                            : std::string("none")));
        return Answer();
    }
    // Shared by both commands. A refusal wins; otherwise the first tariff is returned whichever id
    // was asked for, so a test about a particular tariff puts it first. With no tariffs and no
    // refusal both sides of the outcome are empty.
    vt::Task<RateOutcome> Answer() {
        if (Refusal) return vt::FromResult(RateOutcome{std::nullopt, Refusal});
        return vt::FromResult(RateOutcome{
            Tariffs.empty() ? std::nullopt : std::optional<Tariff>(Tariffs.front()), std::nullopt});
    }
};

inline TariffVersion Version(vt::DateOnly from, std::optional<vt::DateOnly> to, std::string rate,
                             std::string unit) {
    return TariffVersion{from, to, Money(rate), std::move(unit)};
}

// The organization's id is derived from its name: "pcf" gives the id "org-pcf" and the name "pcf".
// Without an organization both fields keep their defaults. The tariff's name is "Drayage" in each
// case, so tests tell tariffs apart by id or code.
inline Tariff TariffOf(std::string id, std::string code, std::optional<std::string> organization,
                       std::vector<TariffVersion> versions) {
    Tariff tariff;
    tariff.Id = std::move(id);
    tariff.Code = std::move(code);
    tariff.Name = "Drayage";
    if (organization) {
        tariff.OrganizationId = "org-" + *organization;
        tariff.OrganizationName = organization;
    }
    tariff.Versions = vt::ReadOnlyList<TariffVersion>(std::move(versions));
    return tariff;
}

// The balance is text, turned into Money here. Terms matter only to tests that pass their own.
inline PartyRole Role(PartyRoleKind kind, bool enabled, std::string balance, std::string terms = "Net 30") {
    PartyRole role;
    role.Kind = kind;
    role.IsEnabled = enabled;
    role.Terms = std::move(terms);
    role.Balance = Money(balance);
    return role;
}

inline Organization Org(std::string id, std::string name, std::vector<PartyRole> roles = {}) {
    Organization organization;
    organization.Id = std::move(id);
    organization.Name = std::move(name);
    organization.Roles = vt::ReadOnlyList<PartyRole>(std::move(roles));
    return organization;
}

struct OrganizationBook final : Application::IOrganizationQueries, Application::IOrganizationCommands {
    std::vector<Organization> Rows;
    // The party filter of each roster read that was answered at once.
    std::vector<PartyShown> Asked;
    std::vector<Organization> Saved;
    std::vector<std::string> Archived;
    // Set, each roster read waits until the test answers it, in any order.
    bool HoldRosters = false;
    std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<Organization>>> HeldRosters;
    vt::Task<vt::ReadOnlyList<Organization>> RosterAsync(std::string, PartyShown shown,
                                                         vt::CancellationToken) override {
        // A held read returns before the line that records it, so it does not appear in Asked.
        // Count held reads through HeldRosters instead.
        if (HoldRosters) return HeldRosters.emplace_back().Task();
        Asked.push_back(shown);
        return vt::FromResult(vt::ReadOnlyList<Organization>(Rows));
    }
    // The outer loop runs over the ids, so the result follows their order, not that of Rows. With
    // rows "a" and "b", the ids "b", "x", "b" return b twice: an unknown id is skipped without an
    // error and a repeated one is repeated.
    vt::Task<vt::ReadOnlyList<Organization>> ByIdsAsync(vt::ReadOnlyList<std::string> ids,
                                                        vt::CancellationToken) override {
        std::vector<Organization> found;
        for (const auto& id : ids)
            for (const auto& row : Rows)
                if (row.Id == id) found.push_back(row);
        return vt::FromResult(vt::ReadOnlyList<Organization>(std::move(found)));
    }
    vt::Task<Organization> SaveAsync(Organization organization, vt::CancellationToken) override {
        // The id is filled in before recording, so Saved holds the organization as returned.
        // CodeBook and PeopleBook record first and keep the empty id. The id is fixed, so two new
        // organizations saved in one test share it.
        if (organization.Id.empty()) organization.Id = "org-acc-100";
        Saved.push_back(organization);
        return vt::FromResult(organization);
    }
    vt::Task<std::optional<std::string>> ArchiveAsync(std::string id, vt::CancellationToken) override {
        Archived.push_back(id);
        // An archive is never refused here; the empty optional carries no text.
        return vt::FromResult(std::optional<std::string>());
    }
};

struct PeopleBook final : Application::IContactQueries, Application::IContactCommands {
    // The single source for the roster, for opening one contact and for an organization's
    // contacts.
    std::vector<ContactDetail> People;
    std::vector<PartyShown> Asked;
    std::vector<std::string> Opened;
    std::vector<std::pair<Contact, std::vector<ContactLink>>> Saved;
    std::vector<std::string> Archived;
    std::optional<std::string> Refusal;
    // Set, each roster read waits until the test answers it, in any order.
    bool HoldRosters = false;
    std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<Contact>>> HeldRosters;
    // Roster rows are the Contact part of each person, without links. The search text is ignored
    // and the party filter is only recorded.
    vt::Task<vt::ReadOnlyList<Contact>> RosterAsync(std::string, PartyShown shown,
                                                    vt::CancellationToken) override {
        if (HoldRosters) return HeldRosters.emplace_back().Task();
        Asked.push_back(shown);
        std::vector<Contact> rows;
        for (const auto& person : People)
            rows.push_back(person.Contact);
        return vt::FromResult(vt::ReadOnlyList<Contact>(std::move(rows)));
    }
    vt::Task<ContactDetail> OpenAsync(std::string id, vt::CancellationToken) override {
        // Recorded before the lookup, so an id that is not found is in Opened as well. In that
        // case the exception leaves the call directly and no task is returned.
        Opened.push_back(id);
        for (const auto& person : People)
            if (person.Contact.Id == id) return vt::FromResult(person);
        throw vt::KeyNotFoundException("No contact " + id);
    }
    // The organization id is not compared with the people's links: all of People is returned for
    // any organization.
    vt::Task<vt::ReadOnlyList<ContactDetail>> ForOrganizationAsync(std::string,
                                                                   vt::CancellationToken) override {
        return vt::FromResult(vt::ReadOnlyList<ContactDetail>(People));
    }
    vt::Task<ContactOutcome> SaveAsync(Contact contact, vt::ReadOnlyList<ContactLink> links,
                                       vt::CancellationToken) override {
        // Contact and links are stored together as sent, before a refusal or a new id. The links
        // are copied into a vector, so a test can index and compare them after the call.
        Saved.emplace_back(contact, std::vector<ContactLink>(links.begin(), links.end()));
        if (Refusal) return vt::FromResult(ContactOutcome{std::nullopt, Refusal});
        if (contact.Id.empty()) contact.Id = "contact-acc-100";
        // The links go back unchanged with the contact, which now has an id even if it came
        // without one.
        return vt::FromResult(ContactOutcome{ContactDetail{contact, links}, std::nullopt});
    }
    vt::Task<> ArchiveAsync(std::string id, vt::CancellationToken) override {
        Archived.push_back(id);
        return vt::CompletedTask();
    }
};

// Email and phone are the same for each person, so tests tell people apart by id and name.
inline ContactDetail Person(std::string id, std::string name, std::vector<ContactLink> links,
                            bool archived = false) {
    Contact contact;
    contact.Id = std::move(id);
    contact.Name = std::move(name);
    contact.Email = "renee@pcf.example";
    contact.Phone = "+1 562 555 0301";
    // Counted from the links so that the two agree: three links give 3. It has to be read here,
    // before links is moved into the detail below.
    contact.ActsForCount = static_cast<int32_t>(links.size());
    contact.IsArchived = archived;
    return ContactDetail{contact, vt::ReadOnlyList<ContactLink>(std::move(links))};
}

// Two reads of a roster under way at once whose answers come back the other way round: the page
// shows the rows of the read begun last.
template <class Page, class Book, class Row>
void ExpectTheNewestOfOverlappingReadsShown(Page& page, Book& book, Row older, Row newer) {
    // Must be set before the first read, or that read would be answered at once and there would be
    // no overlap. The book should come with an empty HeldRosters, as the count below includes
    // sources left from earlier reads.
    book.HoldRosters = true;
    auto first = page.RequeryAsync();
    auto second = page.RequeryAsync();
    // Shows that both reads reached the book and neither waited for the other; the indexing below
    // relies on it. ASSERT_EQ returns from this function only, so the calling test carries on
    // after a failure here.
    ASSERT_EQ(book.HeldRosters.size(), 2u);
    // The second read is answered first and finished, so the page already has the newer row when
    // the older answer arrives.
    book.HeldRosters[1].TrySetResult(vt::ReadOnlyList<Row>({newer}));
    second.GetResult();
    // The late answer to the first read. A page that simply shows whatever arrives last would now
    // replace the newer row with the older one.
    book.HeldRosters[0].TrySetResult(vt::ReadOnlyList<Row>({older}));
    first.GetResult();
    // Later reads by the same test are answered at once again.
    book.HoldRosters = false;
    // The size is asserted before the first row is read, so an empty page fails the test and is
    // not indexed.
    ASSERT_EQ(page.Rows().size(), 1u);
    // Rows are compared by Id, so older and newer need different ids for this to tell them apart.
    EXPECT_EQ(page.Rows()[0].Id, newer.Id);
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
