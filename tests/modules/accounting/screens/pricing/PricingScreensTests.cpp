/*
 * Tests the charge code list and its editor, the rates page and the dialog for tariff versions,
 * each over a book that the test fills. Page tests set the rows, requery, and then read the foot,
 * the grid cells and the blade's actions. Editor and dialog tests type into the fields and often
 * set a Refusal on the book first, to see that a refused save leaves everything open, and then
 * lift it and save again. One test changes a copy of the form contracts on disk to see how the
 * editor meets an incomplete form.
 */
#include "Accounting/Presentation/ChargeCodeEditorPage.h"
#include "Accounting/Presentation/ChargeCodesPage.h"
#include "Accounting/Presentation/RatesPage.h"
#include "Accounting/Presentation/TariffVersionDialog.h"
#include "Markup/CarriedContracts.h"
#include "Toolkit/Controls/CheckBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/InfoBar.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/TextBlock.h"

#include "PricingPartyFakes.h"

#include "TestSupport/TestControls.h"
#include "vt/culture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Vantrel::Accounting::Presentation {
namespace {

// The name and the last number are the same for all codes made here, so the tests differ only in
// id, code, accounts and the retired flag.
ChargeCode Code(std::string id, std::string code, std::string income, std::string expense,
                bool retired = false) {
    return ChargeCode{std::move(id),      std::move(code), "Drayage", std::move(income),
                      std::move(expense), retired,         2};
}

struct Codes {
    std::shared_ptr<CodeBook> Book = std::make_shared<CodeBook>();
    std::shared_ptr<Host> Notices = std::make_shared<Host>();
    std::shared_ptr<ChargeCodesPage> Page =
        std::make_shared<ChargeCodesPage>(Vantrel::Testing::TestControls(), Book, Book, Notices, Carried());
    // The page's tasks are kept and not waited for, so a test can tell an action that did nothing
    // from one that started work.
    std::vector<vt::Task<>> Work;
    Codes() {
        Page->Working.Add([this](vt::Task<> task) { Work.push_back(std::move(task)); });
    }
    // Looks through the page's actions on each call, so it gives the state that belongs to the
    // latest selection.
    const Markup::BladeAction& Action(const std::string& name) const {
        for (const auto& action : Page->Actions())
            if (action.Name == name) return action;
        // An unknown name ends the test with that name in the message, so a misspelt action cannot
        // pass for a disabled one.
        throw std::runtime_error("no action " + name);
    }
};

TEST(ChargeCodesPageTests, CountsAndFootNameTheCodesThatCarryOnlyOneAccount) {
    Codes c;
    // Both codes have an income and an expense account, so the last part of the foot counts 0.
    c.Book->Codes = {Code("cc-1", "DRY-100-STD", "4000", "5000"),
                     Code("cc-2", "FSC-200-PCT", "4100", "5100")};
    c.Page->RequeryAsync().GetResult();
    EXPECT_EQ(c.Page->CountText(), "2 codes");
    EXPECT_EQ(c.Page->Foot()->Text(), "2 codes \u00b7 AAA-NNN-SFX \u00b7 0 codes carry only one account");
    // Without an expense account the code counts as carrying only one. With a single row the
    // wording changes as well: "1 code" and "carries".
    c.Book->Codes = {Code("cc-1", "DRY-100-STD", "4000", "")};
    c.Page->RequeryAsync().GetResult();
    EXPECT_EQ(c.Page->CountText(), "1 code");
    EXPECT_EQ(c.Page->Foot()->Text(), "1 code \u00b7 AAA-NNN-SFX \u00b7 1 code carries only one account");
    // The header counts in the culture's grouping; the foot in plain digits.
    EXPECT_EQ(ChargeCodesPage::Plural(1250), "1,250 codes");
}

// A search typed while the last one is still read: the answer to the earlier one, come back later,
// does not cover the rows of the later.
TEST(ChargeCodesPageTests, OnlyTheNewestOfOverlappingRequeriesShowsItsRows) {
    Codes c;
    ExpectTheNewestOfOverlappingReadsShown(*c.Page, *c.Book, Code("cc-old", "DRY-100-STD", "4000", "5000"),
                                           Code("cc-new", "FSC-200-PCT", "4100", "5100"));
}

TEST(ChargeCodesPageTests, TheBladeRetiresOnlyAnActiveCodeAndSaysSo) {
    Codes c;
    c.Book->Codes = {Code("cc-1", "DRY-100-STD", "4000", "5000"),
                     Code("cc-2", "OLD-100-STD", "4000", "5000", true)};
    c.Page->RequeryAsync().GetResult();
    // The retired code comes first: its action is off, and Rule holds the sentence that says why.
    ASSERT_TRUE(c.Page->Select("cc-2"));
    EXPECT_FALSE(c.Action("retire").Enabled);
    EXPECT_EQ(c.Action("retire").Rule, std::optional<std::string>("Already retired."));
    // Invoked by name past the disabled state; the page must not start a task for it.
    c.Page->Invoke("retire");
    EXPECT_TRUE(c.Work.empty());

    ASSERT_TRUE(c.Page->Select("cc-1"));
    EXPECT_FALSE(c.Page->EditNote().empty());
    c.Page->Invoke("retire");
    ASSERT_EQ(c.Work.size(), 1u);
    // The book and the notices are changed by the task, so they are read only after it has ended.
    c.Work.front().GetResult();
    EXPECT_EQ(c.Book->Retired, std::vector<std::string>{"cc-1"});
    ASSERT_EQ(c.Notices->Notices.size(), 1u);
    EXPECT_EQ(c.Notices->Notices[0].first, "DRY-100-STD retired \u2014 existing lines keep it.");

    // Stays empty unless the event is raised, which tells a missing event from one with the wrong
    // record.
    std::optional<ChargeCode> edited;
    c.Page->EditRequested.Add([&](const ChargeCode& code) { edited = code; });
    // cc-1 is still the selected code after it was retired, and the event carries its record to
    // whoever opens the editor.
    c.Page->Invoke("edit");
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->Id, "cc-1");
}

