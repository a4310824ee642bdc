/*
 * Drives the invoice editor page against in-memory fakes and checks what it shows, refuses and
 * sends to the install. A test fills the read fake, opens a page through the Editor fixture, edits
 * it through its controls or Type, and then reads the page state and the calls the write fake
 * recorded. Work the page starts is collected and finished by Run. Contact lookups stay pending
 * until a test answers them through People->Asked, so the order of answers is in the test's hands.
 * Fakes and collected work outlive a single page, so a second Open in the same test adds to the
 * earlier records.
 */
#include "Accounting/Presentation/InvoiceEditorPage.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include "Gfx/Surface.h"

#include "AccountingScreenFakes.h"

#include <gtest/gtest.h>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Parties::PartyRole;
using Application::Parties::PartyRoleKind;

// The payment terms sit on the Customer role, not on the organization itself. The page matches
// their text against the terms its form offers, so a text such as "Net 99" makes a customer whose
// terms cannot be picked.
Organization Customer(std::string id, std::string name, std::string terms) {
    Organization organization;
    organization.Id = std::move(id);
    organization.Name = std::move(name);
    PartyRole role;
    role.Kind = PartyRoleKind::Customer;
    role.Terms = std::move(terms);
    organization.Roles = vt::ReadOnlyList<PartyRole>({role});
    return organization;
}

// The organization and the primary mark belong to the link, while the archived mark belongs to the
// contact. Each person made here has exactly one link, so primary means primary for that one
// organization.
ContactDetail Person(std::string id, std::string email, std::string organization, bool primary,
                     bool archived = false) {
    Contact contact;
    contact.Id = id;
    contact.Name = "Person " + id;
    contact.Email = std::move(email);
    contact.IsArchived = archived;
    ContactLink link;
    link.OrganizationId = std::move(organization);
    link.IsPrimary = primary;
    return ContactDetail{contact, vt::ReadOnlyList<ContactLink>({link})};
}

// Members are destroyed in reverse order of declaration: the collected tasks go before the page,
// and the page before the fakes it was made with. The page's handlers capture this, so an Editor
// has to stay where it was built while its page can still raise events.
struct Editor {
    std::shared_ptr<Queries> Reads = std::make_shared<Queries>();
    std::shared_ptr<Commands> Writes = std::make_shared<Commands>();
    std::shared_ptr<ChargeCodes> Codes = std::make_shared<ChargeCodes>();
    std::shared_ptr<Contacts> People = std::make_shared<Contacts>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    std::shared_ptr<InvoiceEditorPage> Page;
    std::vector<vt::Task<>> Work;
    std::vector<bool> Closed;

    Editor() {
        Reads->Customers = {Customer("org-1", "Pacific Coast Freight", "Net 30"),
                            Customer("org-2", "Bayline Logistics", "Net 15"),
                            Customer("org-3", "No Terms Co", "Net 99")};
        Codes->Codes = {ChargeCode{"cc-1", "DRAY-20", "Drayage", "4000", "5000", false, 0},
                        ChargeCode{"cc-2", "OLD-1", "Retired", "4000", "5000", true, 0}};
        // A raw pointer to the read fake, so the write fake does not own it. Reads is declared
        // before Writes and is therefore released by the fixture after it.
        Writes->Book = Reads.get();
    }
    // Tests may end with contact lookups nobody answered, as the due date test does after picking
    // customers. The destructor body runs before any member is destroyed, so those lookups are
    // cancelled while the page and its tasks still exist.
    ~Editor() { People->CancelUnsettled(); }
    // Makes a page, listens to it and loads it before returning. Calling it again replaces Page
    // but clears neither Work nor Closed nor the fakes' records, so a later page's lookups are
    // found at the next index of People->Asked. Use the returned reference only until the next
    // Open.
    InvoiceEditorPage& Open(std::optional<InvoiceSummary> invoice) {
        Page = InvoiceEditorPage::Create(Reads, Writes, Codes, People, Notices, Today, std::move(invoice),
                                         *Carried());
        // Both handlers are added before LoadAsync, because loading a stored invoice already
        // starts its contact lookup; added later, they would miss that task and Run could not
        // finish it.
        Page->Working.Add([this](vt::Task<> task) { Work.push_back(std::move(task)); });
        Page->Closed.Add([this](const bool& saved) { Closed.push_back(saved); });
        Page->LoadAsync().GetResult();
        return *Page;
    }
    // Walks by index and reads the size afresh each turn, because finishing one task may lead the
    // page to add another and a growing vector would invalidate iterators. Tasks still pending,
    // such as an unanswered lookup, are skipped. Finished tasks stay in the list, so a later Run
    // passes over them again; GetResult brings a task's fault out into the test.
    void Run() {
        for (size_t i = 0; i < Work.size(); ++i)
            if (Work[i].IsCompleted()) Work[i].GetResult();
    }
    // The open editor in a scene of that size; the returned function draws one frame.
    std::function<void()> InScene(std::shared_ptr<UiScene>& scene, float width, float height) {
        // Needs an open page. The scene is handed back through the parameter so the test can send
        // keys and ask for the focus, while the returned function keeps its own hold on scene and
        // surface. Each call advances the scene by a sixtieth of a second.
        scene = std::make_shared<UiScene>();
        auto root = std::make_shared<Panel>();
        const auto bounds = Gfx::Rect::FromXYWH(0, 0, width, height);
        root->SetBounds(bounds);
        Page->SetBounds(bounds);
        root->Children().Add(Page);
        scene->SetRoot(root);
        std::shared_ptr<Gfx::Surface> surface = Gfx::Surface::MakeRaster(static_cast<int>(width), static_cast<int>(height));
        return [scene, surface] { scene->Render(surface->GetCanvas(), 1.0f / 60); };
    }
    // Stands in for typing without needing focus or a scene. The changed rows are shown first, so
    // that the page reads the new text when Edited tells it which row changed; the form is marked
    // dirty by hand in between. The row must exist already, since the index is not checked.
    void Type(size_t row, const std::string& key, const std::string& text) {
        auto rows = Page->Lines()->Values();
        rows[row][key] = text;
        Page->Lines()->Show(rows);
        Page->Form()->Frame()->ShowDirty(true);
        Page->Lines()->Edited(static_cast<int32_t>(row));
    }
};

