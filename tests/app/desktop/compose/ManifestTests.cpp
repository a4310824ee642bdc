/*
 * Checks how an app manifest is validated, compared and turned into service registrations. Small
 * manifests are built from Entry, whose register functions append a letter to the log behind
 * Calls, so a test can read back which functions ran and in what order. The log is shared by the
 * whole process, so a test that reads it clears it first. The manifests of the desktop and admin
 * apps are checked as they stand, down to the order of their module keys.
 */
#include "Desktop/HostComposition.h"
#include "Desktop/ZiverurAppManifest.h"
#include "Desktop/ZiverurModules.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Desktop {
namespace {

// The register functions are free functions with no state of their own, so they write to this one
// static vector. It is created on the first call and keeps its content from one test to the next.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
void RegisterA(vt::ServiceCollection&, const CompositionContext&) {
    Calls().push_back("a");
}
void RegisterB(vt::ServiceCollection&, const CompositionContext&) {
    Calls().push_back("b");
}
void RegisterC(vt::ServiceCollection&, const CompositionContext&) {
    Calls().push_back("c");
}

// The default function suits tests in which the key alone matters. Tests about order or equality
// pass their own function.
ModuleComposition Entry(std::string key, ModuleComposition::RegisterFunction reg = &RegisterA) {
    return ModuleComposition{std::move(key), reg};
}

// Drops the register functions and keeps the order, so a comparison of the result fails on a
// missing, an extra or a moved module.
std::vector<std::string> Keys(const vt::ReadOnlyList<ModuleComposition>& list) {
    std::vector<std::string> keys;
    for (const auto& module : list)
        keys.push_back(module.Key);
    return keys;
}

// One row of the validation table. For a manifest that must be refused, message and parameter are
// both set; a valid one has null for both.
struct ValidationCase {
    const char* name;
    ZiverurAppManifest manifest;
    const char* message; // null: valid
    // The member the refusal must name, checked through ParamName and again inside the full
    // message text.
    const char* parameter;
};

// Several rows break two rules at once to fix which is reported. Title comes before folder, and
// duplicates come before reserved keys: home, x, x is refused for 'x' although 'home' stands
// first. Among duplicates the key that appears first wins, so b, a, a, b names 'b' although the
// second 'a' comes earlier than the second 'b'.
TEST(ManifestValidationTest, RulesApplyInOrderWithTheirSentences) {
    const std::vector<ValidationCase> cases = {
        {"valid", {"App", "app", {Entry("x")}, {Entry("y")}}, nullptr, nullptr},
        {"empty title", {"", "app", {}, nullptr}, "a manifest needs a window title", "Title"},
        {"blank title before a bad folder",
         {"  ", "", {}, nullptr},
         "a manifest needs a window title",
         "Title"},
        {"blank folder",
         {"App", " ", {}, nullptr},
         "' ' is not a profile directory name",
         "ProfileDirectory"},
        {"folder with a separator",
         {"App", "a/b", {}, nullptr},
         "'a/b' is not a profile directory name",
         "ProfileDirectory"},
        {"dot-dot folder",
         {"App", "..", {}, nullptr},
         "'..' is not a profile directory name",
         "ProfileDirectory"},
        {"key in rail and headless",
         {"App", "app", {Entry("ziverur"), Entry("chat")}, {Entry("ziverur")}},
         "the manifest composes 'ziverur' twice",
         "Modules"},
        {"first duplicate by first appearance",
         {"App", "app", {Entry("b"), Entry("a"), Entry("a"), Entry("b")}, nullptr},
         "the manifest composes 'b' twice",
         "Modules"},
        {"duplicate wins over reserved",
         {"App", "app", {Entry("home"), Entry("x"), Entry("x")}, nullptr},
         "the manifest composes 'x' twice",
         "Modules"},
        {"reserved settings",
         {"App", "app", {Entry("ziverur"), Entry("settings")}, nullptr},
         "'settings' is the host's own key, not a module's",
         "Modules"},
        {"reserved host headless",
         {"App", "app", {}, {Entry("host")}},
         "'host' is the host's own key, not a module's",
         "Modules"},
        {"keys are case-sensitive",
         {"App", "app", {Entry("Home"), Entry("home2")}, nullptr},
         nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        // Puts the row's name into each failure message, as the rows share the same assertions.
        SCOPED_TRACE(c.name);
        if (!c.message) {
            EXPECT_NO_THROW(c.manifest.Validate());
            continue;
        }
        try {
            c.manifest.Validate();
            // Reached if Validate returns normally. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "no refusal";
        } catch (const vt::ArgumentException& e) {
            // The exception adds the parameter to the sentence, so the row for an empty title
            // expects "a manifest needs a window title (Parameter 'Title')".
            EXPECT_EQ(e.Message(), std::string(c.message) + " (Parameter '" + c.parameter + "')");
            EXPECT_EQ(e.ParamName(), c.parameter);
        }
    }
}

TEST(ZiverurAppsTest, DesktopAndAdminManifests) {
    const auto& desktop = ZiverurApps::Desktop();
    EXPECT_EQ(desktop.Title, "Carrowen");
    EXPECT_EQ(desktop.ProfileDirectory, "ziverur");
    EXPECT_EQ(Keys(desktop.Modules), (std::vector<std::string>{"ziverur", "accounting", "chat"}));
    EXPECT_EQ(Keys(desktop.HeadlessModules()), (std::vector<std::string>{"communications", "monitor"}));
    // The monitor is composed only as a client, yet the desktop still reports its faults.
    EXPECT_EQ(desktop.HeadlessModules()[1], ZiverurModules::MonitorClient());
    // The key list above cannot show which register function stands behind "monitor", so the whole
    // entry is compared, once for equality and once against the other composition.
    EXPECT_NE(desktop.HeadlessModules()[1], ZiverurModules::Monitor());
    EXPECT_TRUE(HostComposition::ReportsFaults(desktop));
    EXPECT_NO_THROW(desktop.Validate());

    const auto& admin = ZiverurApps::Admin();
    EXPECT_EQ(admin.Title, "Carrowen Admin");
    EXPECT_EQ(admin.ProfileDirectory, "ziverur-admin");
    EXPECT_EQ(Keys(admin.Modules), (std::vector<std::string>{"administration", "datafactory", "monitor",
                                                             "communications", "chat"}));
    // A manifest may leave Headless null. HeadlessModules then answers with an empty list that is
    // not null, so a caller can loop over it without a check.
    EXPECT_TRUE(admin.Headless.IsNull());
    EXPECT_TRUE(admin.HeadlessModules().empty());
    EXPECT_FALSE(admin.HeadlessModules().IsNull());
    EXPECT_NO_THROW(admin.Validate());
    // Compares addresses: a second call must return the same object, not an equal copy.
    EXPECT_EQ(&ZiverurApps::Admin(), &admin);

    // The key "monitors" merely begins with "monitor", so this shows that a longer key does not
    // count as a match.
    EXPECT_FALSE(
        HostComposition::ReportsFaults(ZiverurAppManifest{"App", "app", {Entry("monitors")}, nullptr}));
}

// Both parts count: the same key with another function differs, and so does the same function
// under "A" instead of "a". Equal entries must also give equal hash codes.
TEST(ZiverurAppsTest, CompositionEqualityIsKeyAndFunction) {
    EXPECT_EQ(Entry("a", &RegisterA), Entry("a", &RegisterA));
    EXPECT_NE(Entry("a", &RegisterA), Entry("a", &RegisterB));
    EXPECT_NE(Entry("a", &RegisterA), Entry("A", &RegisterA));
    EXPECT_EQ(Entry("a").GetHashCode(), Entry("a").GetHashCode());
    // Lists compare by identity, as the record's members do.
    EXPECT_EQ(ZiverurApps::Desktop(), ZiverurApps::Desktop());
    EXPECT_NE(ZiverurApps::Desktop(), ZiverurApps::Admin());
    // Searching backwards from position 0 can match at the very start or not at all, so a result
    // of 0 means the text begins with this prefix. What follows "Modules = " is left open.
    EXPECT_EQ(vt::RecordToString(ZiverurApps::Admin())
                  .rfind("ZiverurAppManifest { Title = Carrowen Admin, "
                         "ProfileDirectory = ziverur-admin, Modules = ",
                         0),
              0u);
}

// The functions are deliberately not in alphabetical order. Modules x and y log "c" and "a", then
// the headless z logs "b", so neither sorting nor running the headless list first could give c, a,
// b.
TEST(HostCompositionTest, AddManifestCallsModulesThenHeadlessInOrder) {
    Calls().clear();
    vt::ServiceCollection services;
    ZiverurAppManifest manifest{
        "App", "app", {Entry("x", &RegisterC), Entry("y", &RegisterA)}, {Entry("z", &RegisterB)}};
    HostComposition::AddManifest(services, manifest, CompositionContext{});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c", "a", "b"}));
}

// The valid "x" stands before the reserved "settings". Were entries checked and registered one at
// a time, "x" would already have logged "a" before the refusal.
TEST(HostCompositionTest, InvalidManifestRegistersNothing) {
    Calls().clear();
    vt::ServiceCollection services;
    ZiverurAppManifest manifest{"App", "app", {Entry("x"), Entry("settings")}, nullptr};
    EXPECT_THROW(HostComposition::AddManifest(services, manifest, CompositionContext{}),
                 vt::ArgumentException);
    EXPECT_TRUE(Calls().empty());
}

} // namespace
} // namespace Vantrel::Desktop
