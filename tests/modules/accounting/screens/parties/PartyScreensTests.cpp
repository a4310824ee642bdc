/*
 * Tests the organization and contact pages, their editors, and the handles through which
 * AccountingPartyEditors gives those editors out. A book stands behind the reading and the writing
 * port at once, so a test fills its rows, acts, and then reads what was saved or archived. The
 * pages hand their tasks out through Working; the tests collect them, which shows whether an
 * action started anything, and finish them by hand. The editors are tried directly first and then
 * through a handle, where the order of the saved and closed events counts.
 */
#include "Accounting/Presentation/AccountingPartyEditors.h"
#include "Accounting/Presentation/ContactEditorPage.h"
#include "Accounting/Presentation/ContactsPage.h"
#include "Accounting/Presentation/OrganizationEditor.h"
#include "Accounting/Presentation/OrganizationsPage.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/TextBlock.h"

#include "PricingPartyFakes.h"
#include "TestSupport/TestControls.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

// The organizations page with its book and host, and the tasks it starts. A test fills Book->Rows
// and then calls RequeryAsync, as the page shows rows only after a read.
struct Organizations {
    std::shared_ptr<OrganizationBook> Book = std::make_shared<OrganizationBook>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    std::shared_ptr<OrganizationsPage> Page =
        std::make_shared<OrganizationsPage>(Vantrel::Testing::TestControls(), Book, Book, Notices);
    // Tasks land here without being waited for. An empty list therefore means that an action did
    // nothing, and a test calls GetResult on an entry to see its effect.
    std::vector<vt::Task<>> Work;
    Organizations() {
        // The handler keeps this object's address, so the object has to stay where it was made;
        // the tests hold it as a local.
        Page->Working.Add([this](vt::Task<> task) { Work.push_back(std::move(task)); });
    }
    // Gives the text a column shows for a row, without drawing the grid. Neither index is checked,
    // so the row must have been read first.
    std::optional<std::string> Cell(size_t row, size_t column) const {
        return Page->GridView()->Columns()[column]->ValueSelector(Page->GridView()->Items()[row]);
    }
};

TEST(OrganizationsPageTests, RolesBalancesAndCountsFollowTheEnabledRoles) {
    Organizations o;
    // One organization with an enabled and a disabled role, one with a disabled role only, and one
    // with none. For the foot, org-1 and org-2 make the two customers, and the disabled vendor
    // role of org-1 makes the one vendor.
    o.Book->Rows = {
        Org("org-1", "Pacific Coast Freight",
            {Role(PartyRoleKind::Customer, true, "1250.5"), Role(PartyRoleKind::Vendor, false, "0")}),
        Org("org-2", "Harbor Fuel", {Role(PartyRoleKind::Customer, false, "0", "")}),
        Org("org-3", "Newcomer")};
    o.Page->RequeryAsync().GetResult();
    // roles, customer, vendor, terms
    EXPECT_EQ(o.Cell(0, 1), std::optional<std::string>("Customer"));
    // The stored "1250.5" is shown with grouping and two decimals.
    EXPECT_EQ(o.Cell(0, 2), std::optional<std::string>("1,250.50"));
    // The vendor role is there but disabled, so the cell holds a dash and not its balance of 0.
    EXPECT_EQ(o.Cell(0, 3), std::optional<std::string>("\u2014"));
    // Roles that are all disabled leave this cell empty, while an organization without any role
    // gets a dash, as the third row shows.
    EXPECT_EQ(o.Cell(1, 1), std::optional<std::string>(""));
    EXPECT_EQ(o.Cell(1, 2), std::optional<std::string>("\u2014"));
    EXPECT_EQ(o.Cell(1, 4), std::optional<std::string>("\u2014"));
    EXPECT_EQ(o.Cell(2, 1), std::optional<std::string>("\u2014"));
    // A disabled role still makes a customer or a vendor of the foot's counts.
    EXPECT_EQ(o.Page->Foot()->Text(), "3 organizations \u00b7 2 customers \u00b7 1 vendor");

    // Goes from 2 down to 0, so that coming to All is a real change of segment and not just the
    // state the page began in.
    for (const auto& [segment, shown] : std::vector<std::pair<int32_t, PartyShown>>{
             {2, PartyShown::Archived}, {1, PartyShown::Active}, {0, PartyShown::All}}) {
        o.Page->Filters()->Segments()->SetSelectedIndex(segment);
        EXPECT_EQ(o.Page->Shown(), shown);
    }
}