TEST(InvoiceEditorPageTests, MissingPortsAreRefusedByName) {
    Editor e;
    struct Case {
        const char* Name;
        bool Invoices, Commands, Codes, People, Host;
    };
    // Each case leaves out exactly one port, so the name found in the error can only be the one
    // that is missing. A Create that throws nothing reaches ADD_FAILURE, and an exception of
    // another type escapes the catch and fails the test.
    for (const auto& c :
         {Case{"invoices", false, true, true, true, true},
          Case{"invoiceCommands", true, false, true, true, true},
          Case{"chargeCodes", true, true, false, true, true}, Case{"contacts", true, true, true, false, true},
          Case{"host", true, true, true, true, false}}) {
        try {
            InvoiceEditorPage::Create(c.Invoices ? e.Reads : nullptr, c.Commands ? e.Writes : nullptr,
                                      c.Codes ? e.Codes : nullptr, c.People ? e.People : nullptr,
                                      c.Host ? e.Notices : nullptr, Today, std::nullopt, *Carried());
            ADD_FAILURE() << c.Name;
        } catch (const vt::ArgumentNullException& error) {
            EXPECT_NE(std::string(error.what()).find(c.Name), std::string::npos) << error.what();
        }
    }
}

TEST(InvoiceEditorPageTests, AStoredInvoiceFillsTheFormCleanAndItsPrimaryContactIsPicked) {
    Editor e;
    e.Reads->Rows = {Invoice("INV-7", "1794", "1794", InvoiceStatus::Sent)};
    e.Reads->Delivery =
        InvoiceDelivery{vt::DateTimeOffset(vt::DateTime(2026, 12, 2, 9, 30, 0), vt::TimeSpan()), "", true,
                        "Queued for the mail"};
    auto& page = e.Open(e.Reads->Rows[0]);
    EXPECT_EQ(page.Customer()->SelectedId(), std::optional<std::string>("org-1"));
    EXPECT_EQ(page.Terms()->SelectedItem(), std::optional<std::string>("Net 30"));
    EXPECT_EQ(page.Due()->SelectedDate(), std::optional<vt::DateOnly>(vt::DateOnly(2027, 1, 15)));
    ASSERT_EQ(page.Lines()->Values().size(), 1u);
    EXPECT_EQ(Markup::CollectionTab::TextIn(page.Lines()->Values()[0], "unitPrice"), "598");
    EXPECT_EQ(page.Form()->ValueOf("delivery.to"), std::optional<std::string>("no address"));
    EXPECT_EQ(page.Form()->ValueOf("delivery.at"), std::optional<std::string>("2 Dec 2026 09:30"));
    EXPECT_FALSE(page.Form()->Frame()->IsDirty());
    // A sent invoice is corrected by a credit note: it can be resent or voided, never edited.
    EXPECT_FALSE(page.Customer()->IsEnabled());
    // Commands are looked up by position here, so reordering the header's commands changes what
    // these two checks are about.
    EXPECT_TRUE(page.HeaderCommands()[0].Enabled);
    EXPECT_TRUE(page.HeaderCommands()[2].Enabled);

    ASSERT_EQ(e.People->Asked.size(), 1u);
    e.People->Asked[0].second.TrySetResult(vt::ReadOnlyList<ContactDetail>(
        {Person("c-1", "ap@pcf.example", "org-1", false), Person("c-2", "", "org-1", true),
         Person("c-3", "old@pcf.example", "org-1", false, true)}));
    e.Run();
    // Only live contacts with an address are offered; the primary one is picked even when it is not.
    EXPECT_EQ(page.SendsTo()->Rows().size(), 1u);
    // The one contact on offer, c-1, is not chosen in place of the primary one, and the late
    // answer does not make an untouched form dirty.
    EXPECT_EQ(page.SendsTo()->SelectedIndex(), -1);
    EXPECT_FALSE(page.Form()->Frame()->IsDirty());
}

