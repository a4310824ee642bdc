/*
 * Drives the driver editing page over a relay whose answers the fixture primes, checking both what
 * the page shows and the JSON arguments it sends. SetUp primes the lookup answers; Loaded builds a
 * page around a row and runs its load; SentDraft reads back the draft of the latest SaveAsync
 * call. Work started by change handlers gathers in work until RunWork, so a test that changes a
 * lookup runs it before looking at the result. closed collects true after a successful save and
 * false after back or cancel. The later tests reach the page through the record editors and the
 * hosted module, and the last compares a rendering with a golden image.
 */
#include "EditorFixture.h"

#include "Ziverur/Application/DriverCommandsRelayClient.h"
#include "Ziverur/Application/DriverQueriesRelayClient.h"
#include "Ziverur/Presentation/DriverEditorPage.h"
#include "Ziverur/Presentation/DriversPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/TabControl.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"
#include "Gfx/Surface.h"

#include "vt/json_reader.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::DatePicker;
using Vantrel::LookupBox;
using Vantrel::TextBox;
using Vantrel::Markup::RecordFormAdd;
using Vantrel::Ziverur::Presentation::DriverEditorPage;
using Vantrel::Ziverur::Presentation::DriverRecordEditor;
using Vantrel::Ziverur::Presentation::EditorRequest;
using Vantrel::Ziverur::Presentation::ZiverurRecordEditors;

// The row most tests start from. Its ids match the answers primed in SetUp: ORG-J, C-1 and USLGB
// are among the offered choices, so the three lookups can select them. The contact sets no mobile
// number, and that is why the read-only field for it is expected to show a dash.
DriverRow Jane() {
    DriverRow row;
    row.Driver.OrganizationId = "ORG-J";
    row.Driver.First = "Jane";
    row.Driver.Last = "Ortiz";
    row.Driver.Cdl = "CA-D1234567";
    row.Driver.Twic = "T-998";
    row.Driver.Endorsements = "H \u00B7 N";
    row.Driver.DomicileLocode = "USLGB";
    // A number in the row, but text in the form and in the draft: the cap field shows "4", and
    // whatever is typed over it is sent as a string.
    row.Driver.TripsPerDay = 4;
    row.Driver.Settlement = "Per move";
    row.Driver.Insurer = "Progressive";
    row.Driver.InsuranceExpiry = vt::DateOnly(2027, 1, 31);
    row.Driver.ContactId = "C-1";
    row.Organization = OrganizationSummary{.Id = "ORG-J", .Name = "Jane Ortiz", .TaxId = "94-1234567"};
    row.Contact = ContactSummary{.Id = "C-1", .Name = "Ana Ruiz", .Email = "ana@ortiz.test", .Phone = "+1 562 555 0100"};
    row.Trips = vt::ReadOnlyList<Trip>::Empty();
    return row;
}

