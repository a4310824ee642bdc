/*
 * Checks the container editor from construction and loading to saving, status moves and closing,
 * and then its opening through the record editors and the hosted module. The fixture gives the
 * recording transport an answer for each pick list; a test loads an editor for a stored box or a
 * new one, acts on its form and reads the recorded calls. Two lists carry results across tests and
 * pages: closed receives whether the editor changed anything, and work receives tasks started by
 * the form's own events. Table tests replace the relay for each case and call SetUp again, because
 * the answers live in the transport.
 */
#include "EditorFixture.h"

#include "Ziverur/Application/ContainerCommandsRelayClient.h"
#include "Ziverur/Application/ContainerQueriesRelayClient.h"
#include "Ziverur/Application/ContainerTransitionsRelayClient.h"
#include "Ziverur/Presentation/ContainerEditorPage.h"
#include "Ziverur/Presentation/ContainersPage.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/ZiverurHostedModule.h"

#include "TestSupport/GoldenImage.h"

#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Controls/StatusBadge.h"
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
using Vantrel::Ziverur::Presentation::ContainerEditorPage;
using Vantrel::Ziverur::Presentation::ContainerRecordEditor;
using Vantrel::Ziverur::Presentation::EditorRequest;
using Vantrel::Ziverur::Presentation::ZiverurRecordEditors;