// An editor that is already loaded, with the book it saves to. The constructor takes no code for a
// new one, and listens for Closed before it loads.
struct Editing {
    std::shared_ptr<CodeBook> Book = std::make_shared<CodeBook>();
    std::shared_ptr<ChargeCodeEditorPage> Editor;
    // Empty while the editor is open. Once closed it holds the event's flag, which is true after a
    // save.
    std::optional<bool> Closed;
    explicit Editing(std::optional<ChargeCode> code) {
        Editor = ChargeCodeEditorPage::Create(Book, Book, std::move(code), *Carried());
        Editor->Closed.Add([this](const bool& saved) { Closed = saved; });
        Editor->LoadAsync().GetResult();
    }
    // Reaches the box by its key in the form, so the key must name a text field there.
    void Type(const std::string& key, const std::string& text) {
        Editor->Form()->Field<TextBox>(key)->SetText(text);
    }
};

TEST(ChargeCodeEditorTests, ANewCodeShowsItsFamilyAsTypedAndIsNeverRetiredOnSave) {
    Editing e(std::nullopt);
    // The family is the part before the dash in capitals: "fsc-road" gives "FSC". The code itself
    // is saved as it was typed.
    e.Type("code", "fsc-road");
    EXPECT_EQ(e.Editor->Family()->Text(), "FSC");
    e.Type("name", "Fuel surcharge");
    e.Editor->IncomeAccount()->SetSelectedId(std::string("4000"));
    // Ticked on purpose: the save of a new code drops the tick, so neither the saved flag nor a
    // call to retire may follow from it.
    e.Editor->Retired()->SetIsChecked(true);
    e.Editor->SaveAsync().GetResult();
    ASSERT_EQ(e.Book->Saved.size(), 1u);
    EXPECT_EQ(e.Book->Saved[0].Code, "fsc-road");
    EXPECT_EQ(e.Book->Saved[0].IncomeAccount, "4000");
    // No expense account was chosen, and that is saved as an empty string.
    EXPECT_EQ(e.Book->Saved[0].ExpenseAccount, "");
    EXPECT_FALSE(e.Book->Saved[0].IsRetired);
    EXPECT_TRUE(e.Book->Retired.empty());
    EXPECT_EQ(e.Closed, std::optional<bool>(true));
}

