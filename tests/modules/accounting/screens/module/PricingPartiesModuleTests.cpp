/*
 * Drives the whole hosted module the way a window would: rail clicks, page actions, editors,
 * dialogs and navigation requests. Composed fills the books, puts them behind the module's ports,
 * loads the module and renders one frame, so a test starts from a shell that is already up. Page
 * actions and raised events start work that the module tracks, and Settle has to run it out before
 * a test reads the shown page, the books or the notices that depend on it. The last test renders
 * the pages, editors and a dialog and compares them with stored images in both themes.
 */
#include "Accounting/Presentation/AccountingHostedModule.h"
#include "Accounting/Presentation/ChargeCodeEditorPage.h"
#include "Accounting/Presentation/ContactEditorPage.h"
#include "Gfx/Surface.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/NavigationView.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"
#include "EveryPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Vantrel::Accounting::Presentation {
namespace {

using Application::Hosting::AccountingDestination;
using Application::Hosting::NavigationOutcome;

// Every destination asked for, each granted; a destination of "fail" fails.
struct Destinations final : IAccountingNavigator {
    std::vector<AccountingDestination> Asked;
    vt::Task<NavigationOutcome> RequestAsync(AccountingDestination to, vt::CancellationToken) override {
        // Recorded before the key is checked, so a request that fails is in the list too.
        Asked.push_back(to);
        // The failure travels inside the returned task and is not thrown by the call itself, so it
        // comes out where the task's result is taken.
        if (to.RecordKey == "fail")
            return vt::Task<NavigationOutcome>::FromException(
                std::make_exception_ptr(vt::InvalidOperationException("The rail is gone.")));
        return vt::FromResult(NavigationOutcome{true, std::nullopt});
    }
};

// The module over the pricing and party ports besides those the invoices need.
struct Composed {
    std::shared_ptr<Destinations> Navigator = std::make_shared<Destinations>();
    std::shared_ptr<Queries> Reads = std::make_shared<Queries>();
    std::shared_ptr<Commands> Writes = std::make_shared<Commands>();
    std::shared_ptr<CodeBook> Codes = std::make_shared<CodeBook>();
    std::shared_ptr<RateBook> Rates = std::make_shared<RateBook>();
    std::shared_ptr<OrganizationBook> Organizations = std::make_shared<OrganizationBook>();
    std::shared_ptr<PeopleBook> People = std::make_shared<PeopleBook>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    // Left empty here because it needs the filled ports; the constructor builds it once the books
    // hold their rows.
    std::shared_ptr<AccountingHostedModule> Accounting;
    std::shared_ptr<UiScene> Scene = std::make_shared<UiScene>();