// A stored box whose ids match the pick lists set in SetUp: ORG-L, ORG-1, T-400 and CH-12 are all
// offered there, so a plain load selects them without adding rows. Tests for unlisted values
// change single fields.
Container ABox(ContainerStatus status = ContainerStatus::Available) {
    Container box;
    box.Num = "MSKU1234567";
    box.Size = "40HC";
    box.SteamshipLineOrganizationId = "ORG-L";
    box.Mbl = "MAEU-889120";
    box.CustomerOrganizationId = "ORG-1";
    box.TerminalId = "T-400";
    box.LastFreeDay = vt::DateOnly(2026, 3, 10);
    box.ReturnBy = vt::DateOnly(2026, 3, 20);
    // Parsing with the invariant culture keeps the point a decimal point whatever the machine's
    // settings are.
    box.PerDiem = vt::Decimal::Parse("1250.5", vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
    box.Chassis = "CH-12";
    box.Genset = "";
    box.Status = status;
    // Saves send this stamp back unchanged, unless a move has brought a newer one.
    box.ChangedAt = vt::DateTimeOffset::Parse("2026-03-05T14:07:00-08:00");
    return box;
}

class ContainerEditorTest : public EditorTest<ContainerEditorPage> {
protected:
    ContainerEditorTest() : EditorTest("IContainerQueries") {}
    // Sets one answer for each query a load makes. Tests that swap in a fresh relay must call this
    // again, and must set their own answers afterwards, since a later answer for the same
    // operation replaces the earlier one.
    void SetUp() override {
        EditorTest::SetUp();
        Answer("LineChoicesAsync", ListJson(std::vector<LineChoice>{{.OrganizationId = "ORG-L", .Name = "Maersk"},
                                                                    {.OrganizationId = "ORG-M", .Name = "MSC"}}));
        // Acme has a trading name and Bolt has none, which covers both ways of naming a consignee:
        // "Acme" for the first, "Bolt Logistics" for the second.
        Answer("CustomerChoicesAsync",
               ListJson(std::vector<OrganizationSummary>{{.Id = "ORG-1", .Name = "Acme Freight Ltd", .TradingName = "Acme"},
                                                         {.Id = "ORG-2", .Name = "Bolt Logistics"}}));
        // The answer is a JSON string, so the inner quotes are part of the payload.
        Answer("ConsigneeOfAsync", R"("ORG-1")");
        EquipmentUnit chassis;
        chassis.Num = "CH-12";
        chassis.Pool = "DCLI";
        // This one answer serves both unit calls, for chassis and for gensets, so CH-12 is offered
        // in either list.
        Answer("UnitChoicesAsync", ListJson(std::vector<EquipmentUnit>{chassis}));
        Answer("TerminalChoicesAsync", ListJson(std::vector<Terminal>{{.Id = "T-400", .Name = "Pier 400"},
                                                                      {.Id = "T-300", .Name = "Pier 300"}}));
    }
    // Builds the editor without loading it, for tests of what is ready before any query runs or of
    // a load that fails.
    std::shared_ptr<ContainerEditorPage> Editor(std::optional<Container> box) {
        auto page = ContainerEditorPage::Create(
            std::make_shared<ContainerQueriesRelayClient>(relay.Client), std::move(box),
            std::make_shared<ContainerTransitionsRelayClient>(relay.Client),
            std::make_shared<ContainerCommandsRelayClient>(relay.Client), Contracts());
        return Watched(page);
    }
    // Leaving out the argument loads the stored sample box; passing nullopt loads an editor for a
    // new container.
    std::shared_ptr<ContainerEditorPage> Loaded(std::optional<Container> box = ABox()) {
        return Load(Editor(std::move(box)));
    }
    // Reads one named argument of the latest call to the operation, so earlier calls in the same
    // test do not count. An argument that is absent is reported and then read as JSON null, not
    // through a null pointer.
    template <class T> T Argument(const std::string& operation, const std::string& name) {
        auto calls = CallsTo(operation);
        EXPECT_FALSE(calls.empty()) << operation;
        auto args = vt::json::Parse(calls.back().ArgsJson);
        const auto* value = args.TryGetProperty(name);
        EXPECT_NE(value, nullptr) << name;
        return Read<T>(value ? value->GetRawText() : "null");
    }
    static void Type(ContainerEditorPage& page, const std::string& key, const std::string& text) {
        page.Form()->Field<TextBox>(key)->SetText(text);
    }
    // Lists the labels in the badge's own order, so comparing the result checks the order as well
    // as the set.
    static std::vector<std::string> Moves(ContainerEditorPage& page) {
        std::vector<std::string> labels;
        for (const auto& option : page.Form()->Badge()->Transitions())
            labels.push_back(option->Label());
        return labels;
    }
};

// The three ports are checked in a fixed order, saves, then transitions, then queries, and the
// exception names the first one missing.
TEST_F(ContainerEditorTest, MissingPortsAreRefusedInOrder) {
    auto queries = std::make_shared<ContainerQueriesRelayClient>(relay.Client);
    auto transitions = std::make_shared<ContainerTransitionsRelayClient>(relay.Client);
    auto saves = std::make_shared<ContainerCommandsRelayClient>(relay.Client);
    // Gives the parameter name from the null argument exception, or an empty text when nothing is
    // thrown. Any other exception passes through and fails the test.
    auto name = [](auto make) -> std::string {
        try {
            make();
        } catch (const vt::ArgumentNullException& error) {
            return error.ParamName();
        }
        return "";
    };
    // All three ports are null here and "saves" is named, so that check comes first. Each later
    // call fills in one more port and moves the refusal on to the next.
    EXPECT_EQ(
        name([&] { ContainerEditorPage::Create(nullptr, std::nullopt, nullptr, nullptr, Contracts()); }),
        "saves");
    EXPECT_EQ(name([&] { ContainerEditorPage::Create(nullptr, std::nullopt, nullptr, saves, Contracts()); }),
              "transitions");
    EXPECT_EQ(
        name([&] { ContainerEditorPage::Create(nullptr, std::nullopt, transitions, saves, Contracts()); }),
        "service");
    // The field lfd holds a date picker, and asking for its text throws instead of returning an
    // empty one.
    EXPECT_THROW(Editor(std::nullopt)->Text("lfd"), vt::InvalidOperationException);
}

TEST_F(ContainerEditorTest, LoadingFillsThePickListsAndTheFormOneCallAfterAnother) {
    auto page = Loaded();
    std::vector<std::string> order;
    for (const auto& call : relay.Transport->Calls())
        order.push_back(call.Operation);
    // The exact order is part of the expectation. The units are fetched twice, and the consignee
    // is asked for after the customers, whose rows turn its id into a name.
    EXPECT_EQ(order, (std::vector<std::string>{"LineChoicesAsync", "CustomerChoicesAsync", "ConsigneeOfAsync",
                                               "UnitChoicesAsync", "UnitChoicesAsync", "TerminalChoicesAsync"}));
    // Calls 3 and 4 are the two unit queries, chassis first and gensets second.
    EXPECT_EQ(relay.Transport->Calls()[3].ArgsJson, R"({"gensets":false})");
    EXPECT_EQ(relay.Transport->Calls()[4].ArgsJson, R"({"gensets":true})");
    EXPECT_EQ(Argument<Container>("ConsigneeOfAsync", "box").Num, "MSKU1234567");

    const auto& form = *page->Form();
    EXPECT_EQ(page->Text("num"), "MSKU1234567");
    EXPECT_FALSE(form.Field<TextBox>("num")->IsEnabled()) << "a stored box keeps its number";
    EXPECT_EQ(page->Text("mbl"), "MAEU-889120");
    // The stored 1250.5 is shown with two decimals and without a group separator.
    EXPECT_EQ(page->Text("perdiem"), "1250.50");
    // The consignee ORG-1 appears under its trading name, not as "Acme Freight Ltd".
    EXPECT_EQ(form.ValueOf("consigneeId"), "Acme");
    auto size = form.Field<LookupBox>("size");
    // The sizes come from the editor itself, as none of the recorded calls asks for them.
    ASSERT_EQ(size->Rows().size(), 5u);
    EXPECT_EQ(size->IdOf(size->Rows()[4]), "40RH");
    EXPECT_EQ(size->SelectedId(), "40HC");
    EXPECT_EQ(form.Field<LookupBox>("ssl")->SelectedId(), "ORG-L");
    EXPECT_EQ(form.Field<LookupBox>("terminal")->SelectedId(), "T-400");
    EXPECT_EQ(form.Field<LookupBox>("chassisUnitId")->SelectedId(), "CH-12");
    // An empty genset on the box becomes no selection at all, not a row with an empty id.
    EXPECT_EQ(form.Field<LookupBox>("gensetUnitId")->SelectedId(), std::nullopt);
    EXPECT_EQ(form.Field<DatePicker>("lfd")->SelectedDate(), vt::DateOnly(2026, 3, 10));
    EXPECT_EQ(form.Field<DatePicker>("returnBy")->SelectedDate(), vt::DateOnly(2026, 3, 20));
    // Filling the form while loading does not count as an edit.
    EXPECT_FALSE(form.Frame()->IsDirty());
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Available");
}

TEST_F(ContainerEditorTest, TheConsigneeShowsItsNameItsIdOrADash) {
    // Where accounting is false the customer list is refused, so no names are available.
    struct Case { std::string consignee; bool accounting; std::string shown; };
    const Case cases[] = {{R"("ORG-2")", true, "Bolt Logistics"},
                          {R"("ORG-9")", true, "ORG-9"},
                          {R"("ORG-1")", false, "ORG-1"},
                          {"null", true, "\u2014"}};
    for (const auto& c : cases) {
        // A new relay drops the recorded calls and any fault from the case before; SetUp then puts
        // the standard answers back.
        relay = RecordingRelay();
        SetUp();
        // This has to follow SetUp, which would otherwise set the consignee back to ORG-1.
        Answer("ConsigneeOfAsync", c.consignee);
        // The load goes on in spite of this refusal. ORG-1 then shows as its id, where the
        // customer list would have made it "Acme".
        if (!c.accounting) relay.Transport->Fault("IContainerQueries", "CustomerChoicesAsync", AccountingRefusal());
        auto page = Loaded();
        EXPECT_EQ(page->ConsigneeText(), c.shown) << c.consignee;
        EXPECT_EQ(page->Form()->ValueOf("consigneeId"), c.shown) << c.consignee;
    }
}

// A new container has no moves, no consignee query and an open number field, and Save stays off
// until the number holds more than spaces.
TEST_F(ContainerEditorTest, ANewContainerStartsAvailableEmptyAndNeedsItsNumber) {
    auto page = Loaded(std::nullopt);
    EXPECT_TRUE(CallsTo("ConsigneeOfAsync").empty());
    EXPECT_EQ(page->Status(), ContainerStatus::Available);
    EXPECT_TRUE(Moves(*page).empty());
    EXPECT_EQ(page->ConsigneeText(), "\u2014");
    EXPECT_EQ(page->Text("perdiem"), "");
    EXPECT_TRUE(page->Form()->Field<TextBox>("num")->IsEnabled());
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    Type(*page, "num", "   ");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled()) << "spaces are no number";
    Type(*page, "num", "mscu 765432 1");
    EXPECT_TRUE(page->Form()->Frame()->SaveEnabled());
    // A size is needed as well, since a new container without one is refused before sending.
    page->Form()->SetValue("size", std::optional<std::string>("40HC"));

    relay.Transport->Value("IContainerCommands", "SaveAsync", Write(ContainerSaved{.Container = ABox()}));
    // Saving through the frame starts the task as the editor's work, so the test takes it from
    // there and waits for it before reading the call.
    page->Form()->Frame()->SaveRequested.Raise();
    ASSERT_EQ(work.size(), 1u);
    work[0].GetResult();
    auto sent = Argument<Container>("SaveAsync", "container");
    EXPECT_TRUE(Argument<bool>("SaveAsync", "create"));
    EXPECT_EQ(sent.Num, "mscu 765432 1") << "the number goes as typed; the install normalises it";
    // An empty per diem field is sent as zero.
    EXPECT_EQ(sent.PerDiem, vt::Decimal());
    EXPECT_EQ(sent.Size, "40HC");
    EXPECT_EQ(sent.CustomerOrganizationId, "");
    EXPECT_EQ(sent.Status, ContainerStatus::Available);
    // There is no earlier state to compare with, so a new container carries no change stamp.
    EXPECT_FALSE(sent.ChangedAt);
    EXPECT_EQ(closed, std::vector<bool>{true});
}

