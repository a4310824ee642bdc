/*
 * Checks the settings screens' logic from single edits up to storage. SettingsEdits turns form
 * values into a new settings copy and can merge two copies that grew from the same base;
 * SettingsService writes such copies one at a time and skips those overtaken while waiting.
 * SettingsMaintenanceService resets, backs up, clears and exports, working on the data folder or
 * through a store. AccountsEditor holds the selection and at most one unsaved draft, and its Save
 * returns the new accounts and any key as a result for the caller to store.
 */
#include "Chat/Runtime/Application/AccountsEditor.h"
#include "Chat/Runtime/Application/SettingsEdits.h"
#include "Chat/Runtime/Application/SettingsMaintenanceService.h"
#include "Chat/Runtime/Application/SettingsService.h"

#include "TestSupport/ServiceFixture.h"

#include "vt/io.h"
#include "vt/json_reader.h"

#include <fstream>

namespace {

using namespace chat_tests;
using namespace Vantrel::Chat::Application;

using Settings = ChatSettingsData;

Settings Defaults() {
    return ChatSettingsData::Create("m", "Be brief.");
}

TEST(SettingsEdits, EachSectionChangesOnlyItsMembers) {
    const auto now = vt::DateTime(2026, 12, 19, vt::DateTimeKind::Utc);
    const auto current = Defaults();

    // Text that is no number keeps the old value instead of failing the edit, yet the copy is
    // still stamped as updated.
    auto composer = SettingsEdits::Composer(current, ComposerValues{.MaxLinesText = "lots"}, now);
    EXPECT_EQ(composer.ComposerMaxLines, current.ComposerMaxLines);
    EXPECT_EQ(composer.UpdatedUtc, now);
    // A number out of range is clamped, 40 to 24, whereas the settings document applies what is
    // written.
    EXPECT_EQ(SettingsEdits::Composer(current, ComposerValues{.MaxLinesText = "40"}, now).ComposerMaxLines,
              24);

    auto withGrants = current;
    // Grants are replaced only among those the form offered. Here read_file was offered and left
    // off, so it goes; list_files comes in; accounting.post was not offered, so the user could not
    // have meant to remove it and it stays, after the chosen ones.
    withGrants.EnabledToolGrants = {"read_file", "accounting.post"};
    const auto agents =
        SettingsEdits::AgentDefaults(withGrants,
                                     AgentDefaultsValues{.Mode = Vantrel::Chat::ChatInteractionMode::Plan,
                                                         .MaxToolCallsText = " 12 ",
                                                         .ToolTimeoutText = "-3",
                                                         .EnabledGrants = {"list_files"},
                                                         .OfferedGrants = {"read_file", "list_files"}},
                                     now);
    EXPECT_EQ(agents.DefaultInteractionMode, "plan");
    // Spaces around the number are ignored.
    EXPECT_EQ(agents.MaxToolCalls, 12);
    // Negative timeouts, and zero below, keep the stored timeout; they are not raised to the
    // lowest allowed value.
    EXPECT_EQ(agents.ToolTimeoutSeconds, current.ToolTimeoutSeconds);
    EXPECT_EQ(agents.EnabledToolGrants.Vector(), (std::vector<std::string>{"list_files", "accounting.post"}));
    EXPECT_EQ(SettingsEdits::AgentDefaults(current, AgentDefaultsValues{.ToolTimeoutText = "0"}, now)
                  .ToolTimeoutSeconds,
              current.ToolTimeoutSeconds);

    auto stored = current;
    stored.ExperimentSplitView = false;
    const auto advanced =
        SettingsEdits::Advanced(stored, AdvancedValues{.LogLevelText = "warning", .VoiceInput = true}, now);
    EXPECT_FALSE(advanced.ExperimentSplitView);
    EXPECT_TRUE(advanced.ExperimentVoiceInput);
    // The level is stored in its canonical spelling, whatever the case of the typed text.
    EXPECT_EQ(advanced.LogLevel, "Warning");

    const auto appearance = SettingsEdits::Appearance(
        current, AppearanceValues{.ThemeIndex = 2, .Density = Vantrel::Chat::ChatDensity::Compact()}, now);
    EXPECT_EQ(appearance.Theme, "system");
    // An appearance edit stores a definite false, where fresh settings have no choice at all for
    // this member.
    EXPECT_EQ(appearance.ReduceMotion, false);
    EXPECT_EQ(appearance.SystemPrompt, current.SystemPrompt);
    // Theme names are matched without regard to case.
    EXPECT_EQ(SettingsEdits::ThemeIndexFor("Light"), 0);
}

// An edit made on a copy another profile has since replaced keeps what that copy brought: each setting
// as the copy that changed it has it, the later edit's where both changed it.
TEST(SettingsEdits, AnEditJoinsACopyEditedElsewhereMeanwhile) {
    const auto at = [](int day) { return vt::DateTime(2026, 12, day, vt::DateTimeKind::Utc); };
    // The copy both sides started from. Comparing each side with it is what tells a changed
    // setting from one that merely differs.
    auto base = Defaults();
    base.UpdatedUtc = at(1);
    base.LastOpenedAt = at(1);
    auto mine = base;
    mine.Theme = "light";
    mine.FontScale = 1.3f;
    mine.UpdatedUtc = at(3);
    mine.LastOpenedAt = at(3);
    auto theirs = base;
    theirs.Accounts = vt::ReadOnlyList<ProviderAccount>({ProviderAccount{.Id = "acct-lab"}});
    // Both sides change the font scale, the one real conflict here; the theme changes only in mine
    // and the accounts only in theirs.
    theirs.FontScale = 1.5f;
    theirs.LastOpenedAt = at(2);
    struct Case {
        int theirDay;
        float fontScale;
    };
    // Mine is stamped day 3. Theirs on day 2 is older, so 1.3 wins; on day 4 it is newer, so 1.5
    // wins. The theme and the accounts must come out the same both times.
    for (const auto& [theirDay, fontScale] : {Case{2, 1.3f}, Case{4, 1.5f}}) {
        theirs.UpdatedUtc = at(theirDay);
        const auto joined = SettingsEdits::Merge(mine, base, theirs, at(5));
        EXPECT_EQ(joined.Theme, "light") << theirDay;
        ASSERT_EQ(joined.Accounts.size(), 1u) << theirDay;
        EXPECT_EQ(joined.Accounts[0].Id, "acct-lab");
        EXPECT_EQ(joined.FontScale, fontScale) << "the later edit of both";
        // The joined copy gets the time of the merge, later than either side.
        EXPECT_EQ(joined.UpdatedUtc, at(5));
        EXPECT_EQ(joined.LastOpenedAt, at(3)) << "this computer's start";
    }
    // Stamps alone are no edit.
    auto restamped = base;
    restamped.UpdatedUtc = at(9);
    restamped.LastOpenedAt = at(9);
    // The two stamps are left out of the comparison; otherwise starting the program would look
    // like an edit.
    EXPECT_TRUE(SettingsEdits::Same(restamped, base));
    EXPECT_FALSE(SettingsEdits::Same(mine, base));
}

// A store whose first settings save waits until the test lets it go.
class SlowSettingsStore final : public LocalChatCache {
public:
    using LocalChatCache::LocalChatCache;
    // Completed by the test to let the held save go on.
    vt::TaskCompletionSource<> release;
    // The system prompts in the order the saves arrived, noted before any waiting, so a held save
    // is already listed.
    std::vector<std::string> written;
    vt::Task<> SaveSettingsAsync(ChatSettingsData settings, vt::CancellationToken cancellation) override {
        // Has to be read before the push below, after which the list is never empty and no save
        // would wait.
        const bool first = written.empty();
        written.push_back(settings.SystemPrompt);
        if (first) co_await release.Task();
        co_await LocalChatCache::SaveSettingsAsync(settings, cancellation);
    }
};

TEST(SettingsService, OnlyTheNewestOfTheSavesQueuedBehindASlowOneWrites) {
    vt::testing::TempDirectory temp;
    auto slow = std::make_shared<SlowSettingsStore>(temp.Path().string());
    SettingsService service(slow);
    auto with = [](std::string prompt) { return ChatSettingsData::Create("m", std::move(prompt)); };

    // This save reaches the store and stays suspended there, so the next three have to queue
    // behind it.
    auto first = service.SaveAsync(with("first"));
    auto a = service.SaveAsync(with("a"));
    auto b = service.SaveAsync(with("b"));
    auto c = service.SaveAsync(with("c"));
    // Must come before the first GetResult, which would otherwise wait for a save that nothing
    // lets go.
    slow->release.SetResult();
    first.GetResult();
    // The overtaken saves a and b still complete, so their callers do not hang although nothing
    // was written for them.
    a.GetResult();
    b.GetResult();
    c.GetResult();
    EXPECT_EQ(slow->written, (std::vector<std::string>{"first", "c"}));
    EXPECT_EQ(slow->LoadSettingsAsync().GetResult()->SystemPrompt, "c");
}

class MaintenanceTest : public ServiceTest {
protected:
    // The base fixture's members are built first, so its store and clock are ready when this one
    // is constructed.
    SettingsMaintenanceService maintenance{store, clock};
};

TEST_F(MaintenanceTest, ResetKeepsTheAccountsOnly) {
    auto settings = Defaults();
    settings.Accounts = {ProviderAccount{.Id = "x", .DisplayName = "Box"}};
    settings.ActiveAccountId = "x";
    // Moved off its default so that the reset has something to undo.
    settings.FontScale = 2;
    const auto reset = SettingsMaintenanceService::Reset(settings, Now());
    EXPECT_EQ(reset.Accounts, settings.Accounts);
    EXPECT_EQ(reset.ActiveAccountId, "x");
    // Compared with freshly created settings rather than a number, so a new default needs no
    // change here.
    EXPECT_EQ(reset.FontScale, ChatSettingsData::Create("", "").FontScale);
    EXPECT_EQ(reset.SystemPrompt, "");
    EXPECT_EQ(reset.UpdatedUtc, Now());
}

TEST_F(MaintenanceTest, AResetKeepsACopyOfTheOldSettingsFileAndNeverWritesOverAnEarlierOne) {
    const auto data = (temp / "keep").string();
    // With no settings file yet there is nothing to keep, which is reported as no path and not as
    // a failure.
    EXPECT_EQ(SettingsMaintenanceService::KeepSettingsCopy(data, Now()), std::nullopt);
    vt::Directory::CreateDirectory(vt::Path::Combine(data, "cache"));
    vt::File::WriteAllText(vt::Path::Combine(data, "cache/settings.json"), "{\"FontScale\": 2}");
    const auto first = SettingsMaintenanceService::KeepSettingsCopy(data, Now());
    ASSERT_TRUE(first);
    EXPECT_EQ(vt::Path::GetFileName(*first), "settings.before-reset-" + vt::ToString(Now(), "yyyyMMddHHmmss") + ".json");
    vt::File::WriteAllText(vt::Path::Combine(data, "cache/settings.json"), "{\"FontScale\": 3}");
    // Both copies are taken for the same time, so the stamped name is already in use and the
    // second copy has to find another.
    const auto second = SettingsMaintenanceService::KeepSettingsCopy(data, Now());
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(vt::File::ReadAllText(*first), "{\"FontScale\": 2}");
    EXPECT_EQ(vt::File::ReadAllText(*second), "{\"FontScale\": 3}");
    // The old file is copied, not moved: the settings stay where they were.
    EXPECT_EQ(vt::File::ReadAllText(vt::Path::Combine(data, "cache/settings.json")), "{\"FontScale\": 3}");
}

TEST_F(MaintenanceTest, ClearingTheAttachmentCacheDeletesFilesAndKeepsFolders) {
    const auto data = (temp / "data").string();
    // A missing folder counts as already empty and is not created by the clearing.
    EXPECT_EQ(SettingsMaintenanceService::ClearAttachmentCache(data), 0);
    EXPECT_FALSE(vt::Directory::Exists(vt::Path::Combine(data, "attachments")));

    vt::Directory::CreateDirectory(vt::Path::Combine(data, "attachments/a/b"));
    vt::File::WriteAllText(vt::Path::Combine(data, "attachments/one.png"), "12345");
    vt::File::WriteAllText(vt::Path::Combine(data, "attachments/a/b/two.png"), "123");
    // The result is the number of bytes freed, 5 + 3 = 8, not the number of files.
    EXPECT_EQ(SettingsMaintenanceService::ClearAttachmentCache(data), 8);
    EXPECT_TRUE(vt::Directory::Exists(vt::Path::Combine(data, "attachments/a/b")));
    EXPECT_TRUE(vt::Directory::EnumerateFiles(vt::Path::Combine(data, "attachments"), "*",
                                              vt::SearchOption::AllDirectories)
                    .empty());
}

TEST_F(MaintenanceTest, TheExportHoldsEverySessionThatLoadsNewestFirst) {
    const auto path = (temp / "vantrel-sessions.json").string();
    // An export without sessions still writes a complete document. The exact text below fixes its
    // indentation and its CRLF line ends.
    EXPECT_EQ(maintenance.ExportSessionsAsync(path).GetResult(), 0);
    EXPECT_EQ(
        vt::File::ReadAllText(path),
        "{\r\n  \"exportedUtc\": \"2026-12-19T09:00:00Z\",\r\n  \"count\": 0,\r\n  \"sessions\": []\r\n}");

    // The older session is saved first, so the newest-first order cannot come from the order of
    // saving.
    cache->SaveSession(ChatSessionData::Create("old", "m",
                                               {{Vantrel::Chat::ChatRole::User, "Where is MSCU1234567?"}},
                                               Now() - vt::TimeSpan::FromDays(1)));
    cache->SaveSession(ChatSessionData::Create("new", "m", {}, Now()));
    std::ofstream(temp / "cache" / "sessions" / "broken.json") << "{ not json";
    // Three files are present but one does not parse; it is skipped and left out of the count, and
    // the export goes on. The file from the empty export is replaced.
    EXPECT_EQ(maintenance.ExportSessionsAsync(path).GetResult(), 2);

    const auto json = vt::json::Parse(vt::File::ReadAllText(path));
    EXPECT_EQ(json.GetProperty("count").GetInt32(), 2);
    const auto sessions = json.GetProperty("sessions").EnumerateArray();
    // Session members keep the capitalised names they have in storage, while the envelope around
    // them uses lower case first letters.
    EXPECT_EQ(sessions[0].GetProperty("Id").GetString(), "new");
    EXPECT_EQ(sessions[1].GetProperty("Messages")[0].GetProperty("Text").GetString(),
              "Where is MSCU1234567?");
    EXPECT_EQ(sessions[1].TryGetProperty("id"), nullptr);
    // No temporary file may be left beside the finished export.
    EXPECT_TRUE(vt::Directory::EnumerateFiles(temp.Path().string(), "*.tmp").empty());
}

class AccountsEditorTest : public ::testing::Test {
protected:
    Settings settings = [] {
        auto s = Defaults();
        s.Accounts = {
            ProviderAccount{.Id = "box", .DisplayName = "Box", .BaseUrl = "http://127.0.0.1:11434/v1"}};
        return s;
    }();
    // The callback returns the settings by value, so nothing the editor does changes the fixture's
    // own copy.
    AccountsEditor editor{[this] { return settings; }, std::string("https://zozir.local/")};
};

TEST_F(AccountsEditorTest, RowsRemoveAndDrafts) {
    EXPECT_THROW(AccountsEditor(nullptr, std::nullopt), vt::ArgumentNullException);
    // The built-in account is selected although the settings list only "box".
    EXPECT_EQ(editor.SelectedId(), "zozir");
    const auto draft = editor.AddDraft(editor.Show("zozir").first);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->Id.size(), 8u);
    // Only one draft can be open at a time; a second request gives nothing and leaves the first in
    // place.
    EXPECT_FALSE(editor.AddDraft(*draft));
    EXPECT_EQ(editor.Draft()->Id, draft->Id);

