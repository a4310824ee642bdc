/*
 * Opens the terminal and place editors over a scripted relay and checks what they load, what Read
 * returns and when a save closes them. The lookup answers are scripted first, Open builds an
 * editor, Load runs its reads, and the test then inspects fields or calls SaveAsync. A stored
 * value must come back from Read even when the lookup no longer offers it or could not be read.
 * The golden tests draw the same records in a light and a dark theme and compare them with stored
 * images.
 */
#include "EditorFixture.h"

#include "Ziverur/Application/PlaceCommandsRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/TerminalCommandsRelayClient.h"
#include "Ziverur/Application/TerminalQueriesRelayClient.h"
#include "Ziverur/Presentation/PlaceEditorPage.h"
#include "Ziverur/Presentation/TerminalEditorPage.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/exception.h"

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using namespace Vantrel::Ziverur::Presentation;

// O-GONE and USLAX are deliberately absent from the choices the fixture scripts, while C-1 is
// among them. The catalogue id is what makes the editor lock the name.
Terminal Fenix() {
    return Terminal{.Id = "T-1",
                    .Name = "Fenix Marine",
                    .OperatorOrganizationId = "O-GONE",
                    .Firms = "Y790",
                    .PortLocode = "USLAX",
                    .Gate = "Mon-Fri 07:00-17:00",
                    .GateContactId = "C-1",
                    .TimeZone = "America/Los_Angeles",
                    .CatalogueId = "SMDG-1",
                    .Smdg = "USLAXFMS",
                    .Address = "614 Terminal Way",
                    .Latitude = 33.75,
                    .Longitude = -118.26};
}

class TerminalEditorTest : public EditorTest<TerminalEditorPage> {
protected:
    // The answers are set before a test body runs, so a test can replace one of them later, as the
    // operator test does with the contacts.
    TerminalEditorTest() : EditorTest("ITerminalQueries") {
        Answer("OperatorChoicesAsync", R"([{"id":"O-1","name":"Fenix Marine Services","status":0}])");
        // Two choices of one code: the first is the port and the load goes on.
        Answer("PortChoicesAsync", R"([{"locode":"USOAK","name":"Oakland","timeZone":"America/Los_Angeles"},
                                        {"locode":"USHOU","name":"Houston","timeZone":"America/Chicago"},
                                        {"locode":"USHOU","name":"Houston again","timeZone":"America/New_York"}])");
        Answer("GateContactChoicesAsync", R"([{"id":"C-1","name":"Gate desk","title":"Clerk"}])");
        // The answer is JSON text, so the quotes belong to the value and have to be escaped.
        Answer("GatePhoneAsync", "\"+1 310 555 0100\"");
    }
    // Passing no terminal opens the editor for a new one.
    std::shared_ptr<TerminalEditorPage> Open(std::optional<Terminal> terminal) {
        return Watched(TerminalEditorPage::Create(
            std::make_shared<TerminalQueriesRelayClient>(relay.Client), std::move(terminal),
            std::make_shared<TerminalCommandsRelayClient>(relay.Client), Contracts()));
    }
};

TEST_F(TerminalEditorTest, StoredValuesTheChoicesNoLongerHoldSurviveASave) {
    auto page = Load(Open(Fenix()));
    // USHOU is offered twice with different time zones, and the first entry wins: America/Chicago,
    // not America/New_York.
    EXPECT_EQ(page->PortTimeZones().at("USHOU"), "America/Chicago");
    EXPECT_EQ(page->Phone()->Text(), "+1 310 555 0100");
    EXPECT_EQ(page->Form()->Field<Vantrel::TextBlock>("smdg")->Text(), "USLAXFMS");
    EXPECT_FALSE(page->Form()->Field<Vantrel::TextBox>("name")->IsEnabled())
        << "a catalogue terminal keeps its name";
    auto kinds = page->Form()->Field<Vantrel::ComboBox>("kind")->Items();
    EXPECT_EQ(kinds.back(), "CFS");
    // The only operator on offer is O-1 and the ports are USOAK and USHOU, so O-GONE and USLAX can
    // only come from the stored terminal. Losing either here would erase it on the next save.
    const auto read = page->Read();
    EXPECT_EQ(read.OperatorOrganizationId, "O-GONE");
    EXPECT_EQ(read.PortLocode, "USLAX");
    EXPECT_EQ(read.GateContactId, "C-1");
    EXPECT_EQ(read.Smdg, "USLAXFMS");
    EXPECT_EQ(read.CatalogueId, "SMDG-1");
    EXPECT_EQ(read.Address, "614 Terminal Way");
    EXPECT_EQ(read.Latitude, 33.75);
    EXPECT_EQ(read.Kind, TerminalKind::Marine);
    EXPECT_EQ(read.TimeZone, "America/Los_Angeles");
}

