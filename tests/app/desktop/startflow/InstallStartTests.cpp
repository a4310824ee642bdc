/*
 * Drives the install start flow from its first step to opening the app, against the fakes in
 * FlowWorld: canned web answers, a sign-in session for each host and a profile directory named in
 * the options. A typical test prepares the world, makes a flow, runs its async calls to completion
 * with Wait, and checks the step, the message and what was stored. Watch records steps in the
 * order in which they are applied. Saved installs and settings live outside the flow, so tests
 * read them back through the stores. The last tests pass in a synchronization context to check
 * when a change is applied.
 */
#include "StartFlowFakes.h"

#include "entry/VariablesScope.h"

#include "ManualSynchronizationContext.h"

#include "Desktop/HostSettingKeys.h"
#include "Desktop/InstallEnvironments.h"
#include "Desktop/ProfileHostSettings.h"
#include "Desktop/ZiverurStartup.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/io.h"

#include <gtest/gtest.h>

#include <fstream>

namespace startflow_tests {
namespace {

using Vantrel::Desktop::testing::VariablesScope;

// One applied step with its message. Equality lets a test compare a whole sequence at once, and
// the stream operator makes a mismatch readable in the test output.
struct Seen {
    InstallStep Step;
    std::optional<std::string> Message;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
        return out << vt::EnumName(s.Step) << " '" << s.Message.value_or("<none>") << "'";
    }
};

// Records every applied step and counts Ready.
struct Watch {
    std::vector<Seen> seen;
    int ready = 0;
    // Recording starts here, so the Busy step that a new flow already stands at is not in the
    // list.
    explicit Watch(const std::shared_ptr<InstallStart>& flow) : m_flow(flow) {
        // The handlers capture this, so a Watch must stay where it was built; a copy or a moved
        // object would leave them writing to the first one. m_flow is set before subscribing
        // because this handler reads it.
        m_changed = flow->Changed.Subscribe([this] { seen.push_back({m_flow->Step(), m_flow->Message()}); });
        m_ready = flow->Ready.Subscribe([this] { ++ready; });
    }
    // With nothing recorded this returns Busy without a message, which is also how a new flow
    // starts. A test that must prove a change took place should look at the size of seen as well.
    Seen Last() const { return seen.empty() ? Seen{InstallStep::Busy, std::nullopt} : seen.back(); }

private:
    std::shared_ptr<InstallStart> m_flow;
    vt::Subscription m_changed;
    vt::Subscription m_ready;
};

// Opens the settings anew from the data directory, so it reports what was stored and not what the
// flow holds in memory.
std::optional<std::string> StoredEnvironment(const ZiverurAppOptions& options) {
    return ProfileHostSettings(vt::Path::Combine(options.DataDir, ProfileHostSettings::FileName))
        .Get(HostSettingKeys::Environment);
}

// Copies the list into a vector so that it can be compared with a vector written out in the test.
template <class T> std::vector<T> Items(const vt::ReadOnlyList<T>& list) {
    return std::vector<T>(list.begin(), list.end());
}

// Opening the stream empties the file first, so a saved install is replaced by text that starts
// like an object but can't be parsed. The temporary stream closes at the end of the statement, so
// the text is written before the caller goes on.
void Damage(const std::string& path) {
    std::ofstream(path) << "{ not json";
}

// Google Test builds a new fixture for each test, so each one starts with its own world. The
// variables scope is declared first and therefore outlives the world.
class StartFlow : public ::testing::Test {
protected:
    VariablesScope variables;
    FlowWorld world;
};

// ---- The gate ----------------------------------------------------------------------------------------

TEST_F(StartFlow, GateDecidesWhetherTheStartScreenIsNeeded) {
    enum class File { None, Saved, Damaged };
    struct Case {
        const char* what;
        bool isolated, allowRemote, connect;
        File file;
        bool namesDataApi;
        int32_t expected;
    };
    // An expected 0 opens the app at once, 1 shows the start screen and 2 goes on with the saved
    // install. The last two rows differ only in namesDataApi: with a data API named the gate gives
    // 0, without one it gives 1.
    const Case cases[] = {
        {"--connect wins over everything", true, false, true, File::Saved, true, 1},
        {"isolated without remote opens at once, saved install or not", true, false, false, File::Saved,
         false, 0},
        {"isolated without remote and a damaged file", true, false, false, File::Damaged, false, 0},
        {"a saved install with remote access", true, true, false, File::Saved, true, 2},
        {"a damaged saved-install file shows the start screen", true, true, false, File::Damaged, true, 1},
        {"no saved install, a local data API", true, true, false, File::None, true, 0},
        {"no saved install, nothing named", true, true, false, File::None, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a world of its own, or an install saved for one row would still be there
        // for the next.
        FlowWorld w;
        w.options.Isolated = c.isolated;
        w.options.AllowRemote = c.allowRemote;
        if (c.file == File::Saved) w.Save("a.example.com", "Alpha");
        if (c.file == File::Damaged) Damage(w.InstallFile());
        EXPECT_EQ(InstallStart::Gate(w.options, c.connect, [&] { return c.namesDataApi; }), c.expected);
    }
    EXPECT_THROW(InstallStart::Gate(world.options, false, {}), vt::ArgumentNullException);
}

// Both calls use the same profile, so the second one must read the setting again and not repeat
// the first answer.
TEST_F(StartFlow, ProfileNamesDataApiReadsTheHostSetting) {
    EXPECT_FALSE(InstallStart::ProfileNamesDataApi(world.options));
    ProfileHostSettings::For(world.options)->Set(HostSettingKeys::DataApiUrl, "http://127.0.0.1:5000/");
    EXPECT_TRUE(InstallStart::ProfileNamesDataApi(world.options));
}

// Just one input is missing in each case, so the reported name has to be that of the missing one.
TEST_F(StartFlow, RefusesMissingConstructionInputs) {
    try {
        InstallStart(false, world.options, nullptr, world.SessionFor());
        FAIL();
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "http");
    }
    try {
        InstallStart(false, world.options, world.http, {});
        FAIL();
    } catch (const vt::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "sessionFor");
    }
}