// The recipient a draft was saved with is the one it shows, not the primary contact, and the one picked
// is what a save sends; a new invoice saves the primary contact it shows.
TEST(InvoiceEditorPageTests, TheRecipientPickedIsSavedAndShownAgain) {
    Editor e;
    // c-1 is both the primary contact and the first in the list, so c-3 can be shown only because
    // the draft was saved with it; neither the order nor the primary mark would lead there.
    const auto people = vt::ReadOnlyList<ContactDetail>(
        {Person("c-1", "ella@pcf.example", "org-1", true), Person("c-3", "seb@pcf.example", "org-1", false)});
    e.Reads->Rows = {Invoice("INV-9", "1794", "1794", InvoiceStatus::Draft)};
    e.Reads->SendsTo = "c-3";
    auto& page = e.Open(e.Reads->Rows[0]);
    ASSERT_EQ(e.People->Asked.size(), 1u);
    e.People->Asked[0].second.TrySetResult(people);
    e.Run();
    EXPECT_EQ(page.SendsTo()->SelectedId(), std::optional<std::string>("c-3"));
    EXPECT_FALSE(page.Form()->Frame()->IsDirty());
    page.SaveAsync().GetResult();
    ASSERT_EQ(e.Writes->Drafts.size(), 1u);
    EXPECT_EQ(e.Writes->Drafts[0].SendsTo, std::optional<std::string>("c-3"));
    page.SendsTo()->SetSelectedId(std::string("c-1"));
    page.SaveAsync().GetResult();
    EXPECT_EQ(e.Writes->Drafts.back().SendsTo, std::optional<std::string>("c-1"));

    auto& fresh = e.Open(std::nullopt);
    fresh.Customer()->SetSelectedIndex(0);
    // The lookup for the new page is still pending at this point, so this Run leaves it alone. The
    // answer is given below at index 1, index 0 being the first page's lookup.
    e.Run();
    ASSERT_EQ(e.People->Asked.size(), 2u);
    e.People->Asked[1].second.TrySetResult(people);
    e.Run();
    EXPECT_EQ(fresh.SendsTo()->SelectedId(), std::optional<std::string>("c-1"));
    fresh.SaveAsync().GetResult();
    EXPECT_EQ(e.Writes->Calls.back(), "create");
    EXPECT_EQ(e.Writes->Drafts.back().SendsTo, std::optional<std::string>("c-1"));
}

TEST(InvoiceEditorPageTests, TheDueDateFollowsTermsAndIssueDateUnlessSetByHand) {
    Editor e;
    auto& page = e.Open(std::nullopt);
    EXPECT_EQ(page.Issued()->SelectedDate(), std::optional<vt::DateOnly>(Today));
    page.Terms()->SetSelectedIndex(2); // Net 30
    // Terms count days, not months. From 31 January 2027, 28 days reach 28 February and 2 more
    // give 2 March; in the leap year 2028, 29 days reach 29 February and 1 more gives 1 March.
    for (const auto& [issued, due] : {std::pair{vt::DateOnly(2027, 1, 31), vt::DateOnly(2027, 3, 2)},
                                      std::pair{vt::DateOnly(2028, 1, 31), vt::DateOnly(2028, 3, 1)}}) {
        page.Issued()->SetSelectedDate(issued);
        // The event is raised by hand after the date is set, so the page's handler reads the new
        // issue date when it works out the due date.
        page.Issued()->SelectedDateChanged.Raise(issued);
        EXPECT_EQ(page.Due()->SelectedDate(), std::optional<vt::DateOnly>(due));
    }
    page.DueOverride()->SetIsChecked(true);
    page.DueOverride()->CheckedChanged.Raise(true);
    page.Due()->SetSelectedDate(vt::DateOnly(2028, 4, 1));
    // With the override on, changing the terms to Net 15 must leave the typed date alone. Taking
    // the override off works the date out again from the current terms: 31 January 2028 plus 15
    // days is 15 February.
    page.Terms()->SetSelectedIndex(1);
    EXPECT_EQ(page.Due()->SelectedDate(), std::optional<vt::DateOnly>(vt::DateOnly(2028, 4, 1)));
    page.DueOverride()->SetIsChecked(false);
    page.DueOverride()->CheckedChanged.Raise(false);
    EXPECT_EQ(page.Due()->SelectedDate(), std::optional<vt::DateOnly>(vt::DateOnly(2028, 2, 15)));

    // Picking a customer takes its terms when they are offered, and leaves them otherwise.
    page.Customer()->SetSelectedIndex(1);
    EXPECT_EQ(page.Terms()->SelectedItem(), std::optional<std::string>("Net 15"));
    // This customer's "Net 99" is not offered, so the Net 15 taken from the customer before it
    // stays. TermsIndex answers -1 both for such terms and for an id it does not know.
    page.Customer()->SetSelectedIndex(2);
    EXPECT_EQ(page.Terms()->SelectedItem(), std::optional<std::string>("Net 15"));
    EXPECT_EQ(page.TermsIndex("org-3"), -1);
    EXPECT_EQ(page.TermsIndex("nobody"), -1);
}

