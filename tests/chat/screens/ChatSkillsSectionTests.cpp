/*
 * Checks the chat workspace's skills section and the body of its new-skill dialog, first as plain
 * text helpers and then as elements mounted in a scene. The section is driven through SetSkills,
 * ShowLibrary and ShowEditor, which swap children in and out, so the tests ask both what an
 * element says and whether it is mounted. User actions come back as events that the fixture or the
 * test records in vectors. Expected coordinates are worked out from the bounds given in each
 * SetUp, so changing those bounds moves the numbers in the tests. The golden images at the end of
 * the section's tests cover what the bounds and texts don't.
 */
#include "TestSupport/GoldenImage.h"
#include "TestSupport/RootPanelScene.h"

#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"
#include "Chat/Workspace/Presentation/ChatSkillsSection.h"
#include "Chat/Workspace/Presentation/SkillNewDialogBody.h"

#include "Toolkit/Core/Theme.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace Vantrel::Chat::Testing {
namespace {

using Presentation::ChatSkillsSection;
using Presentation::SkillNewDialogBody;
using Presentation::SkillRow;
using Presentation::SkillText;

// Has no folder path, which is what the source texts and the disabled delete button are tested
// against.
SkillEntry BuiltIn(std::string name) {
    return {std::move(name), "Knows the controls.", SkillSource::BuiltIn, std::nullopt, {"layout-traps"}, {}, true};
}

// The path is kept exactly as given, trailing separators included, so tests can pass unnormalised
// folders.
SkillEntry Folder(std::string name, std::string folder, vt::ReadOnlyList<std::string> resources = {},
                  vt::ReadOnlyList<std::string> scripts = {}) {
    return {std::move(name), "Prices a lane by its distance and its stops.", SkillSource::Folder, std::move(folder),
            std::move(resources), std::move(scripts), false};
}

// Compares addresses among the direct children only. An element nested deeper, or one that exists
// but was taken out of the section, gives false; that is how the tests tell "swapped out" from
// "hidden".
bool Mounted(const UiElement& parent, const UiElement& child) {
    for (const auto& element : parent.Children())
        if (element.get() == &child) return true;
    return false;
}

class ChatSkillsSectionTest : public Vantrel::Testing::RootPanelScene {
protected:
    ChatSkillsSectionTest() : RootPanelScene(1000, 620) {}

    void SetUp() override {
        // The base set-up comes first because root is used a few lines down.
        RootPanelScene::SetUp();
        section = std::make_shared<ChatSkillsSection>();
        // The section is 960 wide and starts at 20, 20. That is wide enough for the info cards, so
        // the library column ends 324 short of the right edge, at 656.
        section->SetBounds(Gfx::Rect::FromLTRB(20, 20, 980, 600));
        root->Children().Add(section);
        // Names are appended rather than flagged, so a test can also see a press that raised an
        // event twice or raised the wrong one.
        section->OpenRequested.Add([this](const SkillEntry& entry) { opened.push_back(entry.Name); });
        section->DeleteRequested.Add([this](const SkillEntry& entry) { deleted.push_back(entry.Name); });
    }

    // Three skills in a fixed order, with "rates" second; the row position test depends on that
    // order. The last folder ends in a slash on purpose.
    void Library() {
        section->SetSkills({BuiltIn("vantrel-controls"),
                            Folder("rates", "/home/ana/.vantrel/chat/skills/rates", {"references/lanes.md"},
                                   {"fill.sh", "sub/fix.py"}),
                            Folder("release-checklist", "/home/ana/.vantrel/chat/skills/release-checklist/")},
                           "/home/ana/.vantrel/chat/skills");
    }