// Adds the driver page's canned answers to the shared editor fixture. The base takes the name of
// the queries interface, so Answer names just the method, while save answers spell out
// IDriverCommands and are set per test because their outcome differs.
class DriverEditorTest : public EditorTest<DriverEditorPage> {
protected:
    DriverEditorTest() : EditorTest("IDriverQueries") {}
    void SetUp() override {
        EditorTest::SetUp();
        Answer("OrganizationChoicesAsync",
               ListJson(std::vector<OrganizationSummary>{{.Id = "ORG-J", .Name = "Jane Ortiz"},
                                                         {.Id = "ORG-K", .Name = "Kim Carriers"},
                                                         {.Id = "ORG-L", .Name = "Lund Transport"}}));
        // One list serves whichever organisation is asked about, so after a change to ORG-K the
        // contact C-1 is still on offer. The organisation-change test depends on that.
        Answer("ContactChoicesAsync", ListJson(std::vector<ContactChoice>{{.Id = "C-1", .Name = "Ana Ruiz", .Title = "Dispatch"},
                                                                          {.Id = "C-2", .Name = "Bo Kim", .Title = "Owner"}}));
        Answer("PlaceChoicesAsync", ListJson(std::vector<Place>{{.Locode = "USLGB", .Name = "Long Beach"},
                                                                {.Locode = "USLAX", .Name = "Los Angeles"}}));
        Answer("ContactAsync", Write(*Jane().Contact));
        // Answers with ORG-K for whatever id is asked. A tax ID of 77-000 on the page therefore
        // shows that the organisation was read after a change, while 94-1234567 can only have come
        // from the row.
        Answer("OrganizationAsync", Write(OrganizationSummary{.Id = "ORG-K", .Name = "Kim Carriers", .TaxId = "77-000"}));
    }
    // Builds the page without loading it, which is enough to check State. Queries and commands
    // share one relay client, so a test can look up calls to both in the same place.
    std::shared_ptr<DriverEditorPage> Editor(std::optional<DriverRow> row, bool subcontractor = false) {
        auto page = DriverEditorPage::Create(
            std::make_shared<DriverQueriesRelayClient>(relay.Client), std::move(row), subcontractor,
            std::make_shared<DriverCommandsRelayClient>(relay.Client), Contracts());
        return Watched(page);
    }
    // The default row means Loaded() edits Jane; a new driver needs an explicit std::nullopt.
    std::shared_ptr<DriverEditorPage> Loaded(std::optional<DriverRow> row = Jane(), bool subcontractor = false) {
        return Load(Editor(std::move(row), subcontractor));
    }
    // Takes the last SaveAsync call, so after two saves it returns the second draft. Call it once
    // a save has been sent. If the arguments hold no draft property, the text "null" is read in
    // its place.
    DriverDraft SentDraft() {
        auto calls = CallsTo("SaveAsync");
        EXPECT_FALSE(calls.empty());
        auto args = vt::json::Parse(calls.back().ArgsJson);
        const auto* value = args.TryGetProperty("draft");
        return Read<DriverDraft>(value ? value->GetRawText() : "null");
    }
    // Looks the field up by its visible label, not by a form key. A label the form lacks throws,
    // as the Fax check below shows.
    static std::string Shown(DriverEditorPage& page, const std::string& label) {
        return page.ReadOnlyField(label)->Text();
    }
};

// Fixes the order of the constructor checks: with both ports null the error names commands, and
// service is named once commands is there. ADD_FAILURE after each Create catches the case where
// nothing is thrown.
TEST_F(DriverEditorTest, MissingPortsAreRefusedCommandsFirst) {
    auto queries = std::make_shared<DriverQueriesRelayClient>(relay.Client);
    auto commands = std::make_shared<DriverCommandsRelayClient>(relay.Client);
    try {
        DriverEditorPage::Create(nullptr, std::nullopt, false, nullptr, Contracts());
        ADD_FAILURE();
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "commands");
        // The text is searched for inside the message, so the exception may add words of its own
        // around it.
        EXPECT_NE(std::string(error.what()).find("writes go through IDriverCommands (AB#3895)"), std::string::npos);
    }
    try {
        DriverEditorPage::Create(nullptr, std::nullopt, false, commands, Contracts());
        ADD_FAILURE();
    } catch (const vt::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "service");
    }
    EXPECT_NO_THROW(DriverEditorPage::Create(queries, std::nullopt, false, commands, Contracts()));
}

// Without a row there is no organisation to list contacts for, so neither contact query is sent,
// while organisations and places are still loaded.
TEST_F(DriverEditorTest, ANewDriverOpensEmptyWithDashesAndReadsNoContact) {
    auto page = Loaded(std::nullopt);
    EXPECT_EQ(page->State(), "New");
    // The editing argument carries the organisation the driver already has. A new driver has none
    // and sends null; Jane's page sends ORG-J.
    EXPECT_EQ(CallsTo("OrganizationChoicesAsync")[0].ArgsJson, R"({"editing":null})");
    EXPECT_TRUE(CallsTo("ContactChoicesAsync").empty());
    EXPECT_TRUE(CallsTo("ContactAsync").empty());
    EXPECT_EQ(CallsTo("PlaceChoicesAsync").size(), 1u);
    for (const char* key : {"first", "last", "name", "cdl", "twic", "cap", "settle", "insurer"})
        EXPECT_EQ(page->Text(key), "") << key;
    EXPECT_TRUE(page->Lookup("contactId")->Rows().empty());
    EXPECT_FALSE(page->Lookup("organizationId")->SelectedId());
    EXPECT_EQ(page->Lookup("organizationId")->Rows().size(), 3u);
    for (const char* label : {"Phone", "Mobile", "Email", "Tax ID"})
        EXPECT_EQ(Shown(*page, label), "\u2014") << label;
    // Payroll is preselected, yet the form is still clean just below: a default set while filling
    // must not count as an edit.
    EXPECT_EQ(page->Combo("sub")->SelectedItem(), DriverEditorPage::Payroll);
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());
    EXPECT_TRUE(work.empty()) << "the fill starts no change handler";

    // For an existing row the state comes from the row itself, before any load: without an
    // Organization it reads "Not in Accounting", with one it reads "Active".
    auto orphan = Jane();
    orphan.Organization.reset();
    EXPECT_EQ(Editor(orphan)->State(), "Not in Accounting");
    EXPECT_EQ(Editor(Jane())->State(), "Active");
    EXPECT_THROW(page->Text("nothing"), vt::InvalidOperationException);
    try {
        page->ReadOnlyField("Fax");
        ADD_FAILURE();
    } catch (const vt::InvalidOperationException& error) {
        EXPECT_NE(std::string(error.what()).find("drivers.form.json has no read-only field labelled 'Fax'."),
                  std::string::npos);
    }
}