// ---- A saved install -----------------------------------------------------------------------------------

TEST_F(StartFlow, ASavedInstallWithACachedSignInAndOneEnvironmentOpensAndStoresIt) {
    // This setup gives the shortest way through: the saved install avoids the choice of company,
    // the cached sign-in avoids the browser, and a single environment avoids the question.
    world.Save("a.example.com", "Alpha");
    world.SessionOf("a.example.com")->Cached = true;
    world.web->Environments("a.example.com", R"([{"name":"prod"}])");
    auto flow = world.Flow();
    EXPECT_EQ(flow->Step(), InstallStep::Busy);
    EXPECT_FALSE(flow->Message());
    Watch watch(flow);

    flow->BeginAsync().Wait();

    // The two Busy entries differ only in their message, so a change of message alone is also
    // reported. Opening carries no message, which clears the progress text.
    EXPECT_EQ(watch.seen, (std::vector<Seen>{{InstallStep::Busy, "Signing in to Alpha…"},
                                             {InstallStep::Busy, "Finding your environments…"},
                                             {InstallStep::Opening, std::nullopt}}));
    EXPECT_EQ(watch.ready, 1);
    EXPECT_EQ(StoredEnvironment(world.options), "prod");
    ASSERT_TRUE(flow->Connection());
    EXPECT_EQ(flow->Connection()->Host, "a.example.com");
    EXPECT_EQ(flow->Session(), world.SessionOf("a.example.com"));
    // This list holds environments offered for a choice; it is empty because the single one was
    // taken without asking.
    EXPECT_TRUE(flow->Environments().empty());
}

TEST_F(StartFlow, AGrantWithdrawnSinceTheLastRunIsSaidOnTheStartScreen) {
    world.Save("a.example.com", "Alpha");
    auto session = world.SessionOf("a.example.com");
    // The session's sentence is shown unchanged. The next test leaves it unset and gets the same
    // step with no message.
    session->StartMessage = "Your sign-in was withdrawn; sign in again.";
    auto flow = world.Flow();
    Watch watch(flow);
    flow->BeginAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::SignInRequired, "Your sign-in was withdrawn; sign in again."}));
}

