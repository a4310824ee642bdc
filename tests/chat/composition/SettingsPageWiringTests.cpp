/*
 * Sets controls on the settings page, raises the events a user would cause, and checks the result
 * in the live settings, in the settings read back from the store and on the page itself. Live
 * settings and panes are expected to change at once in several tests, while the store is read
 * after Settle. Tests that need their own key store or storage probe register it through the
 * callback given to Build and keep a shared pointer to it, so they can see what it was handed or
 * how often it was asked. Static helpers of SettingsPageWiring are called directly and need no
 * built state.
 */
#include "TestSupport/AppStateFixture.h"

#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Workspace/Composition/SettingsPageWiring.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Runtime/Storage/SettingsDocument.h"

#include "Toolkit/Core/Theme.h"

#include <unistd.h>

#include "vt/io.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace Vantrel::Chat::Testing {
namespace {

using Composition::SettingsPageWiring;
using Presentation::ChatSettingsPage;
namespace fs = std::filesystem;

// Keys kept in memory; the test reads what was handed over.
class MemoryKeys final : public Application::IApiKeyStore {
public:
    // Account id to key. Reading with [] adds an empty entry for an unknown id, so a test that a
    // key is gone has to use count.
    std::map<std::string, std::string> Keys;
    // An unknown id gives nullopt, not an empty key.
    std::optional<std::string> KeyFor(std::string_view id) override {
        auto found = Keys.find(std::string(id));
        return found == Keys.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // An empty key removes the entry, so KeyFor never returns an empty string for a key saved
    // through here.
    void Save(std::string_view id, std::string_view key) override {
        if (key.empty()) Keys.erase(std::string(id));
        else Keys[std::string(id)] = std::string(key);
    }
};

class SettingsPageWiringTest : public AppStateTest {
protected:
    ChatSettingsPage& Page() const { return *m_state->SettingsPage; }
    // Goes to the store and not to m_state->Settings, so comparing the two tells a change held in
    // memory from one that was written.
    std::optional<Storage::ChatSettingsData> Saved() const { return Store().LoadSettingsAsync().GetResult(); }
    // The raw file, for checking that a key or an account id appears nowhere in it, whatever field
    // it might have ended up in.
    std::string SettingsFileText() const {
        return vt::File::ReadAllText((m_temp.Path() / "cache" / "settings.json").string());
    }
};

TEST_F(SettingsPageWiringTest, OpeningTheSettingsFillsEverySectionFromTheSavedSettingsAndWiresEachEventOnce) {
    Build();
    auto edited = m_state->Settings;
    edited.Theme = "light";
    edited.ComposerMaxLines = 5;
    edited.KeepLogsDays = 3;
    edited.SystemPrompt = "Be terse.";
    edited.LineHeight = 1.9f;  // matches no density preset
    // Assigned directly, without ReplaceSettings, so the page has to pick the values up when it is
    // shown.
    m_state->Settings = edited;

    // Opened twice with another page between. If each opening attached its handlers again, the
    // counts at the end would be 2 and one click would run its action twice.
    Show("Settings");
    Show("Home");
    Show("Settings");
    // Index 1 is the light theme.
    EXPECT_EQ(Page().ThemeChoice()->SelectedIndex(), 1);
    EXPECT_EQ(Page().MaxLinesBox()->Text(), "5 lines");
    EXPECT_EQ(Page().KeepLogsBox()->Text(), "3 days");
    EXPECT_EQ(Page().SystemPromptBox()->Text(), "Be terse.");
    EXPECT_EQ(Page().DataFolderBox()->Text(), m_state->ChatDir);
    EXPECT_EQ(Page().StorageStatus()->Lead(), "not connected");
    // With a line height of 1.9 no preset fits, and the choice falls on index 3.
    EXPECT_EQ(Page().DensityChoice()->SelectedIndex(), 3);
    ASSERT_EQ(Page().ProviderTiles().size(), 6u);
    EXPECT_EQ(Page().ProviderTiles()[1]->Preset().Name, "LM Studio");
    for (size_t count : {Page().AppearanceChanged.HandlerCount(), Page().ComposerChanged.HandlerCount(),
                         Page().SaveRequested.HandlerCount(), Page().AddAccountRequested.HandlerCount(),
                         Page().ResetRequested.HandlerCount(), Page().JsonAccepted.HandlerCount()})
        EXPECT_EQ(count, 1u);
}

TEST_F(SettingsPageWiringTest, SectionEditsAreTakenByThePanesAtOnceAndSaved) {
    Build();
    Show("Settings");
    auto pane = m_state->MainPane;

    Page().FontScaleSlider()->SetValue(1.3f);
    Page().ThemeChoice()->SetSelectedIndex(1);
    // One event stands for both edits above, so the handler must take the font scale and the theme
    // together.
    Page().AppearanceChanged.Raise();
    // Read before Settle: panes follow an edit at once and do not wait for the save.
    EXPECT_FLOAT_EQ(pane->FontScale(), 1.3f);
    EXPECT_TRUE(m_state->Theme->IsLight);

    Page().PlaceholderBox()->SetText("Type here");
    Page().ComposerChanged.Raise();
    EXPECT_EQ(pane->Composer()->Placeholder(), "Type here");
    // No recorder in this program: the Dictate button stays away whatever the composer settings say.
    EXPECT_FALSE(pane->ShowDictateButton());

    Page().LogLevelBox()->SetText("Debug");
    Page().AdvancedChanged.Raise();
    Page().MaxToolCallsBox()->SetText("7");
    Page().AgentDefaultsChanged.Raise();
    // One Settle after four events. The saved settings must hold the edits of all four sections,
    // so no save may write back older values of another section.
    Settle();

    auto saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_FLOAT_EQ(saved->FontScale, 1.3f);
    EXPECT_EQ(saved->Theme, "light");
    EXPECT_EQ(saved->ComposerPlaceholder, "Type here");
    EXPECT_EQ(saved->LogLevel, "Debug");
    EXPECT_EQ(saved->MaxToolCalls, 7);
}

TEST_F(SettingsPageWiringTest, ResetAsksFirstKeepsACopyOfTheSettingsAndKeepsTheAccounts) {
    Build();
    auto edited = m_state->Settings;
    edited.FontScale = 1.4f;
    Storage::ProviderAccount box;
    box.Id = "box";
    box.DisplayName = "Box";
    box.BaseUrl = "http://127.0.0.1:11434/v1";
    edited.Accounts = vt::ReadOnlyList<Storage::ProviderAccount>(std::vector{box});
    edited.ActiveAccountId = "box";
    // Settled before the reset, so the 1.4 is written by the time the copy of the settings is
    // made.
    m_state->ReplaceSettings(edited);
    Settle();
    Show("Settings");

    Page().ResetRequested.Raise();
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "Reset settings?");
    Press("Cancel");
    // Cancelling leaves the edited value in place, which also gives the second round something to
    // reset.
    EXPECT_FLOAT_EQ(m_state->Settings.FontScale, 1.4f);

