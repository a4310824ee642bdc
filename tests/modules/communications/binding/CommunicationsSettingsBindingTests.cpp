// The communications settings on the host's settings store: loaded from the install, an edit sent with
// the install's other settings as they stand, and a refused edit shown field by field with the store
// filled again from the install.

#include "Communications/Application/CommunicationsSettingsBinding.h"

#include "Settings/SettingsSchema.h"

#include <gtest/gtest.h>

namespace Vantrel::Communications::Application {
namespace {

using Messages::CommunicationsSettings;
using Messages::SettingsSaveResult;
using Settings::SettingDefinition;
using Settings::SettingKind;
using Settings::SettingsSchema;
using Settings::SettingsStore;

// The install's settings, with a refusal of attempts above ten as the install answers it.
class FakeInstall final : public ISettingsStore, public ISettingsCommands {
public:
    // Hands out the settings as held at this moment, so a test may change Held directly and see
    // the change at the next load.
    vt::Task<CommunicationsSettings> GetAsync(vt::CancellationToken) override { co_return Held; }
    vt::Task<SettingsSaveResult> SaveAsync(CommunicationsSettings settings, vt::CancellationToken) override {
        // Stored before the limit is checked, so refused edits are counted in Sent as well.
        Sent.push_back(settings);
        // 10 is accepted and 11 is refused. A refusal leaves Held untouched and returns it beside
        // the field error, so the answer carries the values that still apply.
        if (settings.MaxAttempts > 10)
            co_return SettingsSaveResult{
                .Errors = vt::ReadOnlyList<Channels::FieldError>({Channels::FieldError{
                    .Field = "maxAttempts", .Message = "Attempts must be between 1 and 10."}}),
                .Settings = Held};
        Held = settings;
        co_return SettingsSaveResult{.Saved = true, .Settings = Held};
    }
    // RatePerMinute and DailyDigest have no counterpart in the host's schema. If they arrive in a
    // save, the binding must have carried them over from what it loaded.
    CommunicationsSettings Held{.RatePerMinute = 300, .DailyDigest = true};
    std::vector<CommunicationsSettings> Sent;
};

// Builds a host store that knows just the three settings the tests edit, with defaults of 3
// attempts, 5 minutes and sandbox off. Before a load these defaults are what it holds.
std::shared_ptr<SettingsStore> HostStore() {
    auto schema = std::make_shared<SettingsSchema>();
    for (auto [id, kind, value] :
         {std::tuple{CommunicationsSettingsBinding::MaxAttempts, SettingKind::Int, vt::Object(3)},
          std::tuple{CommunicationsSettingsBinding::RetryAfterMinutes, SettingKind::Int, vt::Object(5)},
          std::tuple{CommunicationsSettingsBinding::Sandbox, SettingKind::Bool, vt::Object(false)}}) {
        auto definition = std::make_shared<SettingDefinition>();
        definition->Id = std::string(id);
        definition->Kind = kind;
        definition->Label = std::string(id);
        definition->Default = value;
        schema->Register(definition);
    }
    return std::make_shared<SettingsStore>(schema);
}

// Members are initialized in the order they are declared, so binding has to stay last: it is built
// from host, install and pending. The install is passed twice, once for reading and once for
// saving, and the final callback is a coroutine that finishes at once.
struct Fixture {
    std::shared_ptr<FakeInstall> install = std::make_shared<FakeInstall>();
    std::shared_ptr<SettingsStore> host = HostStore();
    std::shared_ptr<Vantrel::Application::PendingWork> pending =
        std::make_shared<Vantrel::Application::PendingWork>();
    std::shared_ptr<CommunicationsSettingsBinding> binding = std::make_shared<CommunicationsSettingsBinding>(
        host, install, install, pending, []() -> vt::Task<> { co_return; });
};

TEST(CommunicationsSettingsBinding, AnEditBeforeTheFirstLoadIsNotSentAndOneAfterItIs) {
    Fixture f;
    f.host->Set(CommunicationsSettingsBinding::MaxAttempts, vt::Object(4));
    EXPECT_TRUE(f.install->Sent.empty());

    // Differs from the schema default of 5, so the 7 read back below can only have come from the
    // install.
    f.install->Held.RetryAfter = vt::TimeSpan::FromMinutes(7);
    f.binding->LoadAsync().GetResult();
    // The earlier edit to 4 is gone: loading overwrites what the host store held with the
    // install's value.
    EXPECT_EQ(f.host->GetInt(CommunicationsSettingsBinding::MaxAttempts), 3);
    EXPECT_EQ(f.host->GetInt(CommunicationsSettingsBinding::RetryAfterMinutes), 7);
    EXPECT_TRUE(f.install->Sent.empty()) << "filling the store is not an edit";

    f.host->Set(CommunicationsSettingsBinding::Sandbox, vt::Object(true));
    // The save runs as pending work after Set, so the test waits for idle before it looks at Sent.
    // Checking at once could miss the save.
    f.pending->WhenIdleAsync().GetResult();
    ASSERT_EQ(f.install->Sent.size(), 1u);
    EXPECT_TRUE(f.install->Sent[0].Sandbox);
    EXPECT_EQ(f.install->Sent[0].RatePerMinute, 300) << "the install's other settings go back unchanged";
    EXPECT_TRUE(f.install->Sent[0].DailyDigest);

    // Attempts of 0 and negative minutes are dropped without a word.
    f.host->Set(CommunicationsSettingsBinding::MaxAttempts, vt::Object(0));
    // The count of 1 below is the Sandbox save from before, so neither of these two values reached
    // the install.
    f.host->Set(CommunicationsSettingsBinding::RetryAfterMinutes, vt::Object(-1));
    f.pending->WhenIdleAsync().GetResult();
    EXPECT_EQ(f.install->Sent.size(), 1u);
}

TEST(CommunicationsSettingsBinding, ARefusedEditShowsItsFieldErrorsAndTheStoreHoldsTheInstallsValuesAgain) {
    Fixture f;
    std::vector<Channels::FieldError> shown;
    // Attached before the edit, and shown keeps the latest list of errors. The handler writes to a
    // local by reference, so shown is declared ahead of the subscription and outlives it.
    auto subscription = f.binding->Refused.Subscribe([&](const auto& errors) { shown = errors; });
    f.binding->LoadAsync().GetResult();

    // 12 is over the install's limit of 10. The save comes back with one field error, and the host
    // store returns from 12 to 3.
    f.host->Set(CommunicationsSettingsBinding::MaxAttempts, vt::Object(12));
    f.pending->WhenIdleAsync().GetResult();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Field, "maxAttempts");
    EXPECT_EQ(f.host->GetInt(CommunicationsSettingsBinding::MaxAttempts), 3);

    // The same edit again is sent again, since the store went back to the install's value.
    f.host->Set(CommunicationsSettingsBinding::MaxAttempts, vt::Object(12));
    f.pending->WhenIdleAsync().GetResult();
    EXPECT_EQ(f.install->Sent.size(), 2u);
}

TEST(CommunicationsSettingsBinding, MinutesAreTruncatedAndCapped) {
    // 119 seconds are 1 minute 59 seconds, and the incomplete minute is dropped rather than
    // rounded up to 2. The longest span has more minutes than a 32-bit int can hold, so it stops
    // at the largest int.
    EXPECT_EQ(CommunicationsSettingsBinding::Minutes(vt::TimeSpan::FromSeconds(119)), 1);
    EXPECT_EQ(CommunicationsSettingsBinding::Minutes(vt::TimeSpan::MaxValue()), 2147483647);
}

} // namespace
} // namespace Vantrel::Communications::Application