TEST(OrganizationsPageTests, ABalanceKeepsArchiveInertAndTheSameNameIsSelectedAgain) {
    Organizations o;
    o.Book->Rows = {Org("org-1", "Pacific Coast Freight", {Role(PartyRoleKind::Customer, true, "100")}),
                    Org("org-2", "Quiet Ltd")};
    o.Page->RequeryAsync().GetResult();
    ASSERT_TRUE(o.Page->Select("org-1"));
    ASSERT_TRUE(o.Page->ArchiveRule());
    // Finding the text at position 0 makes this a check of how the sentence starts; what comes
    // after the colon is left open.
    EXPECT_EQ(o.Page->ArchiveRule()->rfind("Settle the balance first: ", 0), 0u);
    // Invoked by name although the rule forbids it: the page itself has to hold back, and the
    // empty task list shows that it did.
    o.Page->Invoke("archive");
    EXPECT_TRUE(o.Work.empty());

    ASSERT_TRUE(o.Page->Select("org-2"));
    o.Page->Invoke("archive");
    // Exactly one task, so the refused archive of org-1 has not left one behind either.
    ASSERT_EQ(o.Work.size(), 1u);
    o.Work[0].GetResult();
    EXPECT_EQ(o.Book->Archived, std::vector<std::string>{"org-2"});
    EXPECT_EQ(o.Notices->Notices.back().first, "Quiet Ltd archived.");

    // Two organisations of one name: the first of them is selected after a reload.
    o.Book->Rows = {Org("org-7", "Quiet Ltd"), Org("org-2", "Quiet Ltd")};
    o.Page->RequeryAsync().GetResult();
    // org-2 was selected before the reload and is still among the rows, yet org-7 is selected now:
    // the selection is found again by name and not by id.
    ASSERT_TRUE(o.Page->Selected());
    EXPECT_EQ(o.Page->Selected()->Id, "org-7");
}

// A search typed while the last one is still read: the answer to the earlier one, come back later,
// does not cover the rows of the later.
TEST(OrganizationsPageTests, OnlyTheNewestOfOverlappingRequeriesShowsItsRows) {
    Organizations o;
    // The first row belongs to the earlier request, whose answer comes late; the second is the one
    // that has to stay on the page.
    ExpectTheNewestOfOverlappingReadsShown(*o.Page, *o.Book, Org("org-old", "Harbor Fuel"),
                                           Org("org-new", "Pacific Coast Freight"));
}

TEST(OrganizationEditorTests, StatusRolesAndWidthsOfTheEditor) {
    auto book = std::make_shared<OrganizationBook>();
    auto host = std::make_shared<Host>();
    auto editor = std::make_shared<OrganizationEditor>(book, host);
    // The second argument tells a new organization from an existing one; with false the title
    // carries the name.
    editor->Edit(Org("org-1", "Pacific Coast Freight", {Role(PartyRoleKind::Customer, true, "0")}), false);
    EXPECT_EQ(editor->TitleText()->Text(), "Organizations \u00b7 Pacific Coast Freight");
    // The customer role is already enabled, so there is nothing left to enable; the vendor role
    // can still be added.
    EXPECT_FALSE(editor->EnableCustomer()->IsEnabled());
    EXPECT_TRUE(editor->EnableVendor()->IsEnabled());
    EXPECT_TRUE(editor->RoleStatus()->IsEnabled());
    // Index 1 is the inactive status. It locks the role's own status and brings up the note that
    // explains why.
    editor->StatusBox()->SetSelectedIndex(1);
    EXPECT_FALSE(editor->RoleStatus()->IsEnabled());
    EXPECT_EQ(editor->RoleNote()->Text(), "An inactive organization holds no active roles.");
    EXPECT_TRUE(editor->IsDirty());

    // The column is the width less 32, held between 0 and 720: 700 gives 668, 1000 would give 968
    // and stops at 720, and 20 would give -12 and stops at 0.
    for (const auto& [width, column] :
         std::vector<std::pair<float, float>>{{700, 668}, {1000, 720}, {20, 0}}) {
        editor->SetBounds(Gfx::Rect::FromXYWH(0, 0, width, 600));
        EXPECT_FLOAT_EQ(editor->ContentColumn(), column);
    }
}

