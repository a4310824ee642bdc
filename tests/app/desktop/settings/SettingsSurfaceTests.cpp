/*
 * Exercises the settings screen from the definitions to the stored values, and the write-back from
 * the store to a profile. The Fixture passes definitions through a Contributor into a
 * SettingsCatalog, makes the SettingsStore from the catalog's schema, and lays a SettingsSurface
 * over both in Open(). An edit on a row's control goes to the store and then raises Edited, which
 * the fixture counts and the write-back tests replace with their own handler. Values put in the
 * store before Open() play the part of earlier saved ones; rows can be looked up only after it.
 */
#include "Desktop/Settings/SettingsSurface.h"

#include "Desktop/IHostSettingsStore.h"
#include "Desktop/ZiverurAppComposition.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/NumericUpDown.h"
#include "Toolkit/Controls/ToggleSwitch.h"
#include "vt/exception.h"

#include <gtest/gtest.h>

#include <map>

namespace Vantrel::Settings {
namespace {

std::shared_ptr<SettingDefinition> Define(std::string id, SettingKind kind, vt::Object value, std::string category,
                                          std::optional<std::vector<std::string>> choices = std::nullopt) {
    auto definition = std::make_shared<SettingDefinition>();
    // The id is moved into the definition first, so the label and description below must read it
    // from there and not from the emptied parameter. Both contain the id unless a test overwrites
    // them.
    definition->Id = std::move(id);
    definition->Kind = kind;
    definition->Label = definition->Id;
    definition->Description = "About " + definition->Id;
    definition->Category = std::move(category);
    definition->Default = std::move(value);
    definition->Choices = std::move(choices);
    return definition;
}

// Feeds a test's definitions to the schema under a module name, in the order the test listed them.
class Contributor final : public ISettingsContributor {
public:
    Contributor(std::string module, std::vector<std::shared_ptr<SettingDefinition>> definitions)
        : m_module(std::move(module)), m_definitions(std::move(definitions)) {}
    std::string Module() const override { return m_module; }
    void Contribute(SettingsSchema& schema) override {
        for (const auto& definition : m_definitions)
            schema.Register(definition);
    }

private:
    std::string m_module;
    std::vector<std::shared_ptr<SettingDefinition>> m_definitions;
};

struct Fixture {
    std::shared_ptr<SettingsCatalog> Catalog;
    std::shared_ptr<SettingsStore> Store;
    std::shared_ptr<SettingsSurface> Surface;
    int Edits = 0;