    Composed() {
        // cc-1 carries both an income and an expense account, cc-2 has an empty expense account,
        // and cc-3 is already retired.
        Codes->Codes = {
            ChargeCode{"cc-1", "DRY-100-STD", "Drayage, port to warehouse", "4000", "5000", false, 2},
            ChargeCode{"cc-2", "FSC-200-PCT", "Fuel surcharge", "4100", "", false, 1},
            ChargeCode{"cc-3", "CHS-300-DAY", "Chassis rental", "4200", "5200", true, 0}};
        // DRY-100-STD has two tariffs: t-1 for everyone, whose first version ends on 30 Jun 2026,
        // the day before its second starts, and t-2 for one organization. t-3 holds no version, so
        // it has no rate on any date.
        Rates->Tariffs = {
            TariffOf("t-1", "DRY-100-STD", std::nullopt,
                     {Version(vt::DateOnly(2026, 1, 1), vt::DateOnly(2026, 6, 30), "410", "move"),
                      Version(vt::DateOnly(2026, 7, 1), std::nullopt, "455", "move")}),
            TariffOf("t-2", "DRY-100-STD", std::string("Pacific Coast Freight"),
                     {Version(vt::DateOnly(2026, 3, 1), std::nullopt, "430", "move")}),
            TariffOf("t-3", "FSC-200-PCT", std::nullopt, {})};
        // org-1 has an enabled customer role beside a disabled vendor role, org-2 a vendor role
        // with a negative balance, and org-3 no role at all.
        Organizations->Rows = {
            Org("org-1", "Pacific Coast Freight",
                {Role(PartyRoleKind::Customer, true, "1616.92"), Role(PartyRoleKind::Vendor, false, "0")}),
            Org("org-2", "Harbor Fuel Supply", {Role(PartyRoleKind::Vendor, true, "-86.40", "Net 15")}),
            Org("org-3", "Inland Empire Logistics")};
        // c-1 acts for org-1 as its primary contact; c-2 has no links and is archived.
        People->People = {Person("c-1", "Renee Castillo",
                                 {ContactLink{"org-1", "Pacific Coast Freight", "Logistics manager", true}}),
                          Person("c-2", "Owen Patel", {}, true)};
        // Starts from a full set of ports and replaces the ones a test fills or looks into. The
        // replacements must come before the set is copied into the module below.
        auto useCases = EveryPort();
        useCases.InvoiceQueries = Reads;
        useCases.Invoices = Writes;
        // The same book goes behind the reading and the writing port, here and for the rates,
        // organizations and contacts, so what a test sees saved and what the pages read next
        // belong to one object.
        useCases.ChargeCodeQueries = Codes;
        useCases.ContactQueries = People;
        useCases.ChargeCodes = Codes;
        useCases.RateQueries = Rates;
        useCases.Rates = Rates;
        useCases.OrganizationQueries = Organizations;
        useCases.Organizations = Organizations;
        useCases.Contacts = People;
        Accounting = std::make_shared<AccountingHostedModule>(
            std::make_shared<AccountingUseCases>(useCases), Notices,
            std::make_shared<AccountingNavigatorFactory>(
                AccountingNavigatorFactory{[navigator = Navigator](std::shared_ptr<ModuleShell>) {
                    // The shell passed in is ignored: whichever one asks gets the one recorder, so
                    // Asked holds the requests of all pages in their order.
                    return std::static_pointer_cast<IAccountingNavigator>(navigator);
                }}),
            ClockOn(Today), NoPermissions());
        Scene->SetRoot(Accounting->Shell());
        // Waits for the load itself; the Settle after it also runs out the work that the load
        // handed to the module's tracker.
        Accounting->LoadAsync().GetResult();
        Settle();
        // One frame, as in a window: the pages are in the scene that their dialogs open in.
        Accounting->Shell()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        // Much smaller than the shell's bounds, since the frame is drawn for its effect on the
        // scene and its pixels are not looked at.
        auto surface = Gfx::Surface::MakeRaster(64, 64, 1);
        Scene->Render(surface->GetCanvas(), 0.5f);
    }
    AccountingShell& Shell() { return *Accounting->AccountingRoot(); }
    // Finds the rail item by its shown text, moves the selection to it and then raises ItemInvoked
    // with the same index. A text that matches no item does nothing, so a misspelt name shows up
    // only in the expectations that follow. The loop does not stop at the first match, so the
    // texts have to be distinct.
    void Click(const std::string& text) {
        const auto& items = Shell().Nav()->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->Text == text) {
                Shell().Nav()->SetSelectedIndex(static_cast<int32_t>(i));
                Shell().Nav()->ItemInvoked.Raise(static_cast<int32_t>(i));
            }
    }
    // The last dialog in the scene's list is taken as the topmost; null means that none is open.
    std::shared_ptr<UiElement> TopDialog() const {
        return Scene->Dialogs().empty() ? nullptr : Scene->Dialogs().back().Element;
    }
    // The module's tracked work, run to its end.
    void Settle() { Accounting->Work().WhenIdleAsync().GetResult(); }
};

// Covers both ways out of an editor: a save, which leads back to its list, and a rail click, which
// leads to another page.
TEST(PricingPartiesModuleTests, TheRailShowsEachPageAndItsEditorComesInPlaceAndGoesBackSaved) {
    Composed m;
    m.Click("Charge codes");
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->ChargeCodes());
    ASSERT_TRUE(m.Accounting->ChargeCodes()->Select("cc-1"));
    m.Accounting->ChargeCodes()->Invoke("edit");
    // The charge code editor is filled by tracked work, so the form is touched only after that has
    // ended.
    m.Settle();
    // The cast checks that the right kind of editor came up and gives access to its form; the
    // ASSERT after it keeps a null from being used.
    auto editor = std::dynamic_pointer_cast<ChargeCodeEditorPage>(m.Accounting->ShownEditor());
    ASSERT_TRUE(editor);
    editor->Form()->Field<TextBox>("name")->SetText("Drayage, port to door");
    editor->SaveAsync().GetResult();
    // The save has ended by now, but the return to the list may still be among the module's work.
    m.Settle();
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->ChargeCodes());
    EXPECT_EQ(m.Codes->Saved.back().Name, "Drayage, port to door");

    // A rail click while an editor is open leaves it first, then shows the chosen page.
    m.Click("Organizations");
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->Organizations());
    ASSERT_TRUE(m.Accounting->Organizations()->Select("org-3"));
    m.Accounting->Organizations()->Invoke("edit");
    // There is no Settle before this line: the organization editor has to be shown as soon as the
    // action returns, unlike the charge code editor above.
    EXPECT_EQ(m.Accounting->ShownEditor(), m.Accounting->OrganizationEditing());
    // Nothing was changed in the open editor, so this is the case of leaving it unedited.
    m.Click("Contacts");
    m.Settle();
    EXPECT_EQ(m.Shell().CurrentPage(), m.Accounting->Contacts());
    m.Accounting->Contacts()->CreateRequested.Raise();
    m.Settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ContactEditorPage>(m.Accounting->ShownEditor()));
}