TEST(OrganizationEditorTests, CancelAsksOnlyWhenEditedAndSaveSendsTheBoxes) {
    auto book = std::make_shared<OrganizationBook>();
    auto host = std::make_shared<Host>();
    auto editor = std::make_shared<OrganizationEditor>(book, host);
    int cancelled = 0;
    std::vector<std::string> saved;
    editor->Cancelled.Add([&] { ++cancelled; });
    editor->Saved.Add([&](const Organization& organization) { saved.push_back(organization.Id); });
    editor->Edit(Org("", ""), true);
    EXPECT_EQ(editor->TitleText()->Text(), "Organizations \u00b7 New");
    // The host now answers no to a question. A cancel that still goes through therefore shows that
    // nothing was asked.
    host->Confirms = false;
    editor->CancelAsync().GetResult();
    EXPECT_EQ(cancelled, 1);

    editor->NameBox()->SetText("Inland Empire Logistics");
    // The name has been typed, so this time the question is put and turned down, and the count
    // stays at 1.
    editor->CancelAsync().GetResult();
    EXPECT_EQ(cancelled, 1);
    // Pressing the enable button adds the role to the editor; the book hears of it only with the
    // save.
    editor->EnableVendor()->Clicked.Raise();
    editor->SaveAsync().GetResult();
    ASSERT_EQ(book->Saved.size(), 1u);
    EXPECT_EQ(book->Saved[0].Name, "Inland Empire Logistics");
    ASSERT_EQ(book->Saved[0].Roles.size(), 1u);
    EXPECT_EQ(book->Saved[0].Roles[0].Kind, PartyRoleKind::Vendor);
    // The record was opened with an empty id, so this one comes from the store's answer and not
    // from the editor's boxes.
    EXPECT_EQ(saved, std::vector<std::string>{"org-acc-100"});
    EXPECT_FALSE(editor->IsDirty());
}

TEST(ContactsPageTests, LinksCountsAndTheArchivedPerson) {
    auto book = std::make_shared<PeopleBook>();
    auto host = std::make_shared<Host>();
    auto page = std::make_shared<ContactsPage>(Vantrel::Testing::TestControls(), book, book, host, Carried());
    std::vector<vt::Task<>> work;
    page->Working.Add([&](vt::Task<> task) { work.push_back(std::move(task)); });
    // c-1 acts for two organizations and c-2 for none, which is the one person the foot counts as
    // acting for no organization.
    book->People = {Person("c-1", "Renee Castillo",
                           {ContactLink{"org-1", "Pacific Coast Freight", "Logistics manager", true},
                            ContactLink{"org-2", "Harbor Fuel", "Buyer", false}}),
                    Person("c-2", "Owen Patel", {}, true)};
    page->RequeryAsync().GetResult();
    EXPECT_EQ(page->Foot()->Text(),
              "2 people \u00b7 nothing on this page is money \u00b7 1 act for no organization");
    ASSERT_TRUE(page->Select("c-1"));
    // The links are read only after the tasks that came with the selection have ended.
    for (auto& task : work)
        task.GetResult();
    // Emptied after each round, so that tasks already finished are not run again and the check for
    // an empty list further down means something.
    work.clear();
    ASSERT_EQ(page->Links().size(), 2u);
    // The label joins organization and role, and adds "primary" just for the link that is marked
    // so.
    EXPECT_EQ(page->Links()[0].Label, "Pacific Coast Freight \u00b7 Logistics manager \u00b7 primary");
    EXPECT_EQ(page->Links()[1].Label, "Harbor Fuel \u00b7 Buyer");

    ASSERT_TRUE(page->Select("c-2"));
    for (auto& task : work)
        task.GetResult();
    work.clear();
    // An archived person can only be looked at: each action is off, and invoking one by name below
    // starts no work.
    for (const auto& action : page->Actions())
        EXPECT_FALSE(action.Enabled) << action.Name;
    page->Invoke("archive");
    EXPECT_TRUE(work.empty());

    // Both indexes lie outside the three segments. 5 ends up at the last one, Archived, and -1 at
    // the first, All.
    for (const auto& [segment, shown] :
         std::vector<std::pair<int32_t, PartyShown>>{{5, PartyShown::Archived}, {-1, PartyShown::All}}) {
        page->Filters()->Segments()->SetSelectedIndex(segment);
        EXPECT_EQ(page->Shown(), shown);
    }
}