    Page().ResetRequested.Raise();
    Press("Reset");
    Settle();
    // Compared with a default-constructed value, not a number, so the test follows a change of the
    // default. It needs 1.4 to differ from that default.
    EXPECT_FLOAT_EQ(m_state->Settings.FontScale, Storage::ChatSettingsData{}.FontScale);
    ASSERT_EQ(m_state->Settings.Accounts.size(), 1u);
    EXPECT_EQ(m_state->Settings.ActiveAccountId, "box");
    // The check inside the loop runs only for a matching file name. Without this flag the test
    // would pass if no copy had been made.
    bool copied = false;
    for (const auto& entry : fs::directory_iterator(m_temp.Path() / "cache"))
        if (entry.path().filename().string().starts_with("settings.before-reset-")) {
            copied = true;
            EXPECT_NE(vt::File::ReadAllText(entry.path().string()).find("1.4"), std::string::npos);
        }
    EXPECT_TRUE(copied);
    EXPECT_FLOAT_EQ(Saved()->FontScale, Storage::ChatSettingsData{}.FontScale);
}

TEST_F(SettingsPageWiringTest, MaintenanceLinesSayWhatHappened) {
    for (const auto& [bytes, shown] : std::vector<std::pair<int64_t, std::string>>{
             {1572864, "1.5"}, {0, "0"}, {1048576, "1"}, {1100000, "1"}})
        EXPECT_EQ(SettingsPageWiring::Megabytes(bytes), shown) << bytes;

    Build();
    Show("Settings");
    fs::create_directories(m_temp.Path() / "attachments");
    // 1572864 bytes, so the line below has to say 1.5 MB.
    vt::File::WriteAllBytes((m_temp.Path() / "attachments" / "a.png").string(), std::vector<uint8_t>(1572864, 1));
    Page().ClearCacheRequested.Raise();
    // Read without Settle, so the attachments must be cleared and the line set before the event
    // returns.
    EXPECT_EQ(Page().StorageStatus()->Detail(), "\u00B7 cleared 1.5 MB of cached attachments");
    EXPECT_TRUE(Page().StorageStatus()->IsOk());

    Page().TestStorageConnectionRequested.Raise();
    EXPECT_EQ(Page().StorageStatus()->Detail(), "\u00B7 isolated data directory \u2014 remote disabled");
    // A test that was not allowed to run is shown as not ok, in contrast to the cleared cache
    // above.
    EXPECT_FALSE(Page().StorageStatus()->IsOk());
}

// A storage probe of the tests' own, answering as it was told.
class ToldStorageProbe final : public Application::IStorageProbe {
public:
    explicit ToldStorageProbe(Application::StorageProbeResult result) : m_result(std::move(result)) {}
    vt::Task<Application::StorageProbeResult> ProbeAsync(vt::CancellationToken) override {
        // Counted when the call runs, so a test can also prove that the probe was not asked.
        ++Asked;
        // The result stays in the member, so a repeated call gets the same answer.
        co_return m_result;
    }
    int Asked = 0;

private:
    Application::StorageProbeResult m_result;
};

TEST_F(SettingsPageWiringTest, TestingTheStorageAsksTheStorageProbeWhereTheAppMayReachIt) {
    // This build's probe: the row says that there is none.
    m_allowRemote = true;
    // The flag is set ahead of each Build in this test, so each part starts from a state made with
    // its own value.
    Build();
    Show("Settings");
    Page().TestStorageConnectionRequested.Raise();
    Settle();
    EXPECT_EQ(Page().StorageStatus()->Lead(), "not connected");
    EXPECT_EQ(Page().StorageStatus()->Detail(), "\u00B7 this app has no storage probe");
    EXPECT_FALSE(Page().StorageStatus()->IsOk());

    // A host's own probe is asked, and what it found is shown.
    auto probe = std::make_shared<ToldStorageProbe>(
        Application::StorageProbeResult{.Connected = true, .Detail = "store at db.example answered"});
    // Builds a new state with the test's probe registered. The same probe object is reused in the
    // last part, so its count carries over.
    Build([&](vt::ServiceCollection& services) { services.AddSingleton<Application::IStorageProbe>(probe); });
    Show("Settings");
    Page().TestStorageConnectionRequested.Raise();
    Settle();
    EXPECT_EQ(probe->Asked, 1);
    EXPECT_EQ(Page().StorageStatus()->Lead(), "connected");
    // The row puts the dot before the probe's own Detail text.
    EXPECT_EQ(Page().StorageStatus()->Detail(), "\u00B7 store at db.example answered");
    EXPECT_TRUE(Page().StorageStatus()->IsOk());

    // Kept to this machine, nothing is asked.
    m_allowRemote = false;
    Build([&](vt::ServiceCollection& services) { services.AddSingleton<Application::IStorageProbe>(probe); });
    Show("Settings");
    Page().TestStorageConnectionRequested.Raise();
    Settle();
    // Still 1 from the part before: this build had a probe at hand and did not ask it.
    EXPECT_EQ(probe->Asked, 1);
    EXPECT_EQ(Page().StorageStatus()->Detail(), "\u00B7 isolated data directory \u2014 remote disabled");
}

TEST_F(SettingsPageWiringTest, SessionsAreExportedToTheChosenFileAndAFolderThatCannotTakeItIsRefused) {
    Build();
    auto session = Storage::ChatSessionData::Create(
        "s1", "m", vt::ReadOnlyList<ChatMessage>(std::vector{ChatMessage{ChatRole::User, "hello there", {}}}),
        vt::DateTime::UtcNow());
    session.Title = "First chat";
    Store().SaveSessionAsync(session).GetResult();
    Show("Settings");

    const auto target = m_temp.Path() / "exports" / "all.json";
    // The folder has to exist beforehand; the export does not create it, as the "nowhere" case
    // below shows.
    fs::create_directories(target.parent_path());
    m_dialogs->Answer = target.string();
    Page().ExportSessionsRequested.Raise();
    Settle();
    // The dialog double records the title and the suggested file name of each request.
    ASSERT_EQ(m_dialogs->Titles.size(), 1u);
    EXPECT_EQ(m_dialogs->Titles[0], "Export all sessions");
    EXPECT_EQ(m_dialogs->Suggested[0], "vantrel-sessions.json");
    ASSERT_TRUE(fs::exists(target));
    EXPECT_NE(vt::File::ReadAllText(target.string()).find("First chat"), std::string::npos);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);

