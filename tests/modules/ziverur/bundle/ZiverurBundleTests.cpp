/*
 * Composes a service container and checks the use-case bundle that comes out of it. Services are
 * registered first, the module's registration then adds what is still absent, and the provider
 * built from both yields the bundle. Calls that reach the relay land in a recording transport,
 * which lets a test script a reply and read back the arguments. The last tests leave the relay out
 * and check how the ledger name gets from the settings store to the status line's text.
 */
#include "BundleFakes.h"
#include "TestSupport/RecordingTransport.h"

#include "Settings/SettingsStore.h"
#include "Ziverur/Application/DispatchBoardRelayClient.h"
#include "Ziverur/Application/OperationsStatusRelayClient.h"
#include "Ziverur/Application/PlaceQueriesRelayClient.h"
#include "Ziverur/Application/SettingsPostingLedger.h"
#include "Ziverur/Application/ZiverurClientRegistration.h"
#include "Ziverur/Presentation/ZiverurModuleRegistration.h"
#include "Ziverur/Application/ZiverurServiceNames.h"
#include "Ziverur/Presentation/ZiverurUseCases.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace ziverur_bundle_tests;
using Vantrel::Ziverur::Presentation::ZiverurModuleRegistration;
using Vantrel::Ziverur::Presentation::ZiverurUseCases;
using Vantrel::Settings::SettingDefinition;
using Vantrel::Settings::SettingKind;
using Vantrel::Settings::SettingsSchema;
using Vantrel::Settings::SettingsStore;

// How many port members hold an instance (member 18, the status line, is not counted).
size_t PortsPresent(const ZiverurUseCases& bundle) {
    size_t present = 0;
// The macro list drives the count, so a port member added to it changes the totals expected in the
// tests below. Outside a template the skipped branch of if constexpr is still compiled, so the
// test on bundle.Name must be valid for the status line too.
#define COUNT_PRESENT(Type, Name)                                                                            \
    if constexpr (!std::is_same_v<Type, ZiverurStatusLine>) {                                                \
        if (bundle.Name) ++present;                                                                          \
    }
    VANTREL_ZIVERUR_USE_CASES(COUNT_PRESENT)
#undef COUNT_PRESENT
    return present;
}

// The client registration over a recording relay, then the module's: the app's composition order.
struct Composed {
    ziverur_tests::RecordingRelay Relay;
    vt::ServiceCollection Services;
    Composed() { ZiverurClientRegistration::AddZiverurClient(Services, Relay.Client); }
    // The module is registered here and not in the constructor, so a test can still add or remove
    // registrations in between.
    std::shared_ptr<vt::ServiceProvider> Build() {
        ZiverurModuleRegistration::AddZiverurModule(Services);
        return Services.BuildServiceProvider();
    }
};

TEST(ZiverurBundle, ComposedOverTheClientRegistrationEveryPortMemberIsItsRegisteredClient) {
    Composed composed;
    auto provider = composed.Build();
    auto bundle = provider->GetRequiredService<ZiverurUseCases>();

    // 50 distinct ports fill 52 members.
    EXPECT_EQ(PortsPresent(*bundle), 52u);
    // Each member is the very instance registered under its port.
#define SAME_AS_REGISTERED(Type, Name)                                                                       \
    if constexpr (!std::is_same_v<Type, ZiverurStatusLine>) {                                                \
        EXPECT_EQ(bundle->Name, provider->GetService<Type>()) << #Name;                                      \
    }
    // Two null pointers would also compare equal, so this check relies on the count of 52 above,
    // which shows that no port member is empty.
    VANTREL_ZIVERUR_USE_CASES(SAME_AS_REGISTERED)
#undef SAME_AS_REGISTERED
    EXPECT_NE(std::dynamic_pointer_cast<PlaceQueriesRelayClient>(bundle->Places), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DispatchBoardRelayClient>(bundle->DispatchBoard), nullptr);

    // The two boards fill two members each with one instance.
    EXPECT_EQ(bundle->Dispatch, bundle->DispatchBoard);
    EXPECT_EQ(bundle->Appointments, bundle->AppointmentBoard);

    // The status line is built over the operations status client, the shared yard selection and the
    // module's posting ledger.
    ASSERT_NE(bundle->StatusLine, nullptr);
    EXPECT_EQ(bundle->StatusLine->Status(), provider->GetService<IOperationsStatus>());
    EXPECT_NE(std::dynamic_pointer_cast<OperationsStatusRelayClient>(bundle->StatusLine->Status()), nullptr);
    EXPECT_EQ(bundle->StatusLine->Yards(), provider->GetService<YardSelection>());
    EXPECT_NE(bundle->StatusLine->Yards(), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SettingsPostingLedger>(bundle->StatusLine->Ledger()), nullptr);

    // One bundle per container.
    EXPECT_EQ(provider->GetRequiredService<ZiverurUseCases>(), bundle);
}

