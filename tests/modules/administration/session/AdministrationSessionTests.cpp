/*
 * Runs the administration services against in-memory ports and checks what they conclude from
 * given answers. A session turns the platform's edition, account and security answers into one
 * state; an environment list is sorted, offered to a context and matched with a remembered id; a
 * security write is paired with a later read. The fakes hand back tasks that are already complete,
 * so GetResult yields the outcome in place and the tests need no waiting. Expected values are
 * exact texts and enum values, which makes wording and ordering part of what is tested.
 */
#include "Administration/Application/AdministrationServices.h"

#include "vt/exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vantrel::Administration::Application;

// A platform whose three answers the test sets.
class ScriptedPlatform final : public IPlatformStatus, public ISecurityAdmin {
public:
    // The defaults describe a customer edition with a signed-in account and a readable security
    // state, so a test overrides just the answers it is about.
    PlatformAnswer<AdministrationEdition> Edition =
        PlatformAnswer<AdministrationEdition>::Answer(AdministrationEdition::Customer);
    PlatformAnswer<std::optional<SignedInAccount>> Account =
        PlatformAnswer<std::optional<SignedInAccount>>::Answer(
            SignedInAccount{.UserName = "ada", .TenantId = "t"});
    PlatformAnswer<std::optional<SecurityState>> Config =
        PlatformAnswer<std::optional<SecurityState>>::Answer(SecurityState{});
    // Counts the edition, account and security reads together. Writes and the Graph consent read
    // leave it alone, which lets a test see how many state reads a service call caused.
    int Reads = 0;

    vt::Task<PlatformAnswer<AdministrationEdition>> ReadEditionAsync(vt::CancellationToken) override {
        ++Reads;
        // The answer is taken from the field at call time, so it must be set before the session or
        // service reads it.
        return vt::Task<PlatformAnswer<AdministrationEdition>>::FromResult(Edition);
    }
    vt::Task<PlatformAnswer<std::optional<SignedInAccount>>>
    ReadAccountAsync(vt::CancellationToken) override {
        ++Reads;
        return vt::Task<PlatformAnswer<std::optional<SignedInAccount>>>::FromResult(Account);
    }
    std::optional<std::string> BaseAddress() const override { return "https://platform.example.com/"; }
    vt::Task<PlatformAnswer<std::optional<SecurityState>>> ReadAsync(vt::CancellationToken) override {
        ++Reads;
        return vt::Task<PlatformAnswer<std::optional<SecurityState>>>::FromResult(Config);
    }
    // Refuses whatever value is asked for and changes no field, so Config still reads as it did
    // before the write.
    vt::Task<PlatformAnswer<Done>> SetEnforcementAsync(bool, vt::CancellationToken) override {
        return vt::Task<PlatformAnswer<Done>>::FromResult(
            PlatformAnswer<Done>::Refused("Refused this account (403)."));
    }
    // Enabled without Granted is the combination behind the text "Graph consent missing" in the
    // security summary.
    vt::Task<PlatformAnswer<std::optional<GraphConsent>>>
    ReadGraphConsentAsync(vt::CancellationToken) override {
        return vt::Task<PlatformAnswer<std::optional<GraphConsent>>>::FromResult(
            PlatformAnswer<std::optional<GraphConsent>>::Answer(
                GraphConsent{.Enabled = true, .Granted = false}));
    }
};

// Keeps the remembered id in a public field: a test seeds it before the context is built and
// inspects it after a choice. An empty optional means that nothing is remembered.
class MemoryOf final : public IEnvironmentMemory {
public:
    std::optional<std::string> Id;
    std::optional<std::string> Recall() const override { return Id; }
    void Remember(std::string_view id) override { Id = std::string(id); }
};

// System() hands out an object this code does not own, so the shared pointer gets a deleter that
// does nothing. With the default deleter the last session to go would try to delete it.
std::shared_ptr<const vt::TimeProvider> SystemTime() {
    return std::shared_ptr<const vt::TimeProvider>(&vt::TimeProvider::System(),
                                                   [](const vt::TimeProvider*) {});
}

} // namespace