TEST_F(StartFlow, SignInRequiredThenTheBrowserSignIn) {
    world.Save("a.example.com", "Alpha");
    auto session = world.SessionOf("a.example.com");
    world.web->Environments("a.example.com", "[]");
    auto flow = world.Flow();
    Watch watch(flow);
    flow->BeginAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::SignInRequired, std::nullopt}));

    session->BrowserSucceeds = false;
    flow->SignInAsync().Wait();
    // This is the entry before the last: the prompt shown while the browser sign-in ran.
    // SignInAsync adds the prompt and then the result, so both entries exist.
    EXPECT_EQ(watch.seen.end()[-2], (Seen{InstallStep::Busy, "Finish signing in in your browser."}));
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::SignInRequired, "The sign-in was canceled."}));

    // A canceled sign-in leaves the flow usable, so the same flow and session can try again.
    session->BrowserSucceeds = true;
    flow->SignInAsync().Wait();
    // An empty environment list opens the app without storing one.
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::Opening, std::nullopt}));
    EXPECT_EQ(watch.ready, 1);
    EXPECT_FALSE(StoredEnvironment(world.options));
}

TEST_F(StartFlow, ADamagedSavedInstallLandsInChooseInstallWithTheStoresSentence) {
    Damage(world.InstallFile());
    auto flow = world.Flow();
    Watch watch(flow);
    flow->BeginAsync().Wait();
    ASSERT_EQ(flow->Step(), InstallStep::ChooseInstall);
    ASSERT_TRUE(flow->Message());
    // The message must name the damaged file by its absolute path, hence GetFullPath on the
    // expected side.
    EXPECT_NE(flow->Message()->find(vt::Path::GetFullPath(world.InstallFile())), std::string::npos)
        << *flow->Message();
    EXPECT_FALSE(flow->Connection());
}

// ---- Finding companies
// -------------------------------------------------------------------------------------

TEST_F(StartFlow, WithoutAFinderTheFlowAsksForAnAddressAndFindDoesNothing) {
    auto flow = world.Flow(false);
    Watch watch(flow);
    flow->BeginAsync().Wait();
    // No Busy step comes first: with no saved install and no finder there is nothing to wait for.
    EXPECT_EQ(watch.seen, (std::vector<Seen>{{InstallStep::ChooseInstall, std::nullopt}}));
    EXPECT_FALSE(flow->HasFinder());
    EXPECT_FALSE(flow->Finder());
    flow->FindAsync().Wait();
    // The count is still one, so FindAsync returned without applying a step.
    EXPECT_EQ(watch.seen.size(), 1u);
}

TEST_F(StartFlow, TheFindersCachedSignInListsCompaniesAfterTheSavedOnes) {
    world.Save("b.example.com", "Beta");
    InstallConnectionStore::Forget(world.options); // saved in the list, not the current install
    world.finder->Cached = true;
    // The first company repeats the saved host under another name, and the saved name is kept. The
    // second is new. The third differs from the saved host only in case, which makes it a separate
    // company.
    world.web->Companies(
        R"([{"name":"Beta again","host":"b.example.com"},{"name":"Alpha","host":"a.example.com"},)"
        R"({"name":"Upper","host":"B.example.com"}])");
    auto flow = world.Flow(true);
    Watch watch(flow);
    flow->BeginAsync().Wait();

    EXPECT_EQ(watch.seen, (std::vector<Seen>{{InstallStep::Busy, "Signing in…"},
                                             {InstallStep::Busy, "Finding your companies…"},
                                             {InstallStep::ChooseInstall, std::nullopt}}));
    // The saved install first; a found company with the same host (exactly) is left out.
    EXPECT_EQ(Items(flow->Companies()),
              (std::vector<Company>{
                  {"Beta", "b.example.com"}, {"Alpha", "a.example.com"}, {"Upper", "B.example.com"}}));
    EXPECT_EQ(world.findersMade, 1);
    flow->ChangeInstallAsync().Wait();
    EXPECT_EQ(world.findersMade, 1) << "the finder's session is made once";
}

TEST_F(StartFlow, AnEmptyDirectorySaysSoAndKeepsTheSavedInstalls) {
    world.Save("b.example.com", "Beta");
    InstallConnectionStore::Forget(world.options);
    world.finder->Cached = true;
    world.web->Companies("[]");
    auto flow = world.Flow(true);
    flow->BeginAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::ChooseInstall);
    // The sentence comes with ChooseInstall, so Beta can still be picked although the directory
    // had nothing to offer.
    EXPECT_EQ(flow->Message(), std::string(InstallStart::NoCompany));
    EXPECT_EQ(Items(flow->Companies()), (std::vector<Company>{{"Beta", "b.example.com"}}));
}