    // Walks the whole tree under the list, since a row need not be a direct child. Rows without an
    // entry are passed over, and null comes back when no row has the name, so callers must check
    // before dereferencing.
    const SkillRow* RowOf(const std::string& name) const {
        const SkillRow* found = nullptr;
        // A std::function captured by reference, because the lambda has to call itself.
        std::function<void(const UiElement&)> walk = [&](const UiElement& element) {
            if (const auto* row = dynamic_cast<const SkillRow*>(&element); row && row->Entry() && row->Entry()->Name == name)
                found = row;
            for (const auto& child : element.Children())
                walk(*child);
        };
        walk(*section->List());
        return found;
    }

    std::shared_ptr<ChatSkillsSection> section;
    std::vector<std::string> opened;
    std::vector<std::string> deleted;
};

TEST(SkillTextTest, FitsByHalfTheFontSizePerCharacterAndNamesSourcesAndFiles) {
    struct FitCase {
        std::string Text;
        float Width;
        float Scale;
        std::string Expected;
    };
    // At font size 10 a character counts as 5 times the scale. Width 50 holds 10 characters, so
    // nine are kept plus the ellipsis: "release-c…". At scale 1.1 only 9 fit, and the space left
    // at the cut is trimmed, giving "release…". Width 0 means no limit, width 1 still keeps one
    // character, and the accented case shows that characters are counted, not UTF-8 bytes.
    for (const auto& c : std::vector<FitCase>{{"release-checklist", 0, 1, "release-checklist"},
                                              {"", 50, 1, ""},
                                              {"release-checklist", 100, 1, "release-checklist"},
                                              {"release-checklist", 50, 1, "release-c\u2026"},
                                              {"release checklist", 50, 1.1f, "release\u2026"},
                                              {"release-checklist", 1, 1, "r\u2026"},
                                              {"\u00e9t\u00e9 \u00e9t\u00e9 long", 30, 1, "\u00e9t\u00e9 \u00e9\u2026"}})
        EXPECT_EQ(SkillText::Fit(c.Text, c.Width, 10, c.Scale), c.Expected) << c.Text << " at " << c.Width;

    struct SourceCase {
        SkillEntry Entry;
        std::string Source;
        std::string Label;
    };
    // The source text is the last two parts of the path and the label is the parent folder's name.
    // Trailing slashes, even doubled, are dropped first. A path of a single part has no parent, so
    // its label is empty.
    for (const auto& c : std::vector<SourceCase>{
             {BuiltIn("vantrel-controls"), "Built-in", "Built-in"},
             {Folder("rates", "/home/ana/skills/rates"), "skills/rates", "skills"},
             {Folder("rates", "/home/ana/skills/rates//"), "skills/rates", "skills"},
             {Folder("rates", "rates"), "rates", ""}})
        EXPECT_EQ(std::pair(SkillRow::SourceText(c.Entry), c.Entry.SourceLabel()), std::pair(c.Source, c.Label))
            << c.Entry.FolderPath.value_or("built-in");

    // Backslashes separate parts too, and the result is written with a forward slash.
    EXPECT_EQ(SkillRow::SourceText(Folder("rates", "C:\\Users\\ana\\skills\\rates\\")), "skills/rates");
    // Zero gives an empty string, and the verb follows the count: one script "never runs", three
    // "never run".
    EXPECT_EQ((std::vector<std::string>{SkillRow::ScriptsText(0), SkillRow::ScriptsText(1), SkillRow::ScriptsText(3)}),
              (std::vector<std::string>{"", "1 script \u00b7 never runs", "3 scripts \u00b7 never run"}));
    EXPECT_EQ((std::vector<std::string>{SkillRow::ResourcesText(0), SkillRow::ResourcesText(1),
                                        SkillRow::ResourcesText(2)}),
              (std::vector<std::string>{"", "1 resource", "2 resources"}));
    EXPECT_EQ(ChatSkillsSection::LineCounterText(""), "markdown \u00b7 0 lines");
    EXPECT_EQ(ChatSkillsSection::LineCounterText("# rates"), "markdown \u00b7 1 line");
    // Lines are the newlines plus one, so the three newlines here make 4 and a trailing newline
    // counts as starting another line. Empty text is the exception with 0.
    EXPECT_EQ(ChatSkillsSection::LineCounterText("# rates\n\nBy lane.\n"), "markdown \u00b7 4 lines");
}

TEST_F(ChatSkillsSectionTest, WithoutARootOnlyBuiltInsAreCountedAndListed) {
    // Without a root, the card's title and detail both change wording, but the built-in is still
    // listed.
    section->SetSkills({BuiltIn("vantrel-controls")}, std::nullopt);
    EXPECT_EQ(section->RootCard()->Title()->Text(), "No skills folder \u2014 built-ins only");
    EXPECT_EQ(section->RootCard()->FullDetail(), "no runner attached \u00b7 1 built in");
    EXPECT_TRUE(Mounted(*section, *section->List()));
    EXPECT_FALSE(Mounted(*section, *section->EmptyCaption()));
    EXPECT_EQ(section->List()->Items().size(), 1u);

    Library();
    // The total includes the built-in: 3 skills are two folders and one built-in.
    EXPECT_EQ(section->RootCard()->FullDetail(),
              "reported by the runner \u00b7 searched 2 levels deep \u00b7 3 skills, 1 built in");
    // A root with no skills differs from no root: the list is taken out and the caption is put in
    // its place.
    section->SetSkills({}, "/home/ana/.vantrel/chat/skills");
    EXPECT_FALSE(Mounted(*section, *section->List()));
    EXPECT_TRUE(Mounted(*section, *section->EmptyCaption()));
    const auto caption = section->EmptyCaption()->Bounds();
    // The caption takes the list's spot: top is 20 + 96 = 116, and right is 980 - 324 = 656, clear
    // of the info cards.
    EXPECT_EQ(std::tuple(caption.Left, caption.Top, caption.Right), std::tuple(20.0f, 116.0f, 656.0f));
}

TEST_F(ChatSkillsSectionTest, ARowOpensOnAPressOutsideItsButtonsAndDeletesOnlyFolderSkills) {
    Library();
    Frame();
    const auto& rows = section->List()->Items();
    ASSERT_EQ(rows.size(), 3u);
    const SkillRow* rates = RowOf("rates");
    const SkillRow* builtIn = RowOf("vantrel-controls");
    // Stops the test here if a row is missing, as both pointers are dereferenced below.
    ASSERT_TRUE(rates && builtIn);
    // Rows are 56 high with 6 between them, from 96 below the section's top.
    EXPECT_EQ(rates->Bounds().Top, 20 + 96 + 62);
    EXPECT_EQ(rates->Bounds().Height(), 56);
    const float middle = rates->Bounds().CenterY();
    // The right edge of the delete button, 14 in from the row's. The button is 26 square, so right
    // - 13 in the clicks below is its centre.
    const float right = rates->Bounds().Right - 14;
    EXPECT_EQ(rates->DeleteButton()->Bounds(), Gfx::Rect::FromLTRB(right - 26, middle - 13, right, middle + 13));
    EXPECT_FALSE(builtIn->DeleteButton()->IsEnabled());
    Click(200, middle);
    EXPECT_EQ(opened, std::vector<std::string>{"rates"});
    Click(right - 13, middle);
    EXPECT_EQ(deleted, std::vector<std::string>{"rates"});
    // The press on the delete button must not reach the row as well, or deleting a skill would
    // also open it.
    EXPECT_EQ(opened.size(), 1u);
    // This point lies 17 to the left of the delete button's left edge, and a press there opens the
    // skill again.
    Click(right - 43, middle);
    EXPECT_EQ(opened, (std::vector<std::string>{"rates", "rates"}));
    // The built-in row's delete button is disabled; its press reaches nothing.
    Click(right - 13, builtIn->Bounds().CenterY());
    EXPECT_EQ(deleted.size(), 1u);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ChatSkillsSectionTest, ABuiltInOpensReadOnlyAndAFolderSkillSavesItsDraft) {
    std::vector<SkillDraft> saved;
    section->SaveRequested.Add([&](const SkillEntry&, const SkillDraft& draft) { saved.push_back(draft); });
    Library();
    // The draft's fields are name, description, license, compatibility and body, in that order.
    section->ShowEditor(BuiltIn("vantrel-controls"), {"vantrel-controls", "Knows.", std::nullopt, std::nullopt, "Body"});
    EXPECT_TRUE(section->EditorMode());
    EXPECT_FALSE(Mounted(*section, *section->SaveButton()));
    for (const UiElement* field :
         std::vector<const UiElement*>{section->NameBox().get(), section->DescriptionArea().get(),
                                       section->LicenseBox().get(), section->CompatibilityBox().get(),
                                       section->BodyEditor().get()})
        EXPECT_FALSE(field->IsEnabled());
    // With no Save button mounted, Cancel takes the right end of the header, 78 wide.
    EXPECT_EQ(section->CancelButton()->Bounds(), Gfx::Rect::FromLTRB(902, 20, 980, 48));
    // Called directly, past the missing button, to show that the read-only state itself stops the
    // save.
    section->RaiseSave();
    EXPECT_TRUE(saved.empty());

    const SkillEntry rates = Folder("rates", "/s/rates", {"references/lanes.md"}, {"fill.sh"});
    section->ShowEditor(rates, {"rates", "Prices lanes.", "MIT", std::nullopt, ""});
    EXPECT_TRUE(Mounted(*section, *section->SaveButton()));
    EXPECT_TRUE(section->DescriptionArea()->IsEnabled());
    // The name stays locked even for a folder skill; the other fields open up for editing.
    EXPECT_FALSE(section->NameBox()->IsEnabled());
    // Cancel moves left by 86, its own width of 78 plus a gap of 8, to leave room for Save.
    EXPECT_EQ(section->CancelButton()->Bounds(), Gfx::Rect::FromLTRB(816, 20, 894, 48));
    // The count is asserted first because the two lines below index the children and cast them
    // unchecked. Resources come before scripts.
    ASSERT_EQ(section->FileList()->Children().Count(), 2);
    auto* resource = static_cast<Presentation::SkillFileRow*>(section->FileList()->Children()[0].get());
    auto* script = static_cast<Presentation::SkillFileRow*>(section->FileList()->Children()[1].get());
    EXPECT_EQ(resource->TagLabel()->Text(), "reads auto");
    EXPECT_EQ(script->TagLabel()->Text(), "never runs");
    // Two rows of 28 and 16 for the rest of the card make 72.
    EXPECT_EQ(section->FilesCard()->Bounds().Height(), 28 * 2 + 16);
    EXPECT_EQ(section->LineCounter()->Text(), "markdown \u00b7 0 lines");

    // An optional field holding only white space is saved as nullopt, not as spaces, while the
    // description's outer spaces reach the draft untouched.
    section->LicenseBox()->SetText("   ");
    section->CompatibilityBox()->SetText("vantrel 4");
    section->DescriptionArea()->SetText(" Prices lanes. ");
    section->SaveButton()->Clicked.Raise();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], (SkillDraft{"rates", " Prices lanes. ", std::nullopt, "vantrel 4", ""}));
    section->CancelButton()->Clicked.Raise();
    EXPECT_FALSE(section->EditorMode());
    // Leaving the editor also drops the edited entry, so no stale skill remains behind the library
    // view.
    EXPECT_FALSE(section->EditedEntry());
    EXPECT_TRUE(Mounted(*section, *section->List()));
}