TEST(InvoiceEditorPageTests, OnlyTheLatestRecipientLookupFillsTheList) {
    Editor e;
    auto& page = e.Open(std::nullopt);
    page.Customer()->SetSelectedIndex(0);
    page.Customer()->SetSelectedIndex(1);
    ASSERT_EQ(e.People->Asked.size(), 2u);
    // The newer lookup is answered first and the older one after it. If the page took answers as
    // they arrive, the contact of org-1 would replace that of org-2, and a draft could go to a
    // person at the wrong customer.
    e.People->Asked[1].second.TrySetResult(
        vt::ReadOnlyList<ContactDetail>({Person("b-1", "b@bay.example", "org-2", true)}));
    e.People->Asked[0].second.TrySetResult(
        vt::ReadOnlyList<ContactDetail>({Person("p-1", "p@pcf.example", "org-1", true)}));
    e.Run();
    EXPECT_EQ(page.SendsTo()->SelectedId(), std::optional<std::string>("b-1"));
    ASSERT_EQ(page.SendsTo()->Rows().size(), 1u);
}

TEST(InvoiceEditorPageTests, AnUnreadableLineHoldsSaveAndNamesTheLine) {
    Editor e;
    auto& page = e.Open(std::nullopt);
    page.Customer()->SetSelectedIndex(0);
    page.Lines()->Show({{{"description", std::string("Drayage")},
                         {"quantity", std::string("1.5")},
                         {"unitPrice", std::string("100")}}});
    e.Type(0, "quantity", "1,5");
    // With "," as the group separator, "1,5" is no number: never fifteen and never nothing.
    EXPECT_EQ(page.Refusal(),
              std::optional<std::string>("Line 1: the quantity \u201c1,5\u201d is not a number."));
    EXPECT_FALSE(page.Form()->Frame()->SaveEnabled());
    // The sentence is said at the lines as well, under the table.
    EXPECT_TRUE(page.Lines()->CellRefusalText()->IsVisible());
    EXPECT_EQ(page.Lines()->CellRefusalText()->Text(), *page.Refusal());
    // Column 4 holds the line's amount. It stays blank while the quantity does not read, rather
    // than showing a figure worked out from part of the text.
    EXPECT_EQ(page.Lines()->CellText(page.Lines()->Values()[0], 0, page.Lines()->Contract().Columns[4]), "");
    page.SaveAsync().GetResult();
    EXPECT_TRUE(e.Writes->Drafts.empty());
    // Two cells are now wrong at once. The sentence keeps to the quantity, and the price is named
    // only after the quantity is mended below, so the user is led through the faults one at a
    // time.
    e.Type(0, "unitPrice", "x513");
    EXPECT_EQ(page.Refusal(),
              std::optional<std::string>("Line 1: the quantity \u201c1,5\u201d is not a number."))
        << "the first field that does not read is named first";

    e.Type(0, "quantity", "1.5");
    EXPECT_EQ(page.Refusal(),
              std::optional<std::string>("Line 1: the unit price \u201cx513\u201d is not a number."));
    EXPECT_EQ(page.Lines()->CellRefusalText()->Text(), *page.Refusal());
    e.Type(0, "unitPrice", "100");
    EXPECT_EQ(page.Refusal(), std::nullopt);
    EXPECT_FALSE(page.Lines()->CellRefusalText()->IsVisible());
    page.SaveAsync().GetResult();
    ASSERT_EQ(e.Writes->Drafts.size(), 1u);
    EXPECT_EQ(e.Writes->Calls, std::vector<std::string>{"create"});
    EXPECT_EQ(e.Writes->Drafts[0].Customer, "org-1");
    EXPECT_EQ(e.Writes->Drafts[0].Lines[0].Quantity, Money("1.5"));
    // The date was never set in the test: it follows from the Net 30 of org-1 and an issue date of
    // Today. 17 January 2027 is 30 days after 18 December 2026, so this expectation moves if Today
    // does.
    EXPECT_EQ(e.Writes->Drafts[0].Due, std::optional<vt::DateOnly>(vt::DateOnly(2027, 1, 17)));
    // Save was called twice, but Closed holds one entry: the refused save left the editor open.
    EXPECT_EQ(e.Closed, std::vector<bool>{true});
}