TEST(ContactsPageTests, OnlyTheNewestOfOverlappingRequeriesShowsItsRows) {
    auto book = std::make_shared<PeopleBook>();
    auto page = std::make_shared<ContactsPage>(Vantrel::Testing::TestControls(), book, book,
                                               std::make_shared<Host>(), Carried());
    // Person gives a record with its links around the contact; the page's rows are the contacts
    // alone, hence the .Contact.
    ExpectTheNewestOfOverlappingReadsShown(*page, *book, Person("c-old", "Renee Castillo", {}).Contact,
                                           Person("c-new", "Marco Diaz", {}).Contact);
}

TEST(ContactEditorTests, ASaveSendsTheLoadedLinksWhoseRowsRemainUnchanged) {
    auto book = std::make_shared<PeopleBook>();
    auto host = std::make_shared<Host>();
    book->People = {Person("c-1", "Renee Castillo",
                           {ContactLink{"org-1", "Pacific Coast Freight", "Logistics manager", true},
                            ContactLink{"org-2", "Harbor Fuel", "Buyer", false}})};
    // Opens with the name of a tab that does not exist; the editor has to fall back to its first
    // tab and not fail.
    auto editor = ContactEditorPage::Create(book, book, host, book->People[0].Contact,
                                            std::string("No such tab"), *Carried());
    editor->LoadAsync().GetResult();
    EXPECT_EQ(editor->Form()->Frame()->Tabs()->SelectedIndex(), 0);
    auto tab = editor->Organizations();
    ASSERT_EQ(tab->Values().size(), 2u);
    // Row values are optional strings, so a flag is held as the text "true".
    EXPECT_EQ(tab->Values()[0].at("isPrimary"), std::optional<std::string>("true"));
    // A row the person could not have loaded is not a link of theirs, and a removed row drops its link.
    auto rows = tab->Values();
    // Of the loaded org-1 and org-2 the second is taken out, and org-9, which was not loaded, is
    // put in. The save may send only rows that are in both sets, which leaves org-1.
    rows.erase(rows.begin() + 1);
    rows.push_back(
        {{"organizationId", std::string("org-9")}, {"organizationName", std::string("Elsewhere")}});
    tab->Show(rows);
    editor->Form()->Field<TextBox>("title")->SetText("Director");
    std::vector<std::string> saved;
    editor->Saved.Add([&](const Contact& contact) { saved.push_back(contact.Id); });
    editor->SaveAsync().GetResult();
    ASSERT_EQ(book->Saved.size(), 1u);
    ASSERT_EQ(book->Saved[0].second.size(), 1u);
    EXPECT_EQ(book->Saved[0].second[0].OrganizationId, "org-1");
    // The role is part of the link as it was loaded and has to go back with it, although the test
    // did not touch it.
    EXPECT_EQ(book->Saved[0].second[0].Role, "Logistics manager");
    EXPECT_EQ(book->Saved[0].first.Title, "Director");
    EXPECT_EQ(saved, std::vector<std::string>{"c-1"});

    // Asking to link an organization from this tab brings a notice from the host.
    tab->ActRequested.Raise("link", 0);
    EXPECT_EQ(host->Notices.back().first, ContactEditorPage::LinkNotice);
}