TEST_F(ChatSkillsSectionTest, TheDescriptionCounterTurnsRedPastTheLimit) {
    // The limit is inclusive: 1024 characters keep the quiet colour, and one more turns the
    // counter to the failure colour. Setting the text updates the counter at once, without a
    // frame.
    section->ShowEditor(Folder("rates", "/s/rates"), {"rates", std::string(1024, 'a'), std::nullopt, std::nullopt, ""});
    EXPECT_EQ(section->DescriptionCounter()->Text(), "1024 / 1024");
    EXPECT_EQ(section->DescriptionCounter()->Color(), scene->Theme().Colors.TextDisabled);
    section->DescriptionArea()->SetText(std::string(1025, 'a'));
    EXPECT_EQ(section->DescriptionCounter()->Text(), "1025 / 1024");
    EXPECT_EQ(section->DescriptionCounter()->Color(), scene->Theme().Colors.StatusFail);
}

TEST_F(ChatSkillsSectionTest, EightHundredPixelsShowTheInfoCardsAndTwoEditorColumns) {
    Library();
    // One pixel either side of the breakpoint. Nothing draws a frame in this loop, so the bounds
    // have to be right as soon as ShowLibrary and ShowEditor return.
    for (float width : {799.0f, 800.0f}) {
        const bool wide = width >= 800;
        section->SetBounds(Gfx::Rect::FromXYWH(20, 20, width, 580));
        // The first pass leaves the editor open, so the second has to return to the library before
        // its cards are checked.
        section->ShowLibrary();
        EXPECT_EQ(section->DisclosureCard()->IsVisible(), wide) << width;
        EXPECT_EQ(section->EnablementCard()->IsVisible(), wide) << width;
        EXPECT_EQ(section->NewSkillButton()->Bounds().Right, 20 + width - (wide ? 324 : 0)) << width;
        section->ShowEditor(Folder("rates", "/s/rates"), {"rates", "d", std::nullopt, std::nullopt, "x"});
        // Wide, the editor splits into two columns with 24 between them: (800 - 24) / 2 = 388,
        // which puts the body at 20 + 388 + 24 = 432. At 799 one column takes the full width and
        // the body starts at 20.
        const float column = wide ? (width - 24) / 2 : width;
        EXPECT_EQ(section->NameBox()->Bounds().Width(), column) << width;
        EXPECT_EQ(section->BodyEditor()->Bounds().Left, wide ? 20 + column + 24 : 20) << width;
        EXPECT_EQ(section->BodyEditor()->Bounds().Bottom, 600) << width;
    }
}