// Retiring is a second step after the save. The first save is refused and must not reach it, and
// the second one goes through and does.
TEST(ChargeCodeEditorTests, AnExistingCodeKeepsItsCodeAndIsRetiredOnlyAfterAStoredSave) {
    {
        Editing e(Code("cc-1", "DRY-100-STD", "4000", "5000"));
        EXPECT_EQ(e.Editor->IncomeAccount()->SelectedId(), std::optional<std::string>("4000"));
        // The typed text must have no effect: the save further down still sends DRY-100-STD.
        e.Type("code", "XXX-999");
        e.Editor->Retired()->SetIsChecked(true);
        e.Book->Refusal = "Charge code DRY-100-STD is already in use.";
        e.Editor->SaveAsync().GetResult();
        EXPECT_TRUE(e.Book->Retired.empty());
        // The editor shows the book's own sentence and stays open, with the tick still in place
        // for the next try.
        EXPECT_EQ(e.Editor->Refusal(), e.Book->Refusal);
        EXPECT_FALSE(e.Closed);
        e.Book->Refusal.reset();
        // Nothing is entered again, so this save sends what the refused one held.
        e.Editor->SaveAsync().GetResult();
        EXPECT_EQ(e.Book->Saved.back().Code, "DRY-100-STD");
        EXPECT_EQ(e.Book->Retired, std::vector<std::string>{"cc-1"});
        EXPECT_EQ(e.Closed, std::optional<bool>(true));
    }
    {
        // A retired code stays retired: its box cannot be cleared and the save keeps the flag.
        Editing e(Code("cc-2", "OLD-100-STD", "4000", "5000", true));
        EXPECT_FALSE(e.Editor->Retired()->IsEnabled());
        e.Editor->SaveAsync().GetResult();
        EXPECT_TRUE(e.Book->Saved.back().IsRetired);
        // The flag goes out with the save, but a code that was already retired is not retired a
        // second time.
        EXPECT_TRUE(e.Book->Retired.empty());
    }
}

TEST(ChargeCodeEditorTests, AFormWithoutTheFamilyFieldFailsTheFillWithItsSentence) {
    // Works on a copy in the temporary folder, because one of the forms is cut down below and the
    // carried ones must stay whole.
    const auto folder = std::filesystem::temp_directory_path() / "carrowen-ac5-contracts";
    std::filesystem::create_directories(folder / "contracts" / "accounting");
    // Names from the manifest without a file in the carried folder are passed over. A copy left
    // from an earlier run is overwritten, so the form starts complete each time.
    for (const auto& name : AccountingContracts::Manifest())
        if (const auto carried =
                std::filesystem::path(ACCOUNTING_CARRIED_DIR) / "contracts" / "accounting" / name;
            std::filesystem::exists(carried))
            std::filesystem::copy_file(carried, folder / "contracts" / "accounting" / name,
                                       std::filesystem::copy_options::overwrite_existing);
    {
        std::ifstream in(folder / "contracts" / "accounting" / "charge-codes.form.json");
        // The whole form is read into memory first, because opening the same file for writing
        // below empties it.
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Looks for this exact spelling, with one space after the colon. If the form is written
        // differently, find gives npos and the erase throws.
        const auto at = text.find("{\"key\": \"family\"");
        // The length covers the field from its opening brace to its closing one and two characters
        // more: with the closing brace 40 places on, 43 characters go.
        text.erase(at, text.find('}', at) - at + 3);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the contracts are read from the folder.
        std::ofstream(folder / "contracts" / "accounting" / "charge-codes.form.json") << text;
    }
    auto contracts = AccountingContracts::Over(Vantrel::Testing::TestControls(), folder.string());
    auto book = std::make_shared<CodeBook>();
    // Creating the editor has to succeed even so; the lack of the field comes out only when the
    // form is filled.
    auto editor = ChargeCodeEditorPage::Create(book, book, std::nullopt, *contracts);
    try {
        editor->Fill(std::nullopt);
        FAIL() << "the fill went through";
    } catch (const vt::InvalidOperationException& error) {
        // The sentence names both the file and the field, so whoever maintains the form can find
        // the place.
        EXPECT_STREQ(error.what(), "charge-codes.form.json has no read-only field 'family'.");
    }
    std::filesystem::remove_all(folder);
}

// The rates page over its book. Today is handed in, so the rate in force does not depend on the
// day the test runs.
struct Rates {
    std::shared_ptr<RateBook> Book = std::make_shared<RateBook>();
    std::shared_ptr<RatesPage> Page =
        std::make_shared<RatesPage>(Vantrel::Testing::TestControls(), Book, Today);
    const Markup::BladeAction& Action(const std::string& name) const {
        for (const auto& action : Page->Actions())
            if (action.Name == name) return action;
        throw std::runtime_error("no action " + name);
    }
};