    // The first path lies in a folder that does not exist, the second is a folder itself and
    // cannot be written as a file.
    for (const std::string& refused : {(m_temp.Path() / "nowhere" / "all.json").string(), target.parent_path().string()}) {
        m_dialogs->Answer = refused;
        Page().ExportSessionsRequested.Raise();
        Settle();
        ASSERT_TRUE(TopDialog()) << refused;
        EXPECT_EQ(TopDialog()->Title(), "Sessions not exported");
        Press("OK");
    }
    EXPECT_TRUE(SettingsPageWiring::ExportRefusal((m_temp.Path() / "nowhere" / "x.json").string())->find("does not exist") !=
                std::string::npos);
    // Root may write whatever the permission bits say, so this part would fail for it and is left
    // out.
    if (::geteuid() != 0) {
        const auto locked = m_temp.Path() / "locked";
        fs::create_directories(locked);
        // Readable and enterable but not writable: the folder is found, yet no file can be created
        // in it. That separates this refusal from the "does not exist" one.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        auto refusal = SettingsPageWiring::ExportRefusal((locked / "x.json").string());
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find("cannot be written"), std::string::npos);
        fs::permissions(locked, fs::perms::owner_all);
    }
}

TEST_F(SettingsPageWiringTest, AnAddedAccountKeepsItsKeyInTheKeyStoreOnlyAndARemovedOneForgetsIt) {
    // Held by the test and registered as the app's key store, so both look at the same map.
    auto keys = std::make_shared<MemoryKeys>();
    Build([&](vt::ServiceCollection& services) { services.AddSingleton<Application::IApiKeyStore>(keys); });
    Show("Settings");

    Page().AddAccountRequested.Raise();
    EXPECT_EQ(Page().Mode(), Presentation::AccountEditorMode::Create);
    // While an account is being created, picking a provider fills in its address.
    Page().ProviderPicked.Raise("ollama");
    EXPECT_NE(Page().BaseUrlBox()->Text().find("11434"), std::string::npos);
    Page().AccountNameBox()->SetText("Box");
    Page().ApiKeyBox()->SetText("sk-very-secret");
    Page().MakeActiveToggle()->SetIsOn(true);
    Page().SaveRequested.Raise();
    Settle();

    ASSERT_EQ(m_state->Settings.Accounts.size(), 1u);
    // The id is made during the save, so it is read back. It is a copy, which matters because the
    // account it came from is deleted below while the id is still needed.
    const auto id = m_state->Settings.Accounts[0].Id;
    EXPECT_EQ(m_state->Settings.ActiveAccountId, id);
    EXPECT_EQ(keys->Keys[id], "sk-very-secret");
    // The key must be in the key store and nowhere in the settings file.
    EXPECT_EQ(SettingsFileText().find("sk-very-secret"), std::string::npos);
    // The box is emptied after the save, so the key does not stay on the page.
    EXPECT_EQ(Page().ApiKeyBox()->Text(), "");

    // Editing an existing account: picking a provider seeds nothing.
    m_state->SettingsWiring->RefreshSettingsPage();
    Page().AccountSelected.Raise(id);
    // Taken before the provider is picked, as the value that must not change.
    const auto url = Page().BaseUrlBox()->Text();
    Page().ProviderPicked.Raise("anthropic");
    EXPECT_EQ(Page().BaseUrlBox()->Text(), url);

    // The trash asks first: "Cancel" keeps the account and its key; "Delete" writes the deletion at
    // once, without Save, and forgets both.
    Page().RemoveAccountRequested.Raise(id);
    ASSERT_TRUE(TopDialog());
    EXPECT_EQ(TopDialog()->Title(), "Delete Box?");
    Press("Cancel");
    Settle();
    EXPECT_EQ(keys->Keys[id], "sk-very-secret");
    ASSERT_EQ(Saved()->Accounts.size(), 1u);
    // The built-in account's card and "Box"; after the deletion one card is left.
    EXPECT_EQ(Page().AccountCards().size(), 2u);
    Page().RemoveAccountRequested.Raise(id);
    Press("Delete");
    Settle();
    EXPECT_TRUE(m_state->Settings.Accounts.empty());
    EXPECT_TRUE(Saved()->Accounts.empty()) << "the deletion was written";
    EXPECT_FALSE(Saved()->ActiveAccountId) << "the active account went with it";
    // Uses count because reading Keys[id] would itself create the entry.
    EXPECT_EQ(keys->Keys.count(id), 0u);
    EXPECT_EQ(Page().AccountCards().size(), 1u);
    // Covers the account list and the active account id alike, since both would contain this text.
    EXPECT_EQ(SettingsFileText().find(id), std::string::npos);

    // The built-in account stays, its fields locked.
    Page().AccountSelected.Raise("zozir");
    Page().RemoveAccountRequested.Raise("zozir");
    EXPECT_FALSE(Page().AccountNameBox()->IsEnabled());
    EXPECT_FALSE(Page().ApiKeyBox()->IsEnabled());
}