// A new container is refused before anything is sent when its number is not four letters and seven
// digits, or when it has no size; the sentence names the first field to mend, as an error.
TEST_F(ContainerEditorTest, ANewContainerNeedsAWellFormedNumberAndASize) {
    struct Case {
        const char* name;
        const char* number;
        std::optional<std::string> size;
        std::string footer;
        size_t sent;
    };
    // The first case breaks both rules and gets the number's sentence, so the number is checked
    // before the size. The last one passes with lower-case letters and a space: "abcu 1234567"
    // still counts as four letters and seven digits.
    const std::vector<Case> cases = {
        {"too short, no size", "ABCD1234", std::nullopt, ContainerEditorPage::NumberRefusal, 0},
        {"too short, sized", "ABCD1234", "20GP", ContainerEditorPage::NumberRefusal, 0},
        {"digits first", "1234ABCDEFG", "20GP", ContainerEditorPage::NumberRefusal, 0},
        {"good number, no size", "ABCU1234567", std::nullopt, ContainerEditorPage::NeedsSize, 0},
        {"good number and size, spaced", "abcu 1234567", "20GP", "", 1},
    };
    for (const auto& c : cases) {
        relay = RecordingRelay();
        SetUp();
        // The results of the case before would otherwise stay in this vector, which belongs to the
        // fixture and not to the relay.
        closed.clear();
        auto page = Loaded(std::nullopt);
        Type(*page, "num", c.number);
        if (c.size) page->Form()->SetValue("size", c.size);
        relay.Transport->Value("IContainerCommands", "SaveAsync",
                               Write(ContainerSaved{.Refusal = std::string()}));
        page->SaveAsync().GetResult();
        EXPECT_EQ(CallsTo("SaveAsync").size(), c.sent) << c.name << ": " << Footer(*page);
        // The accepted case skips these checks, so its footer value is never compared.
        if (c.sent == 0) {
            EXPECT_EQ(Footer(*page), c.footer) << c.name;
            EXPECT_TRUE(page->Form()->Frame()->FooterShowsRefusal()) << c.name;
            EXPECT_TRUE(page->Form()->Frame()->SaveEnabled()) << c.name << ": Save stays for the mend";
            EXPECT_EQ(page->Text("num"), c.number) << c.name << ": the input stays";
        }
    }
}