// Both cases run in turn on the same module, so the second starts from what the first left behind,
// including the ChoicesFailure set on the code book.
TEST(PricingPartiesModuleTests, AnEditorWhoseLoadFailsSaysWhatCouldNotBeLoadedAndSavesNothing) {
    Composed m;
    struct Case {
        std::string name;
        // An ASSERT inside this function returns from the function alone. The loop below goes on
        // and stops at its own check for the editor.
        std::function<void(Composed&)> open;
        std::string footer;
    };
    // The first case fails on the account choices while the code itself is there. The second
    // raises the page's event with a contact made up on the spot, as c-9 is not among the seeded
    // people and could not be selected in the list.
    const std::vector<Case> cases = {
        {"a charge code whose account choices cannot be read",
         [](Composed& c) {
             c.Codes->ChoicesFailure = "The books could not be read just now.";
             c.Click("Charge codes");
             ASSERT_TRUE(c.Accounting->ChargeCodes()->Select("cc-1"));
             c.Accounting->ChargeCodes()->Invoke("edit");
         },
         "The charge code could not be loaded: "},
        {"a contact the books no longer hold",
         [](Composed& c) {
             c.Click("Contacts");
             c.Accounting->Contacts()->EditRequested.Raise(Contact{.Id = "c-9", .Name = "Gone Person"});
         },
         "The contact could not be loaded: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(m);
        // Any exception is let through here, so the table is not tied to one type; what counts is
        // the text that the editor shows afterwards.
        try {
            m.Settle();
        } catch (...) {
            // The failed load is the module's tracked work; the editor says it.
        }
        // Cast to the base that both editors share, so one set of checks serves the whole table.
        auto editor = std::dynamic_pointer_cast<Markup::RecordEditorPage>(m.Accounting->ShownEditor());
        ASSERT_TRUE(editor);
        ASSERT_TRUE(editor->Refusal());
        EXPECT_TRUE(editor->Refusal()->starts_with(c.footer)) << *editor->Refusal();
        // The prefix alone would pass the check above. A longer text shows that the reason follows
        // the colon.
        EXPECT_GT(editor->Refusal()->size(), c.footer.size()) << "the failure is named";
        EXPECT_FALSE(editor->Form()->Frame()->SaveEnabled());
        // The counts are taken just before the save and compared after it, so the check does not
        // depend on the books being empty at this point.
        const auto savedCodes = m.Codes->Saved.size();
        const auto savedPeople = m.People->Saved.size();
        // Called directly although the save button is off: the save itself has to refuse, not only
        // the button.
        editor->SaveAsync().GetResult();
        EXPECT_EQ(m.Codes->Saved.size(), savedCodes);
        EXPECT_EQ(m.People->Saved.size(), savedPeople);
        // The way back still leads to the list.
        editor->Form()->Frame()->BackRequested.Raise();
        // The leaving must be finished before the next case opens its own editor.
        m.Settle();
    }
}

// Three different pages raise a request each, to show that all of them lead to the one navigator.
TEST(PricingPartiesModuleTests, ThePartyAndPricingPagesAskTheNavigatorAndOnlyAFailureIsHeardOf) {
    Composed m;
    const AccountingDestination organization{AccountingModuleId::Organizations, std::string("org-1")};
    const AccountingDestination rates{AccountingModuleId::Rates, std::string("t-1")};
    const AccountingDestination contact{AccountingModuleId::Contacts, std::string("c-1")};
    m.Accounting->Contacts()->NavigationRequested.Raise(organization);
    m.Accounting->ChargeCodes()->NavigationRequested.Raise(rates);
    m.Accounting->Organizations()->NavigationRequested.Raise(contact);
    m.Settle();
    // Compared as a whole list, so the order of the requests and the absence of extra ones are
    // checked too.
    EXPECT_EQ(m.Navigator->Asked, (std::vector<AccountingDestination>{organization, rates, contact}));
    EXPECT_TRUE(m.Notices->Notices.empty());

    // The key "fail" takes the failing branch of Destinations.
    m.Accounting->Contacts()->NavigationRequested.Raise({AccountingModuleId::Organizations, "fail"});
    // The failure is heard of twice: Settle rethrows it from the tracked work, and the host is
    // given one notice, checked next.
    EXPECT_THROW(m.Settle(), vt::InvalidOperationException);
    ASSERT_EQ(m.Notices->Notices.size(), 1u);
    // The notice is a fixed opening followed by the exception's own text.
    EXPECT_EQ(m.Notices->Notices[0],
              std::make_pair(std::string("That did not complete: The rail is gone."), 3));
}

TEST(PricingPartiesModuleTests, ARefusedVersionStaysInItsDialogAndAStoredOneReadsTheRatesAgain) {
    Composed m;
    m.Click("Rates");
    // Rates are selected by their charge code here, not by the tariff's id.
    ASSERT_TRUE(m.Accounting->Rates()->Select("DRY-100-STD"));
    m.Accounting->Rates()->Invoke("newVersion");
    auto dialog = m.Accounting->VersionDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(m.TopDialog(), std::static_pointer_cast<UiElement>(dialog));
    // Set while the dialog is already open, so it is the save and not the opening that meets the
    // refusal.
    m.Rates->Refusal = "A version already starts on 1 Jul 2026; a new version starts after the latest one.";
    dialog->Fields()->Rate()->SetText("470.00");
    // The last button of the dialog is the one that submits it.
    dialog->Buttons().back()->Clicked.Raise();
    m.Settle();
    EXPECT_TRUE(dialog->Fields()->Error()->IsOpen());
    EXPECT_EQ(dialog->Fields()->Error()->Message(), *m.Rates->Refusal);
    // The same dialog object must still be on top; closing it and opening a new one would fail
    // here.
    EXPECT_EQ(m.TopDialog(), std::static_pointer_cast<UiElement>(dialog));

    // With the refusal lifted, the second click sends the rate that is still in the box; nothing
    // is typed again.
    m.Rates->Refusal.reset();
    // back() is t-3, the FSC-200-PCT tariff, which is the row selected at the end.
    m.Rates->Tariffs.back().Name = "Fuel surcharge, read again";
    dialog->Buttons().back()->Clicked.Raise();
    m.Settle();
    EXPECT_FALSE(m.Accounting->VersionDialog());
    // Holds when no dialog is open as well, since TopDialog then gives null.
    EXPECT_NE(m.TopDialog(), std::static_pointer_cast<UiElement>(dialog));
    ASSERT_TRUE(m.Accounting->Rates()->Select("FSC-200-PCT"));
}

// Lays the root out at the size of the surface, so the picture is the full shell at scale 1, and
// draws four frames before comparing the last one. The theme becomes part of the name: "contacts"
// with dark set is compared with "accounting/contacts-dark".
void Render(const std::shared_ptr<UiScene>& scene, const std::shared_ptr<UiElement>& root, bool dark,
            const std::string& name) {
    root->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
    auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 0.5f);
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "accounting/" + name + (dark ? "-dark" : "-light")));
}