// An account without a name or without an address it can be reached at is refused at its fields, and
// nothing is written; a draft row goes without a question.
TEST_F(SettingsPageWiringTest, AnIncompleteAccountIsRefusedAtItsFieldsAndNothingIsWritten) {
    Build();
    Show("Settings");
    // Its UpdatedUtc is compared later: an equal stamp shows that the refused save did not write
    // the settings again.
    const auto before = Saved();
    Page().AddAccountRequested.Raise();
    Page().ProviderPicked.Raise("custom");
    // The "custom" preset fills in a bare scheme. The address problem expected below depends on
    // that text counting as no address, so the test stops here if it differs.
    ASSERT_EQ(Page().BaseUrlBox()->Text(), "https://");
    Page().MakeActiveToggle()->SetIsOn(true);
    Page().SaveRequested.Raise();
    Settle();
    EXPECT_EQ(Page().AccountNameProblem()->Text(), SettingsPageWiring::NoNameProblem);
    EXPECT_EQ(Page().BaseUrlProblem()->Text(), SettingsPageWiring::NoAddressProblem);
    EXPECT_TRUE(m_state->Settings.Accounts.empty());
    EXPECT_EQ(Saved()->UpdatedUtc, before->UpdatedUtc) << "nothing was written";
    EXPECT_EQ(Page().Mode(), Presentation::AccountEditorMode::Create) << "the draft stays to be mended";
    // Each sentence stands under its own box and goes once that box is edited.
    EXPECT_GE(Page().AccountNameProblem()->Bounds().Top, Page().AccountNameBox()->Bounds().Bottom);
    EXPECT_GE(Page().BaseUrlProblem()->Bounds().Top, Page().BaseUrlBox()->Bounds().Bottom);
    EXPECT_GE(Page().ApiKeyFieldLabel()->Bounds().Top, Page().BaseUrlProblem()->Bounds().Bottom);
    Page().AccountNameBox()->SetText("Lab");
    EXPECT_EQ(Page().AccountNameProblem()->Text(), "");
    // Editing the name clears the sentence of that field alone; the address is still unmended.
    EXPECT_EQ(Page().BaseUrlProblem()->Text(), SettingsPageWiring::NoAddressProblem);

    // The draft is the last card in the list.
    Page().RemoveAccountRequested.Raise(Page().AccountCards().back()->Row().Id);
    EXPECT_FALSE(TopDialog()) << "the draft is not asked about";
    // With the draft gone the editor leaves Create mode.
    EXPECT_EQ(Page().Mode(), Presentation::AccountEditorMode::Edit);
}

