/*
 * Runs the administration module against a platform whose answers are set in memory, and compares
 * what its shell and pages then show. Composed registers the module and its fakes in a service
 * collection and resolves it; an opening then reads the platform, and the session mode that
 * results picks the rail and the page. A test therefore sets the platform's answers before it
 * starts an opening. Some tests build single pages or text lines directly, without the container.
 * The golden tests draw the whole shell and compare the pixels with stored images in the dark and
 * the light theme.
 */
#include "Administration/Presentation/AdministrationHostedModule.h"
#include "Administration/Presentation/ShellLines.h"
#include "Markup/Entity/MainViewFrame.h"

#include "Gfx/Surface.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Theme.h"
#include "Toolkit/Core/UiScene.h"

#include "TestSupport/GoldenImage.h"

#include "TestSupport/TestControls.h"
#include "vt/exception.h"
#include "vt/task_core.h"
#include "vt/timezone.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Vantrel;
using namespace Vantrel::Administration;
using namespace Vantrel::Administration::Application;

using EditionAnswer = PlatformAnswer<AdministrationEdition>;
using AccountAnswer = PlatformAnswer<std::optional<SignedInAccount>>;
using ConfigAnswer = PlatformAnswer<std::optional<SecurityState>>;
using ListAnswer = PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>;

// A platform whose answers the test sets; edition reads may be held until the test lets them go.
class ScriptedPlatform final : public IPlatformStatus, public IEnvironmentAdmin, public ISecurityAdmin {
public:
    // The defaults make an ordinary signed-in customer session: a test that changes nothing gets
    // SessionMode::Open after loading.
    EditionAnswer Edition = EditionAnswer::Answer(AdministrationEdition::Customer);
    AccountAnswer Account =
        AccountAnswer::Answer(SignedInAccount{.UserName = "dana@harbourline.example",
                                              .TenantId = "t",
                                              .Organisation = AdminOrganisation{"o", "Harbourline", {}}});
    ConfigAnswer Config = ConfigAnswer::Answer(
        SecurityState{.Enforcement = true, .BootstrapAdminOid = "oid-1", .ConfigVersion = 3});
    // prod stands before dev, so a selector that lists dev first shows that the list was sorted
    // and not just copied.
    ListAnswer Environments = ListAnswer::Answer(
        vt::ReadOnlyList<AdminEnvironment>({AdminEnvironment{.Id = "e2",
                                                             .Name = "prod",
                                                             .Type = EnvironmentType::Prod,
                                                             .CreatedAt = vt::DateTime(2026, 3, 2)},
                                            AdminEnvironment{.Id = "e1",
                                                             .Name = "dev",
                                                             .Type = EnvironmentType::Dev,
                                                             .CreatedAt = vt::DateTime(2026, 8, 21)}}));
    bool HoldEditions = false;
    // One entry for each held edition read, in the order they were asked for. A test completes
    // them by index, in whatever order it needs.
    std::deque<vt::TaskCompletionSource<EditionAnswer>> Held;
    // The values asked for, in order; it tells a cancelled switch, which leaves no entry, from one
    // that was sent.
    std::vector<bool> Writes;

    vt::Task<EditionAnswer> ReadEditionAsync(vt::CancellationToken) override {
        // Looked at on each call, so it must be set before an opening starts for that opening to
        // be held.
        if (!HoldEditions) return vt::Task<EditionAnswer>::FromResult(Edition);
        Held.emplace_back();
        return Held.back().Task();
    }
    vt::Task<AccountAnswer> ReadAccountAsync(vt::CancellationToken) override {
        return vt::Task<AccountAnswer>::FromResult(Account);
    }
    std::optional<std::string> BaseAddress() const override { return "https://platform.example.com/api/"; }
    vt::Task<ListAnswer> ListAsync(vt::CancellationToken) override {
        return vt::Task<ListAnswer>::FromResult(Environments);
    }
    vt::Task<ConfigAnswer> ReadAsync(vt::CancellationToken) override {
        return vt::Task<ConfigAnswer>::FromResult(Config);
    }
    // What the settings' read answers after a write, when set.
    std::optional<ConfigAnswer> AfterWrite;
    // Records the request, then moves Config to what the next ReadAsync will return, and answers
    // Done in either case. AfterWrite wins when set; otherwise the version goes up by one, from 3
    // to 4 on the first write. A Config without a value is left as it is.
    vt::Task<PlatformAnswer<Done>> SetEnforcementAsync(bool on, vt::CancellationToken) override {
        Writes.push_back(on);
        if (AfterWrite)
            Config = *AfterWrite;
        else if (Config.Value)
            Config = ConfigAnswer::Answer(SecurityState{on, "oid-1", Config.Value->ConfigVersion + 1});
        return vt::Task<PlatformAnswer<Done>>::FromResult(PlatformAnswer<Done>::Answer(Done{}));
    }
    vt::Task<PlatformAnswer<std::optional<GraphConsent>>>
    ReadGraphConsentAsync(vt::CancellationToken) override {
        return vt::Task<PlatformAnswer<std::optional<GraphConsent>>>::FromResult(
            PlatformAnswer<std::optional<GraphConsent>>::Answer(
                GraphConsent{.Enabled = true, .Granted = true}));
    }
};