// Changes some fields, clears others and leaves the rest, then compares the whole container sent:
// cleared fields must go out empty, and untouched ones with their stored values.
TEST_F(ContainerEditorTest, SavingAStoredBoxSendsWhatTheFormShows) {
    auto page = Loaded();
    page->Form()->Field<LookupBox>("terminal")->SetSelectedId(std::string("T-300"));
    // Index -1 clears the selection, and the line is then sent as an empty id. A cleared date is
    // sent as no date.
    page->Form()->Field<LookupBox>("ssl")->SetSelectedIndex(-1);
    page->Form()->Field<DatePicker>("lfd")->SetSelectedDate(std::nullopt);
    // The bill text is sent with its spaces, whereas the per diem is read as a number: " 1,250.5 "
    // loses its spaces and group separator and becomes 1250.5.
    Type(*page, "mbl", " MAEU-1 ");
    Type(*page, "perdiem", " 1,250.5 ");
    relay.Transport->Value("IContainerCommands", "SaveAsync", Write(ContainerSaved{.Container = ABox()}));
    page->SaveAsync().GetResult();
    auto sent = Argument<Container>("SaveAsync", "container");
    EXPECT_FALSE(Argument<bool>("SaveAsync", "create"));
    EXPECT_EQ(sent.Num, "MSKU1234567");
    EXPECT_EQ(sent.TerminalId, "T-300");
    EXPECT_EQ(sent.SteamshipLineOrganizationId, "");
    EXPECT_EQ(sent.Mbl, " MAEU-1 ");
    EXPECT_EQ(sent.PerDiem, vt::Decimal::Parse("1250.5", vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture()));
    EXPECT_FALSE(sent.LastFreeDay);
    EXPECT_EQ(sent.ReturnBy, vt::DateOnly(2026, 3, 20));
    EXPECT_EQ(sent.CustomerOrganizationId, "ORG-1");
    EXPECT_EQ(sent.Chassis, "CH-12");
    // The stamp from the load goes back with the save, although the form has other changes.
    EXPECT_EQ(sent.ChangedAt, ABox().ChangedAt);
    EXPECT_EQ(closed, std::vector<bool>{true});
}