TEST(RatesPageTests, TheRateInForceTodayAndWhereItComesFrom) {
    Rates r;
    // Three cases for today: t-1 has an open version since 1 Jul 2026, the only version of t-2
    // ended yesterday, and t-3 has none at all.
    r.Book->Tariffs = {TariffOf("t-1", "DRY-100", std::nullopt,
                                {Version(vt::DateOnly(2026, 1, 1), vt::DateOnly(2026, 6, 30), "400", "move"),
                                 Version(vt::DateOnly(2026, 7, 1), std::nullopt, "455", "move")}),
                       TariffOf("t-2", "FSC-200", std::nullopt,
                                {Version(vt::DateOnly(2026, 1, 1), Today.AddDays(-1), "12.5", "mile")}),
                       TariffOf("t-3", "CHS-300", std::nullopt, {})};
    r.Page->RequeryAsync().GetResult();
    // None of the three names an organization, so all count as general.
    EXPECT_EQ(r.Page->Foot()->Text(), "3 tariffs \u00b7 3 general \u00b7 0 for one organization");
    const auto& items = r.Page->GridView()->Items();
    const auto& columns = r.Page->GridView()->Columns();
    EXPECT_EQ(columns[2]->ValueSelector(items[0]), std::optional<std::string>("Standard"));
    EXPECT_EQ(columns[3]->ValueSelector(items[0]), std::optional<std::string>("455.00/move"));
    // A version that ended the day before no longer gives a rate, and the cell shows a dash.
    EXPECT_EQ(columns[3]->ValueSelector(items[1]), std::optional<std::string>("\u2014"));

    ASSERT_TRUE(r.Page->Select("DRY-100"));
    const auto& pairs = r.Page->Sections().front().Pairs;
    std::vector<std::string> labels;
    for (const auto& pair : pairs)
        labels.push_back(pair.Label);
    // The newest version comes first, so the one from 1 Jul stands at index 3 and the one from 1
    // Jan at index 4.
    EXPECT_EQ(labels, (std::vector<std::string>{"Name", "Applies to", "In force", "From 1 Jul 2026",
                                                "From 1 Jan 2026"}));
    EXPECT_EQ((*pairs.begin()).Value, "Drayage");
    EXPECT_EQ(pairs[1].Value, "Standard tariff");
    EXPECT_EQ(pairs[2].Value, "455.00 per move");
    // A version with an end shows its last day after the rate.
    EXPECT_EQ(pairs[4].Value, "400.00/move to 30 Jun 2026");
    EXPECT_TRUE(r.Action("endDate").Enabled);

    ASSERT_TRUE(r.Page->Select("FSC-200"));
    // With nothing in force there is no version to end, so the action is off.
    EXPECT_FALSE(r.Action("endDate").Enabled);
    // Index 2 is the "In force" line; the blade says "none" where the grid shows a dash.
    EXPECT_EQ(r.Page->Sections().front().Pairs[2].Value, "none");
    EXPECT_EQ(r.Page->ProvenanceText(), "No tariff is in force on this date.");
}

TEST(RatesPageTests, OnlyTheNewestOfOverlappingRequeriesShowsItsRows) {
    Rates r;
    // Both tariffs share this version, so the rows differ only in id and code.
    const auto version = Version(vt::DateOnly(2026, 1, 1), std::nullopt, "400", "move");
    ExpectTheNewestOfOverlappingReadsShown(*r.Page, *r.Book, TariffOf("t-old", "DRY-100", std::nullopt, {version}),
                                           TariffOf("t-new", "FSC-200", std::nullopt, {version}));
}

