/*
 * Finds, reads, writes and retires skill folders in real temporary directories and checks what
 * ends up in the results and on disk. Scan results are flattened into plain strings by Names and
 * Issues, so that one comparison covers content, order and count together. The catalog tests come
 * first, then the file operations they rest on, then SkillService, which joins the two and adds
 * its own refusals. What was written is read back from disk or through a fresh Open, not taken
 * from a return value alone. The last test needs no folder and checks the built-in skill by
 * itself.
 */
#include "Chat/Runtime/Agents/AgentSkillFrontmatter.h"
#include "Chat/Runtime/Agents/BuiltInSkills.h"
#include "Chat/Runtime/Agents/SkillCatalog.h"
#include "Chat/Runtime/Agents/SkillFiles.h"
#include "Chat/Runtime/Agents/SkillService.h"

#include "SkillFolders.h"
#include "TempDirectory.h"

#include "vt/exception.h"
#include "vt/io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Vantrel::Chat {
namespace {

namespace fs = std::filesystem;

using Testing::WriteFile;

std::string Read(const fs::path& path) {
    return vt::File::ReadAllText(path.string());
}

// Nothing is validated here, so a test can pass a name that breaks the rules or differs from its
// folder and have it reach the scan as it stands. Description and body are fixed because the
// callers look only at names and places.
void Skill(const fs::path& folder, const std::string& name) {
    Testing::WriteSkill(folder, name, "Does things.", "Steps.");
}

std::vector<std::string> Names(const SkillScanResult& result) {
    std::vector<std::string> names;
    for (const auto& skill : result.Skills)
        names.push_back(skill.Name);
    return names;
}

// "<kind>:<folder relative to base>:<message>" for each issue.
std::vector<std::string> Issues(const SkillScanResult& result, const fs::path& base) {
    // Folders are made relative to the base so that the expected strings don't depend on where the
    // temporary directory lies.
    std::vector<std::string> issues;
    for (const auto& issue : result.Issues)
        issues.push_back(std::string(vt::EnumName(issue.Kind)) + ":" +
                         fs::relative(issue.FolderPath, base).string() + ":" + issue.Message);
    return issues;
}

// Copies into a vector, so that a read-only list can be compared with a literal one.
std::vector<std::string> List(const vt::ReadOnlyList<std::string>& list) {
    return std::vector<std::string>(list.begin(), list.end());
}

TEST(SkillCatalogTest, InvalidFoldersAreReportedAndTheScanGoesOn) {
    vt::testing::TempDirectory temp;
    fs::path root = temp / "skills";
    Skill(root / "good", "good");
    // An empty block still counts as a block, so this folder gets as far as the name check, while
    // "no-block" below is turned down before any value is looked at.
    WriteFile(root / "empty-block" / "SKILL.md", "---\n---\nDo this.");
    WriteFile(root / "no-block" / "SKILL.md", "# Just text");
    // "My" breaks the character rule and also differs from its folder "upper", yet one issue is
    // expected: the name's own rules are checked before the match with the folder.
    Skill(root / "upper", "My");
    Skill(root / "pdf-tools", "pdf_tools");
    // The name is valid and is even the beginning of the folder's name, so only an exact
    // comparison reports it.
    Skill(root / "pdf-tool-x", "pdf-tool");
    // The ">" value isn't read as a description, so the scan sees none and reports it as required,
    // though text follows.
    WriteFile(root / "folded" / "SKILL.md", "---\nname: folded\ndescription: >\n  long\n---\n");
    // 501 characters is the first length past the limit of 500.
    WriteFile(root / "long-compat" / "SKILL.md",
              "---\nname: long-compat\ndescription: d\ncompatibility: " + std::string(501, 'c') + "\n---\n");
    // A byte-order mark is honoured.
    WriteFile(root / "bom" / "SKILL.md", "\xEF\xBB\xBF---\nname: bom\ndescription: Marked.\n---\n");
    // A folder without a skill file is no skill folder at all.
    fs::create_directories(root / "plain");
    // Bad folders end up in Issues and don't stop the scan: "good" is still found among them.
    // "plain" must show up in neither list.
    auto result = SkillCatalog::Scan({root.string()}, std::nullopt);
    // Sorted by name, not by the order of writing: "good" was written first but comes second.
    EXPECT_EQ(Names(result), (std::vector<std::string>{"bom", "good"}));
    // Issues are in folder order too. "pdf-tool-x" comes before "pdf-tools" because '-' sorts
    // before 's'.
    EXPECT_EQ(
        Issues(result, root),
        (std::vector<std::string>{
            "Invalid:empty-block:Skill name is required.",
            "Invalid:folded:Skill description is required.",
            "Invalid:long-compat:Skill compatibility must be 500 characters or fewer.",
            "Invalid:no-block:SKILL.md has no YAML frontmatter block.",
            "Invalid:pdf-tool-x:name 'pdf-tool' does not match its directory — MAF requires they agree.",
            "Invalid:pdf-tools:Skill name must use only lowercase letters, numbers, and hyphens, and must "
            "not start or end with a hyphen or contain consecutive hyphens.",
            "Invalid:upper:Skill name must use only lowercase letters, numbers, and hyphens, and must not "
            "start or end with a hyphen or contain consecutive hyphens.",
        }));
    // The entry at index 1 is "good", and its label is the name of the scanned root folder.
    EXPECT_EQ(result.Skills[1].SourceLabel(), "skills");
    EXPECT_FALSE(result.Skills[1].ReadOnly);
    // Missing and blank roots are skipped.
    EXPECT_TRUE(SkillCatalog::Scan({(temp / "none").string(), " "}, std::nullopt).Skills.empty());
}

// Precedence runs from the built-ins through the roots in the order given, and within a root from
// the shallower folder to the deeper one. A loser is reported as Shadowed rather than Invalid,
// since its file is fine by itself.
TEST(SkillCatalogTest, TheFirstOfANameInPrecedenceWinsAndEveryLaterOneIsShadowed) {
    vt::testing::TempDirectory temp;
    fs::path first = temp / "first";
    fs::path second = temp / "second";
    Skill(first / "quotes", "quotes");
    Skill(first / "quotes" / "quotes", "quotes"); // depth 2, inside the depth-1 skill folder
    Skill(first / "group" / "vantrel-controls", "vantrel-controls");
    // This one lies at depth 3 (group, deeper, too-deep), one past what the scan reaches. It must
    // be missing from the skills and from the issues alike.
    Skill(first / "group" / "deeper" / "too-deep", "too-deep");
    // A valid skill in the second root that loses to the first root's "quotes", while "yards"
    // beside it is still taken.
    Skill(second / "quotes", "quotes");
    Skill(second / "yards", "yards");
    std::vector<SkillEntry> builtIns{SkillCatalog::FromBuiltIn(BuiltInSkills::Controls(), {"layout-traps"})};
    auto result = SkillCatalog::Scan({first.string(), second.string()}, builtIns);
    // The built-in leads although "quotes" sorts before it, so the order by name holds within a
    // source and not across them.
    EXPECT_EQ(Names(result), (std::vector<std::string>{"vantrel-controls", "quotes", "yards"}));
    EXPECT_EQ(Issues(result, temp.Path()),
              (std::vector<std::string>{
                  "Shadowed:first/group/vantrel-controls:'vantrel-controls' is already "
                  "provided by a higher-precedence source.",
                  "Shadowed:first/quotes/quotes:'quotes' is already provided by a "
                  "higher-precedence source.",
                  "Shadowed:second/quotes:'quotes' is already provided by a "
                  "higher-precedence source.",
              }));
    const SkillEntry& builtIn = result.Skills[0];
    EXPECT_EQ(builtIn.Source, SkillSource::BuiltIn);
    EXPECT_EQ(builtIn.SourceLabel(), "Built-in");
    EXPECT_TRUE(builtIn.ReadOnly);
    // A built-in has no folder, so code that needs a path has to check FolderPath before using it.
    EXPECT_FALSE(builtIn.FolderPath.has_value());
    EXPECT_EQ(List(builtIn.Resources), std::vector<std::string>{"layout-traps"});
}

TEST(SkillCatalogTest, ResourcesAndScriptsTwoLevelsDeepSortedOrdinally) {
    vt::testing::TempDirectory temp;
    fs::path folder = temp / "pdf-tools";
    Skill(folder, "pdf-tools");
    // Only the skill's own SKILL.md at the top is left out of the resources. A file of the same
    // name further down is listed like any other.
    WriteFile(folder / "ref" / "SKILL.md", "nested");
    // The capital ending checks that extensions are matched without regard to case.
    WriteFile(folder / "notes.TXT", "n");
    WriteFile(folder / "Z.md", "z");
    WriteFile(folder / "a.md", "a");
    // The levels include the file itself: "ref/SKILL.md" is at level 2 and is listed,
    // "a/b/deep.md" is at level 3 and is not.
    WriteFile(folder / "a" / "b" / "deep.md", "too deep");
    WriteFile(folder / "run.py", "print()");
    WriteFile(folder / "image.png", "not listed");
    auto resources = SkillCatalog::Discover(folder.string(), SkillCatalog::ResourceExtensions(), true);
    // Ordinal order compares character codes, so "Z.md" (90) comes before "a.md" (97). An order
    // that ignored case would put it last.
    EXPECT_EQ(resources, (std::vector<std::string>{"Z.md", "a.md", "notes.TXT", "ref/SKILL.md"}));
    EXPECT_EQ(SkillCatalog::Discover(folder.string(), SkillCatalog::ScriptExtensions(), false),
              std::vector<std::string>{"run.py"});
    auto result = SkillCatalog::Scan({temp.Path().string()}, std::nullopt);
    // The nested "ref/SKILL.md" has no front matter and so doesn't become a second skill. The size
    // is asserted because the next line indexes the list.
    ASSERT_EQ(result.Skills.size(), 1u);
    EXPECT_TRUE(result.Skills[0].HasScripts());
}

TEST(SkillFilesTest, LoadSaveKeepsUnknownLinesAndScaffoldRefusesBadNamesAndExistingFolders) {
    vt::testing::TempDirectory temp;
    fs::path folder = temp / "rates";
    WriteFile(folder / "SKILL.md",
              "---\nmetadata:\n  owner: ops\nname: rates\ndescription: Old.\nlicense: MIT\n---\nOld body.");
    // The draft carries five values and no place for the metadata lines. Save is given just the
    // folder and the draft, so it has to take those lines from the file already there.
    SkillDraft draft = SkillFiles::Load(folder.string());
    EXPECT_EQ(draft, (SkillDraft{"rates", "Old.", "MIT", std::nullopt, "Old body."}));
    // The colon followed by a space would be misread in plain YAML, so the value has to come back
    // quoted in the file.
    draft.Description = "Use when: pricing";
    draft.Body = "New body.\n";
    SkillFiles::Save(folder.string(), draft);
    // Known keys are written first, so the metadata block moves from the top to below the license,
    // with its indented line still under it.
    EXPECT_EQ(Read(folder / "SKILL.md"),
              "---\nname: rates\ndescription: \"Use when: pricing\"\nlicense: MIT\n"
              "metadata:\n  owner: ops\n---\n\nNew body.\n");
    EXPECT_FALSE(fs::exists(folder / "SKILL.md.tmp"));

    WriteFile(temp / "loose" / "SKILL.md", "no front matter");
    // A file without a block still opens for editing: the folder gives the name, the description
    // is empty and the whole text becomes the body. A missing folder, below, throws instead.
    EXPECT_EQ(SkillFiles::Load((temp / "loose").string()),
              (SkillDraft{"loose", "", std::nullopt, std::nullopt, "no front matter"}));
    EXPECT_THROW(SkillFiles::Load((temp / "missing").string()), vt::IOException);

    // The "root" folder doesn't exist yet, so Scaffold has to make it along with the skill's own
    // folder.
    std::string made = SkillFiles::Scaffold((temp / "root").string(), "new-skill", "Does new things.");
    EXPECT_EQ(made, (temp / "root" / "new-skill").string());
    EXPECT_EQ(Read(fs::path(made) / "SKILL.md"),
              "---\nname: new-skill\ndescription: Does new things.\n---\n\n"
              "# new-skill\n\nWhen to use this skill, and the steps to follow.\n");
    // Caught by hand because the test looks inside the exception. FAIL covers the case where
    // nothing is thrown, which would otherwise pass unnoticed.
    try {
        SkillFiles::Scaffold((temp / "root").string(), "Bad Name", "d");
        FAIL() << "made";
    } catch (const vt::ArgumentException& refusal) {
        EXPECT_EQ(refusal.ParamName(), "name");
    }
    // A taken name is an IOException and a malformed one an ArgumentException, so a caller can
    // tell the two refusals apart.
    try {
        SkillFiles::Scaffold((temp / "root").string(), "new-skill", "again");
        FAIL() << "made";
    } catch (const vt::IOException& refusal) {
        EXPECT_EQ(std::string(refusal.what()),
                  "'new-skill' already exists in " + (temp / "root").string() + ".");
    }
}

TEST(SkillFilesTest, RetiringMovesTheFolderIntoTrashUnderItsUtcTimeAndNeverOverAnother) {
    vt::testing::TempDirectory temp;
    Skill(temp / "skills" / "pdf-tools", "pdf-tools");
    vt::DateTime at(2026, 3, 4, 5, 6, 7, vt::DateTimeKind::Utc);
    // With a trailing separator the last part of a path is empty, so Retire has to drop it to get
    // "pdf-tools" for the new name. The time 2026-03-04 05:06:07 becomes the suffix
    // 20260304050607.
    std::string moved = SkillFiles::Retire((temp / "skills" / "pdf-tools").string() + "/", at);
    EXPECT_EQ(moved, (temp / "skills" / ".trash" / "pdf-tools-20260304050607").string());
    EXPECT_TRUE(fs::exists(fs::path(moved) / "SKILL.md"));
    EXPECT_FALSE(fs::exists(temp / "skills" / "pdf-tools"));
    // The same folder name at the same time gives the same target in .trash. The move must then
    // fail and leave the live folder where it is, so that neither copy is lost.
    Skill(temp / "skills" / "pdf-tools", "pdf-tools");
    EXPECT_THROW(SkillFiles::Retire((temp / "skills" / "pdf-tools").string(), at), vt::IOException);
    EXPECT_TRUE(fs::exists(temp / "skills" / "pdf-tools" / "SKILL.md"));
}

TEST(SkillServiceTest, TheLibraryListsBuiltInsFirstAndWritesOnlyFolderSkills) {
    vt::testing::TempDirectory temp;
    SkillService service((temp / "skills").string());
    // Create hands a refusal back as text in Error, where Scaffold throws for the same kind of
    // name.
    SkillCreation refused = service.Create("My Skill", "d");
    EXPECT_FALSE(refused.Created());
    EXPECT_EQ(refused.Error, "Skill name must use only lowercase letters, numbers, and hyphens, and must not "
                             "start or end with a hyphen or contain consecutive hyphens.");
    SkillCreation made = service.Create("rates", "Prices lanes.");
    ASSERT_TRUE(made.Created());
    SkillCreation again = service.Create("rates", "d");
    EXPECT_EQ(again.Error, "A skill named 'rates' already exists in " + (temp / "skills").string() + ".");
    // One script at the top and one a level down make the 2 in the removal message. They are
    // written before Library runs, since the message is made from the scanned entry alone.
    WriteFile(temp / "skills" / "rates" / "fill.sh", "");
    WriteFile(temp / "skills" / "rates" / "sub" / "fix.py", "");

    auto library = service.Library();
    ASSERT_EQ(Names(library), (std::vector<std::string>{"vantrel-controls", "rates"}));
    // This refers into the local result, so "library" has to stay alive for as long as its entries
    // are used.
    const SkillEntry& builtIn = library.Skills[0];
    EXPECT_EQ(List(builtIn.Resources), (std::vector<std::string>{"layout-traps", "fluent-conventions"}));
    SkillDraft shown = service.Open(builtIn);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // body begins with this text.
    EXPECT_EQ(
        shown.Body.rfind("Vantrel screens are built from a fixed control library and rendered offscreen", 0),
        0u);
    // Built-ins are turned down with false, not with an exception.
    EXPECT_FALSE(service.Save(builtIn, shown));
    EXPECT_FALSE(service.Remove(builtIn));
    EXPECT_EQ(SkillService::RemovalMessage(builtIn),
              "The folder moves aside to .trash and can be restored. Agents "
              "that enable it stop seeing it on their next run.");

    const SkillEntry& rates = library.Skills[1];
    EXPECT_EQ(
        SkillService::RemovalMessage(rates),
        "The folder moves aside to .trash and can be restored. It carries 2 scripts, which never ran. "
        "Agents that enable it stop seeing it on their next run.");
    SkillDraft draft = service.Open(rates);
    draft.Body = "Price by lane.";
    EXPECT_TRUE(service.Save(rates, draft));
    // The entry is the one scanned before the save. Open goes back to the folder, so it shows the
    // new body without another scan.
    EXPECT_EQ(service.Open(rates).Body, "Price by lane.");
    EXPECT_TRUE(service.Remove(rates));
    // The retired folder still lies under the library root, inside .trash, but must not be listed
    // as a skill again.
    EXPECT_EQ(Names(service.Library()), std::vector<std::string>{"vantrel-controls"});
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "skills" / ".trash"), fs::directory_iterator()), 1);
}