// Signs in without any dialog and counts the calls. The SignedOut event is inherited from ISignIn,
// and a test raises it by hand.
class ScriptedSignIn final : public ISignIn {
public:
    bool CanSignIn() const override { return true; }
    vt::Task<void> SignInAsync(vt::CancellationToken) override {
        ++SignIns;
        return vt::Task<void>::CompletedTask();
    }
    int SignIns = 0;
};

// A clock stopped at one moment in UTC, so the pages' attempt times are the same on every run.
class FixedClock final : public vt::TimeProvider {
public:
    // The zone below is UTC too, so a local time taken from this clock reads 09:30:05 on a machine
    // in any zone.
    vt::DateTimeOffset GetUtcNow() const override {
        return vt::DateTimeOffset(2026, 12, 18, 9, 30, 5, vt::TimeSpan::Zero());
    }
    std::shared_ptr<const vt::TimeZoneInfo> LocalTimeZone() const override {
        // The zone object belongs to the library, so the shared pointer gets a deleter that does
        // nothing; the default one would delete an object it does not own.
        return std::shared_ptr<const vt::TimeZoneInfo>(&vt::TimeZoneInfo::Utc(),
                                                       [](const vt::TimeZoneInfo*) {});
    }
};

// The module composed over a scripted platform (or none), the way the administration app's
// container composes it.
struct Composed {
    // Made even when it is not registered, so tests reach it in the same way; without registration
    // the module never sees it.
    std::shared_ptr<ScriptedPlatform> Platform = std::make_shared<ScriptedPlatform>();
    std::shared_ptr<vt::ServiceProvider> Provider;
    std::shared_ptr<AdministrationHostedModule> Module;

    // signIn may be null, and then no ISignIn is registered and the pages have nothing to offer a
    // sign-in with. Registration has to be complete before BuildServiceProvider, since the
    // provider is built from what the collection holds at that moment.
    explicit Composed(bool withPlatform = true, std::shared_ptr<ISignIn> signIn = nullptr,
                      bool withDispatcher = false) {
        vt::ServiceCollection services;
        // Needed when an event arrives on another thread: the module then queues its work, and the
        // test runs it with Drain.
        if (withDispatcher) FrameDispatcherRegistration::AddFrameDispatcher(services);
        services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
        services.AddSingleton<vt::TimeProvider>(std::make_shared<FixedClock>());
        AddAdministrationModule(services, AdministrationEdition::Customer);
        if (withPlatform) {
            // The three interfaces share one object, so a write through ISecurityAdmin changes
            // what later reads return.
            services.AddSingleton<IPlatformStatus>(std::static_pointer_cast<IPlatformStatus>(Platform));
            services.AddSingleton<IEnvironmentAdmin>(std::static_pointer_cast<IEnvironmentAdmin>(Platform));
            services.AddSingleton<ISecurityAdmin>(std::static_pointer_cast<ISecurityAdmin>(Platform));
        }
        if (signIn) services.AddSingleton<ISignIn>(std::move(signIn));
        Provider = services.BuildServiceProvider();
        Module = Provider->GetRequiredService<AdministrationHostedModule>();
    }
    AdministrationApp& App() { return *Module->App(); }
    AdministrationShell& Shell() { return *App().Pieces().Shell; }
    std::vector<std::string> RailLabels() {
        std::vector<std::string> labels;
        for (const auto& item : Shell().Nav()->Items())
            labels.push_back(item->Text);
        return labels;
    }
};

} // namespace

TEST(AdministrationAppTests, BeforeTheFirstOpeningTheLinesSayItReads) {
    // No load has run yet, so this is the shell as it is composed, with the 14 rows of the
    // registered edition and the overview already in place.
    Composed composed;
    EXPECT_EQ(composed.Module->Key(), "administration");
    EXPECT_EQ(composed.Shell().Header()->Title(), "Vantrel Administration");
    EXPECT_EQ(composed.Shell().Status()->Text(), "Reading the platform\u2026");
    EXPECT_EQ(composed.Shell().HubLabel()->Text(), "hub sources: none bound");
    EXPECT_EQ(composed.Shell().CurrentPage(), composed.App().Pieces().Overview);
    EXPECT_EQ(composed.RailLabels().size(), 14u);
    EXPECT_FALSE(composed.Module->ShellFailure());
}

