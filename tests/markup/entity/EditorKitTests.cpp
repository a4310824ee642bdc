// The entity screens' kits on their own: the typed records adapter and the record editor base, over
// a record type and a contract source of the test's own.

#include "Markup/Entity/RecordEditorPage.h"
#include "Markup/Entity/TypedRecords.h"
#include "TempDirectory.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Gfx/Surface.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using Vantrel::LookupBox;
using Vantrel::LookupRow;
using Vantrel::MakeViewItem;
using Vantrel::Markup::CarriedContracts;
using Vantrel::Markup::RecordEditorPage;
using Vantrel::Markup::TypedRecords;

// Two crates are equal when code and weight both match; the static name takes no part in the
// defaulted comparison.
struct Crate {
    static constexpr std::string_view FullName = "Tests.Crate";
    std::string Code;
    int Weight = 0;
    friend bool operator==(const Crate&, const Crate&) = default;
};

// The adapter hands itself to its base as a template argument, so the base can use the static
// members below without a virtual call. The four overrides give fixed answers, because these tests
// look at cells, identity and `Of` and not at filtering or summaries.
class CrateRecords final : public TypedRecords<CrateRecords, Crate> {
public:
    static constexpr const char* RowName = "a crate row";
    // Pairs a cell key with the function that reads it. The lambdas capture nothing, which lets
    // the whole table be a constant. For Crate{"C-1", 12} the key "weight" gives "12".
    static constexpr Vantrel::Markup::RecordCell<Crate> Columns[] = {
        {"code", [](const Crate& crate) { return crate.Code; }},
        {"weight", [](const Crate& crate) { return std::to_string(crate.Weight); }},
    };
    // The code alone identifies a crate, so two crates with one code count as the same row even
    // when their weights differ.
    static std::string IdentityOf(const Crate& crate) { return crate.Code; }
    bool Matches(const Row&, const std::string&) override { return true; }
    std::string Derived(const std::string&, const Rows&) override { return {}; }
    std::string Summary(const Row&) override { return {}; }
    std::string Status(const Row&) override { return {}; }
};

// The same adapter naming its row parameter, and without an identity.
class NamedCrateRecords final : public TypedRecords<NamedCrateRecords, Crate> {
public:
    static constexpr const char* RowName = "a crate row";
    // This is the name a refused row's exception carries. CrateRecords leaves it out, and the test
    // expects "row" there.
    static constexpr const char* RowParameter = "r";
    // A reference to the other adapter's table, so both read the same cells and differ in the
    // parameter name and the lack of `IdentityOf`.
    static constexpr const auto& Columns = CrateRecords::Columns;
    bool Matches(const Row&, const std::string&) override { return true; }
    std::string Derived(const std::string&, const Rows&) override { return {}; }
    std::string Summary(const Row&) override { return {}; }
    std::string Status(const Row&) override { return {}; }
};

// Reads one good row through the adapter, then gives both adapters a null row and a row of another
// type.
TEST(TypedRecords, ReadsItsRowsBackAndRefusesOthersUnderTheAdaptersName) {
    CrateRecords records;
    const auto row = MakeViewItem(Crate{"C-1", 12});
    EXPECT_EQ(records.Cell(row, "weight"), "12");
    EXPECT_TRUE(records.KnowsCell("code"));
    EXPECT_FALSE(records.KnowsCell("colour"));
    EXPECT_EQ(records.Identity(row), "C-1");
    // Asking for the identity of a foreign row answers nothing instead of throwing; `Of`, below,
    // throws for the same kind of row.
    EXPECT_EQ(records.Identity(MakeViewItem(std::string("not a crate"))), std::nullopt);

    // `Named` picks the adapter, `Null` tells whether the more special null exception is due, and
    // `Parameter` is the name it must carry. A null row is a plain argument error for the adapter
    // without `RowParameter` and a null argument error for the one with it.
    struct Case {
        Vantrel::ViewItem Row;
        bool Named;
        bool Null;
        std::string Parameter;
    };
    for (const auto& c : {Case{nullptr, false, false, "row"}, Case{MakeViewItem(1), false, false, "row"},
                          Case{nullptr, true, true, "r"}, Case{MakeViewItem(1), true, false, "r"}}) {
        try {
            if (c.Named)
                NamedCrateRecords::Of(c.Row);
            else
                CrateRecords::Of(c.Row);
            // Not fatal, so the remaining cases still run after one row is wrongly accepted.
            ADD_FAILURE() << "a row that is no crate is refused";
        } catch (const vt::ArgumentException& error) {
            EXPECT_EQ(error.ParamName(), c.Parameter);
            // Compares both ways: a null exception where a plain one is due fails just as a plain
            // one where the null exception is due.
            EXPECT_EQ(dynamic_cast<const vt::ArgumentNullException*>(&error) != nullptr, c.Null)
                << c.Parameter;
        }
    }
    NamedCrateRecords named;
    EXPECT_EQ(named.Identity(row), std::nullopt) << "an adapter without IdentityOf keeps no selection";
}