TEST_F(DriverEditorTest, AnExistingDriverFillsEveryFieldAndSavesWhatTheFormShows) {
    auto page = Loaded();
    EXPECT_EQ(CallsTo("OrganizationChoicesAsync")[0].ArgsJson, R"({"editing":"ORG-J"})");
    EXPECT_EQ(CallsTo("ContactChoicesAsync")[0].ArgsJson, R"({"organizationId":"ORG-J"})");
    EXPECT_EQ(CallsTo("ContactAsync")[0].ArgsJson, R"({"contactId":"C-1"})");
    EXPECT_EQ(page->Lookup("organizationId")->SelectedId(), "ORG-J");
    EXPECT_EQ(page->Lookup("contactId")->SelectedId(), "C-1");
    EXPECT_EQ(page->Lookup("domicile")->SelectedId(), "USLGB");
    EXPECT_EQ(page->Combo("endorse")->SelectedItem(), "H \u00B7 N");
    EXPECT_EQ(page->Text("cap"), "4");
    EXPECT_EQ(page->Text("twic"), "T-998");
    EXPECT_EQ(Shown(*page, "Phone"), "+1 562 555 0100");
    EXPECT_EQ(Shown(*page, "Mobile"), "\u2014");
    EXPECT_EQ(Shown(*page, "Email"), "ana@ortiz.test");
    EXPECT_EQ(Shown(*page, "Tax ID"), "94-1234567");
    EXPECT_EQ(page->Form()->Field<DatePicker>("insuranceExpiry")->SelectedDate(), vt::DateOnly(2027, 1, 31));
    EXPECT_FALSE(page->Form()->Frame()->IsDirty());

    // Text that is not a number is neither refused nor converted by the page. It goes out in the
    // draft unchanged, which leaves the judgement to whatever answers SaveAsync.
    page->Form()->Field<TextBox>("cap")->SetText("five");
    // Prime the answer before raising SaveRequested; RunWork then sees the save through, and the
    // draft and the closed flag are read after it.
    relay.Transport->Value("IDriverCommands", "SaveAsync", Write(DriverSaved{.Driver = Jane().Driver}));
    page->Form()->Frame()->SaveRequested.Raise();
    RunWork();
    auto draft = SentDraft();
    EXPECT_EQ(draft.OrganizationId, "ORG-J");
    // An organisation that exists travels by id with the new name unset. One just named in the
    // dialog does the reverse.
    EXPECT_EQ(draft.NewOrganizationName, std::nullopt);
    EXPECT_EQ(draft.TripsPerDay, "five") << "sent as typed";
    EXPECT_EQ(draft.Endorsements, "H \u00B7 N");
    EXPECT_EQ(draft.DomicileLocode, "USLGB");
    EXPECT_EQ(draft.ContactId, "C-1");
    EXPECT_EQ(draft.Insurer, "Progressive");
    EXPECT_EQ(draft.InsuranceExpiry, vt::DateOnly(2027, 1, 31));
    EXPECT_FALSE(draft.Subcontracted);
    EXPECT_FALSE(draft.IsNew);
    EXPECT_EQ(closed, std::vector<bool>{true});

    // Back and cancel each add a false, so closed grows from {true} to {true, false, false}.
    page->Form()->Frame()->BackRequested.Raise();
    page->Form()->Frame()->CancelRequested.Raise();
    EXPECT_EQ(closed, (std::vector<bool>{true, false, false}));

    // An endorsement the contract does not list is shown and saved back, not cleared.
    auto tanker = Jane();
    tanker.Driver.Endorsements = "Tanker";
    auto other = Loaded(tanker);
    EXPECT_EQ(other->Combo("endorse")->SelectedItem(), "Tanker");
    EXPECT_FALSE(other->Form()->Frame()->IsDirty());
    // Called directly and waited for, so no RunWork is needed. SentDraft now returns this save,
    // not the first page's.
    other->SaveAsync().GetResult();
    EXPECT_EQ(SentDraft().Endorsements, "Tanker");
}