// A stored value that a pick list lacks is added as a row of its own, so opening and saving a box
// does not lose it.
TEST_F(ContainerEditorTest, StoredValuesThePickListsDoNotOfferAreShownAndSavedBack) {
    auto box = ABox();
    box.Size = "45";
    box.TerminalId = "T-GONE";
    box.Genset = "GS-7";
    auto page = Loaded(box);
    EXPECT_EQ(page->Form()->Field<LookupBox>("size")->SelectedId(), "45");
    // Five standard sizes and the stored "45" make six rows. The chassis CH-12 is already listed,
    // so that list keeps its single row.
    EXPECT_EQ(page->Form()->Field<LookupBox>("size")->Rows().size(), 6u);
    EXPECT_EQ(page->Form()->Field<LookupBox>("terminal")->SelectedId(), "T-GONE");
    EXPECT_EQ(page->Form()->Field<LookupBox>("gensetUnitId")->SelectedId(), "GS-7");
    EXPECT_EQ(page->Form()->Field<LookupBox>("chassisUnitId")->Rows().size(), 1u) << "a listed value adds no row";
    // Nothing but the per diem is edited, so the unlisted size, terminal and genset in the sent
    // container come from the load.
    Type(*page, "perdiem", "99");
    relay.Transport->Value("IContainerCommands", "SaveAsync", Write(ContainerSaved{.Container = box}));
    page->SaveAsync().GetResult();
    auto sent = Argument<Container>("SaveAsync", "container");
    EXPECT_EQ(sent.Size, "45");
    EXPECT_EQ(sent.TerminalId, "T-GONE");
    EXPECT_EQ(sent.Genset, "GS-7");
}

TEST_F(ContainerEditorTest, RefusalsStayInTheFooterAndKeepTheFormOpen) {
    struct Case {
        std::string name;
        std::string perDiem;
        std::optional<std::string> installRefusal;
        std::string footer;
        size_t sent;
    };
    // The first two cases are refused by the form itself and send nothing; the other two are sent
    // and turned down by the answer. In the last one the answer holds neither a container nor a
    // sentence, and it still must not count as saved.
    const std::vector<Case> cases = {
        {"negative per diem", "-5", std::nullopt, ContainerEditorPage::PerDiemRefusal, 0},
        {"per diem not a number", "abc", std::nullopt, ContainerEditorPage::PerDiemRefusal, 0},
        {"install refusal", "10", std::string("Container MSKU1234567 changed since you opened it."),
         "Container MSKU1234567 changed since you opened it.", 1},
        {"install refusal without a sentence", "10", std::nullopt, "", 1},
    };
    for (const auto& c : cases) {
        relay = RecordingRelay();
        SetUp();
        closed.clear();
        auto page = Loaded();
        // The typed text makes the form dirty, which it has to remain after every refusal so that
        // the input can be mended and saved again.
        Type(*page, "perdiem", c.perDiem);
        relay.Transport->Value("IContainerCommands", "SaveAsync", Write(ContainerSaved{.Refusal = c.installRefusal}));
        page->SaveAsync().GetResult();
        EXPECT_EQ(Footer(*page), c.footer) << c.name;
        EXPECT_EQ(CallsTo("SaveAsync").size(), c.sent) << c.name;
        EXPECT_TRUE(closed.empty()) << c.name;
        EXPECT_TRUE(page->Form()->Frame()->IsDirty()) << c.name;
        EXPECT_TRUE(page->Form()->Frame()->SaveEnabled()) << c.name;
        EXPECT_EQ(page->Text("perdiem"), c.perDiem) << c.name << ": the input stays";
    }
    // An empty text and "0" both mean zero. Exponent notation is rejected, so "1e3" gives no value
    // and not 1000.
    EXPECT_EQ(ContainerEditorPage::PerDiemOf(""), vt::Decimal());
    EXPECT_EQ(ContainerEditorPage::PerDiemOf("0"), vt::Decimal());
    EXPECT_FALSE(ContainerEditorPage::PerDiemOf("1e3"));
}