TEST(AdministrationAppTests, WithoutAPlatformOnlySettingsRemains) {
    Composed composed(false);
    composed.Module->LoadAsync().GetResult();
    // Without a platform there is no edition to read, and NoEdition cuts the rail down to Settings
    // even though the module was registered as Customer.
    EXPECT_EQ(composed.App().Mode(), SessionMode::NoEdition);
    EXPECT_EQ(composed.RailLabels(), std::vector<std::string>{"Settings"});
    EXPECT_EQ(composed.Shell().CurrentPage(), composed.App().Pieces().Unreachable);
    EXPECT_EQ(composed.Shell().Header()->Title(),
              "Vantrel Administration \u00b7 no edition \u00b7 platform unreachable");
    EXPECT_EQ(composed.Shell().Status()->Text(), "no platform bound");
    EXPECT_EQ(composed.App().Pieces().Unreachable->Values()[0]->Text(), "no platform bound");
    // Nothing can sign in, so the page offers a retry.
    EXPECT_TRUE(composed.App().Pieces().Unreachable->OffersRetry());
    EXPECT_FALSE(composed.App().Pieces().Unreachable->OffersSignIn());
    EXPECT_FALSE(composed.Shell().Selector()->IsEnabled());
    // The Settings row, selected as the only one, still opens its page when clicked.
    composed.Shell().Nav()->ItemClicked(0);
    EXPECT_TRUE(std::dynamic_pointer_cast<StubPage>(composed.Shell().CurrentPage()));
}

TEST(AdministrationAppTests, TheSettingsRowPointsToTheHostsSettingsOnceTheHostHasThem) {
    Composed composed;
    // The page is taken before the host settings arrive and kept, so the checks below prove that
    // this same object is changed in place and not replaced by a new one.
    auto settings = std::dynamic_pointer_cast<StubPage>(composed.App().PageFor("Settings"));
    ASSERT_TRUE(settings);
    // Without a host surface the row says it waits for one, and offers nothing to press.
    EXPECT_NE(settings->Text()->Text().find("Waiting on the host"), std::string::npos);
    EXPECT_FALSE(settings->Action());
    int opened = 0;
    composed.Module->ShowHostSettings([&] { ++opened; });
    EXPECT_EQ(composed.Module->SettingsSection(), "Administration");
    EXPECT_EQ(settings->Text()->Text(), AdministrationHostedModule::SettingsElsewhereText);
    ASSERT_TRUE(settings->Action());
    settings->Action()->Clicked.Raise();
    EXPECT_EQ(opened, 1);
    // The sentence stays once the platform has been read and the rail rebuilt.
    composed.Module->LoadAsync().GetResult();
    EXPECT_EQ(std::dynamic_pointer_cast<StubPage>(composed.App().PageFor("Settings")), settings);
    EXPECT_EQ(settings->Text()->Text(), AdministrationHostedModule::SettingsElsewhereText);
}

TEST(AdministrationAppTests, AnOpenSessionShowsTheEditionsRailEnvironmentsAndSecurity) {
    Composed composed;
    composed.Module->LoadAsync().GetResult();
    auto& app = composed.App();
    EXPECT_EQ(app.Mode(), SessionMode::Open);
    EXPECT_EQ(composed.Shell().Header()->Title(),
              "Vantrel Administration \u00b7 Harbourline \u00b7 your install \u00b7 customer edition");
    EXPECT_EQ(composed.Shell().Status()->Text(),
              "platform.example.com \u00b7 customer edition \u00b7 dana@harbourline.example (Tenant Admin)");
    EXPECT_EQ(composed.Shell().CurrentPage(), app.Pieces().Overview);
    // The environments come sorted by type, and the selector ends with the way to manage them.
    EXPECT_EQ(composed.Shell().Selector()->Items(),
              (std::vector<std::string>{"dev \u00b7 dev", "prod \u00b7 prd", "Manage environments\u2026"}));
    EXPECT_TRUE(composed.Shell().Selector()->IsEnabled());
    EXPECT_EQ(app.Pieces().Security->StatusLine()->Text(), "Enforcement on \u00b7 Graph consent granted");
    // Choosing an environment makes it current; "Manage environments…" opens the environments page and
    // keeps the current one selected.
    composed.Shell().Selector()->SetSelectedIndex(1);
    ASSERT_TRUE(app.Pieces().Context->Current());
    // Index 1 is prod, whose id is e2, although the platform listed it first: the index counts in
    // the sorted list.
    EXPECT_EQ(app.Pieces().Context->Current()->Id, "e2");
    // Index 2 is the closing entry and not an environment. It changes the page, while the
    // selection goes back to 1 so that the selector keeps showing a real environment.
    composed.Shell().Selector()->SetSelectedIndex(2);
    EXPECT_EQ(composed.Shell().Selector()->SelectedIndex(), 1);
    EXPECT_EQ(composed.Shell().CurrentPage(), app.Pieces().Environments);
    EXPECT_EQ(composed.Shell().SelectedDestination(), "Environments");
}