// Typed in the last cell of the lines, "x513" shuts Save; a Tab from there would land on Cancel (Save is
// skipped while shut), so the keyboard stays on the refused cell. A Tab within the lines, a click, and
// a Tab once the line reads go where they lead.
TEST(InvoiceEditorPageTests, ATabOutOfARefusedCellKeepsTheKeyboardOnIt) {
    Editor e;
    auto& page = e.Open(std::nullopt);
    std::shared_ptr<UiScene> scene;
    const auto frame = e.InScene(scene, 755, 625);
    page.Lines()->Show({{{"description", std::string("Drayage")}, {"quantity", std::string("1")}}});
    // Types the quantity that is already there. The text does not change, but the edit makes the
    // page check the line, which marks the missing unit price and gives the test its cell.
    e.Type(0, "quantity", "1");
    frame();
    auto cell = std::dynamic_pointer_cast<TextBox>(page.Lines()->MarkedCellEditor());
    ASSERT_TRUE(cell) << "the empty unit price is marked";
    ASSERT_EQ(page.Lines()->MarkedCell()->second, "unitPrice");
    scene->SetFocusVisibly(cell);
    // The text goes into the real cell editor and not through Type, because the focus followed
    // below belongs to that very control.
    cell->SetText("x513");
    frame();
    EXPECT_EQ(page.Refusal(), std::optional<std::string>("Line 1: the unit price \u201cx513\u201d is not a number."));
    ASSERT_FALSE(page.Form()->Frame()->SaveEnabled());
    ASSERT_EQ(scene->Focused(), cell);

    scene->KeyDown({Key::Tab});
    // Checks that Tab really moved the focus. Without this, the check after the frame would also
    // pass if the key had done nothing. The keyboard comes back when the next frame is drawn, not
    // while the key is handled.
    ASSERT_NE(scene->Focused(), cell) << "Tab moves on first";
    frame();
    EXPECT_EQ(scene->Focused(), cell) << "and the keyboard comes back to the refused cell";
    EXPECT_TRUE(scene->IsFocusVisible());

    // Back within the lines, the keyboard goes where it is sent.
    scene->KeyDown({Key::Tab, KeyModifiers::Shift});
    frame();
    const auto back = scene->Focused();
    EXPECT_NE(back, cell);
    EXPECT_NE(back, nullptr);
    // A second frame shows that the focus has settled: a return to the refused cell that came one
    // frame late would be caught here.
    frame();
    EXPECT_EQ(scene->Focused(), back);

    // Once the line reads, a Tab leaves the lines as any other.
    scene->SetFocusVisibly(cell);
    cell->SetText("513");
    frame();
    // No customer was picked in this test, yet Save is open. A missing customer is not held
    // against the button; it is refused when the save is tried.
    ASSERT_TRUE(page.Form()->Frame()->SaveEnabled());
    scene->KeyDown({Key::Tab});
    frame();
    EXPECT_NE(scene->Focused(), cell);
}