TEST_F(ChatSkillsSectionTest, TheLibraryAndTheEditorInBothThemes) {
    // Dark has to come first: that pass relies on the scene's starting theme, and nothing switches
    // back from light.
    for (const bool light : {false, true}) {
        if (light) scene->SetTheme(ThemeData::Light());
        const std::string theme = light ? "light" : "dark";
        Library();
        section->ShowLibrary();
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/skills-library-" + theme));
        // One resource, one script and a filled license put both kinds of file row and an optional
        // field into the image.
        section->ShowEditor(Folder("rates", "/s/rates", {"references/lanes.md"}, {"fill.sh"}),
                            {"rates", "Prices lanes.", "MIT", std::nullopt, "# Rates\n\nPrice by lane."});
        Frame();
        Frame();
        EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "chat/skills-editor-" + theme));
    }
}

// --- the new-skill dialog's body ------------------------------------------------------------------------

class SkillNewDialogBodyTest : public Vantrel::Testing::RootPanelScene {
protected:
    SkillNewDialogBodyTest() : RootPanelScene(460, 200) {}
    void SetUp() override {
        RootPanelScene::SetUp();
        body = std::make_shared<SkillNewDialogBody>();
        // The height of 182 equals the body's preferred height, checked in the last test, so
        // nothing is squeezed or stretched.
        body->SetBounds(Gfx::Rect::FromXYWH(10, 10, 440, 182));
        root->Children().Add(body);
    }
    std::shared_ptr<SkillNewDialogBody> body;
};