// A driver without a first name is refused before anything is sent, as an error beside Save; the rest
// of the form stays as typed and a named driver then goes.
TEST_F(DriverEditorTest, ADriverWithoutAFirstNameIsRefusedBeforeSaving) {
    auto page = Loaded(Jane(), false);
    // Three spaces count as no name, so a check for an empty string alone would let this through.
    page->Form()->Field<Vantrel::TextBox>("first")->SetText("   ");
    page->SaveAsync().GetResult();
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
    EXPECT_EQ(page->Refusal(), DriverEditorPage::NeedsFirstName);
    EXPECT_TRUE(page->Form()->Frame()->FooterShowsRefusal());
    // Save has to stay enabled after a refusal, because the user corrects the name and saves again
    // from the same page.
    EXPECT_TRUE(page->Form()->Frame()->SaveEnabled());
    EXPECT_TRUE(closed.empty());

    page->Form()->Field<Vantrel::TextBox>("first")->SetText("Jane");
    // Primed only now: the refused attempt above must not have reached the relay at all.
    relay.Transport->Value("IDriverCommands", "SaveAsync", Write(DriverSaved{.Driver = Jane().Driver}));
    page->SaveAsync().GetResult();
    EXPECT_EQ(SentDraft().First, "Jane");
    EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(DriverEditorTest, TheSubcontractorFlagSelectsYesAndItsTabAsTheUsersChange) {
    auto page = Loaded(Jane(), true);
    EXPECT_EQ(page->Combo("sub")->SelectedItem(), DriverEditorPage::Subcontractor);
    const auto labels = page->Form()->Frame()->TabLabels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[static_cast<size_t>(page->Form()->Frame()->Tabs()->SelectedIndex())], "Subcontractor");
    // Jane saved without the flag is not subcontracted, so opening with it already differs from
    // her row. The form is dirty at once, unlike a plain Loaded() page.
    EXPECT_TRUE(page->Form()->Frame()->IsDirty());
    // A refusal in the answer keeps the page open: its text is shown as received and no closed
    // flag is added.
    relay.Transport->Value("IDriverCommands", "SaveAsync", Write(DriverSaved{.Refusal = "Insurance is needed."}));
    page->SaveAsync().GetResult();
    EXPECT_TRUE(SentDraft().Subcontracted);
    EXPECT_EQ(page->Refusal(), "Insurance is needed.");
    EXPECT_TRUE(closed.empty());
}