// A unit price finer than a cent is refused at its cell, naming its line, and counts nowhere: typed a key
// at a time after a line of 200, neither 123.456, 123.459 nor 50.005 reaches the line's amount or the
// total (their first two places read as a price a key earlier, and are not kept), and Save sends nothing
// and gives the keyboard to the cell; a price in whole cents counts again. A line just added says nothing.
TEST(InvoiceEditorPageTests, APriceFinerThanACentIsRefusedAtItsCellAndCountsNowhere) {
    Editor e;
    auto& page = e.Open(std::nullopt);
    std::shared_ptr<UiScene> scene;
    const auto frame = e.InScene(scene, 1024, 700);
    page.Customer()->SetSelectedIndex(0);
    page.Lines()->Show({{{"quantity", std::string("1")}, {"unitPrice", std::string("200")}}});
    e.Type(0, "unitPrice", "200");
    const auto& total = page.Lines()->TotalText();
    EXPECT_EQ(total->Text(), "Total 200.00");

    // A line added and not typed in yet is not refused.
    auto rows = page.Lines()->Values();
    rows.push_back({});
    page.Lines()->Show(rows);
    page.Lines()->Edited(1);
    EXPECT_EQ(page.Refusal(), std::nullopt);
    EXPECT_TRUE(page.Lines()->MarkedCell() == std::nullopt);
    e.Type(1, "quantity", "1");

    // Reads the rows again at each call, since Type replaces them and a stored copy would show an
    // old price.
    const auto amount = [&] {
        return page.Lines()->CellText(page.Lines()->Values()[1], 1, page.Lines()->Contract().Columns[4]);
    };
    for (const std::string price : {"123.456", "123.459", "50.005"}) {
        e.Type(1, "unitPrice", "");
        // Types each prefix in turn, ending with the whole price. At "123.45" the text reads and
        // the total is 323.45 for one key; the last digit has to take it back to 200.00, not leave
        // the shorter price counted.
        for (size_t typed = 1; typed <= price.size(); ++typed)
            e.Type(1, "unitPrice", price.substr(0, typed));
        const std::string sentence = "Line 2: the unit price " + price +
                                     " has more than the 2 decimals of the book's currency; enter it in whole cents.";
        EXPECT_EQ(page.Refusal(), sentence);
        EXPECT_EQ(page.Lines()->CellRefusalText()->Text(), sentence) << "said at the lines, not only in the footer";
        ASSERT_TRUE(page.Lines()->MarkedCell());
        EXPECT_EQ(page.Lines()->MarkedCell()->second, "unitPrice");
        EXPECT_EQ(amount(), "") << price;
        EXPECT_EQ(total->Text(), "Total 200.00") << price << " is not counted";
    }
    // The frame before the save draws the lines with the refused cell, and the one after it lets
    // the focus settle before it is checked.
    frame();
    page.SaveAsync().GetResult();
    frame();
    EXPECT_TRUE(e.Writes->Drafts.empty());
    EXPECT_EQ(scene->Focused(), page.Lines()->MarkedCellEditor()) << "the refused cell takes the keyboard";

    e.Type(1, "unitPrice", "123.45");
    EXPECT_EQ(page.Refusal(), std::nullopt);
    EXPECT_EQ(amount(), "123.45");
    EXPECT_EQ(total->Text(), "Total 323.45") << "a price in whole cents counts again";
    page.SaveAsync().GetResult();
    ASSERT_EQ(e.Writes->Drafts.size(), 1u);
    EXPECT_EQ(e.Writes->Drafts[0].Lines[1].UnitPrice, Money("123.45"));
}

// On a stored line, a refused price gives way to the stored one: the line's amount and the total stay
// what the invoice holds until a price that reads is typed.
TEST(InvoiceEditorPageTests, ARefusedPriceOnAStoredLineCountsTheStoredPrice) {
    Editor e;
    e.Reads->Rows = {Invoice("INV-9", "1794", "1794", InvoiceStatus::Draft)};
    auto& page = e.Open(e.Reads->Rows[0]);
    const auto& total = page.Lines()->TotalText();
    const auto amount = [&] {
        return page.Lines()->CellText(page.Lines()->Values()[0], 0, page.Lines()->Contract().Columns[4]);
    };
    // The stored line is 3 units at 598, which makes 1,794. A refused price therefore keeps 3 x
    // 598, and the accepted 600 below gives 3 x 600 = 1,800. A new line has no stored price to
    // fall back on and counts nothing instead.
    ASSERT_EQ(total->Text(), "Total 1,794.00");
    for (const char* refused : {"598.005", "x598", ""}) {
        e.Type(0, "unitPrice", refused);
        EXPECT_TRUE(page.Refusal()) << refused;
        EXPECT_EQ(amount(), "1,794.00") << refused;
        EXPECT_EQ(total->Text(), "Total 1,794.00") << refused;
    }
    e.Type(0, "unitPrice", "600");
    EXPECT_EQ(total->Text(), "Total 1,800.00");
}