TEST_F(StartFlow, FindingCompaniesWithTheBrowser) {
    auto flow = world.Flow(true);
    Watch watch(flow);
    // The finder has no cached sign-in yet, so the flow stops and waits for FindAsync where the
    // tests above went straight on to the directory.
    flow->BeginAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::FindCompanies, std::nullopt}));

    world.finder->BrowserSucceeds = false;
    flow->FindAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::FindCompanies, "The sign-in was canceled."}));

    // A directory failure during FindAsync comes back to FindCompanies ...
    world.finder->BrowserSucceeds = true;
    world.web->Companies("oops", 500);
    flow->FindAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::FindCompanies);
    // Kept for comparison: the same directory failure must give the same sentence when it is met
    // from ChangeInstallAsync below, whatever its wording.
    const auto directoryFailure = flow->Message();
    ASSERT_TRUE(directoryFailure && !directoryFailure->empty());

    // ... and during the choice at the start (the finder's cached sign-in), to ChooseInstall.
    world.finder->Cached = true;
    flow->ChangeInstallAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::ChooseInstall);
    EXPECT_EQ(flow->Message(), directoryFailure);

    world.web->Companies(R"([{"name":"Alpha","host":"a.example.com"}])");
    // The directory would now answer, but a sign-in that leaves no token is reported as expired,
    // and the flow returns to FindCompanies.
    world.finder->Token.reset();
    flow->FindAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::FindCompanies, std::string(InstallStart::SignInExpired)}));

    world.finder->Token = "finder-token";
    flow->FindAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::ChooseInstall, std::nullopt}));
    EXPECT_EQ(Items(flow->Found()), (std::vector<Company>{{"Alpha", "a.example.com"}}));

    // Typing an address has no step of its own; it shares ChooseInstall with picking a company.
    flow->EnterAddressAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::ChooseInstall, std::nullopt}));
}

// ---- Connecting
// ------------------------------------------------------------------------------------------------

TEST_F(StartFlow, ConnectingDiscoversSavesAndSignsIn) {
    world.web->Install("c.example.com", "Contoso");
    auto flow = world.Flow();
    Watch watch(flow);
    // The spaces, the scheme and the capitals must all be dealt with, since the fake install is
    // registered as "c.example.com" and that is also the host saved below.
    flow->ConnectAsync(std::string("  HTTPS://C.example.com ")).Wait();
    // The name Contoso is already in the second message, so discovery has finished by the time the
    // sign-in starts.
    EXPECT_EQ(watch.seen, (std::vector<Seen>{{InstallStep::Busy, "Connecting…"},
                                             {InstallStep::Busy, "Signing in to Contoso…"},
                                             {InstallStep::SignInRequired, std::nullopt}}));
    // The install is saved although nobody has signed in yet. Read gives the current install and
    // Known the list of saved ones, and connecting fills both.
    auto saved = InstallConnectionStore::Read(world.options);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Host, "c.example.com");
    EXPECT_EQ(InstallConnectionStore::Known(world.options).size(), 1u);
}

TEST_F(StartFlow, ADiscoveryFailureReturnsToChooseInstallWithItsSentence) {
    auto flow = world.Flow();
    Watch watch(flow);
    // An unknown host, an absent address and a blank one all end in the same step. The same flow
    // is used for each, so a failed attempt must leave it ready for the next.
    for (std::optional<std::string> address :
         {std::optional<std::string>("nowhere.example.com"), std::optional<std::string>(),
          std::optional<std::string>("  ")}) {
        flow->ConnectAsync(address).Wait();
        EXPECT_EQ(flow->Step(), InstallStep::ChooseInstall);
        EXPECT_TRUE(flow->Message() && !flow->Message()->empty());
    }
    // An address that is not one is told in the user's words, without the program's own names.
    flow->ConnectAsync(std::string("intranet")).Wait();
    ASSERT_TRUE(flow->Message());
    // rfind with position 0 can match only at the start of the text, so this checks the opening
    // words and leaves the rest of the sentence free.
    EXPECT_EQ(flow->Message()->rfind("'intranet' is not an address. Enter it like ", 0), 0u) << *flow->Message();
    EXPECT_EQ(flow->Message()->find("Parameter"), std::string::npos) << *flow->Message();
    // After four failed attempts neither a saved install nor a connection may be left behind.
    EXPECT_FALSE(InstallConnectionStore::Read(world.options));
    EXPECT_FALSE(flow->Connection());
}