TEST_F(SettingsPageWiringTest, AccountProblemsOfEachField) {
    const struct {
        std::string Name, Url;
        bool NameRefused, UrlRefused;
    } cases[] = {{"Lab", "http://127.0.0.1:8000/v1", false, false}, {"Lab", "HTTPS://api.example.com", false, false},
                 {"  ", "http://127.0.0.1:8000/v1", true, false}, {"Lab", "https://", false, true},
                 {"Lab", "", false, true},                          {"Lab", "127.0.0.1:8000", false, true},
                 {"Lab", "ftp://files.example.com", false, true}};
    for (const auto& c : cases) {
        Storage::ProviderAccount account;
        account.Id = "acct";
        account.DisplayName = c.Name;
        account.BaseUrl = c.Url;
        const auto problems = SettingsPageWiring::ProblemsOf(account);
        EXPECT_EQ(problems.Name.has_value(), c.NameRefused) << c.Name << " " << c.Url;
        EXPECT_EQ(problems.BaseUrl.has_value(), c.UrlRefused) << c.Name << " " << c.Url;
    }
    // Only the id is set, so it is the id that exempts the account from needing a name.
    Storage::ProviderAccount zozir;
    zozir.Id = "zozir";
    EXPECT_FALSE(SettingsPageWiring::ProblemsOf(zozir).Name) << "the built-in account is never refused";
}