TEST(InvoiceEditorPageTests, AStoredInvoiceShowsTheTermsItsDatesFollowWhenItsCustomerNamesNone) {
    Editor e;
    auto invoice = Invoice("INV-8", "100", "100", InvoiceStatus::Draft, vt::DateOnly(2026, 12, 16));
    invoice.Customer = "org-3"; // "Net 99": not one the form offers
    e.Reads->Rows = {invoice};
    auto& page = e.Open(invoice);
    // The terms are worked back from the two stored dates. Showing them must neither move the
    // stored due date nor make the form dirty, or merely opening the invoice would look like an
    // edit.
    EXPECT_EQ(page.Terms()->SelectedItem(), std::optional<std::string>("Net 15"))
        << "issued 1 Dec and due 16 Dec reads as Net 15, not as no terms";
    EXPECT_EQ(page.Due()->SelectedDate(), std::optional<vt::DateOnly>(vt::DateOnly(2026, 12, 16)));
    EXPECT_FALSE(page.Form()->Frame()->IsDirty());
}

TEST(InvoiceEditorPageTests, TheLinesTabTotalsItsLinesAndFollowsEachEdit) {
    Editor e;
    auto& page = e.Open(std::nullopt);
    const auto& total = page.Lines()->TotalText();
    ASSERT_TRUE(total);
    EXPECT_FALSE(total->IsVisible()) << "no lines, no total";
    // The comma in "1,250.50" separates a group of three digits, so it reads, unlike "1,5". The
    // total is 2 x 1,250.50 + 1 x 513 = 3,014.00.
    page.Lines()->Show({{{"quantity", std::string("2")}, {"unitPrice", std::string("1,250.50")}},
                        {{"quantity", std::string("1")}, {"unitPrice", std::string("513")}}});
    EXPECT_TRUE(total->IsVisible());
    EXPECT_EQ(total->Text(), "Total 3,014.00");
    e.Type(1, "unitPrice", "x513");
    EXPECT_EQ(total->Text(), "Total 2,501.00") << "a new line whose price does not read counts none";
    e.Type(1, "unitPrice", "");
    EXPECT_EQ(total->Text(), "Total 2,501.00");
    e.Type(1, "unitPrice", "13");
    EXPECT_EQ(total->Text(), "Total 2,514.00");
}

TEST(InvoiceEditorPageTests, ARefusedSaveStaysOpenWithTheInstallsSentence) {
    Editor e;
    e.Writes->DraftRefusal = "An invoice needs at least one line.";
    auto& page = e.Open(std::nullopt);
    page.Customer()->SetSelectedId(std::string("org-1"));
    page.SaveAsync().GetResult();
    ASSERT_EQ(e.Writes->Drafts.size(), 1u);
    EXPECT_EQ(e.Writes->Drafts[0].Customer, "org-1");
    EXPECT_EQ(page.Refusal(), std::optional<std::string>("An invoice needs at least one line."));
    // This refusal is about the invoice as a whole, so it is tied to no field. A refusal about the
    // customer also comes from the install but is shown at customerId, as the next test checks.
    EXPECT_TRUE(page.Form()->Refused().empty());
    EXPECT_TRUE(e.Closed.empty());
}

// A draft without a customer, saved from the lines, is refused at the customer field, on its tab, in a
// sentence of its own, and nothing goes to the install; a customer the install no longer holds is said
// at the same field.
TEST(InvoiceEditorPageTests, ADraftWithoutItsCustomerIsRefusedAtTheCustomerField) {
    Editor e;
    auto& page = e.Open(std::nullopt);
    // Leaves the Invoice tab first, so that finding it current after the save proves the refusal
    // brought the user back to the field.
    page.Form()->Frame()->Tabs()->SetSelectedIndex(1);
    ASSERT_NE(page.Form()->CurrentTab(), "Invoice");
    page.SaveAsync().GetResult();
    EXPECT_TRUE(e.Writes->Drafts.empty());
    EXPECT_EQ(page.Form()->CurrentTab(), "Invoice");
    const auto& refused = page.Form()->Refused();
    ASSERT_EQ(refused.count("customerId"), 1u);
    EXPECT_EQ(refused.at("customerId"), InvoiceEditorPage::NoCustomer);
    EXPECT_EQ(page.Refusal(), std::optional<std::string>(InvoiceEditorPage::NoCustomer));
    EXPECT_TRUE(e.Closed.empty());

    const std::string gone = "No organisation org-1 is in the book; pick the customer again.";
    e.Writes->DraftRefusal = gone;
    page.Customer()->SetSelectedId(std::string("org-1"));
    // The first refusal switched to the Invoice tab, so the test has to leave it again before the
    // second save.
    page.Form()->Frame()->Tabs()->SetSelectedIndex(1);
    page.SaveAsync().GetResult();
    ASSERT_EQ(e.Writes->Drafts.size(), 1u);
    EXPECT_EQ(page.Form()->CurrentTab(), "Invoice");
    ASSERT_EQ(page.Form()->Refused().count("customerId"), 1u);
    EXPECT_EQ(page.Form()->Refused().at("customerId"), gone);
}