TEST_F(ContainerEditorTest, TheBadgeOffersOnlyThePersonsMovesForEachStatus) {
    struct Case { ContainerStatus status; std::optional<ContainerStatus> prior; std::vector<std::string> moves; };
    // Most statuses let a person do no more than hold the box. One on a vessel can also be made
    // available, and a returned one offers nothing. A held box goes back to its prior status, such
    // as "Appt set", or to "Available" when none is recorded.
    const std::vector<Case> cases = {
        {ContainerStatus::OnVessel, std::nullopt, {"Available", "Held"}},
        {ContainerStatus::Available, std::nullopt, {"Held"}},
        {ContainerStatus::ApptSet, std::nullopt, {"Held"}},
        {ContainerStatus::OutGated, std::nullopt, {"Held"}},
        {ContainerStatus::AtCustomer, std::nullopt, {"Held"}},
        {ContainerStatus::EmptyReady, std::nullopt, {"Held"}},
        {ContainerStatus::PastReturnBy, std::nullopt, {"Held"}},
        {ContainerStatus::Returned, std::nullopt, {}},
        {ContainerStatus::Held, ContainerStatus::ApptSet, {"Appt set"}},
        {ContainerStatus::Held, std::nullopt, {"Available"}},
    };
    for (const auto& c : cases) {
        auto box = ABox(c.status);
        box.PriorStatus = c.prior;
        // The editor is not loaded here, so the badge and its moves are ready from construction
        // and depend on no query.
        auto page = Editor(box);
        EXPECT_EQ(Moves(*page), c.moves) << vt::EnumName(c.status);
        EXPECT_EQ(page->Form()->Badge()->Current()->Label(), Order::Label(c.status));
    }
    // Tones are looked up by the label a person sees, not by the status value.
    EXPECT_EQ(ContainerEditorPage::ToneOf("Held"), Vantrel::StatusTone::Fail);
    EXPECT_EQ(ContainerEditorPage::ToneOf("Past return-by"), Vantrel::StatusTone::Fail);
    EXPECT_EQ(ContainerEditorPage::ToneOf("Returned"), Vantrel::StatusTone::Pass);
    EXPECT_EQ(ContainerEditorPage::ToneOf("On vessel"), Vantrel::StatusTone::New);
    EXPECT_EQ(ContainerEditorPage::ToneOf("Appt set"), Vantrel::StatusTone::Warn);
}

