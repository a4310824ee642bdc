/*
 * Fills a roster of people and its detail blade from the contact queries, and turns clicks on them
 * into events or an archive command. RequeryAsync reads with the current search text and segment,
 * and Show puts the rows it is given into the grid. A selection change starts BindDetailAsync,
 * which opens the full record and hands it to ShowDetail. Creating, editing, linking and
 * navigating leave the page as events for a listener to carry out, while archiving runs here
 * through the command port.
 */
#include "Accounting/Presentation/ContactsPage.h"

#include "Accounting/Presentation/AccountingText.h"
#include "Markup/Entity/GridRows.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/RosterColumn.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

#include <algorithm>

namespace Vantrel::Accounting::Presentation {

namespace {

// Returns the reason when archived is true and nothing otherwise, so it pairs with the !archived
// flag beside it: a disabled action carries a reason, an enabled one none.
std::optional<std::string> Unless(bool archived, const char* why) {
    return archived ? std::optional<std::string>(why) : std::nullopt;
}

} // namespace

ContactsPage::ContactsPage(std::shared_ptr<Markup::ControlRegistry> controls, std::shared_ptr<IContactQueries> queries,
                           std::shared_ptr<IContactCommands> commands,
                           std::shared_ptr<IAccountingHostServices> host,
                           std::shared_ptr<const Markup::CarriedContracts> contracts)
    : BookRosterPage(std::move(controls), std::move(queries), std::move(commands), std::move(host), "0 people") {
    // Show takes the plural for its recount from the view contract, so the contract is read before
    // any rows are shown.
    ReadViewFrom(std::move(contracts), ViewFile);
    FilterBy({"All", "Active", "Archived"}, "Search people\u2026", FilterChanged);
    using Row = Contact;
    m_grid->SetFitsContent(true);
    m_grid->Columns() = {
        RosterColumn<Row>("name", "Name", GridLength::Star(), [](const Row& c) { return c.Name; }),
        RosterColumn<Row>("email", "Email", GridLength::Star(), [](const Row& c) { return c.Email; }),
        RosterColumn<Row>("phone", "Phone", GridLength::Pixel(130), [](const Row& c) { return c.Phone; }),
        RosterColumn<Row>("actsFor", "Acts for", GridLength::Pixel(90),
                          [](const Row& c) { return std::to_string(c.ActsForCount); })};
    m_grid->SelectionChanged.Add([this](const ViewItem&) { RaiseWorking(BindDetailAsync()); });

    m_foot->SetShowDelete(false);

    FrameRoster();
    DrawHeader();
    m_frame->PrimaryInvoked.Add([this] { CreateRequested.Raise(); });
    m_frame->LinkInvoked.Add([this](const std::string& id) {
        NavigationRequested.Raise(
            AccountingDestination{AccountingModuleId::Organizations, std::optional<std::string>(id)});
    });
    // Puts the page in its no-selection state before the first read; it comes after FrameRoster
    // because it draws into the frame.
    ShowDetail(std::nullopt);
}

// A primary link to Org A with the role Billing reads "Org A · Billing · primary"; the last part
// is dropped for a link that is not primary.
std::string ContactsPage::Label(const ContactLink& link) {
    return link.OrganizationName + " \u00b7 " + link.Role + (link.IsPrimary ? " \u00b7 primary" : "");
}

PartyShown ContactsPage::Shown() const {
    // The cast relies on PartyShown keeping the order of the segments All, Active, Archived. An
    // index outside 0 to 2 is clamped first, so -1 becomes 0, the All segment.
    return static_cast<PartyShown>(std::clamp(m_filters->Segments()->SelectedIndex(), 0, 2));
}

bool ContactsPage::Select(const std::string& id) {
    return Markup::SelectRow<Contact>(*m_grid, id, [](const Contact& row) { return row.Id; });
}

void ContactsPage::Show(vt::ReadOnlyList<Contact> rows) {
    const auto count = static_cast<int64_t>(rows.size());
    m_countText = AccountingText::Counted(count, "person", "people");
    m_rows.assign(rows.begin(), rows.end());
    Markup::ReplaceRows<Contact>(*m_grid, m_rows, [](const Contact& row) { return row.Id; });
    // Stays unset on the All segment; only the two narrowing segments have a sentence of their own
    // for an empty grid.
    std::optional<std::string> filtered;
    if (Shown() == PartyShown::Active)
        filtered = "No active contacts.";
    else if (Shown() == PartyShown::Archived)
        filtered = "No archived contacts.";
    m_grid->SetEmptyMessage(
        Markup::EmptySentence("contacts", m_filters->Search()->Text(), filtered,
                                 "No contacts yet. New contact adds a person; linking them "
                                 "to an organization makes them one of its contacts."));
    m_grid->SetFilteredEmptyMessage(std::string("No contact matches the column filters."));
    // Uses the count each row carries, so no links are loaded: rows with 0, 2 and 0 give "2 act
    // for no organization".
    const auto alone = std::ranges::count_if(m_rows, [](const Contact& c) { return c.ActsForCount == 0; });
    m_foot->SetText(Markup::FootLine({Markup::CountOf(count, "person", "people"),
                                    std::string("nothing on this page is money"),
                                    std::to_string(alone) + " act for no organization"}));
    Recounted(ViewContract()->Plural);
}

void ContactsPage::ShowDetail(const std::optional<ContactDetail>& detail) {
    m_actions.clear();
    m_links.clear();
    if (!detail) {
        ShowNoSelection();
        // The list was cleared above, so this takes the previous person's links off the frame.
        m_frame->ShowLinks(m_links);
        return;
    }
    const auto& contact = detail->Contact;
    const bool archived = contact.IsArchived;
    m_frame->ShowBlade(contact.Name, archived ? std::optional<std::string>("Archived") : std::nullopt,
                       contact.Email + " \u00b7 " + contact.Phone);
    // "Acts for" counts the links just opened, not the row's ActsForCount, so it agrees with the
    // links listed on the same blade.
    ShowFacts("Person", {{"Email", contact.Email, false},
                         {"Phone", contact.Phone, false},
                         {"Acts for", std::to_string(detail->Links.size()), false},
                         {"Status", archived ? "Archived" : "Active", false}});
    for (const auto& link : detail->Links)
        m_links.push_back({Label(link), link.OrganizationId});
    m_frame->ShowLinks(m_links);
    // The same frame serves each person in turn, so the empty notice in the other branch is what
    // removes the notice of an archived person shown before.
    if (archived)
        m_frame->ShowNotice(std::string("Archived"),
                            std::string("This person is archived. Their links stay as history."),
                            InfoBarSeverity::Info);
    else
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    m_actions.push_back({"edit", "Edit", !archived,
                         Unless(archived, "An archived person is history; it is not edited."),
                         IconGlyph::Edit});
    m_actions.push_back({"link", "Link to organization", !archived,
                         Unless(archived, "An archived person is history; it is not linked."),
                         IconGlyph::Plus});
    m_actions.push_back(
        {"archive", "Archive", !archived, Unless(archived, "Already archived."), IconGlyph::Archive});
    m_frame->ShowActions(m_actions, std::nullopt);
}

// Archive is checked against the contact's own state here; edit and link rely on ShowDetail having
// disabled them for an archived person.
void ContactsPage::Act(const std::string& action, const Contact& contact) {
    if (action == "edit")
        EditRequested.Raise(contact);
    else if (action == "link")
        LinkRequested.Raise(contact);
    else if (action == "archive" && !contact.IsArchived)
        RaiseWorking(ArchiveAsync(contact));
}

vt::Task<> ContactsPage::RequeryAsync(vt::CancellationToken cancellation) {
    co_await ShowWhenRead(m_queries->RosterAsync(m_filters->Search()->Text(), Shown(), cancellation));
}

vt::Task<> ContactsPage::BindDetailAsync() {
    // Keeps the page alive until the coroutine ends, even if its other owners let go during the
    // query.
    auto self = SelfAs<ContactsPage>();
    const auto* selected = Selected();
    if (!selected) {
        ShowDetail(std::nullopt);
        co_return;
    }
    // Copied before the await, so nothing afterwards reads through the selected pointer, whose row
    // may have been replaced meanwhile.
    const auto id = selected->Id;
    auto detail = co_await m_queries->OpenAsync(id);
    co_await FrameSwitchAwaitable(Dispatcher());
    ShowDetail(detail);
}

// Takes the contact by value: the coroutine still needs its id and name after two awaits, when the
// caller's reference may be gone.
vt::Task<> ContactsPage::ArchiveAsync(Contact contact) {
    auto self = SelfAs<ContactsPage>();
    const bool confirmed = co_await m_host->ConfirmAsync(
        "Archive this person?", contact.Name + "'s links stay as history.", "Archive");
    if (!confirmed) co_return;
    co_await m_commands->ArchiveAsync(contact.Id);
    m_host->Notify(contact.Name + " archived \u2014 links kept.", 1);
}

} // namespace Vantrel::Accounting::Presentation