TEST(InvoiceEditorPageTests, SendingADraftWithEditsStoresThemFirst) {
    Editor e;
    e.Reads->Rows = {Invoice("INV-9", "1794", "1794", InvoiceStatus::Draft)};
    auto& page = e.Open(e.Reads->Rows[0]);
    e.Type(0, "quantity", "4");
    ASSERT_TRUE(page.Form()->Frame()->IsDirty());
    page.Command("send");
    e.Run();
    // The order matters: the update goes first so that the changed quantity is stored by the time
    // the invoice is sent. The other way round, the quantity of 3 would go out instead of 4.
    EXPECT_EQ(e.Writes->Calls, (std::vector<std::string>{"update INV-9", "send INV-9"}));
    EXPECT_EQ(e.Writes->Drafts[0].Lines[0].Quantity, Money("4"));
    ASSERT_TRUE(page.Invoice());
    EXPECT_EQ(page.Invoice()->Status, InvoiceStatus::Sent);
    EXPECT_FALSE(page.Form()->Frame()->IsDirty());
    // Changed stays true although the form is clean again: it tells that the invoice was written
    // during this session, not that edits are waiting.
    EXPECT_TRUE(page.Changed());

    // A draft whose lines do not read is neither stored nor sent.
    e.Reads->Rows = {Invoice("INV-10", "5", "5", InvoiceStatus::Draft)};
    // The same fixture is used for a second draft, so the calls of the first are dropped to let
    // the empty check below speak for INV-10 alone.
    e.Writes->Calls.clear();
    auto& draft = e.Open(e.Reads->Rows[0]);
    e.Type(0, "unitPrice", "abc");
    draft.Command("send");
    e.Run();
    EXPECT_TRUE(e.Writes->Calls.empty());
    EXPECT_EQ(draft.Invoice()->Status, InvoiceStatus::Draft);
}

// A payment on a draft posts the stored draft, so edits still on the form are stored before the
// payment is asked for; a draft whose lines do not read is neither stored nor paid.
TEST(InvoiceEditorPageTests, APaymentOnADraftWithEditsStoresThemFirst) {
    Editor e;
    e.Reads->Rows = {Invoice("INV-9", "1794", "1794", InvoiceStatus::Draft)};
    auto& page = e.Open(e.Reads->Rows[0]);
    std::vector<std::string> asked;
    // Notes how many writes had been recorded at the moment the payment was asked for. "INV-9
    // after 1" therefore proves that the update came before the request, which the two lists apart
    // could not show.
    page.PaymentRequested.Add([&](const InvoiceSummary& invoice) {
        asked.push_back(invoice.Number + " after " + std::to_string(e.Writes->Calls.size()));
    });
    e.Type(0, "quantity", "4");
    page.Command("recordPayment");
    e.Run();
    EXPECT_EQ(e.Writes->Calls, std::vector<std::string>{"update INV-9"});
    EXPECT_EQ(asked, std::vector<std::string>{"INV-9 after 1"});
    EXPECT_FALSE(page.Form()->Frame()->IsDirty());

    // The second request is stopped at the line that does not read: the update count and the
    // request count both stay at 1.
    e.Type(0, "unitPrice", "abc");
    page.Command("recordPayment");
    e.Run();
    EXPECT_EQ(e.Writes->Calls.size(), 1u);
    EXPECT_EQ(asked.size(), 1u);
}

TEST(InvoiceEditorPageTests, PaymentsAndRefusedVoidsOnlySpeak) {
    Editor e;
    e.Reads->Rows = {Invoice("INV-3", "100", "100", InvoiceStatus::Sent)};
    auto& page = e.Open(e.Reads->Rows[0]);
    // Nothing listens to PaymentRequested on this page, so the request ends in a notice to the
    // user and nothing is written.
    page.Command("recordPayment");
    e.Run();
    EXPECT_TRUE(e.Writes->Calls.empty());
    ASSERT_FALSE(e.Notices->Notices.empty());
    EXPECT_EQ(e.Notices->Notices.back(), std::make_pair(std::string(InvoiceEditorPage::PaymentNotice), 0));

    // The refusal comes back as part of the answer, not as an exception. The void is still
    // recorded as asked, the user is told the install's sentence, and the invoice on the page
    // keeps its Sent status.
    e.Writes->VoidAnswer.Refusal = "INV-3 has a payment against it.";
    page.Command("void");
    e.Run();
    EXPECT_EQ(e.Writes->Calls, std::vector<std::string>{"void INV-3"});
    EXPECT_EQ(e.Notices->Notices.back(), std::make_pair(std::string("INV-3 has a payment against it."), 2));
    EXPECT_EQ(page.Invoice()->Status, InvoiceStatus::Sent);
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