// A stored move changes the editor's own copy of the box at once, so a later save must send the
// new status, prior status and stamp, not those from the load.
TEST_F(ContainerEditorTest, AMoveChangesTheBadgeIsReportedOnLeavingAndALaterSaveCarriesTheMovedStamp) {
    auto page = Loaded();
    relay.Transport->Value("IContainerTransitions", "TransitionAsync",
                           Write(ContainerSaved{.Refusal = std::string("Container MSKU1234567 is out on the road.")}));
    page->MoveAsync("Held").GetResult();
    EXPECT_EQ(Footer(*page), "Container MSKU1234567 is out on the road.");
    // A refused move leaves the status as it was and does not mark the editor as changed.
    EXPECT_FALSE(page->Changed());
    EXPECT_EQ(page->Status(), ContainerStatus::Available);

    // The answer carries a later stamp than the sample box, 6 March instead of 5 March, so the
    // save below shows which of the two the editor kept.
    auto held = ABox(ContainerStatus::Held);
    held.PriorStatus = ContainerStatus::Available;
    held.ChangedAt = vt::DateTimeOffset::Parse("2026-03-06T09:00:00-08:00");
    relay.Transport->Value("IContainerTransitions", "TransitionAsync", Write(ContainerSaved{.Container = held}));
    // The badge's own request goes out as the editor's work.
    page->Form()->Badge()->TransitionRequested.Raise(page->Form()->Badge()->Transitions()[0]);
    // The earlier direct call to MoveAsync did not pass through work, so the badge's request is
    // the first entry.
    ASSERT_EQ(work.size(), 1u);
    work[0].GetResult();
    // The status is sent as its number, 8 for Held, along with the container number.
    EXPECT_EQ(CallsTo("TransitionAsync").back().ArgsJson, R"({"num":"MSKU1234567","to":8})");
    EXPECT_TRUE(page->Changed());
    EXPECT_EQ(page->Status(), ContainerStatus::Held);
    EXPECT_EQ(page->PriorStatus(), ContainerStatus::Available);
    // The stored move also clears the sentence left by the refused one.
    EXPECT_EQ(Footer(*page), "");
    EXPECT_EQ(page->Form()->Badge()->Current()->Label(), "Held");
    EXPECT_EQ(Moves(*page), std::vector<std::string>{"Available"});

    // A refusal keeps the editor open, so the container that was sent can be read and Back can
    // still be tried.
    relay.Transport->Value("IContainerCommands", "SaveAsync", Write(ContainerSaved{.Refusal = std::string("No.")}));
    page->SaveAsync().GetResult();
    auto sent = Argument<Container>("SaveAsync", "container");
    EXPECT_EQ(sent.Status, ContainerStatus::Held);
    EXPECT_EQ(sent.PriorStatus, ContainerStatus::Available);
    EXPECT_EQ(sent.ChangedAt, held.ChangedAt);
    page->Form()->Frame()->BackRequested.Raise();
    // No save succeeded, yet the result is true, because the move was stored.
    EXPECT_EQ(closed, std::vector<bool>{true});
}

TEST_F(ContainerEditorTest, UnknownMovesAndMovesOfANewBoxDoNothingAndLeavingUntouchedReportsNoChange) {
    auto page = Loaded();
    // Labels are matched with their case: "held" names no status, though "Held" does. The new box
    // below uses the right label and still sends nothing, as it has not been stored.
    page->MoveAsync("held").GetResult();
    auto fresh = Loaded(std::nullopt);
    fresh->MoveAsync("Held").GetResult();
    EXPECT_TRUE(CallsTo("TransitionAsync").empty());
    page->Form()->Frame()->CancelRequested.Raise();
    // The one entry comes from the cancelled page, which had no stored change and so reports
    // false.
    EXPECT_EQ(closed, std::vector<bool>{false});
    EXPECT_EQ(ContainerEditorPage::StatusOf("Past return-by"), ContainerStatus::PastReturnBy);
}

TEST_F(ContainerEditorTest, AFailedLoadSaysSoLeavesNothingToSaveAndFailsItsTask) {
    // The terminals are the last query of a load, so this one fails after the other lists have
    // been answered.
    relay.Transport->Fault("IContainerQueries", "TerminalChoicesAsync", Unreachable("The install did not answer."));
    auto page = Editor(ABox());
    // The failure is shown in the footer and also thrown from the task, so whoever waits for the
    // load learns of it too.
    EXPECT_ANY_THROW(page->LoadAsync().GetResult());
    EXPECT_EQ(Footer(*page), "The container could not be loaded: The install did not answer.");
    EXPECT_FALSE(page->Form()->Frame()->SaveEnabled());
    // Calling SaveAsync directly goes past the disabled button and must still send nothing.
    page->SaveAsync().GetResult();
    EXPECT_TRUE(CallsTo("SaveAsync").empty());
}