// Seven pictures in two themes make fourteen comparisons. Each block composes a module of its own,
// so that a refusal, an open dialog or a selection from one does not show up in the pictures of
// the next.
TEST(PricingPartiesGoldenTests, TheNewPagesTheirEditorsAndTheVersionDialogInBothThemes) {
    for (bool dark : {true, false}) {
        {
            Composed m;
            m.Click("Charge codes");
            m.Accounting->ChargeCodes()->Select("cc-2");
            Render(m.Scene, m.Accounting->Shell(), dark, "charge-codes");
            m.Accounting->ChargeCodes()->Invoke("edit");
            // The editor's load has to end first, or the picture would depend on how far it had
            // come.
            m.Settle();
            Render(m.Scene, m.Accounting->Shell(), dark, "charge-code-editor");
        }
        {
            Composed m;
            m.Click("Rates");
            m.Accounting->Rates()->Select("DRY-100-STD");
            m.Accounting->Rates()->Invoke("newVersion");
            // In place before the click, so that the save runs into it and the dialog is still
            // open in the picture.
            m.Rates->Refusal =
                "A version already starts on 1 Jul 2026; a new version starts after the latest one.";
            m.Accounting->VersionDialog()->Buttons().back()->Clicked.Raise();
            m.Settle();
            Render(m.Scene, m.Accounting->Shell(), dark, "tariff-version-refused");
        }
        {
            Composed m;
            m.Click("Organizations");
            m.Accounting->Organizations()->Select("org-1");
            Render(m.Scene, m.Accounting->Shell(), dark, "organizations");
            m.Accounting->Organizations()->Invoke("edit");
            Render(m.Scene, m.Accounting->Shell(), dark, "organization-editor");
        }
        {
            Composed m;
            m.Click("Contacts");
            m.Accounting->Contacts()->Select("c-1");
            // Selecting a contact can start work of its own, which has to end before the blade is
            // drawn.
            m.Settle();
            Render(m.Scene, m.Accounting->Shell(), dark, "contacts");
            m.Accounting->Contacts()->Invoke("edit");
            m.Settle();
            Render(m.Scene, m.Accounting->Shell(), dark, "contact-editor");
        }
    }
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