    // The store needs the catalog's schema, so the catalog comes first. The surface is left to
    // Open(), which gives a test the chance to fill the store beforehand.
    explicit Fixture(std::vector<std::shared_ptr<SettingDefinition>> definitions) {
        Catalog = SettingsCatalog::From({std::make_shared<Contributor>("app", std::move(definitions))});
        Store = std::make_shared<SettingsStore>(Catalog->Schema());
    }
    // The handler captures this fixture, so the fixture must stay where it is while the surface is
    // in use. A test that assigns its own Edited handler also stops the counting in Edits.
    SettingsSurface& Open() {
        Surface = std::make_shared<SettingsSurface>(Catalog, Store, Vantrel::Testing::TestControls());
        Surface->Edited = [this] { ++Edits; };
        return *Surface;
    }
    // Gives null when no row is shown for the id. It goes through Surface, so Open() has to come
    // first.
    std::shared_ptr<SettingRow> Row(std::string_view id) const { return Surface->Rows()->RowFor(id); }
    // Gives null when the row's editor is of another type. The row itself must exist, because it
    // is used without a check.
    template <class T> std::shared_ptr<T> Editor(std::string_view id) const {
        return std::dynamic_pointer_cast<T>(Row(id)->Editor());
    }
};

std::vector<std::string> Names(const std::vector<SettingsCategory>& categories) {
    std::vector<std::string> names;
    for (const auto& category : categories)
        names.push_back(category.Name);
    return names;
}

TEST(SettingsCatalog, GroupsSearchesAndNamesModules) {
    Fixture f({Define("app.theme", SettingKind::Enum, vt::Object(std::string("Dark")), "Appearance", {{"Dark", "Light"}}),
               Define("app.loose", SettingKind::Bool, vt::Object(false), ""),
               Define("app.zoom", SettingKind::Double, vt::Object(1.0), "Appearance")});
    const auto categories = f.Catalog->Categories();
    // A setting with an empty category is listed under "Other".
    EXPECT_EQ(Names(categories), (std::vector<std::string>{"Appearance", "Other"}));
    EXPECT_EQ(categories[0].Modules, (std::vector<std::string>{"app"}));
    // The search text is trimmed and its case ignored: "  ZOOM " finds app.zoom.
    EXPECT_EQ(Names(f.Catalog->Search("  ZOOM ")), (std::vector<std::string>{"Appearance"}));
    // A category in the search result holds only the settings that match: one of the two in
    // Appearance.
    EXPECT_EQ(f.Catalog->Search("zoom")[0].Settings.size(), 1u);
    EXPECT_TRUE(f.Catalog->Search("nothing like it").empty());
    EXPECT_EQ(f.Catalog->Search("").size(), 2u);
}

TEST(SettingsSurface, SearchNarrowsTheListAndKeepsTheSelectedCategory) {
    Fixture f({Define("app.a", SettingKind::Bool, vt::Object(false), "Alpha"),
               Define("app.b", SettingKind::Bool, vt::Object(false), "Beta"),
               Define("app.b2", SettingKind::Bool, vt::Object(true), "Beta")});
    auto& surface = f.Open();
    // Opening selects the first category without any call to Select.
    EXPECT_EQ(surface.SelectedCategory(), "Alpha");
    surface.Select("Beta");
    // Only app.b2 matches "b2". The search narrows the list of categories, while the rows go on
    // showing all of Beta.
    surface.SearchBox()->SetText("b2");
    EXPECT_EQ(Names(surface.ListedCategories()), (std::vector<std::string>{"Beta"}));
    EXPECT_NE(f.Row("app.b"), nullptr); // the whole category stays on the rows
    surface.SearchBox()->SetText("zzz");
    EXPECT_TRUE(surface.ListedCategories().empty());
    EXPECT_EQ(f.Row("app.b"), nullptr);
    // Once a search has matched nothing, clearing it selects the first category, Alpha, and does
    // not go back to Beta.
    surface.SearchBox()->SetText("");
    EXPECT_EQ(surface.SelectedCategory(), "Alpha");
    EXPECT_THROW(SettingsSurface(nullptr, f.Store, Vantrel::Testing::TestControls()),
                 vt::ArgumentNullException);
    EXPECT_THROW(SettingsSurface(f.Catalog, f.Store, nullptr), vt::ArgumentNullException);
}

TEST(SettingRow, AStoredValueOutsideTheChoicesShowsNoneAndAnyPickWrites) {
    Fixture f({Define("app.theme", SettingKind::Enum, vt::Object(std::string("Dark")), "Appearance",
                      {{"Dark", "Light"}})});
    // The store takes a value that is not among the choices, as an older profile might hold.
    f.Store->Set("app.theme", vt::Object(std::string("Sepia")));
    f.Open();
    auto combo = f.Editor<ComboBox>("app.theme");
    // With -1 no option looks picked. If the box stood at 0 while the store held "Sepia", picking
    // "Dark" would be no change and nothing would be written.
    EXPECT_EQ(combo->SelectedIndex(), -1);
    EXPECT_EQ(f.Store->GetString("app.theme"), "Sepia");
    combo->SetSelectedIndex(0); // the first option, which used to look picked already
    EXPECT_EQ(f.Store->GetString("app.theme"), "Dark");
    EXPECT_EQ(f.Store->SourceOf("app.theme"), "User");
    // The count is one: "Sepia" was stored before the surface was opened, and showing it is not an
    // edit.
    EXPECT_EQ(f.Edits, 1);
    combo->SetSelectedIndex(1);
    EXPECT_EQ(f.Store->GetString("app.theme"), "Light");
}

TEST(SettingRow, NumbersTakeTheirRangeFromTheDefinition) {
    // The range is set before the fixture is built, so the definition is complete when it is
    // registered.
    auto ranged = Define("app.timeout", SettingKind::Int, vt::Object(30), "Network");
    ranged->Minimum = 5;
    ranged->Maximum = 3600;
    Fixture f({ranged, Define("app.limit", SettingKind::Int, vt::Object(10), "Network"),
               Define("app.scale", SettingKind::Double, vt::Object(1), "Network")});
    f.Store->Set("app.timeout", vt::Object(900));
    // app.limit has no range of its own, so -50000 must be shown as it is and not be clipped to
    // some default of the control.
    f.Store->Set("app.limit", vt::Object(-50000));
    f.Open();
    auto timeout = f.Editor<NumericUpDown>("app.timeout");
    EXPECT_EQ(timeout->Value(), 900);
    EXPECT_EQ(timeout->Minimum(), 5);
    EXPECT_EQ(f.Editor<NumericUpDown>("app.limit")->Value(), -50000);

    // A refresh shows the stored values again and writes nothing back.
    f.Surface->Rows()->Refresh();
    EXPECT_EQ(f.Edits, 0);
    EXPECT_EQ(f.Store->GetInt("app.timeout"), 900);
    // app.scale was never set, so a source still at "Default" proves that neither opening nor
    // refreshing stored the shown number.
    EXPECT_EQ(f.Store->SourceOf("app.scale"), "Default");

    timeout->SetValue(1200);
    EXPECT_EQ(f.Store->GetInt("app.timeout"), 1200);
    // The control is given a float, but the setting's kind is Double, so the store must end up
    // with a double.
    f.Editor<NumericUpDown>("app.scale")->SetValue(2.5f);
    EXPECT_TRUE(f.Store->Get("app.scale").Is<double>());
    // Two edits, one for the timeout and one for the scale; the refresh added none.
    EXPECT_EQ(f.Edits, 2);
}

TEST(SettingRow, TextIsCommittedOnEnterAndOnFocusLoss) {
    Fixture f({Define("app.name", SettingKind::String, vt::Object(std::string("")), "General")});
    f.Open();
    auto box = std::dynamic_pointer_cast<CommitTextBox>(f.Row("app.name")->Editor());
    ASSERT_NE(box, nullptr);
    // Setting the text alone commits nothing; the value reaches the store when the focus leaves
    // the box.
    box->SetText("typed, no Enter");
    box->OnFocusLost();
    EXPECT_EQ(f.Store->GetString("app.name"), "typed, no Enter");
    box->OnFocusLost(); // nothing changed: nothing written
    EXPECT_EQ(f.Edits, 1);
    box->SetText("entered");
    // Raising Submitted stands for pressing Enter, the second way to commit, with no loss of focus
    // needed.
    box->Submitted.Raise("entered");
    EXPECT_EQ(f.Store->GetString("app.name"), "entered");
}

TEST(SettingRow, ResetAndSourceLabel) {
    Fixture f({Define("app.flag", SettingKind::Bool, vt::Object(false), "General")});
    f.Open();
    auto row = f.Row("app.flag");
    // A value at its default has no source label, and there is nothing to reset.
    EXPECT_EQ(row->SourceLabel()->Text(), "");
    EXPECT_FALSE(row->ResetButton()->IsEnabled());
    // Raising the event stands for the user's flip. Afterwards the label, the reset button and the
    // switch all have to agree with the store.
    f.Editor<ToggleSwitch>("app.flag")->Toggled.Raise(true);
    EXPECT_EQ(row->SourceLabel()->Text(), "\u00b7 User");
    EXPECT_TRUE(f.Editor<ToggleSwitch>("app.flag")->IsOn());
    row->ResetButton()->Clicked.Raise();
    EXPECT_EQ(f.Store->SourceOf("app.flag"), "Default");
    EXPECT_FALSE(f.Editor<ToggleSwitch>("app.flag")->IsOn());
}

TEST(SettingRow, SaysTheLabelNotTheKeyAndTheDescriptionOnlyWhenItSaysMore) {
    struct Case {
        const char* Label;
        const char* Description;
        const char* Shown;
    };
    // The cases in turn: a label and a description are joined by a dash; a description equal to
    // the label is not repeated; an empty label gives way to the id; an empty description leaves
    // the label alone.
    const Case cases[] = {{"Environment", "The environment this app opens.", "Environment  \u2014  The environment this app opens."},
                          {"Organisations and contacts", "Organisations and contacts", "Organisations and contacts"},
                          {"", "Kept for the key alone.", "app.bare  \u2014  Kept for the key alone."},
                          {"Ledger", "", "Ledger"}};
    for (const auto& c : cases) {
        // Each case gets its own definition and fixture, with the texts set before registration,
        // so no case sees the one before.
        auto definition = Define("app.bare", SettingKind::String, vt::Object(std::string()), "General");
        definition->Label = c.Label;
        definition->Description = c.Description;
        Fixture f({definition});
        f.Open();
        EXPECT_EQ(f.Row("app.bare")->DescriptionLabel()->Text(), c.Shown) << c.Label;
    }
}

TEST(SettingRow, ALongDescriptionMakesItsRowTallerSoTheEditorSitsBelowIt) {
    auto wordy = Define("app.wordy", SettingKind::String, vt::Object(std::string()), "General");
    wordy->Description = "A description long enough to take several lines in a narrow window, where it used "
                         "to run over the editor beneath it: every sentence of it has to stay readable, and "
                         "the box to type in has to stay where a pointer can reach it.";
    auto terse = Define("app.terse", SettingKind::String, vt::Object(std::string()), "General");
    Fixture f({wordy, terse});
    // The rows are used without a surface here, so the test can choose their width itself.
    SettingsRows rows(f.Store, {});
    const std::vector<std::shared_ptr<SettingDefinition>> definitions{wordy, terse};
    rows.Show(&definitions);
    for (const float width : {420.0f, 1400.0f}) {
        // The rows get a width but a height of 0, so the heights checked below must come from the
        // content and not from the space given.
        rows.Place(Gfx::Rect::FromXYWH(0, 0, width, 0));
        rows.Layout();
        const auto long_ = rows.RowFor("app.wordy");
        const auto short_ = rows.RowFor("app.terse");
        const auto& text = long_->DescriptionLabel()->Bounds();
        // The editor has to start at least 4 units below the wrapped text and end inside its own
        // row, and the next row has to begin after that.
        EXPECT_GE(long_->Editor()->Bounds().Top, text.Bottom + 4) << width;
        EXPECT_LE(long_->Editor()->Bounds().Bottom, long_->Bounds().Bottom) << width;
        EXPECT_GE(short_->Bounds().Top, long_->Bounds().Bottom) << width;
        // The short row keeps the standard height at both widths: a long neighbour must not
        // stretch it.
        EXPECT_FLOAT_EQ(short_->Bounds().Height(), SettingRow::Height) << width;
        // Growth is demanded only at 420; at 1400 the text may fit in fewer lines, and the row
        // need not be taller.
        if (width < 500) {
            EXPECT_GT(long_->Bounds().Height(), SettingRow::Height);
        }
    }
}

// A profile that refuses or fails some writes.
class Profile final : public Desktop::IHostSettingsStore {
public:
    std::map<std::string, std::string, std::less<>> Values;
    bool FailWrites = false;
    std::optional<std::string> Get(std::string_view key) const override {
        auto found = Values.find(key);
        return found == Values.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // Both refusals throw before Values is touched, so the profile keeps its former value. A space
    // is what makes a text invalid here. An empty text is stored as an empty entry and the key is
    // not removed.
    void Set(std::string_view key, std::string_view value) override {
        if (FailWrites) throw vt::IOException("The profile file could not be written: the disk is full.");
        if (value.find(' ') != std::string_view::npos)
            throw vt::ArgumentException("'" + std::string(value) + "' is not a platform address.", "value");
        Values[std::string(key)] = std::string(value);
    }
};

TEST(HostSettingsWriteBack, ARefusedWriteRestoresTheProfileValueAndSaysWhy) {
    Fixture f({Define("administration.platformUrl", SettingKind::String, vt::Object(std::string("")), "Platform")});
    Profile profile;
    // The profile and the store start with the same address, so the edit below is the only
    // difference the write-back finds.
    profile.Values["administration.platformUrl"] = "https://old.example";
    f.Store->Set("administration.platformUrl", vt::Object(std::string("https://old.example")));
    auto& surface = f.Open();
    // Replaces the fixture's counter with the write-back. Problems are reported by key, and
    // f.Row(key) must find a shown row to put the text on.
    surface.Edited = [&] {
        Desktop::ZiverurAppComposition::WriteBackHostSettings(*f.Store, profile, [&](std::string_view key, const std::string& why) {
            f.Row(key)->ShowProblem(why);
        });
    };
    auto box = std::dynamic_pointer_cast<CommitTextBox>(f.Row("administration.platformUrl")->Editor());
    box->SetText("not an address");
    box->OnFocusLost();
    // The path of the refusal: leaving the box stores "not an address", Edited starts the
    // write-back, the profile throws because of the spaces, and the store and the box both return
    // to the old address.
    EXPECT_EQ(f.Store->GetString("administration.platformUrl"), "https://old.example");
    EXPECT_EQ(box->Text(), "https://old.example");
    EXPECT_EQ(f.Row("administration.platformUrl")->ProblemLabel()->Text(),
              "'not an address' is not a platform address. (Parameter 'value')");

    box->SetText("https://new.example");
    box->OnFocusLost();
    EXPECT_EQ(profile.Values["administration.platformUrl"], "https://new.example");
    // A write that succeeds also clears the problem left by the one before.
    EXPECT_EQ(f.Row("administration.platformUrl")->ProblemLabel()->Text(), "");

    // A failing disk takes the same path as a refused value. The box goes back to the second
    // address, the last one the profile accepted, and not to the first.
    profile.FailWrites = true;
    box->SetText("https://third.example");
    box->OnFocusLost();
    EXPECT_EQ(box->Text(), "https://new.example");
    EXPECT_EQ(f.Row("administration.platformUrl")->ProblemLabel()->Text(),
              "The profile file could not be written: the disk is full.");
}

TEST(ModuleSettingsWriteBack, ContributedValuesAreSeededFromAndWrittenToTheProfile) {
    Fixture f({Define("ziverur.postingLedger", SettingKind::String, vt::Object(std::string("")), "Billing"),
               Define("ziverur.days", SettingKind::Int, vt::Object(int32_t{3}), "Billing"),
               Define("ziverur.flag", SettingKind::Bool, vt::Object(false), "Billing"),
               Define("administration.platformUrl", SettingKind::String, vt::Object(std::string("")), "Platform")});
    Profile profile;
    profile.Values["ziverur.days"] = "12";
    profile.Values["ziverur.flag"] = "not a flag";
    profile.Values["administration.platformUrl"] = "https://old.example";
    // Seeding runs before Open(), so the rows start with the profile's values. The text "12"
    // becomes the number 12.
    Desktop::ZiverurAppComposition::SeedModuleSettings(*f.Store, profile);
    EXPECT_EQ(f.Store->GetInt("ziverur.days"), 12);
    // A text that is not of the setting's kind leaves its default; the host's keys have their own road.
    EXPECT_EQ(f.Store->SourceOf("ziverur.flag"), "Default");
    EXPECT_EQ(f.Store->SourceOf("administration.platformUrl"), "Default");

    auto& surface = f.Open();
    surface.Edited = [&] {
        Desktop::ZiverurAppComposition::WriteBackModuleSettings(*f.Store, profile, [&](std::string_view key, const std::string& why) {
            f.Row(key)->ShowProblem(why);
        });
    };
    // The settings are spread over two categories and the rows belong to the selected one, so
    // Billing is chosen before its editors are looked up.
    surface.Select("Billing");
    auto box = std::dynamic_pointer_cast<CommitTextBox>(f.Row("ziverur.postingLedger")->Editor());
    box->SetText("Main");
    box->OnFocusLost();
    EXPECT_EQ(profile.Values["ziverur.postingLedger"], "Main");
    f.Editor<ToggleSwitch>("ziverur.flag")->Toggled.Raise(true);
    // The flag is written as the text "true" and replaces the unreadable "not a flag", which
    // seeding had left in the profile.
    EXPECT_EQ(profile.Values["ziverur.flag"], "true");
    EXPECT_EQ(profile.Values["ziverur.days"], "12");
    // The store holds only the empty default for this key; the module write-back must not put that
    // over the host's own value.
    EXPECT_EQ(profile.Values["administration.platformUrl"], "https://old.example");

    // The profile refuses: the store and the row go back to what it holds, and say why.
    box->SetText("two words");
    box->OnFocusLost();
    // "Main" is the value written a few steps earlier, so the refused text is gone from both the
    // store and the box.
    EXPECT_EQ(f.Store->GetString("ziverur.postingLedger"), "Main");
    EXPECT_EQ(box->Text(), "Main");
    EXPECT_EQ(f.Row("ziverur.postingLedger")->ProblemLabel()->Text(),
              "'two words' is not a platform address. (Parameter 'value')");

    // A reset takes the value out of the profile (an empty text removes a key there).
    f.Row("ziverur.days")->ResetButton()->Clicked.Raise();
    // This Profile keeps the empty text as an entry, so the key reads as "". The store returns to
    // the definition's default 3, not to the seeded 12.
    EXPECT_EQ(profile.Values["ziverur.days"], "");
    EXPECT_EQ(f.Store->GetInt("ziverur.days"), 3);
}

} // namespace
} // namespace Vantrel::Settings