TEST(ZiverurBundle, AMissingRegistrationLeavesItsMemberEmpty) {
    Composed composed;
    composed.Services.RemoveAll<IPlaceQueries>();
    composed.Services.RemoveAll<IDispatchBoard>();
    composed.Services.RemoveAll<IOperationsStatus>();
    auto provider = composed.Build();
    auto bundle = provider->GetRequiredService<ZiverurUseCases>();

    EXPECT_EQ(bundle->Places, nullptr);
    EXPECT_EQ(bundle->Dispatch, nullptr);
    EXPECT_EQ(bundle->DispatchBoard, nullptr);
    // IPlaceQueries fills one member and IDispatchBoard two, so 52 - 3 = 49. Removing
    // IOperationsStatus costs nothing here, because in the bundle it serves only the status line,
    // which is not counted.
    EXPECT_EQ(PortsPresent(*bundle), 49u);
    ASSERT_NE(bundle->StatusLine, nullptr);
    // The status line is still built, with a null port. Its ledger has no name to give here, so
    // the text read below is empty.
    EXPECT_EQ(bundle->StatusLine->Status(), nullptr);
    // Without the port the line makes no call at all.
    EXPECT_EQ(bundle->StatusLine->ReadAsync().GetResult(), "");
    EXPECT_TRUE(composed.Relay.Transport->Calls().empty());
}

TEST(ZiverurBundle, WithoutTheClientEveryPortMemberIsEmptyAndTheStatusLineStillExists) {
    vt::ServiceCollection services;
    ZiverurModuleRegistration::AddZiverurModule(services);
    auto provider = services.BuildServiceProvider();
    auto bundle = provider->GetRequiredService<ZiverurUseCases>();
    EXPECT_EQ(PortsPresent(*bundle), 0u);
    ASSERT_NE(bundle->StatusLine, nullptr);
    EXPECT_EQ(bundle->StatusLine->Status(), nullptr);
    EXPECT_NE(bundle->StatusLine->Yards(), nullptr);
    EXPECT_NE(bundle->StatusLine->Ledger(), nullptr);

    // A bundle built straight from an empty container has no status line sources at all.
    vt::ServiceCollection empty;
    // The temporary provider pointer is released at the end of this statement, so the checks below
    // rest on what the returned bundle holds itself.
    auto bare = ZiverurUseCases::FromServices(*empty.BuildServiceProvider());
    EXPECT_EQ(PortsPresent(bare), 0u);
    ASSERT_NE(bare.StatusLine, nullptr);
    EXPECT_EQ(bare.StatusLine->Yards(), nullptr);
    EXPECT_EQ(bare.StatusLine->Ledger(), nullptr);
}

TEST(ZiverurBundle, ModuleRegistrationKeepsWhatIsAlreadyRegistered) {
    Composed composed;
    auto ledger = std::make_shared<FixedLedger>("Main");
    auto yards = std::make_shared<YardSelection>();
    yards->SetLastOpenedYardId("Y-3");
    composed.Services.AddSingleton<IPostingLedger>(ledger);
    composed.Services.AddSingleton<YardSelection>(yards);
    // Counted after the test's own ledger and yard selection went in, so a rise of exactly one
    // leaves no room for a second registration of either.
    auto before = composed.Services.Count();
    ZiverurModuleRegistration::AddZiverurModule(composed.Services);
    // Only the bundle was added; a second call adds nothing.
    EXPECT_EQ(composed.Services.Count(), before + 1);
    ZiverurModuleRegistration::AddZiverurModule(composed.Services);
    EXPECT_EQ(composed.Services.Count(), before + 1);

    // The reply carries onDuty alone, so the yard and the trips add no part to the text: 3 gives
    // "3 drivers on duty", and the ledger name follows.
    composed.Relay.Transport->Value("IOperationsStatus", "ReadAsync", R"({"onDuty":3})");
    auto provider = composed.Services.BuildServiceProvider();
    auto bundle = provider->GetRequiredService<ZiverurUseCases>();
    EXPECT_EQ(bundle->StatusLine->Ledger(), ledger);
    EXPECT_EQ(bundle->StatusLine->Yards(), yards);
    EXPECT_EQ(bundle->StatusLine->ReadAsync("Y-1").GetResult(), "3 drivers on duty \u00B7 ledger: Main");
    // Y-1 is the argument of ReadAsync, while Y-3 comes from the selection registered above, which
    // shows that the line reads that very instance.
    EXPECT_EQ(composed.Relay.Transport->Last().ArgsJson, R"({"yardId":"Y-1","lastOpenedYardId":"Y-3"})");
}