// Follows one organisation through three stages: named in the dialog, held as a local row under
// NewOrganizationKey, then carried by the id ORG-NEW that a save returns. That save is refused and
// still creates the organisation, so the page has to switch to the id, or the next save would ask
// for it a second time.
TEST_F(DriverEditorTest, ANewOrganisationIsNamedSavedAndKeptOnceTheInstallCreatedIt) {
    auto page = Loaded(std::nullopt);
    // The stray spaces matter: " Acme " and "Haulage " must come out as the suggestion "Acme
    // Haulage", trimmed and joined by one space.
    page->Form()->Field<TextBox>("first")->SetText(" Acme ");
    page->Form()->Field<TextBox>("last")->SetText("Haulage ");
    EXPECT_THROW(page->ShowNewOrganization(nullptr), vt::ArgumentNullException);
    const RecordFormAdd add{.Label = "New organisation", .TakesKey = "registeredName"};
    page->ShowNewOrganization(&add);
    auto dialog = page->OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Title(), "New organisation");
    // The dialog's content has to be the text box itself; wrapped in a panel, this cast would give
    // null.
    auto name = std::dynamic_pointer_cast<TextBox>(dialog->Content());
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Placeholder(), "Full name");
    EXPECT_EQ(name->Text(), "Acme Haulage");
    ASSERT_EQ(dialog->Buttons().size(), 2u);
    EXPECT_EQ(dialog->Buttons()[0]->Text(), "Cancel");
    auto confirm = dialog->Buttons()[1];
    EXPECT_EQ(confirm->Text(), "Add");
    EXPECT_TRUE(confirm->IsEnabled());
    // The confirm button follows the text as it changes, so a name of blanks disables it. The real
    // name goes back in before the click.
    name->SetText("   ");
    EXPECT_FALSE(confirm->IsEnabled());
    name->SetText("Acme Haulage");
    confirm->Clicked.Raise();

    auto organizations = page->Lookup("organizationId");
    EXPECT_EQ(organizations->SelectedId(), DriverEditorPage::NewOrganizationKey);
    // The new row is the last one, which is why Rows().back() finds it here and again after the
    // save.
    EXPECT_EQ(organizations->LabelOf(organizations->Rows().back()), "Acme Haulage (new)");
    EXPECT_EQ(page->NewOrganizationName(), "Acme Haulage");
    ASSERT_EQ(work.size(), 1u) << "picking it is an organisation change";
    RunWork();
    // The contacts are asked for with an empty organisation id; the page's local key is not sent.
    EXPECT_EQ(CallsTo("ContactChoicesAsync").back().ArgsJson, R"({"organizationId":""})");

    // Naming it again replaces the new row instead of adding a second.
    page->PickNewOrganization("  ");
    page->PickNewOrganization("Acme Haulage");
    RunWork();
    // Three primed organisations plus one new row make four. Neither the blank name nor the
    // repeated one left an extra row.
    EXPECT_EQ(organizations->Rows().size(), 4u);

    relay.Transport->Value("IDriverCommands", "SaveAsync",
                           Write(DriverSaved{.Refusal = "A CDL is needed.", .CreatedOrganizationId = "ORG-NEW"}));
    page->SaveAsync().GetResult();
    auto first = SentDraft();
    EXPECT_EQ(first.OrganizationId, std::nullopt);
    EXPECT_EQ(first.NewOrganizationName, "Acme Haulage");
    EXPECT_TRUE(first.IsNew);
    EXPECT_EQ(page->Refusal(), "A CDL is needed.");
    // The local row becomes the created organisation: it takes the id, loses the "(new)" suffix
    // and leaves the count at four.
    EXPECT_EQ(organizations->SelectedId(), "ORG-NEW");
    EXPECT_EQ(organizations->LabelOf(organizations->Rows().back()), "Acme Haulage");
    EXPECT_EQ(organizations->Rows().size(), 4u);
    EXPECT_EQ(page->NewOrganizationName(), std::nullopt);
    EXPECT_TRUE(work.empty()) << "the created organisation is selected while filling";

    // The same primed answer serves again. What counts is the draft, which now has the id and no
    // name, so nothing is created twice.
    page->SaveAsync().GetResult();
    auto second = SentDraft();
    EXPECT_EQ(second.OrganizationId, "ORG-NEW");
    EXPECT_EQ(second.NewOrganizationName, std::nullopt);
}

TEST_F(DriverEditorTest, ChangingOrganisationKeepsAnOfferedContactAndClearsAnotherWithItsReach) {
    auto page = Loaded();
    auto organizations = page->Lookup("organizationId");
    auto contacts = page->Lookup("contactId");
    // Kim Carriers also lists Ana Ruiz: she stays.
    organizations->SetSelectedId(std::string("ORG-K"));
    RunWork();
    EXPECT_EQ(contacts->SelectedId(), "C-1");
    EXPECT_EQ(Shown(*page, "Phone"), "+1 562 555 0100");
    EXPECT_EQ(Shown(*page, "Tax ID"), "77-000");
    EXPECT_TRUE(CallsTo("ContactAsync").size() == 1u) << "a kept contact is not read again";

    // Lund Transport has only Cy: Ana is cleared, and the clearing reads the empty contact.
    Answer("ContactChoicesAsync", ListJson(std::vector<ContactChoice>{{.Id = "C-9", .Name = "Cy Lund", .Title = "Owner"}}));
    // A null answer stands for an organisation that was not found: Tax ID must fall back to a dash
    // and not keep 77-000 from Kim Carriers.
    Answer("OrganizationAsync", "null");
    Answer("ContactAsync", "null");
    organizations->SetSelectedId(std::string("ORG-L"));
    RunWork();
    EXPECT_FALSE(contacts->SelectedId());
    EXPECT_EQ(contacts->Rows().size(), 1u);
    for (const char* label : {"Phone", "Mobile", "Email", "Tax ID"})
        EXPECT_EQ(Shown(*page, label), "\u2014") << label;
    EXPECT_EQ(CallsTo("ContactAsync").back().ArgsJson, R"({"contactId":""})");

    // Picking a contact shows its reach.
    Answer("ContactAsync", Write(ContactSummary{.Id = "C-9", .Name = "Cy Lund", .Email = "cy@lund.test"}));
    contacts->SetSelectedId(std::string("C-9"));
    RunWork();
    EXPECT_EQ(Shown(*page, "Email"), "cy@lund.test");
    EXPECT_EQ(Shown(*page, "Phone"), "\u2014");
}