TEST(AdministrationSessionTests, TheAnswersDecideTheMode) {
    using Account = PlatformAnswer<std::optional<SignedInAccount>>;
    using Config = PlatformAnswer<std::optional<SecurityState>>;
    // One row holds the two answers fed in and the state expected from them. Name is printed when
    // an expectation fails, since the rows share the same assertions.
    struct Case {
        const char* Name;
        Account AccountAnswer;
        Config ConfigAnswer;
        SessionMode Mode;
        PlatformReach Reach;
        std::optional<std::string> Detail;
    };
    auto ada = Account::Answer(SignedInAccount{.UserName = "ada"});
    auto config = Config::Answer(SecurityState{});
    // The rows fix a ranking: signed out wins over refused whichever read reports it, and Detail
    // comes from the answer that won. With the account refused "A" and the config signed out "C",
    // the state is Locked, SignedOut, "C". Unreachable and failed reads give neither a lock nor a
    // detail, so that row ends Open and Answered.
    std::vector<Case> cases = {
        {"both answered", ada, config, SessionMode::Open, PlatformReach::Answered, std::nullopt},
        {"account signed out", Account::SignedOut("A"), Config::Refused("C"), SessionMode::Locked,
         PlatformReach::SignedOut, "A"},
        {"config signed out beats account refused", Account::Refused("A"), Config::SignedOut("C"),
         SessionMode::Locked, PlatformReach::SignedOut, "C"},
        {"config refused", ada, Config::Refused("C"), SessionMode::Locked, PlatformReach::Refused, "C"},
        {"unreachable reads do not lock", Account::Unreachable("A"), Config::Failed("C"), SessionMode::Open,
         PlatformReach::Answered, std::nullopt},
    };
    for (const auto& c : cases) {
        auto platform = std::make_shared<ScriptedPlatform>();
        platform->Account = c.AccountAnswer;
        platform->Config = c.ConfigAnswer;
        // The same object serves as status source and security source. A new platform and session
        // per row keep one row's state out of the next.
        AdministrationSession session(platform, platform, SystemTime(), std::make_shared<NoSignIn>());
        auto state = session.OpenAsync().GetResult();
        EXPECT_EQ(state.Mode, c.Mode) << c.Name;
        EXPECT_EQ(state.Reach, c.Reach) << c.Name;
        EXPECT_EQ(state.Detail, c.Detail) << c.Name;
        EXPECT_EQ(state.Edition, AdministrationEdition::Customer) << c.Name;
        // The returned state must also be the one the session keeps, so later callers of State()
        // see what OpenAsync reported.
        EXPECT_TRUE(session.State() == state) << c.Name;
    }
}

TEST(AdministrationSessionTests, WithoutAPlatformNothingIsAdministered) {
    auto none = std::make_shared<NoPlatform>();
    AdministrationSession session(none, none, SystemTime(), std::make_shared<NoSignIn>());
    // Goes through SignInAsync rather than OpenAsync: with no platform, signing in also has to end
    // in NoEdition, with edition and address left empty.
    auto state = session.SignInAsync().GetResult();
    EXPECT_EQ(state.Mode, SessionMode::NoEdition);
    EXPECT_EQ(state.Reach, PlatformReach::Unreachable);
    EXPECT_EQ(state.Detail, "No platform is bound to this install. Set the platform URL in Settings.");
    EXPECT_FALSE(state.Edition.has_value());
    EXPECT_FALSE(state.Address.has_value());
    // Pins the printed form of an unanswered result. Value still appears, as an empty Done, so
    // IsAnswered and Reach are what tell it from a success.
    EXPECT_EQ(ToString(none->SetEnforcementAsync(true, {}).GetResult()),
              "PlatformAnswer { Reach = Unreachable, Value = Done { }, Detail = No platform is bound to this "
              "install. "
              "Set the platform URL in Settings., IsAnswered = False }");
}