TEST(ZiverurBundle, EqualityIsIdentityOfEveryMemberAndThePrintedFormNamesThePorts) {
    Composed composed;
    auto provider = composed.Build();
    auto bundle = *provider->GetRequiredService<ZiverurUseCases>();
    auto copy = bundle;
    EXPECT_EQ(copy, bundle);
    EXPECT_EQ(GetHashCode(copy), GetHashCode(bundle));
    // A second build asks the same container for the same ports but makes a new status line.
    auto rebuilt = ZiverurUseCases::FromServices(*provider);
    EXPECT_NE(rebuilt, bundle);
    // With the status line shared the two compare equal, so it was the one member that differed
    // and the ports are the same instances.
    rebuilt.StatusLine = bundle.StatusLine;
    EXPECT_EQ(rebuilt, bundle);

    auto text = ToString(bundle);
    // rfind with position 0 can match only at the start of the text, so a result of 0 means the
    // text begins with this prefix. The names printed are those of the ports, not of the relay
    // clients behind them.
    EXPECT_EQ(
        text.rfind("ZiverurUseCases { Places = Vantrel.Ziverur.Application.IPlaceQueries, Terminals = ", 0),
        0u)
        << text;
    EXPECT_NE(text.find(", StatusLine = Vantrel.Ziverur.Application.ZiverurStatusLine, "), std::string::npos);
    EXPECT_TRUE(text.ends_with(", AreaCities = Vantrel.Ziverur.Application.IServiceAreaCities }")) << text;
    // An empty member prints its name with nothing after the equals sign.
    EXPECT_EQ(ToString(ZiverurUseCases{}).rfind("ZiverurUseCases { Places = , Terminals = , ", 0), 0u);
}

// Gives a store that knows one setting, with fallback as its value until Set is called.
std::shared_ptr<SettingsStore> StoreWithLedgerSetting(vt::Object fallback) {
    auto schema = std::make_shared<SettingsSchema>();
    schema->Register(std::make_shared<SettingDefinition>(SettingDefinition{.Id = "ziverur.postingLedger",
                                                                           .Kind = SettingKind::String,
                                                                           .Label = "Posting ledger",
                                                                           .Default = fallback}));
    return std::make_shared<SettingsStore>(schema);
}

TEST(ZiverurBundle, SettingsPostingLedgerReadsTheSettingWhenItIsText) {
    EXPECT_EQ(SettingsPostingLedger().Name(), std::nullopt);

    auto store = StoreWithLedgerSetting(std::string("Main"));
    SettingsPostingLedger ledger(store);
    EXPECT_EQ(ledger.Name(), "Main");
    // The same ledger object sees each later Set, so the name is looked up on every call and not
    // kept from construction.
    store->Set("ziverur.postingLedger", std::string("Operations"));
    EXPECT_EQ(ledger.Name(), "Operations");
    store->Set("ziverur.postingLedger", std::string());
    EXPECT_EQ(ledger.Name(), "");
    // A value of another kind is no name.
    store->Set("ziverur.postingLedger", int32_t{42});
    // The previous value was empty text, which reads as "", so nullopt here shows that the number
    // reached the ledger and was turned down.
    EXPECT_EQ(ledger.Name(), std::nullopt);

    // A store without the setting's definition has nothing to give.
    auto unrelated = std::make_shared<SettingsStore>(std::make_shared<SettingsSchema>());
    EXPECT_EQ(SettingsPostingLedger(unrelated).Name(), std::nullopt);
}

TEST(ZiverurBundle, TheModulesLedgerIsBuiltOverTheContainersSettingsStore) {
    vt::ServiceCollection services;
    services.AddSingleton<SettingsStore>(StoreWithLedgerSetting(std::string("Main")));
    ZiverurModuleRegistration::AddZiverurModule(services);
    auto provider = services.BuildServiceProvider();
    EXPECT_EQ(provider->GetRequiredService<IPostingLedger>()->Name(), "Main");
    // No client is registered, so there is no yard or duty part, and the text is the ledger part
    // alone.
    EXPECT_EQ(provider->GetRequiredService<ZiverurUseCases>()->StatusLine->ReadAsync().GetResult(),
              "ledger: Main");
}

} // namespace