    const auto rows = editor.Rows();
    // The built-in account comes first, then the stored one, then the draft.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Id, "zozir");
    EXPECT_TRUE(rows[0].IsActive);
    EXPECT_FALSE(rows[0].CanRemove);
    EXPECT_EQ(rows[0].Detail, "zozir.local \u00B7 pinned cert \u00B7 agent mode \u00B7 tools \u00B7 images");
    EXPECT_TRUE(rows[2].IsDraft);
    EXPECT_EQ(rows[2].DisplayName, "New account");
    // A draft row has no account behind it until it is saved.
    EXPECT_FALSE(rows[2].Account);

    // The result tells three outcomes apart: 0 when nothing was removed, as for the built-in
    // account, 1 for a discarded draft and 2 for a stored account.
    EXPECT_EQ(editor.Remove("zozir"), 0);
    EXPECT_EQ(editor.Remove(draft->Id), 1);
    EXPECT_FALSE(editor.Draft());
    EXPECT_EQ(editor.Remove("box"), 2);
    EXPECT_EQ(editor.SelectedId(), "zozir");
    EXPECT_EQ(editor.Catalog().size(), 1u);
}

TEST_F(AccountsEditorTest, SavingHandsOnTheKeyWithoutShowingIt) {
    const auto zozir = editor.Save(editor.Show("zozir").first, "typed", true);
    // The built-in account is not added to the stored list by saving it, and a key typed for it is
    // not passed on.
    EXPECT_EQ(zozir.Accounts, settings.Accounts);
    EXPECT_FALSE(zozir.KeyToSave);

    auto box = editor.Show("box").first;
    box.DisplayName = "Box two";
    // An empty key field means the key was not retyped, so no key is handed on to replace the
    // stored one.
    EXPECT_FALSE(editor.Save(box, "", true).KeyToSave);
    const auto saved = editor.Save(box, "sk-secret-1", true);
    EXPECT_EQ(saved.ActiveAccountId, "zozir") << "activating an existing account keeps the active one";
    EXPECT_EQ(saved.KeyToSave->second, "sk-secret-1");
    EXPECT_EQ(saved.Accounts[0].DisplayName, "Box two");
    // The printed form of the result has to leave the key out, as it may end up in output such as
    // a failed test's message.
    EXPECT_EQ(ToString(saved).find("sk-secret-1"), std::string::npos);

    const auto draft = editor.AddDraft(box);
    auto edits = *draft;
    edits.DisplayName = "Cloud";
    const auto created = editor.Save(edits, "", true);
    EXPECT_TRUE(created.Created);
    // Unlike the existing account above, a newly created one does become active when asked. The
    // built-in account is not in the list, so two accounts are "box" and this one.
    EXPECT_EQ(created.ActiveAccountId, draft->Id);
    EXPECT_EQ(created.Accounts.size(), 2u);
}