TEST(AdministrationAppTests, ALockedAccountSeesTheLockedPageButSettings) {
    Composed composed(true, std::make_shared<ScriptedSignIn>());
    // A refused read of the security settings is what locks the session; the edition and the
    // account still answer, which is why the status line can name both.
    composed.Platform->Config = ConfigAnswer::Refused("Refused this account (403).");
    composed.Module->LoadAsync().GetResult();
    EXPECT_EQ(composed.App().Mode(), SessionMode::Locked);
    composed.Shell().SelectDestination("Security");
    EXPECT_EQ(composed.Shell().CurrentPage(), composed.App().Pieces().Locked);
    EXPECT_TRUE(composed.App().Pieces().Locked->OffersSignIn());
    EXPECT_EQ(composed.Shell().Status()->Text(), "platform.example.com \u00b7 customer edition \u00b7 "
                                                 "dana@harbourline.example (no Tenant Admin role)");
    composed.Shell().SelectDestination("Settings");
    EXPECT_TRUE(std::dynamic_pointer_cast<StubPage>(composed.Shell().CurrentPage()));
}

TEST(AdministrationAppTests, ASignedOutPlatformOffersSignInAndASignInOpensAgain) {
    auto signIn = std::make_shared<ScriptedSignIn>();
    Composed composed(true, signIn);
    // The edition read itself asks for an account, so no edition is known and the Unreachable
    // page, not the Locked one, carries the sign-in offer.
    composed.Platform->Edition = EditionAnswer::SignedOut("Needs a signed-in account (401).");
    composed.Module->LoadAsync().GetResult();
    auto& unreachable = *composed.App().Pieces().Unreachable;
    EXPECT_TRUE(unreachable.OffersSignIn());
    EXPECT_FALSE(unreachable.OffersRetry());
    EXPECT_EQ(unreachable.TitleLabel()->Text(), "Sign in to reach the platform");
    // Set before SignInAsync, which reads the platform again after signing in; with the old answer
    // the session would stay without an edition.
    composed.Platform->Edition = EditionAnswer::Answer(AdministrationEdition::Customer);
    composed.App().SignInAsync().GetResult();
    EXPECT_EQ(signIn->SignIns, 1);
    EXPECT_EQ(composed.App().Mode(), SessionMode::Open);
    // Coming out of the no-edition rail the module lands on the overview.
    EXPECT_EQ(composed.Shell().SelectedDestination(), "Overview");
    EXPECT_EQ(composed.RailLabels().size(), 14u);
}

// Signed out while the module shows (by the user, a withdrawn grant, a renewal that ended the
// session), the module reads the platform again: the status line stops naming the account and the
// pages lock behind the sign-in offer. The sign-out may be learnt on another thread.
TEST(AdministrationAppTests, ASignOutWhileShownReadsThePlatformAgain) {
    auto signIn = std::make_shared<ScriptedSignIn>();
    Composed composed(true, signIn, true);
    composed.Module->LoadAsync().GetResult();
    ASSERT_EQ(composed.App().Mode(), SessionMode::Open);
    ASSERT_NE(composed.Shell().Status()->Text().find("dana@harbourline.example"), std::string::npos);

    // Only the account answer changes. The edition and the settings can still be read, so the
    // account alone must be enough to move from Open to Locked.
    composed.Platform->Account = AccountAnswer::SignedOut("Needs a signed-in account (401).");
    // join makes sure the event has been raised in full before the checks go on, while the thread
    // itself stays a different one from the test's.
    std::thread([&] { signIn->SignedOut.Raise(); }).join();
    auto dispatcher = composed.App().Pieces().Dispatcher;
    ASSERT_TRUE(dispatcher);
    // Nothing of the module was touched on the thread that learnt of the sign-out.
    EXPECT_EQ(composed.App().Mode(), SessionMode::Open);
    // Drained work can queue more work, so a single pass may not be enough. The loop ends when
    // Drain returns 0, and after four passes at the latest, so work that keeps queuing itself
    // cannot hang the test.
    for (int round = 0; round < 4 && dispatcher->Drain() > 0; ++round) {
    }
    EXPECT_EQ(composed.App().Mode(), SessionMode::Locked);
    EXPECT_EQ(composed.Shell().Status()->Text(), "platform.example.com \u00b7 customer edition \u00b7 not signed in");
    composed.Shell().SelectDestination("Security");
    EXPECT_EQ(composed.Shell().CurrentPage(), composed.App().Pieces().Locked);
    EXPECT_TRUE(composed.App().Pieces().Locked->OffersSignIn());
}