TEST_F(SkillNewDialogBodyTest, TheNameIsCheckedAsTheUserTypesWithTheSentenceUnderIt) {
    body->SetNameError([](const std::string& name) { return AgentSkillFrontmatter::ValidateName(name); });
    // With a description in place, IsValid depends on the name alone.
    body->DescriptionArea()->SetText("When a release is cut.");
    const auto& colors = scene->Theme().Colors;
    const std::string refused = "Skill name must use only lowercase letters, numbers, and hyphens, and must not "
                                "start or end with a hyphen or contain consecutive hyphens.";
    struct Case {
        std::string Typed;
        bool Valid;
        std::string Hint;
    };
    // A blank name is invalid but not refused: it keeps the neutral hint and colour, so an
    // untouched dialog shows no error. Outer spaces are trimmed before the check, so "  r2-d2  "
    // passes and the hint shows the trimmed folder. 64 characters is the longest accepted name.
    for (const auto& c : std::vector<Case>{
             {"", false, "The name becomes the folder under the skills root."},
             {"   ", false, "The name becomes the folder under the skills root."},
             {"release-checklist", true, "skills/release-checklist/SKILL.md will be created"},
             {"  r2-d2  ", true, "skills/r2-d2/SKILL.md will be created"},
             {std::string(64, 'a'), true, "skills/" + std::string(64, 'a') + "/SKILL.md will be created"},
             {"Release", false, refused},
             {"-release", false, refused},
             {"release-", false, refused},
             {"release--checklist", false, refused},
             {"release_checklist", false, refused},
             {"r\u00e9lease", false, refused}}) {
        body->NameBox()->SetText(c.Typed);
        EXPECT_EQ(body->IsValid(), c.Valid) << c.Typed;
        EXPECT_EQ(body->Hint()->Text(), c.Hint) << c.Typed;
        EXPECT_EQ(body->Hint()->Color(), c.Hint == refused ? colors.StatusFail : colors.StatusPassText) << c.Typed;
    }
    // One past the longest name. It stands outside the table because its sentence is not compared,
    // only that the hint refuses and takes the failure colour.
    body->NameBox()->SetText(std::string(65, 'a'));
    EXPECT_FALSE(body->IsValid());
    EXPECT_TRUE(body->HintRefuses());
    EXPECT_EQ(body->Hint()->Color(), colors.StatusFail);
}