TEST(SkillServiceTest, SavesAndRemovalsStayInsideTheLibraryWhereItsLinksReallyLead) {
    vt::testing::TempDirectory temp;
    SkillService service((temp / "skills").string());
    // Also creates the library folder, which has to exist before a link can be placed in it.
    ASSERT_TRUE(service.Create("rates", "Prices lanes.").Created());
    Skill(temp / "elsewhere" / "outside", "outside");
    // By its spelling this folder is inside the library, but its files are outside.
    fs::create_directory_symlink(temp / "elsewhere" / "outside", temp / "skills" / "linked");
    // Kept to show at the end that none of the refused calls changed the outside file.
    const std::string before = Read(temp / "elsewhere" / "outside" / "SKILL.md");
    const SkillDraft draft{"outside", "Rewritten.", std::nullopt, std::nullopt, "Overwritten."};
    struct Case {
        std::string Folder;
    };
    // In turn: a link that leads out, a path that climbs out through "..", a folder plainly
    // outside, and the library root itself. The first two begin with the library's path as text,
    // so comparing prefixes would let them through. Removing the root would move every skill away
    // at once.
    for (const Case& c : {Case{(temp / "skills" / "linked").string()},
                          Case{(temp / "skills" / ".." / "elsewhere" / "outside").string()},
                          Case{(temp / "elsewhere" / "outside").string()}, Case{(temp / "skills").string()}}) {
        // Built by hand so that it can name any folder. It is marked as a folder skill, so the
        // call isn't simply answered with false as it is for a built-in.
        SkillEntry entry{"outside", "d", SkillSource::Folder, c.Folder, {}, {}, false};
        EXPECT_THROW(service.Save(entry, draft), vt::UnauthorizedAccessException) << c.Folder;
        EXPECT_THROW(service.Remove(entry), vt::UnauthorizedAccessException) << c.Folder;
    }
    EXPECT_EQ(Read(temp / "elsewhere" / "outside" / "SKILL.md"), before);
    // The check follows the link, so it passes only if both the link and the folder it leads to
    // are still there.
    EXPECT_TRUE(fs::exists(temp / "skills" / "linked"));
    // A folder that is really inside, spelled with a trailing separator, is written; no temporary is left.
    SkillEntry rates{"rates", "d", SkillSource::Folder, (temp / "skills" / "rates").string() + "/", {}, {}, false};
    EXPECT_TRUE(service.Save(rates, {"rates", "Prices lanes.", std::nullopt, std::nullopt, "By lane."}));
    EXPECT_EQ(service.Open(rates).Body, "By lane.");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "skills" / "rates"), fs::directory_iterator()), 1);
}