// An editor over a one-field form: its save answers what the test puts in `next`.
class CrateEditor final : public RecordEditorPage {
public:
    // The header is set in the body, once the base has been built from the spec. The file names
    // must be among those `Contracts()` lists.
    CrateEditor(const CarriedContracts& contracts, bool isNew)
        : RecordEditorPage(contracts, Spec{.FormFile = "crates.form.json",
                                           .ViewFile = "crates.view.json",
                                           .Noun = "crate",
                                           .IsNew = isNew,
                                           .Sentence = {}}) {
        ShowHeader(isNew ? "New crate" : "C-1");
    }
    static std::shared_ptr<CrateEditor> Create(const CarriedContracts& contracts, bool isNew = false) {
        return Make<CrateEditor>(contracts, isNew);
    }

    // The count goes up before the load check, so `saves` tells how often a save was started, not
    // how often one stored. The load check has to come before the answer: after a failed load
    // neither `SaveRefused` nor `SaveStored` may run. Nothing here is awaited, so the save runs
    // through without suspending.
    vt::Task<> SaveAsync(vt::CancellationToken) override {
        ++saves;
        if (RefuseAfterFailedLoad()) co_return;
        if (next)
            SaveRefused(next);
        else
            SaveStored();
    }
    // Opens the guard to the tests. The prefix is put before the failure's own text: "the store is
    // gone" becomes "The crate could not be loaded: the store is gone".
    vt::Task<> LoadAsync(vt::Task<> load) {
        return GuardLoadAsync(std::move(load), "The crate could not be loaded: ");
    }
    // Plays a change that was stored without Save, after which leaving the editor must report
    // true.
    void Move() { MarkChanged(); }

    // Holds the sentence the save is refused with; empty means the save is stored. It stays set
    // until the test resets it, so further saves are refused the same way.
    std::optional<std::string> next;
    int saves = 0;
};

// An editor whose save waits on the install until the test answers for it.
class HeldCrateEditor final : public RecordEditorPage {
public:
    // `inDoubt` tells the failures after which the save may still arrive.
    HeldCrateEditor(const CarriedContracts& contracts, std::function<bool(const std::exception_ptr&)> inDoubt)
        : RecordEditorPage(contracts, Spec{.FormFile = "crates.form.json", .ViewFile = "crates.view.json",
                                           .Noun = "crate", .IsNew = false, .Sentence = {},
                                           .InDoubt = std::move(inDoubt)}) {}
    // With no `inDoubt` given the function is empty, and a failed save is then reported as "Not
    // saved: ".
    static std::shared_ptr<HeldCrateEditor> Create(const CarriedContracts& contracts,
                                                   std::function<bool(const std::exception_ptr&)> inDoubt = {}) {
        return Make<HeldCrateEditor>(contracts, std::move(inDoubt));
    }
    // Each save waits on the answer as it stands when the save starts.
    vt::Task<> SaveAsync(vt::CancellationToken) override {
        ++saves;
        // The task is taken once, before suspending, so a test may put a new source into `answer`
        // for the next save without touching what this one waits on.
        auto waiting = answer.Task();
        // An exception placed in the answer is thrown from here, so `SaveStored` is skipped and
        // the failure leaves through the save's task, for the base to put into words.
        co_await waiting;
        SaveStored();
    }
    // Completes once. A test that saves a second time must put a fresh source here first, or that
    // save would find the old answer already given.
    vt::TaskCompletionSource<bool> answer;
    int saves = 0;
};

