/*
 * Checks the charges tab and the parties part of the forms whose contracts the screens read,
 * without opening a whole editor screen. Charges go in as records, become text rows, and are read
 * back as lines or sent to rating. Party picks go through a binding that loads an organisation's
 * contacts by callback and caches them. The last tests follow a host that swaps a screen for a
 * party editor and back, with handlers that log each step. Relay answers and faults are scripted
 * before the call that uses them.
 */
#include "ScreenFixture.h"

#include "Markup/Entity/RecordForm.h"
#include "Markup/Entity/RecordFormContract.h"
#include "Ziverur/Application/ChargedRecordQueriesRelayClient.h"
#include "Ziverur/Application/ChargeRatingRelayClient.h"
#include "Ziverur/Application/OrderQueriesRelayClient.h"
#include "Ziverur/Presentation/ChargesTab.h"

#include "Toolkit/Core/IDialogContent.h"
#include "Ziverur/Presentation/PartiesBinding.h"

#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/TestControls.h"
#include "vt/task_core.h"

#include <deque>
#include <map>

namespace ziverur_tests {
namespace {

using namespace Vantrel::Ziverur::Application;
using Vantrel::Markup::RecordForm;
using Vantrel::Markup::RecordFormContract;
using Vantrel::Ziverur::Presentation::ChargesTab;
using Vantrel::Ziverur::Presentation::NoPartyEditors;
using Vantrel::Ziverur::Presentation::PartiesBinding;
using Vantrel::Ziverur::Presentation::PartyEditorHost;
using Row = ChargesTab::Row;

// Parses the contract and builds a new form at each call, so rows or picks set by one test do not
// reach another.
std::shared_ptr<RecordForm> OrderForm() {
    return RecordForm::Build(
        RecordFormContract::Parse(std::optional<std::string>(Contracts().Read("orders.form.json"))), false,
        Vantrel::Testing::TestControls().get());
}

class ChargesTabTest : public ScreenTest {};

TEST_F(ChargesTabTest, TheOrderFormContractHoldsWhatTheEditorNames) {
    auto contract =
        RecordFormContract::Parse(std::optional<std::string>(Contracts().Read("orders.form.json")));
    // Compared with an empty list instead of just tested for emptiness, so a failure prints the
    // problems themselves.
    EXPECT_EQ(contract->Problems, std::vector<std::string>{});
    auto form = RecordForm::Build(contract, false, Vantrel::Testing::TestControls().get());
    // These keys are looked up by name, so renaming one in the contract fails here with the key in
    // the message.
    for (const char* key : {"wo", "bookingRef", "customerId", "containerLine1Id", "containerLine2Id", "lane", "chassisUnitId"})
        EXPECT_TRUE(form->Control(key)) << key;
    EXPECT_TRUE(form->Collection("Charges"));
    EXPECT_TRUE(form->Collection("Trips"));
    EXPECT_TRUE(form->Parties("Parties"));
    // The trip's fields live in the collection's dialog form and not among the order's own
    // controls, so their names are gathered from there first.
    std::set<std::string> dialog;
    for (const auto* field : form->Collection("Trips")->Contract().Dialog->Form->Fields())
        dialog.insert(field->Name());
    for (const char* key : {"seq", "type", "from", "to", "window.date", "window.start", "window.end", "driverId"})
        EXPECT_TRUE(dialog.contains(key)) << key;
}

// Covers both directions: stored charges to row texts, then edited row texts to lines.
TEST_F(ChargesTabTest, ChargesBecomeRowsAndComeBackAsLines) {
    auto form = OrderForm();
    ChargesTab tab(form->Collection("Charges"));
    Charge invoiced;
    invoiced.Id = "C1";
    invoiced.ChargeCodeId = "CC-1";
    invoiced.Qty = vt::Decimal(2);
    invoiced.Rate = vt::Decimal::Parse("12.5", vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
    invoiced.State = ChargeState::Invoiced;
    Charge moved;
    // This charge's code is not in the list passed to Show below, and its owner is another order,
    // which makes it a moved row.
    moved.Id = "C2";
    moved.ChargeCodeId = "OLD";
    moved.OwnerRef = "WO-9";
    // The order's own charges come first and the moved ones after them, which the row indexes
    // below rely on.
    tab.Show({{.Id = "CC-1", .Code = "DRAY", .Name = "Drayage"}}, {invoiced}, {moved}, {}, {});
    const auto& rows = tab.Tab()->Values();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("chargeCode"), "DRAY");
    EXPECT_EQ(rows[0].at("rate"), "12.50");
    EXPECT_EQ(rows[1].at("chargeCode"), "OLD") << "an unknown code shows its id";
    EXPECT_EQ(rows[1].at("movedTo"), "WO-9");
    // Locked gives the sentence as a template: the field name in braces is still unfilled at this
    // point.
    EXPECT_EQ(tab.Tab()->Locked(rows[0])->Reads, "Invoiced on {invoiceId}");
    EXPECT_EQ(tab.Tab()->Locked(rows[1])->Reads, "Moved to {movedTo}");

    // Replaces the rows beneath the charges tab, but the codes given to its Show earlier still
    // apply, so DRAY can be turned back into CC-1.
    tab.Tab()->Show({Row{{"chargeCode", "DRAY"}, {"qty", " 3 "}, {"rate", "x"}},
                     Row{{"chargeCode", "NOPE"}, {"_codeId", "CC-7"}, {"qty", "1,000.5"}, {"rate", "2"},
                         {"direction", "expense"}, {"_id", "C9"}}});
    auto lines = tab.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].ChargeCodeId, "CC-1");
    // The row carries no description, so this text comes from the name of the code.
    EXPECT_EQ(lines[0].Description, "Drayage");
    // The quantity was typed as " 3 ", so blanks around a number do no harm.
    EXPECT_EQ(lines[0].Qty, vt::Decimal(3));
    EXPECT_EQ(lines[0].Rate, vt::Decimal(-1)) << "an unrated line reads as -1";
    // A row without "_id" is a new line and has no id, while the second row keeps C9 and so stays
    // tied to its stored charge.
    EXPECT_FALSE(lines[0].Id);
    EXPECT_EQ(lines[1].ChargeCodeId, "CC-7") << "an unknown code falls back to the row's code id";
    EXPECT_EQ(lines[1].Direction, ChargeDirection::Expense);
    // The row says nothing about scope, and a line then belongs to the header.
    EXPECT_EQ(lines[1].Scope, ChargeScope::Header);
    EXPECT_EQ(lines[1].Id, "C9");
}