TEST(EnvironmentTests, OrderedChosenAndRemembered) {
    // Lists production first and Alpha last, so the expected d1, d2, p comes out only if Dev is
    // placed before Prod and names are sorted within a type.
    class Listing final : public IEnvironmentAdmin {
    public:
        vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>>
        ListAsync(vt::CancellationToken) override {
            return vt::Task<PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>>::FromResult(
                PlatformAnswer<vt::ReadOnlyList<AdminEnvironment>>::Answer(
                    {AdminEnvironment{.Id = "p", .Name = "live", .Type = EnvironmentType::Prod},
                     AdminEnvironment{.Id = "d2", .Name = "beta", .Type = EnvironmentType::Dev},
                     AdminEnvironment{.Id = "d1", .Name = "Alpha", .Type = EnvironmentType::Dev}}));
        }
    };
    auto listed = EnvironmentsService(std::make_shared<Listing>()).ListAsync().GetResult();
    std::vector<std::string> ids;
    for (const auto& environment : listed.Value)
        ids.push_back(environment.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"d1", "d2", "p"}));

    auto memory = std::make_shared<MemoryOf>();
    memory->Id = "p";
    EnvironmentContext context(memory);
    // Three changes are expected by the end: the first offer selects the remembered p, choosing d1
    // replaces it, and an offer without d1 clears it. The failed choice of "missing" adds none.
    int changes = 0;
    auto subscription = context.Changed.Subscribe([&](const std::optional<AdminEnvironment>&) { ++changes; });
    context.Offer(listed.Value);
    EXPECT_EQ(context.Current()->Id, "p");
    EXPECT_EQ(EnvironmentContext::Label(*context.Current()), "live \u00b7 prd");
    EXPECT_FALSE(context.Choose("missing"));
    EXPECT_TRUE(context.Choose("d1"));
    EXPECT_EQ(memory->Id, "d1");
    // The new list still has p, but the current choice is d1. The context must drop to no
    // selection instead of falling back to an earlier one.
    context.Offer(vt::ReadOnlyList<AdminEnvironment>{AdminEnvironment{.Id = "p"}});
    EXPECT_FALSE(context.Current().has_value());
    EXPECT_EQ(changes, 3);
    EXPECT_THROW(context.Offer(nullptr), vt::ArgumentNullException);

    // A memory that names the start environment by its name finds it by name.
    auto named = std::make_shared<MemoryOf>();
    // "dev" equals no Id in the list below, only the Name of its second entry. Since the match is
    // not the first entry, simply picking the first would fail here.
    named->Id = "dev";
    EnvironmentContext started(named);
    started.Offer(vt::ReadOnlyList<AdminEnvironment>{AdminEnvironment{.Id = "env-prod", .Name = "prod"},
                                                     AdminEnvironment{.Id = "env-dev", .Name = "dev"}});
    ASSERT_TRUE(started.Current());
    EXPECT_EQ(started.Current()->Id, "env-dev");
}

TEST(SecurityServiceTests, AWriteIsFollowedByAFreshRead) {
    auto platform = std::make_shared<ScriptedPlatform>();
    SecurityService service(platform);
    // Returns the write's answer and the overview read afterwards as a pair. A refusal does not
    // skip the read, so the caller still gets the state as the platform holds it.
    auto [written, overview] = service.SetEnforcementAsync(true).GetResult();
    EXPECT_EQ(written.Reach, PlatformReach::Refused);
    // Enforcement stays off although true was requested, which shows that the summary is built
    // from the read and not from the requested value.
    EXPECT_EQ(overview.Summary(), "Enforcement off \u00b7 Graph consent missing");
    EXPECT_EQ(platform->Reads, 1);
}

TEST(AdministrationRegistrationTests, ABoundPlatformAnswersEverySeam) {
    vt::ServiceCollection services;
    AdministrationRegistration::AddAdministrationServices(services);
    auto bare = services.BuildServiceProvider();
    // With no client added, the status port resolves to NoPlatform, so a consumer gets an object
    // that answers instead of a failed lookup.
    EXPECT_TRUE(std::dynamic_pointer_cast<NoPlatform>(bare->GetRequiredService<IPlatformStatus>()));
    // The company and access services are one singleton each.
    EXPECT_EQ(bare->GetRequiredService<CompanyService>(), bare->GetRequiredService<CompanyService>());
    EXPECT_EQ(bare->GetRequiredService<AccessService>(), bare->GetRequiredService<AccessService>());
    // A null client is refused at registration, before any service could be resolved with it.
    EXPECT_THROW(AdministrationRegistration::AddAdministrationClient(services, nullptr),
                 vt::ArgumentNullException);
}