// An editor whose own rules refuse a crate without a code or a size, at those fields.
class CheckedCrateEditor final : public RecordEditorPage {
public:
    // Uses the form with three fields: code and size have a rule in `SaveAsync`, while note has
    // none and serves as the field that is not refused.
    explicit CheckedCrateEditor(const CarriedContracts& contracts)
        : RecordEditorPage(contracts, Spec{.FormFile = "checked.form.json",
                                           .ViewFile = "crates.view.json",
                                           .Noun = "crate",
                                           .IsNew = true,
                                           .Sentence = {}}) {}
    static std::shared_ptr<CheckedCrateEditor> Create(const CarriedContracts& contracts) {
        return Make<CheckedCrateEditor>(contracts);
    }
    // `tries` counts the runs and `sent` those that passed the checks. A crate without code and
    // size leaves tries at 1 and sent at 0.
    vt::Task<> SaveAsync(vt::CancellationToken) override {
        ++tries;
        // The refusals are gathered before any is reported, so both fields can be marked by one
        // save. Their order matters: the first entry is the one the footer quotes and the keyboard
        // goes to, so code comes before size.
        std::vector<Vantrel::Markup::RecordForm::FieldRefusal> refusals;
        if (Text("code").empty()) refusals.push_back({"code", "A crate needs its code."});
        // An index below zero means that nothing is picked in the box.
        if (Form()->Field<Vantrel::ComboBox>("size")->SelectedIndex() < 0)
            refusals.push_back({"size", "A crate needs its size."});
        if (!refusals.empty()) {
            RefuseFields(std::move(refusals));
            co_return;
        }
        ++sent;
        SaveStored();
    }
    int sent = 0;
    int tries = 0;
};

// The `co_return` is not reached, but it makes this a coroutine. Without it the function would
// throw straight at its caller before a task existed, and the load guard would never see the
// failure.
vt::Task<> Failing() {
    throw std::runtime_error("the store is gone");
    co_return;
}

vt::Task<> Fine() {
    co_return;
}

// The message is taken by value, so the coroutine holds its own copy and does not depend on the
// caller's string. The last line is there for the same reason as in `Failing`.
vt::Task<> FailingWith(std::string message) {
    throw std::runtime_error(message);
    co_return;
}

// The test framework builds a new fixture for each test, so the contract files are written anew
// and no test sees another's.
class RecordEditorKit : public ::testing::Test {
protected:
    RecordEditorKit() {
        Write("crates.form.json",
              R"({"label":"Crate","subline":"One box","saveRule":"Give the crate a code.",)"
              R"("tabs":[{"label":"General","sections":[{"label":"Main","fields":[)"
              R"({"key":"code","label":"Code","control":"TextBox","width":150}]}]}]})");
        Write("crates.view.json", R"({"entity":"crate","plural":"Crates"})");
        // The second form adds a pick list with two literal options, so index 0 is "20" and index
        // 1 is "40".
        Write("checked.form.json",
              R"({"label":"Crate","subline":"One box","footer":"Saves the crate.",)"
              R"("tabs":[{"label":"General","sections":[{"label":"Main","fields":[)"
              R"({"key":"code","label":"Code","control":"TextBox","width":150},)"
              R"({"key":"size","label":"Size","control":"ComboBox","width":150,"options":{"literal":["20","40"]}},)"
              R"({"key":"note","label":"Note","control":"TextBox","width":150}]}]}]})");
    }
    // Creating folders that exist already is no error, so this can be called for one file after
    // another. The stream is a temporary that closes at the end of its statement, so the text is
    // on disk before an editor reads it. Binary mode keeps the bytes as given.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(m_dir / "contracts" / "kit");
        std::ofstream(m_dir / "contracts" / "kit" / name, std::ios::binary) << text;
    }
    // The name "kit" matches the folder that `Write` fills under contracts. Without controls the
    // registry is null, which the contracts themselves accept; building an editor over them is
    // what fails.
    CarriedContracts Contracts(bool withControls = true) const {
        return CarriedContracts(
            "kit", std::vector<std::string>{"crates.form.json", "crates.view.json", "checked.form.json"},
            m_dir.Path().string(), {}, withControls ? Vantrel::Testing::TestControls() : nullptr);
    }
    vt::testing::TempDirectory m_dir;
};

// The crumb is the plural from the view file, not a text of the form.
TEST_F(RecordEditorKit, TheFormSitsUnderItsListsCrumbAndTextFieldsAreReadByKey) {
    auto editor = CrateEditor::Create(Contracts());
    EXPECT_EQ(editor->Form()->Frame()->ListCrumb(), "Crates");
    editor->Form()->Field<Vantrel::TextBox>("code")->SetText("C-9");
    EXPECT_EQ(editor->Text("code"), "C-9");
    // A crate has a weight, but the form has no field of that key. Asking for it throws instead of
    // giving an empty text, which could pass for a blank field.
    EXPECT_THROW(editor->Text("weight"), vt::InvalidOperationException);
}