// An account made from the OpenAI-compatible preset on a server of this machine shows that provider
// again, not "Custom"; and the card's two sentences about keys say the same thing.
TEST_F(SettingsPageWiringTest, AnAccountKeepsTheProviderItWasMadeWithAndTheKeySentencesAgree) {
    Build();
    Show("Settings");
    Page().AddAccountRequested.Raise();
    Page().SetSelectedProviderId("openai");
    Page().AccountNameBox()->SetText("vLLM box");
    // An address on this machine replaces whatever the provider would suggest, so the provider
    // cannot be told from the address afterwards.
    Page().BaseUrlBox()->SetText("http://127.0.0.1:8000/v1");
    Page().SaveRequested.Raise();
    Settle();
    ASSERT_EQ(m_state->Settings.Accounts.size(), 1u);
    const auto id = m_state->Settings.Accounts[0].Id;
    // Refreshed and selected again, so the provider is worked out from the saved account and not
    // left over from the draft.
    m_state->SettingsWiring->RefreshSettingsPage();
    Page().AccountSelected.Raise(id);
    EXPECT_EQ(Page().SelectedProviderId(), std::optional<std::string>("openai"));
    EXPECT_EQ(Page().ProviderPicker()->SelectedItem(), std::optional<std::string>("OpenAI-compatible"));
    // One provider goes by three texts: "openai" is its id on the page, "OpenAI-compatible" its
    // caption in the picker and "openai-compatible" the kind saved with the account.
    EXPECT_EQ(m_state->Settings.Accounts[0].Kind, "openai-compatible");
    // This program keeps no key: both the field and the note say so.
    EXPECT_NE(ChatSettingsPage::ApiKeyLabel.find("not stored on this computer"), std::string::npos);
    EXPECT_NE(ChatSettingsPage::KeyNote.find("not stored on this computer"), std::string::npos);
    EXPECT_EQ(std::string(ChatSettingsPage::KeyNote).find("never leave"), std::string::npos);
}