TEST_F(StartFlow, PickingAHostUsesTheSavedInstallElseDiscoversIt) {
    // The install saved last is the current one, here Beta. Picking Alpha must therefore also make
    // Alpha current, which Read confirms below.
    world.Save("a.example.com", "Alpha");
    world.Save("b.example.com", "Beta");
    auto flow = world.Flow();
    flow->PickAsync("a.example.com").Wait();
    EXPECT_EQ(flow->Step(), InstallStep::SignInRequired);
    EXPECT_EQ(flow->Connection()->Name, "Alpha");
    EXPECT_EQ(InstallConnectionStore::Read(world.options)->Host, "a.example.com");
    EXPECT_TRUE(world.web->Asked().empty()) << "a saved install needs no discovery";

    world.web->Install("c.example.com", "Contoso");
    flow->PickAsync("c.example.com").Wait();
    // A host that isn't saved is discovered by reading its install.json, and one request is
    // enough.
    EXPECT_EQ(world.web->CountAsked("https://c.example.com/install.json"), 1);
    EXPECT_EQ(flow->Connection()->Name, "Contoso");
}

TEST_F(StartFlow, UsingAnInstallThatIsNoLongerSavedAsksForItsAddress) {
    auto flow = world.Flow();
    // Unlike PickAsync, UseKnownAsync doesn't fall back to discovery: a host missing from the
    // saved list leads to a request for its address.
    flow->UseKnownAsync("gone.example.com").Wait();
    EXPECT_EQ(flow->Step(), InstallStep::ChooseInstall);
    EXPECT_EQ(flow->Message(),
              "gone.example.com isn't one of this computer's installs any more. Enter its address.");
}

// ---- Role and environment
// --------------------------------------------------------------------------------------

TEST_F(StartFlow, ARefusedAccountSignsOutToTheSameInstall) {
    world.Save("a.example.com", "Alpha");
    auto session = world.SessionOf("a.example.com");
    session->Cached = true;
    // The token can be decoded but grants no role, so the flow ends in Refused before any
    // environment is settled.
    session->Token = Jwt(R"({"roles":[]})");
    auto flow = world.Flow();
    flow->BeginAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::Refused);
    // The expected sentence is built from the same empty role list, so its wording can change
    // without touching this test.
    EXPECT_EQ(flow->Message(), InstallRoles::Refusal({}, false));

    flow->SignOutAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::SignInRequired);
    EXPECT_FALSE(flow->Message());
    EXPECT_EQ(session->SignOuts, 1);
    // Signing out drops the sign-in but keeps the install and the same session object, so another
    // account can be tried without choosing the company again.
    ASSERT_TRUE(flow->Connection());
    EXPECT_EQ(flow->Connection()->Host, "a.example.com");
    EXPECT_EQ(flow->Session(), session);
}

TEST_F(StartFlow, TokenProblemsComeBackToTheSignIn) {
    world.Save("a.example.com", "Alpha");
    auto session = world.SessionOf("a.example.com");
    auto flow = world.Flow();
    // BeginAsync has to come first: it gives the flow its session, and without one SignInAsync
    // does nothing.
    flow->BeginAsync().Wait();

    session->Token.reset();
    flow->SignInAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::SignInRequired);
    EXPECT_EQ(flow->Message(), std::string(InstallStart::SignInExpired));

    session->Token = "a.!!!.c"; // not a token that can be decoded
    flow->SignInAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::SignInRequired);
    // An undecodable token must be explained in some words, but which ones is not fixed here.
    EXPECT_TRUE(flow->Message() && !flow->Message()->empty());
}

TEST_F(StartFlow, TheAdminAppSettlesItsEnvironmentAsTheDesktopDoes) {
    world.Save("a.example.com", "Alpha");
    auto session = world.SessionOf("a.example.com");
    session->Cached = true;
    session->Token = AdminToken();
    world.web->Environments("a.example.com", R"([{"name":"dev"}])");
    // The second argument selects the admin app's flow. As in the desktop case, a single
    // environment is taken without asking and stored.
    auto flow = world.Flow(false, true);
    Watch watch(flow);
    flow->BeginAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::Opening, std::nullopt}));
    EXPECT_EQ(StoredEnvironment(world.options), std::optional<std::string>("dev"))
        << "a new user's only environment is taken, so the relay has one to work in";
}