TEST_F(TerminalEditorTest, ANewTerminalReadsNoContactsAndAPortFillsAnEmptyTimeZone) {
    auto page = Load(Open(std::nullopt));
    // A new terminal has no operator or contact to ask about, so the calls are not made at all,
    // rather than made and answered with nothing.
    EXPECT_TRUE(CallsTo("GateContactChoicesAsync").empty());
    EXPECT_TRUE(CallsTo("GatePhoneAsync").empty());
    EXPECT_EQ(page->Form()->Field<Vantrel::TextBlock>("smdg")->Text(), TerminalEditorPage::ByHand);
    auto port = page->Form()->Field<Vantrel::LookupBox>("port");
    // Resolve turns the code into an index, and selecting that index fills the time zone because
    // it is still empty.
    port->SetSelectedIndex(port->Resolve("USHOU"));
    EXPECT_EQ(page->Choice("timeZone"), "America/Chicago");
    // Oakland's own time zone is America/Los_Angeles, so an overwrite would show up in the next
    // check.
    port->SetSelectedIndex(port->Resolve("USOAK"));
    EXPECT_EQ(page->Choice("timeZone"), "America/Chicago") << "a chosen time zone stays";
}

TEST_F(TerminalEditorTest, AnOperatorWithoutTheContactClearsItAndItsPhone) {
    // The operator has to be one the fixture offers, unlike the O-GONE that Fenix carries.
    auto fenix = Fenix();
    fenix.OperatorOrganizationId = "O-1";
    auto page = Load(Open(fenix));
    // Replaced only after Load, so the editor first holds C-1 from the fixture's answer and then
    // finds it gone from the new operator's contacts.
    Answer("GateContactChoicesAsync", R"([{"id":"C-9","name":"Other desk","title":"Clerk"}])");
    // Called directly so the test can wait for the contacts to be read again before it checks the
    // form.
    page->OperatorChangedAsync().GetResult();
    EXPECT_EQ(page->Read().GateContactId, "");
    EXPECT_EQ(page->Phone()->Text(), "");
}

TEST_F(TerminalEditorTest, ARefusedSaveStaysOpenWithTheSentence) {
    auto page = Load(Open(Fenix()));
    // A refusal is an ordinary answer with no terminal in it, not a fault. The editor puts the
    // sentence in its footer and does not close.
    relay.Transport->Value("ITerminalCommands", "SaveAsync",
                           R"({"terminal":null,"refusal":"Pick an operator first."})");
    page->SaveAsync().GetResult();
    EXPECT_EQ(Footer(*page), "Pick an operator first.");
    EXPECT_TRUE(closed.empty());
    // The commands client is required: a null one throws when the editor is created, before
    // anything is loaded.
    EXPECT_THROW(TerminalEditorPage::Create(std::make_shared<TerminalQueriesRelayClient>(relay.Client),
                                            std::nullopt, nullptr, Contracts()),
                 vt::ArgumentNullException);
}

class PlaceEditorTest : public EditorTest<PlaceEditorPage> {
protected:
    PlaceEditorTest() : EditorTest("IPlaceQueries") {}
    // The terminals at the place are handed in as finished text, and the editor lists them
    // unchanged.
    std::shared_ptr<PlaceEditorPage> Open(std::optional<Place> place) {
        return Watched(PlaceEditorPage::Create(
            std::make_shared<PlaceQueriesRelayClient>(relay.Client), std::move(place),
            {"Pier T \u00b7 Marine"}, std::make_shared<PlaceCommandsRelayClient>(relay.Client), Contracts()));
    }
};

Place LongBeach() {
    return Place{.Locode = "USLGB",
                 .Name = "Long Beach",
                 .Kind = PlaceKind::InlandDepot,
                 .Authority = "Port of Long Beach",
                 .Country = "US",
                 .TimeZone = "America/Los_Angeles"};
}