TEST_F(RecordEditorKit, ContractsThatCarryNoControlRegistryBuildNoEditor) {
    auto contracts = Contracts(false);
    // The contracts are built outside the `try`, so the exception can come only from creating the
    // editor.
    try {
        CrateEditor::Create(contracts);
        FAIL() << "an editor was built without its host's controls";
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "registry");
    }
}

// One editor goes through all its endings. `Closed` only reports here and nothing tears the page
// down, so the same editor can be cancelled, left and saved in turn.
TEST_F(RecordEditorKit, GesturesStartWorkOnlyWhileSomeoneTracksItAndLeavingTellsWhetherAMoveStored) {
    auto editor = CrateEditor::Create(Contracts());
    editor->Form()->Frame()->SaveRequested.Raise();
    // A press without a listener on `Working` must not even start the save, since nobody would
    // hold its task or see it fail.
    EXPECT_EQ(editor->saves, 0) << "nobody tracks the page's work yet";
    std::vector<vt::Task<>> work;
    editor->Working.Add([&](const vt::Task<>& task) { work.push_back(task); });
    std::vector<bool> closed;
    editor->Closed.Add([&](bool changed) { closed.push_back(changed); });

    // A refused save still hands out its task, but leaves the editor open with the sentence shown.
    editor->next = "Codes are unique.";
    editor->Form()->Frame()->SaveRequested.Raise();
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(editor->Refusal(), "Codes are unique.");
    EXPECT_TRUE(closed.empty());

    // Three ways out, in this order: Cancel with nothing stored tells false, Back after `Move`
    // tells true, and the stored save tells true. Cancel must come before `Move`, or it would tell
    // true as well.
    editor->Form()->Frame()->CancelRequested.Raise();
    editor->Move();
    editor->Form()->Frame()->BackRequested.Raise();
    editor->next.reset();
    editor->Form()->Frame()->SaveRequested.Raise();
    EXPECT_EQ(closed, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(editor->Refusal(), std::nullopt);
}

// Save shows at once that it is under way and takes no second press meanwhile; a save that cannot reach
// the install ends with the failure's sentence beside Cancel and Save, Save open again and the typed
// field as it was; one that the install answers closes the editor.
TEST_F(RecordEditorKit, ASaveShowsItIsUnderWayAndAFailedOneSaysWhyBesideSave) {
    // Both outcomes share the steps up to the answer, each on an editor of its own.
    for (const bool fails : {true, false}) {
        auto editor = HeldCrateEditor::Create(Contracts());
        std::vector<vt::Task<>> work;
        editor->Working.Add([&](const vt::Task<>& task) { work.push_back(task); });
        std::vector<bool> closed;
        editor->Closed.Add([&](bool changed) { closed.push_back(changed); });
        editor->Form()->Field<Vantrel::TextBox>("code")->SetText("C-77");
        auto frame = editor->Form()->Frame();
        frame->SaveRequested.Raise();
        ASSERT_EQ(work.size(), 1u);
        // The save is suspended on its answer at this point, so the state between press and answer
        // can be looked at without timing.
        EXPECT_TRUE(frame->IsSaving());
        EXPECT_FALSE(frame->SaveEnabled()) << "a save under way takes no second press";
        // Raised straight on the frame, past the shut button, so this shows that the press itself
        // is ignored and not just that the button looks shut.
        frame->SaveRequested.Raise();
        EXPECT_EQ(editor->saves, 1);

        if (fails)
            editor->answer.TrySetException(std::make_exception_ptr(
                std::runtime_error("The install at 127.0.0.1:5681 could not be reached; check the connection and try again.")));
        else
            editor->answer.TrySetResult(true);
        // The failure has been turned into a sentence by now, so the task handed to `Working` ends
        // without an exception.
        EXPECT_NO_THROW(work[0].GetResult()) << "a failed save is said where Save was pressed";
        EXPECT_FALSE(frame->IsSaving());
        if (!fails) {
            EXPECT_EQ(closed, std::vector<bool>{true});
            continue;
        }
        EXPECT_EQ(editor->Refusal(), "Not saved: The install at 127.0.0.1:5681 could not be reached; check the "
                                     "connection and try again.");
        EXPECT_TRUE(frame->FooterShowsRefusal());
        EXPECT_TRUE(frame->SaveEnabled());
        EXPECT_EQ(editor->Text("code"), "C-77");
        EXPECT_TRUE(closed.empty());
    }
}

// A save that went out and had no answer in time may still arrive: it is not called unsaved. A new save
// takes away what the last one said as it starts, so "Saving…" never stands beside the old sentence.
TEST_F(RecordEditorKit, ASaveThatMayStillArriveIsNotCalledUnsavedAndANewSaveClearsTheOldSentence) {
    const std::string late = "The install at 127.0.0.1:5681 did not answer within 100 seconds; try again.";
    const std::string down = "The install at 127.0.0.1:5681 could not be reached; check the connection and try again.";
    // An exception pointer gives no access to its message, so it is rethrown and caught to read
    // it. `late` is captured by reference and is declared before the editor, so it outlives this
    // function.
    auto editor = HeldCrateEditor::Create(Contracts(), [&](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            return std::string(error.what()) == late;
        }
    });
    std::vector<vt::Task<>> work;
    editor->Working.Add([&](const vt::Task<>& task) { work.push_back(task); });
    auto frame = editor->Form()->Frame();
    editor->Form()->Field<Vantrel::TextBox>("code")->SetText("C-77");
    // The order carries the test: the second round starts with the first round's sentence in place
    // and must find it gone while saving. The two failures differ only in their message, so the
    // wording follows from what `inDoubt` answers.
    for (const auto& [failure, said] : {std::pair{late, "Not confirmed yet (the save may still arrive): " + late},
                                        std::pair{down, "Not saved: " + down}}) {
        // Must be replaced before the press, because the save takes its task from `answer` as it
        // starts.
        editor->answer = vt::TaskCompletionSource<bool>();
        frame->SaveRequested.Raise();
        ASSERT_FALSE(work.empty());
        EXPECT_TRUE(frame->IsSaving());
        EXPECT_EQ(editor->Refusal(), std::nullopt) << "the last save's sentence stands beside Saving…";
        EXPECT_FALSE(frame->FooterShowsRefusal());
        editor->answer.TrySetException(std::make_exception_ptr(std::runtime_error(failure)));
        // Tasks from both rounds collect in `work`, and the last one belongs to this press.
        work.back().GetResult();
        EXPECT_EQ(editor->Refusal(), said);
        EXPECT_TRUE(frame->SaveEnabled());
    }
}