TEST_F(ContainerEditorTest, TheRecordEditorsOpenTheContainerEditorOnlyWithItsPorts) {
    std::vector<vt::Task<>> tracked;
    // The ports start out empty, and the callback collects each load that the editors start.
    ZiverurRecordEditors editors({}, ContractSource(), nullptr,
                                 [&](vt::Task<> task) { tracked.push_back(std::move(task)); });
    ContainerRow row;
    row.Container = ABox();
    const EditorRequest request{"container", Vantrel::MakeViewItem(row), "MSKU1234567", std::nullopt};
    EXPECT_FALSE(std::dynamic_pointer_cast<ContainerRecordEditor>(editors.Open(request))) << "no ports: the stand-in";
    // The ports are filled in on the same object after the first Open, so they are looked up at
    // each opening and not fixed at construction.
    editors.Ports.Containers = std::make_shared<ContainerQueriesRelayClient>(relay.Client);
    editors.Ports.ContainerCommands = std::make_shared<ContainerCommandsRelayClient>(relay.Client);
    editors.Ports.ContainerTransitions = std::make_shared<ContainerTransitionsRelayClient>(relay.Client);
    auto typed = std::dynamic_pointer_cast<ContainerRecordEditor>(editors.Open(request));
    ASSERT_TRUE(typed);
    ASSERT_EQ(tracked.size(), 1u) << "the load goes to the tracker";
    // The load has to finish before the form's text can be read.
    tracked[0].GetResult();
    EXPECT_EQ(typed->Page()->Text("num"), "MSKU1234567");
    // A request with no item and an empty id opens the editor for a new container, so it has no
    // opened box.
    auto fresh = std::dynamic_pointer_cast<ContainerRecordEditor>(editors.Open({"container", nullptr, "", std::nullopt}));
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->Page()->Opened());
}

// Goes through the module as a person would: select a row, edit it, move it, go back. The list
// must have been fetched again by then.
TEST_F(ContainerEditorTest, TheModuleOpensTheEditorFromTheListAndReloadsTheListAfterAMove) {
    ContainerRow row;
    row.Container = ABox();
    // The list answer is a JSON array built by hand around the one written row.
    relay.Transport->Value("IContainerQueries", "ListAsync", "[" + Write(row) + "]");
    auto useCases = Bundle();
    useCases->Containers = std::make_shared<ContainerQueriesRelayClient>(relay.Client);
    useCases->ContainerCommands = std::make_shared<ContainerCommandsRelayClient>(relay.Client);
    useCases->ContainerTransitions = std::make_shared<ContainerTransitionsRelayClient>(relay.Client);
    Vantrel::Ziverur::Presentation::ZiverurHostedModule module(nullptr, useCases);
    module.LoadAsync().GetResult();
    const auto& app = module.App();
    ASSERT_TRUE(app.Containers);
    app.Shell->SelectDestination("Containers");
    const size_t listed = CallsTo("ListAsync").size(); // showing the list again reloads it
    EXPECT_EQ(app.Shell->CurrentPage(), app.Containers);
    ASSERT_EQ(app.Containers->View()->List()->Items().size(), 1u);
    app.Containers->View()->List()->SetSelectedItem(app.Containers->View()->List()->Items()[0]);
    app.Containers->View()->Frame()->ActionInvoked.Raise("edit");
    auto editor = std::dynamic_pointer_cast<ContainerEditorPage>(app.Shell->CurrentPage());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Text("mbl"), "MAEU-889120") << "the load went to the module's pending work";
    relay.Transport->Value("IContainerTransitions", "TransitionAsync", Write(ContainerSaved{.Container = ABox(ContainerStatus::Held)}));
    // The move is stored, so the editor then closes with a change to report.
    editor->MoveAsync("Held").GetResult();
    editor->Form()->Frame()->BackRequested.Raise();
    EXPECT_EQ(app.Shell->CurrentPage(), app.Containers);
    // The count was taken after the list was first shown, so one more call is the reload on
    // return.
    EXPECT_EQ(CallsTo("ListAsync").size(), listed + 1);

    // The reload replaced the rows, so the selection is made anew from the current items.
    app.Containers->View()->List()->SetSelectedItem(app.Containers->View()->List()->Items()[0]);
    // For a container this action leads to the appointments destination.
    app.Containers->View()->Frame()->ActionInvoked.Raise("action-1");
    EXPECT_EQ(app.Shell->SelectedDestination(), "Appointments");
}

TEST_F(ContainerEditorTest, GoldenContainerEditor) {
    auto page = Loaded();
    auto scene = std::make_shared<Vantrel::UiScene>();
    scene->SetTheme(Vantrel::ThemeData::Light());
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    // The page gets the same bounds as its root panel and the surface, so it fills the whole
    // image.
    page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    root->Children().Add(page);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820, 1);
    // The fourth frame is compared, after 4/60 of a second of scene time, and not the first.
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 1.0f / 60);
    EXPECT_TRUE(Vantrel::Gfx::Testing::MatchesGolden(*surface, "ziverur/container-editor"));
}

} // namespace
} // namespace ziverur_tests