TEST_F(PlaceEditorTest, AnUnreadableCountryListIsSaidAtTheLookupAndTheCountryIsKept) {
    // The fault stays with the country lookup: Load still completes, and the message appears both
    // as CountryProblem and as the lookup's tooltip.
    relay.Transport->Fault("IPlaceQueries", "CountryChoicesAsync",
                           {.Code = "refused",
                            .Message = "No country directory on this install.",
                            .Type = "Vantrel.Ziverur.Application.CountryDirectoryUnavailableException"});
    auto page = Load(Open(LongBeach()));
    EXPECT_EQ(page->CountryProblem(), "No country directory on this install.");
    EXPECT_EQ(page->Form()->Field<Vantrel::LookupBox>("country")->Tooltip(),
              "No country directory on this install.");
    EXPECT_FALSE(page->Form()->Field<Vantrel::TextBox>("locode")->IsEnabled());
    // The lookup has no countries to choose from here, so US can only come from the stored place.
    const auto read = page->Read();
    EXPECT_EQ(read.Country, "US") << "the stored country is not erased";
    EXPECT_EQ(read.Kind, PlaceKind::InlandDepot);
    EXPECT_EQ(page->TerminalList()->Items(), (std::vector<std::string>{"Pier T \u00b7 Marine"}));
}

TEST_F(PlaceEditorTest, LoadingTheCountriesKeepsTheSelectedOneAndASaveClosesTheEditor) {
    // US is second in the list, so a refill that fell back to the first entry would show as NL.
    Answer("CountryChoicesAsync",
           R"([{"code":"NL","name":"Netherlands"},{"code":"US","name":"United States"}])");
    auto page = Load(Open(LongBeach()));
    EXPECT_FALSE(page->CountryProblem());
    auto box = page->Form()->Field<Vantrel::LookupBox>("country");
    EXPECT_EQ(box->SelectedId(), "US");
    // Loading again fills the lookup a second time, and the selection has to survive that.
    page->LoadAsync().GetResult();
    EXPECT_EQ(box->SelectedId(), "US");
    // With neither a place nor a refusal there is nothing to report and nothing saved, so the
    // footer stays empty and the editor stays open.
    relay.Transport->Value("IPlaceCommands", "SaveAsync",
                           R"({"place":null,"refusal":null,"referenceEntry":null})");
    page->SaveAsync().GetResult();
    EXPECT_EQ(Footer(*page), "");
    EXPECT_TRUE(closed.empty());
    // Write already yields JSON, so the place is spliced in without quotes. An answer that holds a
    // place is what closes the editor.
    relay.Transport->Value("IPlaceCommands", "SaveAsync",
                           "{\"place\":" + Write(LongBeach()) + ",\"refusal\":null,\"referenceEntry\":null}");
    page->SaveAsync().GetResult();
    EXPECT_EQ(closed, (std::vector<bool>{true}));
}

} // namespace
} // namespace ziverur_tests

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Core/Theme.h"

namespace ziverur_tests {
namespace {

// The unnamed namespace is reopened in the same translation unit, so the fixtures and Fenix above
// are still in reach.
TEST_F(TerminalEditorTest, Golden) {
    for (const auto& [theme, name] :
         {std::pair(Vantrel::ThemeData::Light(), "ziverur/terminal-editor"),
          std::pair(Vantrel::ThemeData::Dark(), "ziverur/terminal-editor-dark")}) {
        auto fenix = Fenix();
        fenix.OperatorOrganizationId = "O-1";
        auto page = Load(Open(fenix));
        auto surface = Drawn(page, 3, 1011, 745, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

TEST_F(PlaceEditorTest, Golden) {
    // Set once ahead of the loop, the fault has to answer the country lookup of both pages.
    relay.Transport->Fault("IPlaceQueries", "CountryChoicesAsync",
                           {.Code = "refused",
                            .Message = "No country directory on this install.",
                            .Type = "Vantrel.Ziverur.Application.CountryDirectoryUnavailableException"});
    for (const auto& [theme, name] : {std::pair(Vantrel::ThemeData::Light(), "ziverur/place-editor"),
                                      std::pair(Vantrel::ThemeData::Dark(), "ziverur/place-editor-dark")}) {
        // Each theme gets a newly loaded page, so nothing from the first drawing carries into the
        // second.
        auto page = Load(Open(LongBeach()));
        auto surface = Drawn(page, 3, 1011, 745, theme);
        EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, name));
    }
}

} // namespace
} // namespace ziverur_tests