// The code column's picker is keyed by the code a row carries, so a stored line shows its code and a
// pick writes a code the save turns back into the code's id.
TEST_F(ChargesTabTest, TheCodePickerIsKeyedByTheCodeTheRowsCarry) {
    // Orders and bookings each have their own contract for the same tab, so the picker is checked
    // in both.
    for (const char* file : {"orders.form.json", "bookings.form.json"}) {
        auto form =
            RecordForm::Build(RecordFormContract::Parse(std::optional<std::string>(Contracts().Read(file))),
                              false, Vantrel::Testing::TestControls().get());
        ChargesTab tab(form->Collection("Charges"));
        Charge stored;
        stored.Id = "C1";
        stored.ChargeCodeId = "cc-dray";
        tab.Show({{.Id = "cc-dray", .Code = "DRAY", .Name = "Drayage"}, {.Id = "cc-fsc", .Code = "FSC", .Name = "Fuel"}},
                 {stored}, {}, {}, {});
        const auto& columns = tab.Tab()->Contract().Columns;
        const auto column = std::ranges::find(columns, std::string("chargeCode"), &Vantrel::Markup::RecordFormCollectionColumn::Key);
        ASSERT_NE(column, columns.end()) << file;
        ASSERT_TRUE(column->Edit && column->Edit->Options) << file;
        // What the options hold decides which field is the key, so the field is worked out from
        // the contract and not written here.
        const auto idField = RecordForm::IdFieldFor(column->Edit->Options->Holds);
        const auto options = tab.Tab()->OptionRows(*column);
        ASSERT_TRUE(options && options->size() == 2u) << file;
        // If the two differed, the picker could not find the stored row's value among its options.
        EXPECT_EQ((*options)[0].Field(idField), tab.Tab()->Values()[0].at("chargeCode")) << file;
        // Picking the second option writes its id field into the row; the line carries its code id.
        tab.Tab()->Show({Row{{"chargeCode", *(*options)[1].Field(idField)}, {"_codeId", "cc-dray"}, {"_id", "C1"}, {"qty", "1"}, {"rate", "1"}}});
        // The row still carries the old "_codeId" of cc-dray, yet the picked code FSC wins. The
        // stored id is only a fallback for a code that is not known.
        EXPECT_EQ(tab.Lines()[0].ChargeCodeId, "cc-fsc") << file;
    }
}