struct Parties {
    std::shared_ptr<OrganizationBook> Organizations = std::make_shared<OrganizationBook>();
    std::shared_ptr<PeopleBook> People = std::make_shared<PeopleBook>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    // Members are initialized in the order they are declared, so the books and the host must stand
    // above this line.
    AccountingPartyEditors Editors{Organizations, Organizations, People, People, Notices, nullptr, Carried()};
    // Saved and closed go into one list, because their order is part of what is tested.
    std::vector<std::string> Events;
    // To be called before the editor is used, since events raised earlier are not recorded. It
    // stores this object's address in the handlers.
    void Watch(PartyEditor& editor) {
        editor.Saved.Add([this](const std::string& id) { Events.push_back("saved " + id); });
        editor.Closed.Add([this] { Events.push_back("closed"); });
    }
};

TEST(AccountingPartyEditorsTests, ANewOrganisationSavesThenClosesAndAnUnknownOneIsNotFound) {
    Parties p;
    // No id means a new organization.
    auto handle = p.Editors.OrganizationAsync(std::nullopt).GetResult();
    p.Watch(*handle);
    auto editor = std::dynamic_pointer_cast<OrganizationEditor>(handle->Element());
    ASSERT_TRUE(editor);
    // An organization's handle has no load operation: the editor is ready once the handle is
    // there. A contact's handle below does have one, and the caller must run it.
    EXPECT_FALSE(handle->LoadOperation());
    EXPECT_EQ(editor->TitleText()->Text(), "Organizations \u00b7 New");
    editor->NameBox()->SetText("Inland Empire Logistics");
    editor->SaveAsync().GetResult();
    EXPECT_EQ(p.Events, (std::vector<std::string>{"saved org-acc-100", "closed"}));

    // Caught by hand and not with EXPECT_THROW, because the message with the id in it is checked
    // as well.
    try {
        (void)p.Editors.OrganizationAsync(std::string("org-404")).GetResult();
        FAIL() << "an unknown organisation opened";
    } catch (const vt::KeyNotFoundException& error) {
        EXPECT_STREQ(error.what(), "No organization org-404.");
    }
}

TEST(AccountingPartyEditorsTests, AContactClosesOnceWhetherSavedOrLeftAndIsReadTwice) {
    Parties p;
    p.People->People = {
        Person("c-1", "Renee Castillo", {ContactLink{"org-1", "Pacific Coast Freight", "Buyer", true}})};
    {
        auto handle = p.Editors.ContactAsync(std::string("c-1")).GetResult();
        p.Watch(*handle);
        ASSERT_TRUE(handle->LoadOperation());
        handle->LoadOperation()(vt::CancellationToken()).GetResult();
        // c-1 is opened once to make the handle and once more by its load operation.
        EXPECT_EQ(p.People->Opened, (std::vector<std::string>{"c-1", "c-1"}));
        auto editor = std::dynamic_pointer_cast<ContactEditorPage>(handle->Element());
        ASSERT_TRUE(editor);
        editor->SaveAsync().GetResult();
        // A save also closes the editor, and "closed" must appear once, after "saved".
        EXPECT_EQ(p.Events, (std::vector<std::string>{"saved c-1", "closed"}));
    }
    // Both handles write to the same list, so the first one's events are cleared away.
    p.Events.clear();
    {
        auto handle = p.Editors.ContactAsync(std::nullopt).GetResult();
        p.Watch(*handle);
        handle->LoadOperation()(vt::CancellationToken()).GetResult();
        // Leaving an unedited contact raises closed alone, with no saved before it.
        handle->RequestClose();
        EXPECT_EQ(p.Events, std::vector<std::string>{"closed"});
    }
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