TEST(AdministrationAppTests, OnlyTheNewestOfOverlappingOpeningsApplies) {
    Composed composed;
    // With the flag set both openings stop at their edition read, which gives the test control
    // over which of them goes on first.
    composed.Platform->HoldEditions = true;
    auto first = composed.App().OpenAsync();
    auto second = composed.App().OpenAsync();
    ASSERT_EQ(composed.Platform->Held.size(), 2u);
    // The newer opening answers first with an edition; the older one's late "unreachable" is stale.
    composed.Platform->Held[1].TrySetResult(EditionAnswer::Answer(AdministrationEdition::Customer));
    second.GetResult();
    // If a stale answer were applied, this one would replace the Open mode with NoEdition and
    // leave only the short rail.
    composed.Platform->Held[0].TrySetResult(EditionAnswer::Unreachable("No answer."));
    first.GetResult();
    EXPECT_EQ(composed.App().Mode(), SessionMode::Open);
    EXPECT_EQ(composed.RailLabels().size(), 14u);
    EXPECT_NE(composed.Shell().CurrentPage(), composed.App().Pieces().Unreachable);
}

TEST(AdministrationAppTests, EnforcementOffPassesTheDialogAndShowsTheFreshRead) {
    Composed composed;
    composed.Module->LoadAsync().GetResult();
    auto scene = std::make_shared<UiScene>();
    // The order matters: the shell becomes the scene's root, Security is selected, and only then
    // is the frame drawn, because that frame has to include the page that opens the dialog.
    scene->SetRoot(composed.Module->Shell());
    composed.Shell().SelectDestination("Security");
    auto& security = *composed.App().Pieces().Security;
    // A frame lets the page reach its scene, which shows the dialog.
    auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
    scene->Render(surface->GetCanvas(), 0);
    ASSERT_TRUE(security.Toggle()->IsOn());

    // Cancel: nothing is written and the toggle shows the read state again.
    security.Toggle()->SetIsOn(false);
    security.Toggle()->Toggled.Raise(false);
    ASSERT_TRUE(security.OpenDialog());
    security.Confirm(false);
    EXPECT_FALSE(security.OpenDialog());
    EXPECT_TRUE(composed.Platform->Writes.empty());
    EXPECT_TRUE(security.Toggle()->IsOn());

    // Turn off: one write, and the page shows what the platform holds after it.
    security.Toggle()->SetIsOn(false);
    security.Toggle()->Toggled.Raise(false);
    security.Confirm(true);
    // The write and the read after it run as work of the app; the checks wait until it is idle, or
    // they could see the state from before the switch.
    composed.App().Work()->WhenIdleAsync().GetResult();
    EXPECT_EQ(composed.Platform->Writes, std::vector<bool>{false});
    EXPECT_EQ(security.StatusLine()->Text(), "Enforcement off \u00b7 Graph consent granted");
    EXPECT_FALSE(security.Toggle()->IsOn());
    // The version shown comes from the read after the write: 3 + 1 = 4.
    EXPECT_EQ(security.Facts().back().second, "4");

    // Turning it on is asked for at once.
    security.Toggle()->SetIsOn(true);
    security.Toggle()->Toggled.Raise(true);
    composed.App().Work()->WhenIdleAsync().GetResult();
    EXPECT_EQ(composed.Platform->Writes, (std::vector<bool>{false, true}));

    // A switch the platform took is said as taken when the settings cannot be read after it: the notice
    // names the change and that the settings could not be read again, not that the platform did not answer.
    composed.Platform->AfterWrite = ConfigAnswer::Unreachable("No answer: connection refused.");
    security.Toggle()->SetIsOn(false);
    security.Toggle()->Toggled.Raise(false);
    security.Confirm(true);
    composed.App().Work()->WhenIdleAsync().GetResult();
    EXPECT_EQ(composed.Platform->Writes, (std::vector<bool>{false, true, false}));
    // AfterWrite made the read after the write fail while the write itself answered Done, so the
    // notice has two outcomes to report: the title gives the change and the message adds why the
    // settings are not fresh.
    EXPECT_EQ(security.Notice()->Title(), "Enforcement was switched off");
    EXPECT_EQ(security.Notice()->Message(),
              "Enforcement was switched off; the settings could not be read again: No answer: connection refused.");
}