// A good load comes first, to show that the guard itself leaves no sentence behind.
TEST_F(RecordEditorKit, AFailedLoadSaysSoShutsSaveAndStillFailsItsTask) {
    auto fine = CrateEditor::Create(Contracts());
    EXPECT_NO_THROW(fine->LoadAsync(Fine()).GetResult());
    EXPECT_EQ(fine->Refusal(), std::nullopt);

    auto editor = CrateEditor::Create(Contracts());
    // The guard shows the sentence and also passes the exception on, so whoever awaits the load
    // still learns that it failed.
    EXPECT_THROW(editor->LoadAsync(Failing()).GetResult(), std::runtime_error);
    EXPECT_EQ(editor->Refusal(), "The crate could not be loaded: the store is gone");
    EXPECT_FALSE(editor->Form()->Frame()->SaveEnabled());
    std::vector<bool> closed;
    editor->Closed.Add([&](bool changed) { closed.push_back(changed); });
    // Called directly and not through the frame, whose Save is shut. This reaches the check inside
    // `SaveAsync`, which must hold by itself and leave the load's sentence standing.
    editor->SaveAsync({}).GetResult();
    EXPECT_TRUE(closed.empty()) << "a form that never filled is not saved over the record";
    EXPECT_EQ(editor->Refusal(), "The crate could not be loaded: the store is gone");
    EXPECT_FALSE(editor->Form()->Frame()->SaveEnabled());
}