TEST(TariffVersionDialogTests, ANewVersionStartsFromThePredecessorsUnitAndSendsWhatWasTyped) {
    auto book = std::make_shared<RateBook>();
    std::vector<vt::Task<>> work;
    // Takes the place of the module's tracker: a click on the dialog's button hands its task over
    // here.
    auto track = [&](vt::Task<> task) { work.push_back(std::move(task)); };
    const auto ended = TariffOf("t-2", "FSC-200", std::nullopt,
                                {Version(vt::DateOnly(2026, 1, 1), Today.AddDays(-1), "12.5", "mile")});
    auto dialog = TariffVersionDialog::NewVersion(book, ended, Today, track);
    EXPECT_EQ(dialog->Title(), "New version \u00b7 FSC-200");
    // The unit comes from the last version even though that one has ended; the rate is left empty
    // to be typed. Without any version the unit is empty too, as the t-3 dialog below shows.
    EXPECT_EQ(dialog->Fields()->Unit()->Text(), "mile");
    EXPECT_EQ(dialog->Fields()->Rate()->Text(), "");
    EXPECT_EQ(
        TariffVersionDialog::NewVersion(book, TariffOf("t-3", "CHS-300", std::nullopt, {}), Today, track)
            ->Fields()
            ->Unit()
            ->Text(),
        "");

    // A decimal comma, to show that the dialog passes the text on as typed and leaves the reading
    // of it to the port.
    dialog->Fields()->Rate()->SetText("13,5");
    // The outer optional tells whether Saved was raised, the inner one is the tariff it carried,
    // which may itself be empty.
    std::optional<std::optional<Tariff>> saved;
    dialog->Saved.Add([&](const std::optional<Tariff>& tariff) { saved = tariff; });
    book->Refusal = "A version already starts on 1 Jan 2027; a new version starts after the latest one.";
    dialog->Buttons().back()->Clicked.Raise();
    ASSERT_EQ(work.size(), 1u);
    work.back().GetResult();
    // No date was picked, so the start date here is the one the dialog proposed.
    EXPECT_EQ(book->Calls, std::vector<std::string>{"new t-2 2026-12-18 13,5 mile"});
    EXPECT_TRUE(dialog->Fields()->Error()->IsOpen());
    EXPECT_EQ(dialog->Fields()->Error()->Message(), *book->Refusal);
    EXPECT_FALSE(saved);

    book->Refusal.reset();
    // The book held no tariffs until now; with t-2 in it, the event can carry the stored tariff.
    book->Tariffs = {ended};
    // Submitted directly this time, so there is no tracked task to wait for.
    dialog->SubmitAsync().GetResult();
    // The error bar from the refused try has to be closed again after a save that went through.
    EXPECT_FALSE(dialog->Fields()->Error()->IsOpen());
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ((*saved)->Id, "t-2");
}

TEST(TariffVersionDialogTests, TheBodyGrowsByItsErrorBarAndTheEndDateNoteFollowsThePickedDate) {
    auto book = std::make_shared<RateBook>();
    const auto tariff = TariffOf("t-1", "DRY-100", std::nullopt,
                                 {Version(vt::DateOnly(2026, 1, 1), std::nullopt, "1", "move")});
    // No tracker is given, because no button is clicked in this test.
    auto added = TariffVersionDialog::NewVersion(book, tariff, Today, nullptr);
    EXPECT_EQ(added->Fields()->RowCount(), 3);
    // Three rows of 66 make 198. The open error bar then adds its own height, measured at the
    // body's width of 408, and a gap of 14.
    EXPECT_FLOAT_EQ(added->Fields()->PreferredHeight(), 3 * 66);
    added->Fields()->Error()->SetMessage("No.");
    added->Fields()->Error()->SetIsOpen(true);
    EXPECT_FLOAT_EQ(added->Fields()->PreferredHeight(),
                    3 * 66 + added->Fields()->Error()->MeasuredHeight(408) + 14);

    auto ending = TariffVersionDialog::EndDate(book, tariff, Today, nullptr);
    EXPECT_EQ(ending->Title(), "End date \u00b7 DRY-100");
    // One row of 66 for the date and 50 for the note make 116, the height used for the bounds
    // below.
    EXPECT_FLOAT_EQ(ending->Fields()->PreferredHeight(), 66 + 50);
    ending->Fields()->Date()->SetSelectedDate(vt::DateOnly(2025, 6, 30));
    EXPECT_EQ(ending->Fields()->NoteText(),
              "The rate stops applying after 30 Jun 2025; documents dated later have no rate.");
    // With the date cleared there is nothing for the note to say, so it has to disappear.
    ending->Fields()->Date()->SetSelectedDate(std::nullopt);
    ending->Fields()->SetBounds(Gfx::Rect::FromXYWH(0, 0, 408, 116));
    // The body is not in a scene here, so the layout that hides the note is run by hand.
    ending->Fields()->Layout();
    EXPECT_FALSE(ending->Fields()->Note()->IsVisible());
    ending->SubmitAsync().GetResult();
    // A cleared date is a valid answer: it reaches the book as no end date and is not held back by
    // the dialog.
    EXPECT_EQ(book->Calls, std::vector<std::string>{"end t-1 none"});
}

} // namespace
} // namespace Vantrel::Accounting::Presentation