TEST(AdministrationAppTests, TheSecuritySearchNarrowsTheCategories) {
    SecurityPage page(Vantrel::Testing::TestControls());
    page.ShowCategories("graph");
    EXPECT_EQ(page.ShownCategories(), std::vector<std::string>{"Graph consent"});
    EXPECT_EQ(page.SelectedCategory(), "Graph consent");
    page.ShowCategories("x");
    // A search without a match empties the list but leaves the chosen category as it was, so the
    // page does not lose its place.
    EXPECT_TRUE(page.ShownCategories().empty());
    EXPECT_EQ(page.SelectedCategory(), "Graph consent");
    // Before the first read the bar says nothing was read yet.
    page.Select("Enforcement");
    EXPECT_EQ(page.Notice()->Title(), "Not read yet");
    EXPECT_EQ(page.Notice()->Message(), "Security is read when Administration opens.");
    EXPECT_THROW(page.Show(nullptr), vt::ArgumentNullException);
}

TEST(AdministrationAppTests, AnEditionIsRegisteredOnce) {
    vt::ServiceCollection services;
    services.AddSingleton<Vantrel::Markup::ControlRegistry>(Vantrel::Testing::TestControls());
    AddAdministrationModule(services, AdministrationEdition::Customer);
    // The same edition again is accepted and adds nothing, as the counts of one at the end prove;
    // another edition throws.
    AddAdministrationModule(services, AdministrationEdition::Customer);
    try {
        AddAdministrationModule(services, AdministrationEdition::Factory);
        ADD_FAILURE() << "no refusal";
    } catch (const vt::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(),
                  "Administration is already registered as the Customer edition; this call asked for "
                  "Factory. An install has one edition.");
    }
    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetServices<Vantrel::Application::IHostedModule>().size(), 1u);
    EXPECT_EQ(provider->GetServices<Vantrel::Settings::ISettingsContributor>().size(), 1u);
}

TEST(AdministrationAppTests, TheRailsPerEdition) {
    const auto factory = AdministrationShell::Destinations(AdministrationEdition::Factory);
    const auto customer = AdministrationShell::Destinations(AdministrationEdition::Customer);
    // The sizes differ by one, 15 against 14, and Tenants is a row that only the factory rail has.
    // These numbers change when a destination is added, as do the rail counts in the tests above.
    EXPECT_EQ(factory.size(), 15u);
    EXPECT_EQ(customer.size(), 14u);
    EXPECT_EQ(customer[1], "Environments");
    EXPECT_EQ(factory[6], "Tenants");
    EXPECT_EQ(std::count(customer.begin(), customer.end(), "Tenants"), 0);
    EXPECT_EQ(factory.back(), "Settings");
    EXPECT_TRUE(std::dynamic_pointer_cast<AdministrationListPage>(
        AdministrationStubs::StubFor("Tenants", Vantrel::Testing::TestControls())));
    EXPECT_TRUE(std::dynamic_pointer_cast<StubPage>(
        AdministrationStubs::StubFor("Settings", Vantrel::Testing::TestControls())));
}

TEST(AdministrationAppTests, TheShellLines) {
    // The lines are built from a state alone, without an opening. The address is no URL, which the
    // status line reports in the same words as a missing platform; the organisation is present but
    // its name is empty, so the title says it was not read.
    SessionState state{.Mode = SessionMode::Open,
                       .Reach = PlatformReach::Answered,
                       .Edition = AdministrationEdition::Customer,
                       .Address = "not an address",
                       .Account = std::nullopt,
                       .AttemptedAt = {},
                       .Detail = std::nullopt,
                       .Organisation = AdminOrganisation{"o", "", std::nullopt}};
    EXPECT_EQ(ShellLines::Title(state), "Vantrel Administration \u00b7 organisation name not read \u00b7 "
                                        "your install \u00b7 customer edition");
    EXPECT_EQ(ShellLines::TitleTooltip(state),
              "The platform did not say why the organisation name was not read.");
    EXPECT_EQ(ShellLines::Status(state), "no platform bound \u00b7 customer edition");
    state.Reach = PlatformReach::SignedOut;
    state.Mode = SessionMode::Locked;
    state.Edition = AdministrationEdition::Factory;
    state.Organisation = std::nullopt;
    EXPECT_EQ(ShellLines::Title(state), "Vantrel Administration \u00b7 factory install");
    EXPECT_EQ(ShellLines::Status(state), "no platform bound \u00b7 factory edition \u00b7 not signed in");
    EXPECT_EQ(ShellLines::HubSources({"a", "b"}), "hub sources: a \u00b7 b");
}