TEST_F(AccountsEditorTest, PresetsKindsAndDetails) {
    // The preset is guessed from the address: a known port decides first here, a secure scheme in
    // any case gives "openai", and a plain address with an unknown port is "custom".
    EXPECT_EQ(AccountsEditor::PresetIdFor("http://10.0.0.2:11434/v1"), "ollama");
    EXPECT_EQ(AccountsEditor::PresetIdFor("HTTPS://api.example/v1"), "openai");
    EXPECT_EQ(AccountsEditor::PresetIdFor("http://localhost:8000/v1"), "custom");
    EXPECT_EQ(AccountsEditor::KindFor(std::nullopt), "openai-compatible");
    // A preset without a kind of its own falls back to the compatible one, as does no preset at
    // all.
    EXPECT_EQ(AccountsEditor::KindFor("lmstudio"), "openai-compatible");
    EXPECT_EQ(AccountsEditor::KindFor("anthropic"), "anthropic");
    EXPECT_EQ(AccountsEditor::KindFor("mistral"), "mistral");
    EXPECT_EQ(AccountsEditor::ProviderIdFor(ProviderAccount{.BaseUrl = "http://h:1234/v1"}), "lmstudio");
    EXPECT_TRUE(AccountsEditor::PresetSeed("ollama").second.AgentMode);
    // An unknown preset seeds just the scheme for the user to complete.
    EXPECT_EQ(AccountsEditor::PresetSeed("other").first, "https://");

    ProviderAccount account{.Id = "x", .BaseUrl = "not an address"};
    account.Capabilities = {.AgentMode = true, .Tools = true, .InlineImages = true};
    // An address that cannot be split into its parts is shown as it stands. There is no
    // certificate note, since this is not the built-in account.
    EXPECT_EQ(AccountsEditor::Detail(account), "not an address \u00B7 agent mode \u00B7 tools \u00B7 images");
    // An account without an address (the built-in one while the install names none) begins with what
    // it does say, never with a separator.
    for (const char* address : {"", "   "}) {
        ProviderAccount bare{.Id = std::string(ProviderAccount::ZozirId), .BaseUrl = address};
        bare.Capabilities = {.AgentMode = true};
        EXPECT_EQ(AccountsEditor::Detail(bare), "pinned cert \u00B7 agent mode") << '"' << address << '"';
    }
}

} // namespace