TEST_F(StartFlow, SeveralEnvironmentsAreOfferedAndTheChoiceIsStored) {
    world.Save("a.example.com", "Alpha");
    world.SessionOf("a.example.com")->Cached = true;
    world.web->Environments("a.example.com", R"([{"name":"prod"},{"name":"test"}])");
    auto flow = world.Flow();
    Watch watch(flow);
    flow->BeginAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::ChooseEnvironment, std::nullopt}));
    EXPECT_EQ(Items(flow->Environments()), (std::vector<std::string>{"prod", "test"}));

    // Environment names are compared with their case, so "PROD" doesn't match "prod". The wrong
    // name stores nothing and leaves the flow at the same step, where "test" can still be chosen.
    flow->ChooseEnvironmentAsync("PROD").Wait();
    EXPECT_EQ(flow->Step(), InstallStep::ChooseEnvironment);
    ASSERT_TRUE(flow->Message());
    EXPECT_EQ(flow->Message()->rfind("PROD isn't one of this company's environments.", 0), 0u)
        << *flow->Message();
    EXPECT_FALSE(StoredEnvironment(world.options));

    flow->ChooseEnvironmentAsync("test").Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::Opening, std::nullopt}));
    EXPECT_EQ(watch.ready, 1);
    EXPECT_EQ(StoredEnvironment(world.options), "test");
    // The offered list is cleared once a choice has been accepted.
    EXPECT_TRUE(flow->Environments().empty());
}

TEST_F(StartFlow, AnUnreadableEnvironmentListOpensWithoutStoringOne) {
    world.Save("a.example.com", "Alpha");
    world.SessionOf("a.example.com")->Cached = true;
    // A failing environment list doesn't stop the user, whereas a failing company directory sends
    // the flow back with a message.
    world.web->Environments("a.example.com", "trouble", 500);
    auto flow = world.Flow();
    flow->BeginAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::Opening);
    // Opening with nothing stored would look the same if the list had never been requested, so the
    // count shows that it was asked for and that the failure was passed over.
    EXPECT_EQ(world.web->CountAsked("https://a.example.com/api/environments"), 1);
    EXPECT_FALSE(StoredEnvironment(world.options));
}

TEST_F(StartFlow, TheEnvironmentVariableDecidesWhetherTheListIsRead) {
    world.Save("a.example.com", "Alpha");
    world.SessionOf("a.example.com")->Cached = true;
    world.web->Environments("a.example.com", R"([{"name":"prod"},{"name":"test"}])");
    const std::string list = "https://a.example.com/api/environments";

    // The spaces around the name are trimmed before it is used.
    variables.Set(InstallStart::EnvironmentVariable, " staging ");
    EXPECT_EQ(InstallStart::ChosenEnvironment(world.options), "staging");
    world.Flow()->BeginAsync().Wait();
    // With an environment already chosen the list isn't needed. Had it been read, its two names
    // would have led to a question.
    EXPECT_EQ(world.web->CountAsked(list), 0);

    // An invalid name chooses nothing, and the profile is then not consulted.
    ProfileHostSettings::For(world.options)->Set(HostSettingKeys::Environment, "prod");
    variables.Set(InstallStart::EnvironmentVariable, "Staging!");
    EXPECT_FALSE(InstallStart::ChosenEnvironment(world.options));
    auto flow = world.Flow();
    flow->BeginAsync().Wait();
    // This one request comes from the second flow alone, since the staging run made none. The
    // question is asked even though the profile holds "prod", because the variable is set, if to
    // an invalid name.
    EXPECT_EQ(world.web->CountAsked(list), 1);
    EXPECT_EQ(flow->Step(), InstallStep::ChooseEnvironment);

    // Removing the variable, not just correcting it, is what lets the profile's value count again.
    variables.Set(InstallStart::EnvironmentVariable, std::nullopt);
    EXPECT_EQ(InstallStart::ChosenEnvironment(world.options), "prod");
}

// ---- After the app opened
// ------------------------------------------------------------------------------------------