TEST(AdministrationAppTests, TheEnvironmentsPageSaysWhatTheListAnswered) {
    auto platform = std::make_shared<ScriptedPlatform>();
    // The page reads through the service on RefreshAsync, so the platform's answer can be replaced
    // between two refreshes of the same page.
    EnvironmentsPage page(std::make_shared<EnvironmentsService>(platform), Vantrel::Testing::TestControls());
    EXPECT_THROW(EnvironmentsPage(nullptr, Vantrel::Testing::TestControls()), vt::ArgumentNullException);
    platform->Environments = ListAnswer::Answer(vt::ReadOnlyList<AdminEnvironment>::Empty());
    page.RefreshAsync().GetResult();
    EXPECT_EQ(page.GridView()->EmptyMessage(), "No environments yet");
    EXPECT_EQ(page.Frame()->CountsText()->Text(), "0 environments");
    EXPECT_EQ(page.Frame()->TitleText()->Text(), "Environments");
    // A refused list is not an empty one: the grid names the refusal and appends the platform's
    // detail, here the letter D.
    platform->Environments = ListAnswer::Refused("D");
    page.RefreshAsync().GetResult();
    EXPECT_EQ(page.GridView()->EmptyMessage(), "Not allowed \u00b7 D");
    EXPECT_EQ(EnvironmentsPage::Url(AdminEnvironment{}), "No URL recorded");
    // 1 takes the singular, while 0 takes the plural, as the empty list above shows, and 1200 is
    // grouped as 1,200.
    EXPECT_EQ(EnvironmentsPage::Plural(1), "1 environment");
    EXPECT_EQ(EnvironmentsPage::Plural(1200), "1,200 environments");
}

// ---- golden images of the administration pages in both themes ----------------------------------------

namespace {

// The module's shell with the page of the destination, drawn at 1280 × 820 in the theme.
bool Draws(Composed& composed, const std::string& destination, bool dark, const std::string& golden) {
    auto scene = std::make_shared<UiScene>();
    // Theme, bounds and root must be in place before the frames are drawn, since the picture
    // depends on each of them. An empty destination leaves the page the module chose by itself.
    scene->SetTheme(dark ? ThemeData::Dark() : ThemeData::Light());
    auto shell = composed.Module->Shell();
    shell->SetBounds(Gfx::Rect::FromXYWH(0, 0, 1280, 820));
    scene->SetRoot(shell);
    if (!destination.empty()) composed.Shell().SelectDestination(destination);
    // Four frames go to the same surface and only the result of the last is compared, which gives
    // the layout a few passes to settle.
    auto surface = Gfx::Surface::MakeRaster(1280, 820, 1);
    for (int i = 0; i < 4; ++i)
        scene->Render(surface->GetCanvas(), 0.5f);
    return Gfx::Testing::MatchesGolden(*surface, golden);
}

} // namespace

TEST(AdministrationGoldenTests, ThePagesInBothThemes) {
    struct Case {
        const char* Destination;
        const char* Name;
    };
    const std::vector<Case> open = {{"Overview", "overview"},
                                    {"Environments", "environments"},
                                    {"Security", "security"},
                                    {"Teams", "teams"},
                                    {"Settings", "settings"}};
    // The golden names end in the theme, for example administration/overview-dark, so a page has
    // one picture for each theme.
    for (bool dark : {true, false}) {
        const std::string theme = dark ? "dark" : "light";
        // A new composition for each theme keeps the destination and the current environment of
        // one pass out of the next.
        Composed composed;
        composed.Platform->Edition = EditionAnswer::Answer(AdministrationEdition::Customer);
        composed.Module->LoadAsync().GetResult();
        composed.App().Pieces().Context->Choose("e1");
        for (const auto& c : open)
            EXPECT_TRUE(
                Draws(composed, c.Destination, dark, "administration/" + std::string(c.Name) + "-" + theme))
                << c.Name << " " << theme;

        Composed unreachable(false);
        unreachable.Module->LoadAsync().GetResult();
        EXPECT_TRUE(Draws(unreachable, "", dark, "administration/unreachable-" + theme)) << theme;

        Composed locked;
        // With the settings refused the session is locked, so selecting Security below draws the
        // Locked page in its place.
        locked.Platform->Config = ConfigAnswer::Refused("Refused this account (403).");
        locked.Module->LoadAsync().GetResult();
        EXPECT_TRUE(Draws(locked, "Security", dark, "administration/locked-" + theme)) << theme;
    }
}

