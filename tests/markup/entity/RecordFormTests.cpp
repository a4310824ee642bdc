/*
 * Exercises RecordForm end to end: a JSON contract is parsed, built into a form with test
 * controls, then driven through SetValue or through the controls themselves. Results are read back
 * from the form, its cells, its frame and its header badge. Two builders supply most contracts:
 * Form wraps a list of fields in one section, and PartiesForm adds a second tab of party roles. A
 * recurring theme is the difference between a value loaded by SetValue, which the form may keep as
 * text, and an edit made in the control, which takes over from it.
 */
#include "Markup/Entity/RecordForm.h"

#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/EndpointPicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/PostalCodePicker.h"
#include "Toolkit/Controls/TokenBox.h"

#include "TestSupport/TestControls.h"
#include "vt/date_only.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

namespace Vantrel::Markup {
namespace {

using Lines = std::vector<std::string>;

// The label is set to the key, so tests that expect a label, such as LabelFor("po") or "Main › x",
// are really looking for the key. The text in extra is spliced in just before the closing brace,
// so it must begin with a comma. Nothing is escaped, so a quote inside key or control would break
// the JSON.
std::string Field(const std::string& key, const std::string& control, const std::string& extra = "") {
    return R"({"key":")" + key + R"(","label":")" + key + R"(","control":")" + control + R"(","width":150)" + extra + "}";
}

// The fields always land in tab "General", section "Main", and other tests rely on those two
// names. The text in root is spliced in at the top level of the contract, after "subline", and
// must begin with a comma as well. With isNew false the form stands for a record that already
// exists, which changes the save and read-only rules.
std::shared_ptr<RecordForm> Form(const std::string& fields, bool isNew = false, const std::string& root = "") {
    auto contract = RecordFormContract::Parse(std::optional<std::string>(
        R"({"label":"Order","subline":"Ocean")" + root + R"(,"tabs":[{"label":"General","sections":[{"label":"Main","fields":[)" +
        fields + "]}]}]}"));
    return RecordForm::Build(contract, isNew, Vantrel::Testing::TestControls().get());
}

// Text ticks the box when it reads "true" after trimming and without regard to case, so " true "
// and "TRUE" both tick it. Other words, "yes" included, leave it clear, and so does a null value.
TEST(RecordForm, CheckBoxesTickOnlyForTrue) {
    auto form = Form(Field("hazmat", "CheckBox"));
    auto box = form->Field<CheckBox>("hazmat");
    ASSERT_TRUE(box);
    const std::pair<const char*, bool> cases[] = {{"TRUE", true},   {" true ", true}, {"False", false},
                                                  {"FALSE", false}, {"false", false}, {"yes", false},
                                                  {"True", true},   {"fAlSe", false}};
    for (auto [text, ticked] : cases) {
        form->SetValue("hazmat", std::string(text));
        EXPECT_EQ(box->IsChecked(), ticked) << text;
    }
    form->SetValue("hazmat", std::nullopt);
    EXPECT_FALSE(box->IsChecked());
}

TEST(RecordForm, ValuesTheControlsCannotShowRoundTripUntilEdited) {
    auto form = Form(Field("eta", "DatePicker") + "," +
                     Field("mode", "ComboBox", R"(,"options":{"literal":["Ocean","Air"]})") + "," +
                     Field("tags", "TokenList") + "," + Field("scale", "ScaleTable", R"(,"rows":{"literal":["20"]})") + "," +
                     Field("codes", "PostalCodePicker") + "," + Field("odd", "Sketch") + "," + Field("name", "TextBox"));
    // These values suit their controls badly: "2024-3-5" lacks the zero padding that a date needs
    // here, and "Rail" is not one of the two options. The text box holding "Ann" is the ordinary
    // case beside them.
    const std::vector<std::pair<std::string, std::string>> loaded = {
        {"eta", "2024-3-5"}, {"mode", "Rail"}, {"tags", "a,b"}, {"scale", "20:100"}, {"codes", "7500"}, {"odd", "x"},
        {"name", "Ann"}};
    // Everything is loaded before anything is read, so the next loop also shows that loading one
    // field does not disturb the text kept for another.
    for (const auto& [key, value] : loaded)
        form->SetValue(key, value);
    for (const auto& [key, value] : loaded)
        EXPECT_EQ(form->ValueOf(key), value) << key;
    EXPECT_FALSE(form->Field<DatePicker>("eta")->SelectedDate());
    // The one problem reported is the unknown control kind. A value that a known control cannot
    // show, such as "Rail", is kept silently and adds no line here.
    EXPECT_EQ(form->Problems(),
              Lines{"odd: 'Sketch' is not a control this form draws — it shows an empty frame and keeps the value it "
                    "was loaded with"});
    // Once the person edits a field, its control speaks for it.
    form->Field<ComboBox>("mode")->SetSelectedIndex(1);
    // The options count from zero, Ocean being 0 and Air 1. The edit replaces the kept "Rail",
    // which must not come back once the person has chosen something.
    EXPECT_EQ(form->ValueOf("mode"), "Air");
    form->Field<TextBox>("name")->SetText("Bea");
    EXPECT_EQ(form->ValueOf("name"), "Bea");
    form->Field<TokenBox>("tags")->AddToken("c");
    // After the edit the loaded text "a,b" is gone, and ValueOf has no single text to give for the
    // token box, although the box does hold a token. Code that needs the tokens has to read them
    // from the control.
    EXPECT_EQ(form->ValueOf("tags"), std::nullopt);
    // A load after the edit keeps the new loaded value again.
    form->SetValue("mode", "Rail");
    EXPECT_EQ(form->ValueOf("mode"), "Rail");
}

// Both fields start out missing. Once loaded they count as filled because the form still holds
// their text, even where the control cannot turn it into a value: "5 March 2024" is not in the
// year-month-day form the date picker takes.
TEST(RecordForm, ARequiredValueKeptAsLoadedFillsItsField) {
    auto form = Form(Field("tags", "TokenList", R"(,"required":true)") + "," + Field("eta", "DatePicker", R"(,"required":true)"));
    EXPECT_EQ(form->RequiredMissing(), (Lines{"tags", "eta"}));
    form->Frame()->LoadRecord([&] {
        form->SetValue("tags", "reefer");
        form->SetValue("eta", "5 March 2024");
    });
    form->RefreshSave();
    EXPECT_TRUE(form->RequiredMissing().empty());
    // Once the person clears the field, it is missing again.
    form->Field<TokenBox>("tags")->AddToken("x");
    // Adding "x" is the edit, and emptying the list afterwards leaves the field with nothing. The
    // loaded "reefer" does not return to fill it, while eta, which nobody touched, still counts as
    // filled by its loaded text. The clear works on the box itself because Tokens() gives access
    // to the live list.
    form->Field<TokenBox>("tags")->Tokens().clear();
    EXPECT_EQ(form->RequiredMissing(), Lines{"tags"});
}

TEST(RecordForm, DatesCombosAndEndpoints) {
    auto form = Form(Field("eta", "DatePicker") + "," + Field("mode", "ComboBox", R"(,"options":{"literal":["Ocean","Air"]})"));
    // The shape is right but the day does not exist, as February 2024 ends on the 29th. The picker
    // is left without a date rather than rolling over into March.
    form->SetValue("eta", "2024-02-30");
    EXPECT_FALSE(form->Field<DatePicker>("eta")->SelectedDate());
    form->SetValue("eta", "2024-03-05");
    EXPECT_EQ(form->Field<DatePicker>("eta")->SelectedDate(), vt::DateOnly(2024, 3, 5));
    EXPECT_EQ(form->ValueOf("eta"), "2024-03-05");
    form->SetValue("mode", "Air");
    EXPECT_EQ(form->Field<ComboBox>("mode")->SelectedIndex(), 1);
    // A key that no field carries reads as null, and writing to it on the next line is ignored
    // without throwing. A record may therefore hold more values than the form has fields.
    EXPECT_EQ(form->ValueOf("nothing"), std::nullopt);
    form->SetValue("nothing", "x");

    EXPECT_FALSE(RecordForm::ParseEndpoint(std::nullopt));
    EXPECT_FALSE(RecordForm::ParseEndpoint(""));
    // A colon at the very start does not split the text, so ":12" stays whole as the first part.
    // In "yard:" the colon does split, but the empty second part becomes null, not empty text. In
    // "yard:7" both parts are filled.
    EXPECT_EQ(RecordForm::ParseEndpoint(":12"), EndpointValue(":12", std::nullopt));
    EXPECT_EQ(RecordForm::ParseEndpoint("yard:"), EndpointValue("yard", std::nullopt));
    EXPECT_EQ(RecordForm::ParseEndpoint("yard:7"), EndpointValue("yard", "7"));
    // A name containing a space is not accepted as an id field and falls back to "_id", the same
    // answer a missing name gets. "orderId" passes through unchanged.
    EXPECT_EQ(RecordForm::IdFieldFor("order id"), "_id");
    EXPECT_EQ(RecordForm::IdFieldFor("orderId"), "orderId");
    EXPECT_EQ(RecordForm::IdFieldFor(std::nullopt), "_id");
}

TEST(RecordForm, TabsSkipBlankAndRepeatedLabels) {
    auto blank = RecordForm::Build(RecordFormContract::Parse(R"({"tabs":[{"label":" ","sections":[]}]})"),
                                   true, Vantrel::Testing::TestControls().get());
    // The single tab is labelled with one space, which counts as blank, so the form ends up with
    // no tabs at all. CurrentTab then answers with empty text and does not fail.
    EXPECT_TRUE(blank->Frame()->TabLabels().empty());
    EXPECT_EQ(blank->CurrentTab(), "");
    auto repeated = RecordForm::Build(
        RecordFormContract::Parse(
            R"({"tabs":[{"label":"A","sections":[{"label":"S","fields":[]}]},{"label":"A","kind":"parties","roles":[{"key":"x"}]}, {"label":"B","kind":"collection"}]})"),
        true, Vantrel::Testing::TestControls().get());
    // The second "A" is dropped even though it is of another kind, parties instead of sections.
    // The first one wins, and the single section frame counted on the next line is its own.
    EXPECT_EQ(repeated->Frame()->TabLabels(), (Lines{"A", "B"}));
    EXPECT_EQ(repeated->SectionFrames("A").size(), 1u);
    EXPECT_TRUE(repeated->SectionFrames("B").empty());
    // Index 1 is "B" because the dropped repeat takes up no place in the strip. The selection also
    // matters further down: the body given to "B" is expected in the frame, and "B" is the tab on
    // show.
    repeated->Frame()->Tabs()->SetSelectedIndex(1);
    EXPECT_EQ(repeated->CurrentTab(), "B");
    EXPECT_THROW(RecordForm::Build(nullptr, true, Vantrel::Testing::TestControls().get()),
                 vt::ArgumentNullException);
    // A label that matches no tab is refused with an exception, unlike an unknown field key, which
    // SetValue ignores.
    EXPECT_THROW(repeated->SetTabBody("C", std::make_shared<Panel>()), vt::ArgumentException);
    auto body = std::make_shared<Panel>();
    repeated->SetTabBody("B", body);
    EXPECT_EQ(repeated->Frame()->Body(), body);
}

// Both fields get a cell, so the repeat is still drawn, but lookups by key stop at the first.
// SetValue("a", "x") fills cell 0 and leaves cell 1 empty. The test reaches the second control by
// its position, since its key cannot lead to it.
TEST(RecordForm, RepeatedKeysReachTheFirstControl) {
    auto form = Form(Field("a", "TextBox") + "," + Field("a", "TextBox"));
    form->SetValue("a", "x");
    EXPECT_EQ(form->Cells().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<TextBox>(form->Cells()[0].Control)->Text(), "x");
    EXPECT_EQ(std::dynamic_pointer_cast<TextBox>(form->Cells()[1].Control)->Text(), "");
}

TEST(RecordForm, RequiredFieldsAndTheSaveRule) {
    auto form = Form(Field("ref", "TextBox", R"(,"required":true)") + "," + Field("po", "TextBox", R"(,"required":true)"),
                     true, R"(,"footer":"Saves to orders")");
    EXPECT_EQ(form->RequiredMissing(), (Lines{"ref", "po"}));
    EXPECT_FALSE(form->CanSave());
    EXPECT_FALSE(form->Frame()->SaveEnabled());
    auto hint = [&] { return form->Frame()->Footer()->Component().FindElement("hintLabel"); };
    (void)hint;
    // Setting the text is enough to update both the missing list and the Save button. The test
    // does not call RefreshSave between the edit and the checks, so the form must be listening to
    // its controls.
    form->Field<TextBox>("ref")->SetText("R1");
    EXPECT_EQ(form->RequiredMissing(), Lines{"po"});
    form->Field<TextBox>("po")->SetText("P1");
    EXPECT_TRUE(form->CanSave());
    EXPECT_TRUE(form->Frame()->SaveEnabled());
    EXPECT_EQ(form->LabelFor("po"), "po");

    // This new form has no required field, yet Save stays off because the contract states a save
    // rule.
    auto ruled = Form(Field("a", "TextBox"), true, R"(,"saveRule":"Pick a lane first")");
    EXPECT_FALSE(ruled->Frame()->SaveEnabled());
    auto existing = Form(Field("a", "TextBox"), false);
    // An existing record opens with Save off although nothing is missing, and the first edit turns
    // it on.
    EXPECT_FALSE(existing->Frame()->SaveEnabled());
    existing->Field<TextBox>("a")->SetText("x");
    EXPECT_TRUE(existing->Frame()->SaveEnabled());
}

TEST(RecordForm, ReadOnlyAndGatedFields) {
    const std::string fields = Field("carrier", "TextBox") + "," +
                               Field("driver", "TextBox", R"(,"enabledWhen":"carrier is set")") + "," +
                               Field("ref", "TextBox", R"(,"readOnlyOnCreate":true,"enabledWhen":"carrier is set")");
    // On a new record driver opens up as soon as carrier has text. The ref field has the same
    // condition but also readOnlyOnCreate, and the read-only rule wins: it stays disabled with
    // carrier set. On an existing record that flag has no effect, so ref follows carrier like
    // driver does.
    auto created = Form(fields, true);
    EXPECT_FALSE(created->Control("driver")->IsEnabled());
    created->Field<TextBox>("carrier")->SetText("Maersk");
    EXPECT_TRUE(created->Control("driver")->IsEnabled());
    EXPECT_FALSE(created->Control("ref")->IsEnabled());
    auto edited = Form(fields, false);
    edited->Field<TextBox>("carrier")->SetText("Maersk");
    EXPECT_TRUE(edited->Control("ref")->IsEnabled());
}

TEST(RecordForm, VisibilityFollowsTheDriver) {
    auto form = Form(Field("kind", "ComboBox", R"(,"options":{"literal":["Import","Export"]})") + "," +
                     Field("port", "TextBox", R"(,"visibleWhen":"kind == 'Import'")") + "," +
                     Field("note", "ReadOnly") + "," + Field("x", "TextBox", R"(,"visibleWhen":"note is set")"));
    // Held by reference and read again after each SetValue, so the checks below see the current
    // state of the cells. Their order is that of the contract: kind, port, note, x.
    const auto& cells = form->Cells();
    // Nothing is chosen in kind yet, so the comparison with 'Import' fails and port starts hidden.
    EXPECT_FALSE(cells[1].Cell->IsVisible());
    form->SetValue("kind", "Import");
    EXPECT_TRUE(cells[1].Cell->IsVisible());
    form->SetValue("kind", "Export");
    EXPECT_FALSE(cells[1].Cell->IsVisible());
    // The rule on x depends on note, a ReadOnly field, and the form cannot follow it. It reports
    // the rule with its section and field label and leaves x visible, so a rule that cannot be
    // bound never hides a field here.
    EXPECT_EQ(form->UnboundRules(), Lines{"Main › x: note is set"});
    EXPECT_TRUE(cells[3].Cell->IsVisible());
}

// Both fields carry the key "codes", and the lookup by key finds the picker because it comes
// first. The second cell does not get a token box of its own: it holds the very list object the
// picker owns. The picker stops showing that list itself, since otherwise the codes would appear
// twice.
TEST(RecordForm, ATokenListDerivedFromAPostalCodePickerShowsItsCodes) {
    auto form = Form(Field("codes", "PostalCodePicker") + "," + Field("codes", "TokenList", R"(,"derive":"codes")"));
    auto picker = form->Field<PostalCodePicker>("codes");
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->ShowSelectedList());
    EXPECT_EQ(form->Cells()[1].Control, picker->SelectedList());
}

TEST(RecordForm, DraftEntriesFeedTheirTokenBox) {
    auto form = Form(Field("tags", "TokenList") + "," +
                     R"({"label":"Add tag","control":"TextBox","width":150,"filterOnly":true,"draftFor":"tags"})");
    // The draft field has no key, so its control can be reached only by its position among the
    // cells.
    auto draft = std::dynamic_pointer_cast<TextBox>(form->Cells()[1].Control);
    ASSERT_TRUE(draft);
    draft->SetText(" reefer ");
    // The test raises the submit event by hand with the text of the box. The form trims " reefer "
    // to "reefer", adds it to the tokens of the field named in draftFor, and empties the draft,
    // ready for the next entry.
    draft->Submitted.Raise(draft->Text());
    EXPECT_EQ(form->Field<TokenBox>("tags")->Tokens(), Lines{"reefer"});
    EXPECT_EQ(draft->Text(), "");
}

TEST(RecordForm, ShowInSectionPlacesAndReplacesHostElements) {
    auto form = Form(Field("a", "TextBox"));
    auto frames = form->SectionFrames("General");
    ASSERT_EQ(frames.size(), 1u);
    // The first child of the section frame is the stack into which host elements go. Its size is
    // noted beforehand because the section already holds its own fields, so only the change in
    // size tells anything.
    auto stack = frames[0].second->Children().Items().front();
    const auto before = stack->Children().Items().size();
    form->ShowInSection("Main", std::make_shared<Panel>());
    // The second panel takes the place of the first, so the stack grows by one in total and not by
    // two. Passing null then removes the element and brings the count back to where it began.
    form->ShowInSection("Main", std::make_shared<Panel>());
    EXPECT_EQ(stack->Children().Items().size(), before + 1);
    form->ShowInSection("Main", nullptr);
    EXPECT_EQ(stack->Children().Items().size(), before);
    try {
        // An unknown section throws even when there is nothing to show. The message lists the
        // sections that exist, which is the part checked below; FAIL catches the case where the
        // call simply returns.
        form->ShowInSection("Other", nullptr);
        FAIL();
    } catch (const vt::ArgumentException& e) {
        EXPECT_NE(std::string(e.what()).find("its sections are 'Main'."), std::string::npos);
    }
}

// The shipper appears twice, as a field in General › Main and as a role on the Parties tab. With
// linked set, sameFieldAs ties the role to the field by its path of tab, section and key, and that
// path must match the names written in the contract below.
std::shared_ptr<RecordForm> PartiesForm(bool linked) {
    const std::string role = linked ? R"({"key":"shipper","label":"Shipper","required":true,"sameFieldAs":"General › Main › shipper"})"
                                     : R"({"key":"shipper","label":"Shipper","required":true})";
    auto contract = RecordFormContract::Parse(std::optional<std::string>(
        R"({"label":"Order","tabs":[{"label":"General","sections":[{"label":"Main","fields":[)" +
        Field("shipper", "ComboBox", R"(,"options":{"source":"orgs","holds":"id"})") +
        R"(]}]},{"label":"Parties","kind":"parties","roles":[)" + role +
        R"(],"card":{"organization":{"options":{"holds":"id"}},"contact":{"options":{"holds":"id"}}},"cardFields":[{"label":"City","derive":"city"}]}]})"));
    return RecordForm::Build(contract, true, Vantrel::Testing::TestControls().get());
}

TEST(RecordForm, PartiesCountAsRequiredUnlessLinked) {
    auto form = PartiesForm(false);
    // The form puts "parties." in front of the role key, which keeps the role apart from the plain
    // field "shipper" on the first tab. The tab itself reports the bare key, as seen near the end
    // of this test.
    EXPECT_EQ(form->RequiredMissing(), Lines{"parties.shipper"});
    EXPECT_EQ(form->LabelFor("parties.shipper"), "Shipper");
    auto parties = form->Parties("Parties");
    ASSERT_TRUE(parties);
    int shown = 0, changed = 0;
    parties->Shown.Add([&] { ++shown; });
    parties->Changed.Add([&] { ++changed; });
    parties->Organizations = [](const RecordFormPartyRole&) {
        return std::vector<LookupRow>{LookupRow::Of({{"id", "o1"}}), LookupRow::Of({{"id", "o2"}})};
    };
    // Contact ids are built from the organisation's id, "o1" giving "o1-c", so a contact belongs
    // to one organisation only. That is why the pick of "o2" further down cannot keep the old
    // contact.
    parties->Contacts = [](const RecordFormPartyRole&, const std::string& org) {
        return std::vector<LookupRow>{LookupRow::Of({{"id", org + "-c"}})};
    };
    parties->CardField = [](const RecordFormPartyRole&, const std::optional<std::string>& org,
                            const std::optional<std::string>&, const RecordFormCardField&) -> std::optional<std::string> {
        return org ? std::optional<std::string>("City of " + *org) : std::nullopt;
    };
    // Showing loaded values raises Shown once and leaves Changed alone, so a listener can tell a
    // load from a choice the person made.
    parties->Show({{"shipper", {"o1", "o1-c"}}});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(form->RequiredMissing().empty());
    EXPECT_EQ(parties->CardText("shipper", 0), "City of o1");
    EXPECT_EQ(parties->Values().at("shipper"), (PartiesTab::Pick{"o1", "o1-c"}));
    // Picking another organisation clears the contact.
    parties->Organization("shipper")->SetSelectedIndex(1);
    // The organisation changes and the contact is cleared, but this counts as one change. The
    // contact box stays enabled, because an organisation is still chosen.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(parties->Values().at("shipper"), (PartiesTab::Pick{"o2", std::nullopt}));
    EXPECT_TRUE(parties->Contact("shipper")->IsEnabled());
    // An empty map clears every role and does not leave the earlier picks standing. The shipper is
    // missing again, its contact box is disabled for want of an organisation, and the card shows a
    // dash where CardField returns null.
    parties->Show({});
    EXPECT_EQ(parties->RequiredMissing(), Lines{"shipper"});
    EXPECT_FALSE(parties->Contact("shipper")->IsEnabled());
    EXPECT_EQ(parties->CardText("shipper", 0), "—");
}

TEST(RecordForm, ALinkedRoleFollowsItsFormField) {
    auto form = PartiesForm(true);
    // The role is marked required, yet nothing is missing: a linked role is not counted on its
    // own, and the form field it follows is not required.
    EXPECT_TRUE(form->RequiredMissing().empty());
    auto parties = form->Parties("Parties");
    auto field = form->Field<LookupBox>("shipper");
    auto org = parties->Organization("shipper");
    const std::vector<LookupRow> rows = {LookupRow::Of({{"id", "o1"}}), LookupRow::Of({{"id", "o2"}})};
    // Both boxes need their rows before anything is selected, since an index means nothing in an
    // empty list. The selection is then carried both ways, first from field to role and afterwards
    // from role to field.
    field->Rows() = rows;
    org->Rows() = rows;
    field->SetSelectedIndex(1);
    EXPECT_EQ(org->SelectedId(), "o2");
    org->SetSelectedIndex(0);
    EXPECT_EQ(field->SelectedId(), "o1");
}

TEST(RecordForm, HeaderStatusOffersThePersonMoves) {
    // Each transition holds the status key, a dot and the wording of the move. "Sailed · Mark
    // sailed" thus gives the key "Sailed", and byPerson lists keys, not wordings.
    const std::string status = R"(,"headerStatus":{"control":"StatusBadge","default":"Draft",
        "transitions":{"Booked":["Sailed · Mark sailed","Cancelled · Cancel"]},"settable":{"byPerson":["Sailed"]}})";
    auto created = Form(Field("a", "TextBox"), true, status);
    auto badge = created->Badge();
    ASSERT_TRUE(badge);
    ASSERT_TRUE(badge->Current());
    EXPECT_EQ(badge->Current()->Key(), "Draft");
    // A new record takes the default status "Draft", for which the contract lists no moves.
    EXPECT_TRUE(badge->Transitions().empty());
    auto existing = Form(Field("a", "TextBox"), false, status);
    existing->ShowStatus("Booked");
    // Booked has two moves, but Cancelled is not among those a person may make, so only Sailed is
    // offered.
    ASSERT_EQ(existing->Badge()->Transitions().size(), 1u);
    EXPECT_EQ(existing->Badge()->Transitions()[0]->Key(), "Sailed");
    std::vector<std::string> moves;
    existing->TransitionRequested.Add([&](const std::string& to) { moves.push_back(to); });
    // The badge raises its event with the whole transition, and the form passes it on as the bare
    // key. Listeners of the form therefore receive "Sailed" as text.
    existing->Badge()->TransitionRequested.Raise(existing->Badge()->Transitions()[0]);
    EXPECT_EQ(moves, Lines{"Sailed"});
}

} // namespace
} // namespace Vantrel::Markup