TEST_F(StartFlow, AFailedCompositionCanBeRetriedOrLeftForAnotherCompany) {
    world.Save("a.example.com", "Alpha");
    world.Save("b.example.com", "Beta");
    // Beta was saved last, so BeginAsync uses it, and it alone needs a cached sign-in. No
    // environment list is set up for it, which doesn't keep the flow from reaching Opening.
    world.SessionOf("b.example.com")->Cached = true;
    auto flow = world.Flow();
    Watch watch(flow);
    flow->BeginAsync().Wait();
    ASSERT_EQ(flow->Step(), InstallStep::Opening);

    flow->CouldNotOpen(std::make_exception_ptr(vt::InvalidOperationException("The relay refused.")));
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::Failed, "The relay refused."}));
    // Failing adds nothing to the count; the 1 is from the first time the flow reached Opening.
    EXPECT_EQ(watch.ready, 1);

    flow->RetryAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::Opening, std::nullopt}));
    // Reaching Opening again raises Ready again, so whoever composes the app on Ready must cope
    // with more than one call.
    EXPECT_EQ(watch.ready, 2);

    flow->ChangeInstallAsync().Wait();
    EXPECT_EQ(flow->Step(), InstallStep::ChooseInstall);
    EXPECT_FALSE(flow->Connection());
    EXPECT_FALSE(flow->Session());
    // Leaving a company clears the current install but not the saved list, so both companies can
    // still be picked.
    EXPECT_FALSE(InstallConnectionStore::Read(world.options));
    EXPECT_EQ(InstallConnectionStore::Known(world.options).size(), 2u);
}

TEST_F(StartFlow, RetryWithoutASessionDoesNothing) {
    auto flow = world.Flow();
    Watch watch(flow);
    flow->RetryAsync().Wait();
    flow->SignInAsync().Wait();
    // A new flow has no session until an install has been settled, so both calls return without
    // applying a step.
    EXPECT_TRUE(watch.seen.empty());
    // Signing out differs from the two calls above: it applies SignInRequired even without a
    // session.
    flow->SignOutAsync().Wait();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::SignInRequired, std::nullopt}));
}

// ---- The frame thread
// ----------------------------------------------------------------------------------------------

TEST_F(StartFlow, StepChangesWaitForTheFrameThread) {
    world.Save("a.example.com", "Alpha");
    world.SessionOf("a.example.com")->Cached = true;
    // This context queues each posted change until the test runs it, which makes the moment of
    // applying visible.
    auto context = std::make_shared<vt::testing::ManualSynchronizationContext>();
    auto flow = world.Flow(false, false, context);
    Watch watch(flow);
    flow->BeginAsync().Wait();

    // BeginAsync has finished, yet nothing has been applied: the Busy read below is still the one
    // the flow was created with.
    EXPECT_TRUE(watch.seen.empty());
    EXPECT_EQ(flow->Step(), InstallStep::Busy);
    // One post for each step: signing in, finding the environments, and opening. RunOne then
    // applies just the first, which shows that they run in order.
    EXPECT_EQ(context->PendingCount(), 3u);
    ASSERT_TRUE(context->RunOne());
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::Busy, "Signing in to Alpha…"}));
    context->RunAll();
    EXPECT_EQ(watch.Last(), (Seen{InstallStep::Opening, std::nullopt}));
    EXPECT_EQ(watch.ready, 1);

    // Composition failures are reported on the frame thread already: no post.
    flow->CouldNotOpen(std::make_exception_ptr(vt::InvalidOperationException("No.")));
    EXPECT_EQ(context->PendingCount(), 0u);
    EXPECT_EQ(flow->Step(), InstallStep::Failed);
}

TEST_F(StartFlow, TheStartUpsContextPostsToTheScenesDispatcherOrRunsInline) {
    // The scene starts without a dispatcher and is given one halfway through, while the flow keeps
    // the same context. The context must therefore look up the dispatcher for each change and not
    // just once when it is built.
    auto scene = std::make_shared<Vantrel::UiScene>();
    auto context = std::make_shared<ZiverurStartup::SceneContext>(scene);
    auto flow = world.Flow(false, false, context);
    Watch watch(flow);

    flow->EnterAddressAsync().Wait();
    EXPECT_EQ(watch.seen.size(), 1u) << "without a dispatcher the change applies at once";

    auto dispatcher = std::make_shared<Vantrel::FrameDispatcher>();
    scene->SetDispatcher(dispatcher);
    flow->ConnectAsync(std::string("nowhere.example.com")).Wait();
    // The connection attempt has finished, but its changes wait in the dispatcher, so the count is
    // still the one from before.
    EXPECT_EQ(watch.seen.size(), 1u);
    // The two queued changes are the Busy step while connecting and the return to ChooseInstall
    // after the failed discovery; with the earlier one that makes three.
    EXPECT_EQ(dispatcher->Drain(), 2);
    EXPECT_EQ(watch.seen.size(), 3u);
    EXPECT_EQ(flow->Step(), InstallStep::ChooseInstall);
}

} // namespace
} // namespace startflow_tests