TEST(AdministrationPageTests, TheSessionPagesSayWhyThereIsNothingToAdminister) {
    struct Case {
        PlatformReach Reach;
        const char* Title;
        const char* BodyStart;
    };
    const std::string address = "https://platform.example.com/api/";
    // Each reach gets its own title and opening words, while the values beneath stay the same: the
    // address at 0 and the last attempt at 1.
    for (const auto& c : std::vector<Case>{
             {PlatformReach::Refused, "The platform refused this account", " knows the signed-in account"},
             {PlatformReach::SignedOut, "Sign in to reach the platform", " answers only a signed-in account"},
             {PlatformReach::Failed, "The platform names no edition", " answered, but not with an edition"},
             {PlatformReach::Unreachable, "Can't reach the platform", "Administration calls "}}) {
        UnreachablePage page;
        SessionState state{.Mode = SessionMode::NoEdition,
                           .Reach = c.Reach,
                           .Address = address,
                           .AttemptedAt = vt::DateTimeOffset(2026, 12, 18, 9, 30, 5, vt::TimeSpan::Zero()),
                           .Detail = "No answer: connection refused."};
        page.Show(state);
        EXPECT_EQ(page.TitleLabel()->Text(), c.Title);
        const auto& body = page.Body()->Text();
        // Some bodies open with the address and one with a word of its own, so both beginnings are
        // tried; the entries that start with a space are the ones that follow the address.
        EXPECT_TRUE(body.starts_with(c.BodyStart) || body.starts_with(address + c.BodyStart)) << body;
        EXPECT_EQ(page.Values()[0]->Text(), address);
        EXPECT_EQ(page.Values()[1]->Text(), "09:30:05 \u00b7 No answer: connection refused.");
        EXPECT_EQ(page.Values()[2]->Text(), "none");
    }
    // A long last attempt keeps to its card at 1280 × 820 (the card is the middle 560 px): it ends in an
    // ellipsis there, and its tooltip carries the whole of it.
    {
        auto page = std::make_shared<UnreachablePage>();
        const std::string detail = "The platform at https://platform.example.com/api/ could not be reached; check "
                                   "the connection and try again.";
        page->Show(SessionState{.Mode = SessionMode::NoEdition,
                                .Reach = PlatformReach::Unreachable,
                                .Address = address,
                                .AttemptedAt = vt::DateTimeOffset(2026, 12, 18, 9, 30, 5, vt::TimeSpan::Zero()),
                                .Detail = detail});
        auto scene = std::make_shared<Vantrel::UiScene>();
        page->SetBounds(Vantrel::Gfx::Rect::FromXYWH(0, 0, 1280, 820));
        scene->SetRoot(page);
        auto surface = Vantrel::Gfx::Surface::MakeRaster(1280, 820);
        scene->Render(surface->GetCanvas(), 0.016f);
        // The card is centred: (1280 − 560) / 2 = 360 is its left edge, and 360 + 560 = 920 its
        // right one. The check allows half a pixel beyond that.
        const float cardRight = (1280.0f - 560.0f) / 2 + 560.0f;
        for (const auto& value : page->Values())
            EXPECT_LE(value->Bounds().Right, cardRight + 0.5f) << value->Text();
        EXPECT_EQ(page->Values()[1]->Tooltip(), "09:30:05 \u00b7 " + detail);
    }
    // A page that was never shown a state still has text for its last attempt and offers a retry.
    UnreachablePage fresh;
    EXPECT_EQ(fresh.Values()[1]->Text(), "not yet");
    EXPECT_TRUE(fresh.OffersRetry());
    fresh.OfferRetry(false);
    fresh.OfferSignIn(true);
    // The second call with true must not add the button again; the row would then hold three
    // children and not two.
    fresh.OfferSignIn(true);
    EXPECT_FALSE(fresh.OffersRetry());
    EXPECT_EQ(fresh.ActionRow()->Children().Count(), 2);
    EXPECT_EQ(fresh.ActionRow()->Children()[0], fresh.SignInButton());

    LockedPage locked;
    // The state has no account, so the body falls back to wording without a name. Nothing has
    // offered a sign-in to this page, and it shows none by itself.
    locked.Show(SessionState{.Mode = SessionMode::Locked, .Reach = PlatformReach::Refused});
    EXPECT_TRUE(
        locked.Body()->Text().starts_with("You are signed in as an account the platform did not name. "));
    EXPECT_FALSE(locked.OffersSignIn());
}