// A failed load's sentence at a 1024 wide window: Cancel and Save keep their place inside the page,
// the sentence wraps in the room they leave without reaching them, every word of it shown, and the
// footer grows to its lines; a short sentence is the one-line hint again in a footer of its own height.
TEST_F(RecordEditorKit, ALongFooterSentenceWrapsBesideTheButtonsAndNeverPushesThemOff) {
    using Vantrel::Gfx::Rect;
    // Keeps the editor, its scene and the surface together, so they can still be measured and
    // drawn after `show` returns. Only the editor is given when one is made; the other two come
    // from their defaults.
    struct Shown {
        std::shared_ptr<CrateEditor> Editor;
        std::shared_ptr<Vantrel::UiScene> Scene = std::make_shared<Vantrel::UiScene>();
        std::unique_ptr<Vantrel::Gfx::Surface> Surface = Vantrel::Gfx::Surface::MakeRaster(1024, 700);
        // Bounds and pixels are read after these frames. Four are drawn, so a change that needs
        // more than one pass, such as a footer growing with its text, has room to settle.
        void Draw() {
            for (int i = 0; i < 4; ++i)
                Scene->Render(Surface->GetCanvas(), 0.016f);
        }
        std::shared_ptr<Vantrel::Button> Button(const char* name) const {
            return Editor->Form()->Frame()->Footer()->Component().Find<Vantrel::Button>(name);
        }
        // Pixels of the two buttons, each read from its own box, as they are drawn now.
        std::vector<Vantrel::Gfx::Color> ButtonPixels() {
            // Read in a fixed order, Cancel before Save and row by row, so the lists of two
            // editors can be compared directly. Right and bottom edges are left out: a box from 10
            // to 12 gives columns 10 and 11.
            std::vector<Vantrel::Gfx::Color> pixels;
            for (const char* name : {"cancelButton", "saveButton"}) {
                const auto b = Button(name)->Bounds();
                for (int y = int(b.Top); y < int(b.Bottom); ++y)
                    for (int x = int(b.Left); x < int(b.Right); ++x)
                        pixels.push_back(Surface->PixelAt(x, y));
            }
            return pixels;
        }
    };
    // The load fails before the first frame, so the sentence is already in the footer when the
    // page is laid out.
    auto show = [&](const std::string& message) {
        Shown shown{CrateEditor::Create(Contracts())};
        auto root = std::make_shared<Vantrel::Panel>();
        root->SetBounds(Rect::FromXYWH(0, 0, 1024, 700));
        shown.Editor->SetBounds(Rect::FromXYWH(0, 0, 1024, 700));
        root->Children().Add(shown.Editor);
        shown.Scene->SetRoot(root);
        EXPECT_THROW(shown.Editor->LoadAsync(FailingWith(message)).GetResult(), std::runtime_error);
        shown.Draw();
        return shown;
    };
    const std::string twoLines =
        "the local install at http://127.0.0.1:5271 did not answer within 30 seconds; start it again from "
        "the launcher, or connect to another install in Settings, and open the crate once more";
    const std::string manyLines = twoLines + ". " + twoLines;
    // The failure without a message is the measure for the others: its footer height and its
    // button pixels are what the later cases are held against.
    auto quiet = show("");
    const auto plainHeight = quiet.Editor->Form()->Frame()->Footer()->Bounds().Height();

    // The first message must fit the plain footer in height and the doubled one must make it grow.
    for (const auto& message : {twoLines, manyLines}) {
        SCOPED_TRACE(message.size());
        auto shown = show(message);
        const auto frame = shown.Editor->Form()->Frame();
        const auto footer = frame->Footer()->Bounds();
        const auto cancel = shown.Button("cancelButton")->Bounds();
        const auto save = shown.Button("saveButton")->Bounds();
        // Both buttons must lie within the window's width, and within the footer and the window's
        // height, whichever ends first.
        for (const auto& button : {cancel, save}) {
            EXPECT_GE(button.Left, 0);
            EXPECT_LE(button.Right, 1024);
            EXPECT_GE(button.Top, footer.Top);
            EXPECT_LE(button.Bottom, std::min(footer.Bottom, 700.0f));
        }
        EXPECT_LT(cancel.Right, save.Left);
        const auto lines = frame->FooterText();
        ASSERT_TRUE(lines);
        EXPECT_LE(lines->Bounds().Right, cancel.Left) << "the sentence reaches under Cancel";
        EXPECT_GE(lines->Bounds().Top, footer.Top);
        EXPECT_LE(lines->Bounds().Bottom, footer.Bottom);
        EXPECT_GE(lines->Lines().size(), 2u);
        std::string joined;
        // Joins the wrapped lines with single spaces, so "a b" and "c" give "a b c". Equality with
        // the full sentence then proves that no word was cut, dropped or repeated by the wrapping.
        for (const auto& line : lines->Lines())
            joined += (joined.empty() ? "" : " ") + line;
        EXPECT_EQ(joined, "The crate could not be loaded: " + message);
        EXPECT_FALSE(frame->Footer()->Component().Find<Vantrel::Label>("hintLabel")->IsVisible());
        if (message == twoLines) {
            // Two lines fit the footer as it is: the buttons draw exactly as beside no sentence at all.
            EXPECT_FLOAT_EQ(footer.Height(), plainHeight);
            // Compared inside `EXPECT_TRUE`, so a mismatch does not print two long lists of
            // pixels.
            EXPECT_TRUE(shown.ButtonPixels() == quiet.ButtonPixels())
                << "the sentence is drawn over a button";
        } else {
            EXPECT_GT(footer.Height(), plainHeight);
        }

        // The same editor goes from a long sentence to a short one, to show that the footer
        // shrinks again and the wrapped text is emptied instead of standing behind the hint.
        shown.Editor->Form()->Frame()->ShowRefusal("Codes are unique.", true);
        shown.Draw();
        EXPECT_TRUE(frame->Footer()->Component().Find<Vantrel::Label>("hintLabel")->IsVisible());
        EXPECT_TRUE(lines->Lines().empty());
        EXPECT_FLOAT_EQ(frame->Footer()->Bounds().Height(), plainHeight);
    }
}