TEST_F(DriverEditorTest, TheRecordEditorsAndTheModuleOpenTheDriverEditorFromTheList) {
    std::vector<vt::Task<>> tracked;
    ZiverurRecordEditors editors({}, ContractSource(), nullptr,
                                 [&](vt::Task<> task) { tracked.push_back(std::move(task)); });
    // The closing true asks for a subcontractor. Jane's row alone would open on Payroll, so the
    // combo check further down shows that the flag got through.
    const EditorRequest request{"driver", Vantrel::MakeViewItem(Jane()), "Jane Ortiz", std::nullopt, true};
    EXPECT_FALSE(std::dynamic_pointer_cast<DriverRecordEditor>(editors.Open(request))) << "no ports: the stand-in";
    editors.Ports.Drivers = std::make_shared<DriverQueriesRelayClient>(relay.Client);
    editors.Ports.DriverCommands = std::make_shared<DriverCommandsRelayClient>(relay.Client);
    auto typed = std::dynamic_pointer_cast<DriverRecordEditor>(editors.Open(request));
    ASSERT_TRUE(typed);
    ASSERT_EQ(tracked.size(), 1u);
    tracked[0].GetResult();
    EXPECT_EQ(typed->Page()->Text("first"), "Jane");
    EXPECT_EQ(typed->Page()->Combo("sub")->SelectedItem(), DriverEditorPage::Subcontractor);

    relay.Transport->Value("IDriverQueries", "ListAsync", "[" + Write(Jane()) + "]");
    auto useCases = Bundle();
    useCases->Drivers = std::make_shared<DriverQueriesRelayClient>(relay.Client);
    useCases->DriverCommands = std::make_shared<DriverCommandsRelayClient>(relay.Client);
    Vantrel::Ziverur::Presentation::ZiverurHostedModule module(nullptr, useCases);
    module.LoadAsync().GetResult();
    const auto& app = module.App();
    ASSERT_TRUE(app.Drivers);
    EXPECT_EQ(app.Pages.at("Drivers"), app.Drivers);
    app.Shell->SelectDestination("Drivers");
    const size_t listed = CallsTo("ListAsync").size(); // showing the list again reloads it
    ASSERT_EQ(app.Drivers->View()->List()->Items().size(), 1u);
    // The edit action opens the selected row, so the selection comes before the raise.
    app.Drivers->View()->List()->SetSelectedItem(app.Drivers->View()->List()->Items()[0]);
    app.Drivers->View()->Frame()->ActionInvoked.Raise("edit");
    auto editor = std::dynamic_pointer_cast<DriverEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Text("last"), "Ortiz") << "the load went to the module's pending work";
    relay.Transport->Value("IDriverCommands", "SaveAsync", Write(DriverSaved{.Driver = Jane().Driver}));
    editor->SaveAsync().GetResult();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Drivers);
    // listed was taken after the destination was shown, so the difference of one is the reload
    // caused by the save.
    EXPECT_EQ(CallsTo("ListAsync").size(), listed + 1) << "a save reloads the list";
}

TEST_F(DriverEditorTest, GoldenDriverEditor) {
    auto page = Loaded();
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    // Root, page and surface share the size 1280 by 820, so the page fills the whole picture.
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // Four frames at a fixed step of 1/60 s advance the scene by about 0.067 s, whatever the speed
    // of the machine, so the picture is repeatable.
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/driver-editor"));
}

} // namespace
} // namespace ziverur_tests