TEST_F(SkillNewDialogBodyTest, TheDescriptionIsRequiredAndCountedAgainstItsLimit) {
    // No name check is set in this test, so a name with capitals and a space is accepted; the rule
    // comes from the callback, not from the body.
    body->NameBox()->SetText("Any Name");
    EXPECT_EQ(body->Hint()->Text(), "skills/Any Name/SKILL.md will be created");
    struct Case {
        std::string Description;
        bool Valid;
        std::string Counter;
        bool Red;
    };
    // The counter counts what was typed, so three spaces read 3, while validity ignores white
    // space and still calls the description missing. A missing description is not shown in red;
    // only passing the limit is.
    for (const auto& c : std::vector<Case>{{"", false, "0 / 1024", false},
                                           {"   ", false, "3 / 1024", false},
                                           {std::string(1024, 'd'), true, "1024 / 1024", false},
                                           {std::string(1025, 'd'), false, "1025 / 1024", true}}) {
        body->DescriptionArea()->SetText(c.Description);
        EXPECT_EQ(body->IsValid(), c.Valid) << c.Counter;
        EXPECT_EQ(body->Counter()->Text(), c.Counter);
        EXPECT_EQ(body->Counter()->Color(),
                  c.Red ? scene->Theme().Colors.StatusFail : scene->Theme().Colors.TextDisabled);
    }
    Frame();
    EXPECT_EQ(body->PreferredHeight(), 182);
    EXPECT_EQ(body->NameBox()->Bounds(), Gfx::Rect::FromLTRB(10, 28, 450, 60));
    // The counter closes the body: its bottom, 192, is the top of 10 plus the height of 182.
    EXPECT_EQ(body->Counter()->Bounds(), Gfx::Rect::FromLTRB(10, 178, 450, 192));
}

} // namespace
} // namespace Vantrel::Chat::Testing