// Follows two refused fields from the first save to the stored one. The editor sits in a scene
// because the focus is asked of the scene.
TEST_F(RecordEditorKit, RefusedFieldsAreMarkedWithTheirSentencesAndHoldSaveUntilEachIsMended) {
    auto editor = CheckedCrateEditor::Create(Contracts());
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto root = std::make_shared<Vantrel::Panel>();
    root->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1200, 800));
    root->Children().Add(editor);
    scene->SetRoot(root);
    auto surface = Vantrel::Gfx::Surface::MakeRaster(1200, 800);
    scene->Render(surface->GetCanvas(), 0.016f);
    const auto form = editor->Form();
    auto code = form->Field<Vantrel::TextBox>("code");
    auto size = form->Field<Vantrel::ComboBox>("size");
    auto note = form->Field<Vantrel::TextBox>("note");
    EXPECT_TRUE(form->Frame()->SaveEnabled());

    // Called directly, so this run counts as the first try; the later presses go through the frame
    // and are measured against it.
    editor->SaveAsync({}).GetResult();
    EXPECT_EQ(editor->sent, 0);
    // Both fields are said at once, each beside its field; the footer names the first and Save shuts.
    EXPECT_TRUE(code->IsError());
    EXPECT_TRUE(size->IsError());
    EXPECT_FALSE(note->IsError());
    ASSERT_TRUE(form->RefusalNote("code"));
    EXPECT_EQ(form->RefusalNote("code")->Text(), "A crate needs its code.");
    EXPECT_TRUE(form->RefusalNote("code")->IsVisible());
    EXPECT_EQ(form->RefusalNote("size")->Text(), "A crate needs its size.");
    EXPECT_EQ(form->RefusalNote("note"), nullptr);
    EXPECT_EQ(editor->Refusal(), "A crate needs its code.");
    EXPECT_TRUE(form->Frame()->SaveEnabled()) << "Save stays for the mend";
    EXPECT_EQ(scene->Focused(), code) << "the keyboard goes to the first refused field";

    // While a refused field is not mended, Save runs no save and takes the keyboard back to it.
    std::vector<vt::Task<>> work;
    // Tracking starts here, so from now on an empty `work` means a press was held back and not
    // that nobody was listening.
    editor->Working.Add([&](const vt::Task<>& task) { work.push_back(task); });
    // The focus is moved away first, otherwise its return to the code field would prove nothing.
    scene->SetFocus(note);
    note->SetText("fragile");
    EXPECT_EQ(editor->Refusal(), "A crate needs its code.") << "another field's edit mends nothing";
    form->Frame()->SaveRequested.Raise();
    EXPECT_TRUE(work.empty());
    // Still 1: the press was stopped before `SaveAsync`, so the editor's rules were not even asked
    // again.
    EXPECT_EQ(editor->tries, 1);
    EXPECT_EQ(scene->Focused(), code);
    // Mending the first leaves the second said.
    code->SetText("C-7");
    EXPECT_FALSE(code->IsError());
    EXPECT_FALSE(form->RefusalNote("code"));
    EXPECT_TRUE(size->IsError());
    form->Frame()->SaveRequested.Raise();
    EXPECT_EQ(scene->Focused(), size);
    EXPECT_TRUE(work.empty());
    // Picks "40". This was the last refused field, so the footer's sentence goes too and the next
    // press runs a save.
    size->SetSelectedIndex(1);
    EXPECT_FALSE(size->IsError());
    EXPECT_TRUE(form->Refused().empty());
    EXPECT_EQ(editor->Refusal(), std::nullopt);
    EXPECT_TRUE(form->Frame()->SaveEnabled());

    form->Frame()->SaveRequested.Raise();
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(editor->sent, 1);

    // A second refusal replaces the marks of the first.
    auto again = CheckedCrateEditor::Create(Contracts());
    // The first save refuses code and size, and typing a code mends one. The second save refuses
    // size again; were its marks added to the old ones, two would be listed instead of one.
    again->SaveAsync({}).GetResult();
    again->Form()->Field<Vantrel::TextBox>("code")->SetText("C-8");
    again->SaveAsync({}).GetResult();
    EXPECT_EQ(again->Form()->Refused().size(), 1u);
    EXPECT_EQ(again->Refusal(), "A crate needs its size.");
}