// The home page's composer sends with the key the composer settings name.
TEST_F(SettingsPageWiringTest, TheHomeComposerFollowsTheSendKeySetting) {
    Build();
    EXPECT_EQ(m_state->HomePage->SendKey(), "enter");
    Show("Settings");
    Page().SetSendKey("cmdEnter");
    Page().ComposerChanged.Raise();
    // The home page follows the event at once. The check after Show("Home") makes sure that
    // opening the page does not set the key back.
    EXPECT_EQ(m_state->HomePage->SendKey(), "cmdEnter");
    Show("Home");
    EXPECT_EQ(m_state->HomePage->SendKey(), "cmdEnter");
}

TEST_F(SettingsPageWiringTest, TheConnectionTestSaysThatThisProgramListsNoModelsAndKeepsTheChoices) {
    Build();
    // Set before the page is shown, so the picker starts out with this model.
    m_state->Settings.DefaultModel = "qwen";
    Show("Settings");
    Page().TestConnectionRequested.Raise();
    Settle();
    EXPECT_EQ(Page().TestResultLabel()->Text(), std::string(SettingsPageWiring::NoModelsLine));
    EXPECT_FALSE(Page().TestResultPassed());
    // The failed test must not empty the picker: the model in use stays as its one item.
    ASSERT_EQ(Page().ModelPicker()->Items().size(), 1u);
    EXPECT_EQ(Page().ModelPicker()->Items()[0], "qwen");
    // Saving with that one choice keeps the model.
    Page().SaveRequested.Raise();
    Settle();
    EXPECT_EQ(Saved()->DefaultModel, "qwen");
}

TEST_F(SettingsPageWiringTest, TheJsonViewShowsValidatesAndAcceptsTheSettings) {
    Build();
    Show("Settings");
    Page().JsonRequested.Raise();
    EXPECT_EQ(Page().JsonText(), Storage::SettingsDocument::ToJson(m_state->Settings));
    // JsonValidator returns a function. For text that does not parse it gives a report, which has
    // to forbid saving and count at least one error.
    auto bad = Page().JsonValidator()("{ nope");
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->CanSave);
    EXPECT_GE(bad->ErrorCount, 1);

    auto changed = m_state->Settings;
    changed.ComposerPlaceholder = "From JSON";
    // The event carries the whole settings document, made from a changed copy, so the other values
    // are handed back as they were.
    Page().JsonAccepted.Raise(Storage::SettingsDocument::ToJson(changed));
    Settle();
    EXPECT_EQ(m_state->Settings.ComposerPlaceholder, "From JSON");
    EXPECT_EQ(Saved()->ComposerPlaceholder, "From JSON");
    // Text that is not settings changes nothing.
    Page().JsonAccepted.Raise("[]");
    // "[]" parses as JSON but is an array and not a settings object, so parsing alone is not
    // enough for text to be accepted.
    EXPECT_EQ(m_state->Settings.ComposerPlaceholder, "From JSON");
}

} // namespace
} // namespace Vantrel::Chat::Testing