TEST_F(ChargesTabTest, OnlyPendingIncomeWithoutARatedProvenanceIsUnrated) {
    struct Case {
        Row row;
        bool unrated;
    };
    // An empty row counts as pending income, so it is unrated, and a provenance that itself says
    // "Unrated" does not change that. Each later row differs in one field, and that field alone
    // takes it out: a rated provenance, an expense, an invoiced state or a move to another order.
    const std::vector<Case> cases = {
        {Row{}, true},
        {Row{{"_provenance", "Unrated: no lane"}}, true},
        {Row{{"_provenance", "Rated by R-1"}}, false},
        {Row{{"direction", "expense"}}, false},
        {Row{{"state", "Invoiced"}}, false},
        {Row{{"movedTo", "WO-2"}}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ChargesTab::Unrated(cases[i].row), cases[i].unrated) << i;
    // Without a rate there is no amount at all, which is not the same as zero. With both values it
    // is their product, 2 x 1.25 = 2.5.
    EXPECT_FALSE(ChargesTab::Amount(Row{{"qty", "2"}}));
    EXPECT_EQ(ChargesTab::Amount(Row{{"qty", "2"}, {"rate", "1.25"}}),
              vt::Decimal::Parse("2.5", vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture()));
}

TEST_F(ChargesTabTest, RatingAppliesRatesAndAsksForAPickAmongSeveral) {
    auto form = OrderForm();
    // Held by a shared pointer because RateAsync is static and takes the tab as an argument.
    auto tab = std::make_shared<ChargesTab>(form->Collection("Charges"));
    tab->Show({{.Id = "CC-1", .Code = "DRAY", .Name = "Drayage"}}, {}, {}, {}, {});
    tab->Tab()->Show({Row{{"chargeCode", "DRAY"}, {"qty", "1"}},
                      Row{{"chargeCode", "DRAY"}, {"qty", "2"}, {"direction", "expense"}},
                      Row{{"chargeCode", "DRAY"}, {"qty", "1"}}});
    auto inputs = tab->RatingInputs("");
    ASSERT_EQ(inputs.size(), 2u) << "the expense line is not rated";
    // The key is the row's position among all rows, not among the rated ones. Skipping the expense
    // at position 1 leaves keys 0 and 2, and the answer finds its rows by them.
    EXPECT_EQ(inputs[0].Key, "0");
    EXPECT_EQ(inputs[1].Key, "2");

    RateResolution a, b, c;
    a.RateId = "R-A";
    a.Amount = vt::Decimal(100);
    b.RateId = "R-B";
    b.Amount = vt::Decimal(120);
    c.RateId = "R-C";
    c.Amount = vt::Decimal(130);
    // The first answer settles its line with a rate. The second has no rate but three candidates,
    // which is what leads to the pick.
    std::vector<RatedLine> rated = {{.Key = "0", .Rate = vt::Decimal(90), .Provenance = "Rated by R-0"},
                                    {.Key = "2", .Provenance = "Unrated: 3 rates",
                                     .Candidates = vt::ReadOnlyList<RateResolution>({a, b, c})}};
    relay.Transport->Value("IChargeRating", "RateLinesAsync", ListJson(rated));
    // The form is put into a scene before rating starts, because this rating ends with an open
    // dialog and not just with new cell values.
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->Children().Add(form->Frame()->Root());
    scene->SetRoot(root);
    int afterRate = 0;
    ChargesTab::RateAsync(tab, std::make_shared<ChargeRatingRelayClient>(relay.Client), {}, [&] { ++afterRate; }, nullptr)
        .GetResult();
    // The callback has already run once although the pick is still open: the settled rate is
    // applied without waiting for the user.
    EXPECT_EQ(afterRate, 1);
    EXPECT_EQ(tab->Tab()->Values()[0].at("rate"), "90.00");
    EXPECT_EQ(tab->Tab()->Values()[2].at("_provenance"), "Unrated: 3 rates");
    ASSERT_TRUE(tab->OpenPick()) << "three candidates ask for a pick";
    EXPECT_EQ(tab->OpenPick()->Title(), "Pick a rate");
    // The dialog is sized to its sentence and its three candidates: it was once drawn with no body.
    const auto* body = dynamic_cast<const Vantrel::IDialogContent*>(tab->OpenPick()->Content().get());
    ASSERT_TRUE(body);
    // Three candidates at 28 each need at least 84, so a body with no room for its rows fails
    // here.
    EXPECT_GE(body->PreferredHeight(), 3 * 28.0f);
    tab->OpenPick()->Buttons()[1]->Clicked.Raise();
    EXPECT_EQ(tab->Tab()->Values()[2].at("rate"), "100.00") << "the first candidate is selected";
    // A pick changes a rate as well, so the callback runs a second time.
    EXPECT_EQ(afterRate, 2);
}

TEST_F(ChargesTabTest, PartiesReadContactsOncePerOrganisationAndLeaveEmptyRolesOut) {
    auto form = OrderForm();
    int reads = 0;
    // The loader answers at once and counts its calls, so the number of reads shows whether the
    // binding asked twice for one organisation.
    auto binding = PartiesBinding::Create(form->Parties("Parties"), [&](const std::string& id, vt::CancellationToken) {
        ++reads;
        return vt::Task<vt::ReadOnlyList<PartyContact>>::FromResult(
            vt::ReadOnlyList<PartyContact>({{"K-" + id, "Kim", "Ops", "555-0101", "kim@example.com"}}));
    });
    PartiesBinding::Choices choices{{"customer", {{"ORG-1", "Acme"}}}, {"billTo", {{"ORG-1", "Acme"}}}};
    // Two roles name the same organisation, one with a contact and one without. The consignee has
    // a contact but no organisation, and such a role is left out when the parties are read back.
    PartiesBinding::ShowAsync(binding, choices,
                              {{"customer", {std::string("ORG-1"), std::string("K-ORG-1")}},
                               {"billTo", {std::string("ORG-1"), std::nullopt}},
                               {"consignee", {std::nullopt, std::string("K-X")}}})
        .GetResult();
    EXPECT_EQ(reads, 1);
    auto parties = binding->Parties();
    ASSERT_EQ(parties.size(), 2u);
    EXPECT_EQ(parties[0].Role, "customer");
    EXPECT_EQ(parties[0].ContactId, "K-ORG-1");
    EXPECT_EQ(parties[1].Role, "billTo");
    // A role without a contact gives an empty string here, although it was shown with no value.
    EXPECT_EQ(parties[1].ContactId, "");
    auto tab = form->Parties("Parties");
    EXPECT_EQ(tab->CardText("customer", 0), "Acme");
    EXPECT_EQ(tab->CardText("customer", 1), "\u2014");
    EXPECT_EQ(tab->CardText("customer", 3), "555-0101");
}

// The ids of the people a role's contact lookup offers.
std::vector<std::string> ContactIds(const std::shared_ptr<Vantrel::Markup::PartiesTab>& tab, const std::string& role) {
    // A row without an id is kept as an empty string, so it shows up in the comparison instead of
    // vanishing from it.
    std::vector<std::string> ids;
    for (const auto& row : tab->Contact(role)->Rows())
        ids.push_back(row.Field("_id").value_or(""));
    return ids;
}

// An organisation change loads its people once and refills the role's contacts; an organisation whose
// people are known asks nothing more; an answer that comes after the user has picked another
// organisation is kept but refills nothing.
TEST_F(ChargesTabTest, AnOrganisationChangeRefillsTheContactsWithItsPeopleOnce) {
    auto form = OrderForm();
    auto tab = form->Parties("Parties");
    // Each load stays open until the test answers it, which lets answers arrive late. The length
    // of a queue is the number of times that organisation was asked for. A deque keeps earlier
    // entries in place as more are added.
    std::map<std::string, std::deque<vt::TaskCompletionSource<vt::ReadOnlyList<PartyContact>>>> asked;
    auto binding = PartiesBinding::Create(tab, [&](const std::string& id, vt::CancellationToken) {
        asked[id].emplace_back();
        return asked[id].back().Task();
    });
    std::vector<vt::Task<>> work;
    // Keeps the tasks the binding announces, so the test can wait for a refill after it has
    // supplied the answer.
    binding->Working.Add([&](vt::Task<> task) { work.push_back(std::move(task)); });
    // The organisation is part of each contact id, so the offered list shows whose people it
    // holds.
    const auto people = [](const std::string& id) {
        return vt::ReadOnlyList<PartyContact>({{"K1-" + id, "Kim", "Ops", "", ""}, {"K2-" + id, "Lee", "", "", ""}});
    };
    PartiesBinding::Choices choices{{"customer", {{"ORG-1", "Acme"}, {"ORG-2", "Bolt"}, {"ORG-3", "Cask"}}}};
    // Not waited for here: the loader's task is still open, and the answer on the next line has to
    // come before GetResult.
    auto shown = PartiesBinding::ShowAsync(binding, choices, {{"customer", {std::string("ORG-1"), std::nullopt}}});
    asked["ORG-1"].front().SetResult(people("ORG-1"));
    shown.GetResult();
    EXPECT_TRUE(work.empty()) << "showing the record's picks starts no load";
    const auto organization = tab->Organization("customer");

    organization->SetSelectedId(std::string("ORG-2"));
    ASSERT_EQ(work.size(), 1u);
    // Asserted because the next line takes the front of this queue, which must not be empty.
    ASSERT_EQ(asked["ORG-2"].size(), 1u);
    asked["ORG-2"].front().SetResult(people("ORG-2"));
    work.back().GetResult();
    EXPECT_EQ(ContactIds(tab, "customer"), (std::vector<std::string>{"K1-ORG-2", "K2-ORG-2"}));

    organization->SetSelectedId(std::string("ORG-1"));
    work.back().GetResult();
    EXPECT_EQ(asked["ORG-1"].size(), 1u) << "its people were read when the record was shown";
    EXPECT_EQ(ContactIds(tab, "customer"), (std::vector<std::string>{"K1-ORG-1", "K2-ORG-1"}))
        << "the people already known";

    organization->SetSelectedId(std::string("ORG-3"));
    // Copied before the next pick, since that pick may add a task and work.back() would then be
    // another one.
    auto late = work.back();
    organization->SetSelectedId(std::string("ORG-2"));
    asked["ORG-3"].front().SetResult(people("ORG-3"));
    late.GetResult();
    // The late answer is still stored, so picking ORG-3 again would find its people known.
    ASSERT_TRUE(binding->Cached("ORG-3"));
    EXPECT_EQ(ContactIds(tab, "customer"), (std::vector<std::string>{"K1-ORG-2", "K2-ORG-2"}))
        << "the user moved on before the answer came";
    // Returning to ORG-2 used the people read earlier in the test, so the count stays at one.
    EXPECT_EQ(asked["ORG-2"].size(), 1u);
}

TEST_F(ChargesTabTest, AccountingMissingGivesNoContacts) {
    auto form = OrderForm();
    // The loader goes through a real relay client, so the refusal takes the same way as it would
    // from the service.
    auto binding = PartiesBinding::Create(form->Parties("Parties"), [this](const std::string& id, vt::CancellationToken token) {
        return std::make_shared<ChargedRecordQueriesRelayClient>(relay.Client)->PartyContactsAsync(id, token);
    });
    // Set after the binding is created but before ShowAsync, which is the call that runs the
    // loader.
    relay.Transport->Fault("IChargedRecordQueries", "PartyContactsAsync", AccountingRefusal());
    PartiesBinding::ShowAsync(binding, {}, {{"customer", {std::string("ORG-1"), std::nullopt}}}).GetResult();
    // The refusal is cached as an empty list and does not escape from GetResult. A null here would
    // mean that nothing was stored, so it is ruled out before the list is read.
    ASSERT_TRUE(binding->Cached("ORG-1"));
    EXPECT_TRUE(binding->Cached("ORG-1")->empty());
}

TEST_F(ChargesTabTest, WithoutPartyEditorsTheHostSaysWhyAndShowsNothing) {
    std::vector<std::shared_ptr<Vantrel::UiElement>> shown;
    std::vector<std::string> refusals;
    auto host = std::make_shared<PartyEditorHost>([&](std::shared_ptr<Vantrel::UiElement> element) { shown.push_back(element); },
                                                  [](vt::Task<>) {}, nullptr);
    auto editors = std::make_shared<NoPartyEditors>();
    // The opener captures the editors by value, which keeps them alive for as long as the host may
    // call it. The refusal reaches the notify callback as a sentence, and the show callback is
    // never called.
    PartyEditorHost::OpenAsync(host, nullptr, nullptr, [editors] { return editors->OrganizationAsync(std::nullopt); },
                               [&](const std::string& why) { refusals.push_back(why); })
        .GetResult();
    EXPECT_EQ(refusals, std::vector<std::string>{NoPartyEditors::Sentence});
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(host->OpenEditor());
}

// An editor handle the test drives: its element, its events and whether it was told to load.
class FakePartyEditor final : public Vantrel::Ziverur::Presentation::IPartyEditor {
public:
    // The test recognises the editor by the identity of this element, so it must stay the same
    // object for the editor's whole life.
    std::shared_ptr<Vantrel::UiElement> Page = std::make_shared<Vantrel::Panel>();
    vt::Event<std::string> SavedEvent;
    vt::Event<> ClosedEvent;
    vt::Event<vt::Task<>> WorkingEvent;
    int Loads = 0;

    std::shared_ptr<Vantrel::UiElement> Element() const override { return Page; }
    vt::Event<std::string>& Saved() override { return SavedEvent; }
    vt::Event<>& Closed() override { return ClosedEvent; }
    vt::Event<vt::Task<>>& Working() override { return WorkingEvent; }
    // Raises its work from inside the call, so the host sees it only if it has subscribed to
    // Working before it starts the load.
    void StartLoading() override {
        ++Loads;
        WorkingEvent.Raise(vt::Task<>::CompletedTask());
    }
};

// Saving shows the screen again first and then runs the follow-up with the saved party; closing
// without a save shows the screen and runs none; the editor's load and work are tracked.
TEST_F(ChargesTabTest, TheHostShowsTheEditorAndAfterASaveGoesBackThenFollowsUp) {
    // Both endings run through the same steps, and only the Saved event differs. The trace names
    // the ending in a failure message.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        std::vector<std::string> steps;
        int tracked = 0;
        auto screen = std::make_shared<Vantrel::Panel>();
        auto editor = std::make_shared<FakePartyEditor>();
        // The callbacks hold references to the locals above, which are declared before the host
        // and so outlive it.
        auto host = std::make_shared<PartyEditorHost>(
            [&](std::shared_ptr<Vantrel::UiElement> element) {
                // Elements are told apart by identity, and anything unexpected is logged as "?" so
                // that it breaks the comparison of steps.
                steps.push_back(element == screen ? "show screen" : element == editor->Page ? "show editor" : "?");
            },
            [&](vt::Task<> task) {
                ++tracked;
                task.GetResult();
            },
            nullptr);
        PartyEditorHost::OpenAsync(
            host, screen,
            [&](const std::string& id) {
                steps.push_back("follow up " + id);
                return vt::Task<>::CompletedTask();
            },
            [editor] {
                return vt::Task<std::shared_ptr<Vantrel::Ziverur::Presentation::IPartyEditor>>::FromResult(editor);
            },
            [&](const std::string& why) { steps.push_back("notify " + why); })
            .GetResult();
        // OpenAsync has finished while the editor is still open: it covers the opening and does
        // not wait for the user to close it.
        EXPECT_EQ(host->OpenEditor(), editor);
        EXPECT_EQ(editor->Loads, 1);
        EXPECT_EQ(tracked, 1) << "the load is tracked";
        // Saved comes before Closed, and the saved id has to be kept until the follow-up runs with
        // it.
        if (save) editor->SavedEvent.Raise(std::string("ORG-9"));
        editor->ClosedEvent.Raise();
        EXPECT_FALSE(host->OpenEditor());
        EXPECT_EQ(steps, save ? (std::vector<std::string>{"show editor", "show screen", "follow up ORG-9"})
                              : (std::vector<std::string>{"show editor", "show screen"}));
        // The load is the first tracked task and the follow-up after a save is the second, so a
        // cancelled editor leaves the count at one.
        EXPECT_EQ(tracked, save ? 2 : 1);
    }
}

} // namespace
} // namespace ziverur_tests