// Covers the pick list first and the lookup box after it. In both, a stored value that is not
// offered is added, one that is offered is not added twice, and an empty one adds nothing.
TEST(RecordEditorPage, AStoredValueThePickListNoLongerOffersStaysSelectable) {
    Vantrel::ComboBox combo;
    combo.Items() = {"20GP", "40HC"};
    // "45HC" is not among the two items, so it is put at the end and selected at index 2.
    RecordEditorPage::OfferStored(&combo, "45HC");
    EXPECT_EQ(combo.Items(), (std::vector<std::string>{"20GP", "40HC", "45HC"}));
    EXPECT_EQ(combo.SelectedIndex(), 2);
    RecordEditorPage::OfferStored(&combo, "20GP");
    EXPECT_EQ(combo.SelectedIndex(), 0);
    // An empty value clears the selection but does not take away the item added before, so three
    // items remain.
    RecordEditorPage::OfferStored(&combo, "");
    EXPECT_EQ(combo.SelectedIndex(), -1);
    EXPECT_EQ(combo.Items().size(), 3u);
    // A missing box is allowed: the call must simply return.
    RecordEditorPage::OfferStored(static_cast<Vantrel::ComboBox*>(nullptr), "x");

    // Builds a row with nothing but its id, the field the lookup box is told to go by.
    auto row = [](const std::string& id) {
        LookupRow::FieldMap fields;
        fields.emplace("_id", vt::Object(id));
        return LookupRow::Of(std::move(fields));
    };
    LookupBox box;
    box.SetIdField("_id");
    int standIns = 0;
    // Counts its calls, so the test can tell that a row is made up only when the stored id is not
    // among the rows given.
    auto standIn = [&](const std::string& id) {
        ++standIns;
        return row(id);
    };
    RecordEditorPage::OfferStored(&box, {row("T-1"), row("T-2")}, "T-2", standIn);
    EXPECT_EQ(box.Rows().size(), 2u);
    // "T-9" is not among the rows, so a made-up row follows "T-1" at index 1. The earlier "T-2" is
    // gone, since the given rows replace what the box held.
    RecordEditorPage::OfferStored(&box, {row("T-1")}, "T-9", standIn);
    ASSERT_EQ(box.Rows().size(), 2u);
    EXPECT_EQ(LookupBox::FieldOf(box.Rows()[1], "_id"), "T-9");
    // An empty id needs no made-up row, and the one for "T-9" does not carry over, which leaves
    // one row. The count therefore stays at 1 over all three calls.
    RecordEditorPage::OfferStored(&box, {row("T-1")}, "", standIn);
    EXPECT_EQ(box.Rows().size(), 1u);
    EXPECT_EQ(standIns, 1);
}

// Blank text, spaces included, counts as zero, and a comma between thousands is dropped, so
// "1,200" is 1200. Negative amounts and words give no amount at all.
TEST(RecordEditorPage, AmountsAreZeroOrMoreAndBlankIsZero) {
    struct Case {
        const char* Text;
        std::optional<std::string> Amount;
    };
    for (const auto& c : {Case{"", "0"}, Case{"  ", "0"}, Case{"12.50", "12.50"}, Case{"1,200", "1200"},
                          Case{"-1", std::nullopt}, Case{"twelve", std::nullopt}}) {
        auto amount = RecordEditorPage::AmountOf(c.Text);
        // Fatal on a mismatch, because the next line reads the expected amount and relies on both
        // being present. Amounts are compared as decimals, not as typed text.
        ASSERT_EQ(amount.has_value(), c.Amount.has_value()) << c.Text;
        if (amount) { EXPECT_EQ(*amount, vt::Decimal::Parse(*c.Amount)) << c.Text; }
    }
}

} // namespace