TEST(BuiltInSkillsTest, TheControlsSkillAppliesOnlyWithTheSolutionServersTools) {
    const InlineSkill& controls = BuiltInSkills::Controls();
    EXPECT_EQ(controls.Frontmatter.Name, "vantrel-controls");
    // The validators return the reason for a refusal, so no value means the description is
    // accepted.
    EXPECT_FALSE(AgentSkillFrontmatter::ValidateDescription(controls.Frontmatter.Description).has_value());
    EXPECT_TRUE(BuiltInSkills::AppliesTo(controls, {"create_form", "list_controls"}));
    // Tool names are compared with their case, so this spelling doesn't count as "list_controls".
    EXPECT_FALSE(BuiltInSkills::AppliesTo(controls, {"List_Controls"}));
    EXPECT_FALSE(BuiltInSkills::AppliesTo(controls, {}));
    // The instructions have to mention these tools and resources by their exact names, because an
    // agent asks for them by name.
    for (const char* named : {"list_controls", "create_form", "add_element", "set_property", "render_form",
                              "render_form_widths", "layout-traps", "fluent-conventions"})
        EXPECT_NE(controls.Instructions.find(named), std::string::npos) << named;
    // Asserted because the next check dereferences the pointer. A name that isn't known, even if
    // only its case differs, gives null, as the last line shows.
    ASSERT_NE(controls.Resource("layout-traps"), nullptr);
    EXPECT_EQ(controls.Resource("layout-traps")
                  ->Content.rfind("# Layout traps — the causes that actually recur", 0),
              0u);
    EXPECT_EQ(controls.Resource("fluent-conventions")->Content.rfind("# Vantrel Fluent conventions", 0), 0u);
    EXPECT_EQ(controls.Resource("Layout-Traps"), nullptr);
}

} // namespace
} // namespace Vantrel::Chat
