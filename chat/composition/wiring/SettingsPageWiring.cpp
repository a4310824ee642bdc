/*
 * Fills the settings page from the app state, turns what the user changes there into new settings,
 * and pushes those to the open panes and the home page. RefreshSettingsPage is the hub: it drops
 * the old handlers, makes a new accounts editor, fills the controls section by section and
 * attaches the handlers again, so it has to run before any account action. Section edits are
 * written as they happen, while the account card, model and prompt wait for Apply. Connection
 * tests, the export and the synchronisation run as tracked background tasks whose results return
 * through the frame dispatcher. The app state and this object are reached weakly from handlers, so
 * a late event or answer finds nothing and stops.
 */
#include "Chat/Workspace/Composition/SettingsPageWiring.h"
#include "Chat/Workspace/Composition/AgentsWiring.h"
#include "Chat/Workspace/Composition/ConversationPaneChain.h"

#include "Chat/Runtime/Agents/AgentToolAssembly.h"
#include "Chat/Runtime/Application/AccountsEditor.h"
#include "Chat/Data/Application/ChatRemoteSync.h"
#include "Chat/Runtime/Application/ConnectionProbeService.h"
#include "Chat/Runtime/Application/DiagnosticsReport.h"
#include "Chat/Runtime/Application/ProbeSeams.h"
#include "Chat/Runtime/Application/SettingsEdits.h"
#include "Chat/Runtime/Application/SettingsMaintenanceService.h"
#include "Chat/Runtime/Application/SettingsService.h"
#include "Chat/Data/ChatToolPolicy.h"
#include "Chat/Workspace/Presentation/ChatHomePage.h"
#include "Chat/Workspace/Presentation/ChatPanel.h"
#include "Chat/Workspace/Presentation/ChatSettingsPage.h"
#include "Chat/Workspace/Presentation/ChatWorkbench.h"
#include "Chat/Data/Storage/IChatStore.h"
#include "Chat/Runtime/Storage/SettingsDocument.h"

#include "Toolkit/Controls/MessageBox.h"
#include "Toolkit/Core/IClipboard.h"
#include "Toolkit/Core/IFileDialogService.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/exception.h"
#include "vt/io.h"
#include "vt/text.h"
#include "vt/uri.h"

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>

namespace Vantrel::Chat::Composition {

using Application::AccountsEditor;
using Application::SettingsEdits;
using Presentation::ChatPanel;
using Storage::ChatSettingsData;
using Storage::ProviderAccount;

namespace {

std::shared_ptr<Button> SecondaryButton(std::string text) {
    auto button = std::make_shared<Button>(std::move(text));
    button->SetVariant(ButtonVariant::Secondary);
    return button;
}

std::string TextOf(const TextBox& box) { return vt::text::Trim(box.Text()); }

// The pool half of an account test: the probe's verdict posted back to the page.
vt::Task<> TestAccountAsync(std::shared_ptr<Application::ConnectionProbeService> probe, ProviderAccount account,
                            std::optional<std::string> key, std::shared_ptr<FrameDispatcher> dispatcher,
                            std::weak_ptr<Presentation::ChatSettingsPage> page) {
    // The wait happens away from the page; everything that touches a control is inside the posted
    // callback, which runs through the dispatcher.
    auto result = co_await probe->TestAsync(std::move(account), std::move(key));
    dispatcher->Post([result, page] {
        // The page may have closed while the probe was waiting, so it is looked up when the answer
        // arrives and not when the test starts.
        auto shown = page.lock();
        if (!shown) return;
        // A failed test leaves the model list as it was. A passed one replaces it, and the first
        // model is selected only if the list is not empty, so a server that answers with no models
        // leaves no index pointing at a missing item.
        if (result.Reachable) {
            auto& items = shown->ModelPicker()->Items();
            items.assign(result.Models.begin(), result.Models.end());
            if (!items.empty()) shown->ModelPicker()->SetSelectedIndex(0);
        }
        shown->TestResultLabel()->SetText(result.Line);
        shown->SetTestResultPassed(result.Reachable);
        shown->Layout();
    });
}

// The storage row says what the storage probe found: connected or not, and the probe's own detail.
vt::Task<> TestStorageAsync(std::shared_ptr<Application::IStorageProbe> probe,
                            std::shared_ptr<FrameDispatcher> dispatcher,
                            std::weak_ptr<Presentation::ChatSettingsPage> page) {
    auto result = co_await probe->ProbeAsync();
    dispatcher->Post([result, page] {
        auto shown = page.lock();
        if (!shown) return;
        // The lead and the colour flag come from the same Connected value, so the two cannot
        // disagree; the detail text is composed from the whole result.
        auto status = shown->StorageStatus();
        status->SetLead(result.Connected ? "connected" : "not connected");
        status->SetIsOk(result.Connected);
        status->SetDetail(Application::StorageStatusText::For(result));
        shown->Layout();
    });
}

vt::Task<> SyncAsync(std::shared_ptr<Application::ChatRemoteSync> sync) { (void)co_await sync->SyncAsync(); }

// The export, with its failure shown where the user asked for it before the tracker reports it.
vt::Task<> ExportAsync(std::shared_ptr<Application::SettingsMaintenanceService> maintenance, std::string path,
                       std::shared_ptr<FrameDispatcher> dispatcher, std::weak_ptr<UiScene> scene) {
    // The exception is kept past the catch block so that the notice can be posted first and the
    // very same exception rethrown afterwards. Swallowing it would make the tracked task look
    // successful.
    std::exception_ptr failure;
    try {
        (void)co_await maintenance->ExportSessionsAsync(path);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // The text is taken now and copied into the callback, which may run after this coroutine has
    // ended.
    const std::string message = vt::MessageOf(failure);
    dispatcher->Post([scene, message] {
        if (auto shown = scene.lock()) MessageBox::Show(shown, "Sessions not exported", message, {}, {"OK"});
    });
    std::rethrow_exception(failure);
}

} // namespace

// The state holds the wiring strongly, while the wiring reaches the state by locking m_state, so
// the two do not keep each other alive. The object has to be owned by a shared pointer before use,
// because the handlers are built on weak_from_this.
std::shared_ptr<SettingsPageWiring> SettingsPageWiring::Install(const std::shared_ptr<ChatAppState>& state) {
    auto wiring = std::shared_ptr<SettingsPageWiring>(new SettingsPageWiring(state));
    state->SettingsWiring = wiring;
    return wiring;
}

const std::vector<Presentation::ChatProviderPreset>& SettingsPageWiring::ProviderPresets() {
    // Built once, on the first call, and returned by reference afterwards. The first text in each
    // entry is the provider id that a pick reports and that PresetSeed and KindFor are asked
    // about; the second is the name on show.
    static const std::vector<Presentation::ChatProviderPreset> presets = {
        {"ollama", "Ollama", "local", IconGlyph::Computer},
        {"lmstudio", "LM Studio", "local", IconGlyph::Settings},
        {"openai", "OpenAI-compatible", "", IconGlyph::Cloud},
        {"anthropic", "Anthropic", "cloud", IconGlyph::Cloud},
        {"azure-openai", "Azure OpenAI", "cloud", IconGlyph::Cloud},
        {"custom", "Custom", "manual", IconGlyph::Sliders}};
    return presets;
}

// Formats a byte count with one decimal and drops a trailing ".0". For example 1572864 bytes
// divided by 1048576 gives "1.5", 2097152 gives "2.0" and so "2", and zero gives "0".
std::string SettingsPageWiring::Megabytes(int64_t bytes) {
    const double mb = static_cast<double>(bytes) / 1048576.0;
    char text[32];
    // The largest 64-bit count comes to 13 digits before the point, so with the decimal it fits
    // the 32-character buffer easily.
    std::snprintf(text, sizeof text, "%.1f", mb);
    std::string shown = text;
    if (shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0) shown.resize(shown.size() - 2);
    return shown;
}

// Checks a target path before any export work starts and returns the sentence to show, or nothing
// when the path may be tried. An existing file at the path is not refused.
std::optional<std::string> SettingsPageWiring::ExportRefusal(const std::string& path) {
    std::error_code error;
    std::filesystem::path target(path);
    // A path that ends in a separator has an empty file name, so "exports/" is refused here just
    // as an empty path is.
    if (path.empty() || target.filename().empty()) return "Choose a file name to export the sessions to.";
    auto folder = target.parent_path();
    // A bare name such as "sessions.zip" has no parent path; the current directory stands in,
    // otherwise the folder test below would look up an empty path.
    if (folder.empty()) folder = ".";
    // The error-code overload reports a failed lookup as false instead of throwing, so an
    // unreadable path ends in a message like a missing one does.
    if (!std::filesystem::is_directory(folder, error))
        return "The folder " + folder.string() + " does not exist. Choose another folder.";
    // Asked after the folder is known to exist, so that a missing folder gets its own message and
    // not the one about writing.
    if (::access(folder.c_str(), W_OK) != 0)
        return "The folder " + folder.string() + " cannot be written. Choose another folder.";
    if (std::filesystem::is_directory(target, error))
        return target.string() + " is a folder. Choose a file name to export the sessions to.";
    return std::nullopt;
}

// Returns the panes that exist now, the first before the second. The list holds zero, one or two
// entries, and callers loop over it without checking the split state.
std::vector<std::shared_ptr<ChatPanel>> SettingsPageWiring::Panes(const ChatAppState& state) const {
    std::vector<std::shared_ptr<ChatPanel>> panes;
    if (auto first = state.Workbench->FirstPane()) panes.push_back(first);
    if (auto second = state.Workbench->SecondPane()) panes.push_back(second);
    return panes;
}

// Puts the settings in memory and then hands them to the saver. The argument is copied first and
// moved second; moving it first would leave nothing to save.
void SettingsPageWiring::Save(ChatAppState& state, ChatSettingsData edited) {
    state.Settings = edited;
    state.SaveSettings(std::move(edited));
}

// Takes in settings that arrived from a synchronisation. It is a three-way decision: the copy
// taken last time is the common base, the current settings are this side and the synchronised ones
// are the other. If this side still equals the base, the newer copy wins; if not, the two sets of
// changes are merged and saved.
void SettingsPageWiring::TakeSynchronised(ChatSettingsData synced) {
    auto state = m_state.lock();
    if (!state) return;
    // The old base is set aside before the new one replaces it, because both the comparison and
    // the merge below need the base that the local edits were made on.
    const auto taken = state->SettingsTaken;
    state->SettingsTaken = synced;
    if (!Application::SettingsEdits::Same(state->Settings, taken)) {
        // Edited here since the copy they were made on: the edits join what the other copy changed,
        // and the joined settings are saved.
        state->Settings = SettingsEdits::Merge(state->Settings, taken, synced, vt::DateTime::UtcNow());
        state->SaveSettings(state->Settings);
    } else {
        // Without local edits, a copy that is older or exactly as old changes nothing, and the
        // panes are not touched. With local ticks at 500, a copy stamped 500 is dropped and one
        // stamped 501 is taken.
        if (synced.UpdatedUtc.Ticks() <= state->Settings.UpdatedUtc.Ticks()) return;
        // This start's own stamp stays: the moment the other computer last opened is not this one's.
        synced.LastOpenedAt = state->Settings.LastOpenedAt;
        state->Settings = std::move(synced);
        // The adopted settings are also recorded as the saved ones, and this branch calls no save
        // of its own, unlike the merge above.
        state->SettingsSaved = state->Settings;
    }
    state->ApplyTheme();
    const auto& s = state->Settings;
    // Worked out after the settings are replaced, so the prompt for the selected project and agent
    // is built on the new values, and once for both panes.
    const auto prompt = AgentsWiring::PromptFor(*state, state->Workbench->SelectedProjectId(), state->SelectedAgent);
    for (const auto& pane : Panes(*state)) {
        pane->SetFontScale(s.FontScale);
        pane->SetReadingWidth(s.ReadingWidth);
        state->ApplyPaneMotion(*pane);
        pane->SetPlaceholder(s.ComposerPlaceholder);
        // While a reply streams the composer keeps the placeholder it shows at that moment; the
        // pane itself has already been given the new one.
        if (!pane->IsStreaming()) pane->Composer()->SetPlaceholder(s.ComposerPlaceholder);
        // The button needs both the user's wish and a machine that can dictate. The stored setting
        // is left alone when dictation is missing.
        pane->SetShowDictateButton(s.ShowDictateButton && state->DictationAvailable);
        pane->SetAutoApproveReadOnly(s.AutoApproveReadOnly);
        pane->SetRememberApprovals(s.RememberApprovals);
        pane->SetSystemPrompt(prompt);
        pane->Layout();
    }
    if (state->HomePage) {
        state->HomePage->SetDictateVisible(s.ShowDictateButton && state->DictationAvailable);
        state->HomePage->SetSendKey(s.ComposerSendKey);
        state->HomePage->Layout();
    }
    // The account is not applied while the main pane is streaming, so a reply in progress is not
    // moved to another account. With no main pane there is nothing to disturb and it is applied.
    if (state->Chain && !(state->MainPane && state->MainPane->IsStreaming())) state->Chain->ApplyActiveAccount();
}

// --- the refresh ------------------------------------------------------------------------------------------

void SettingsPageWiring::RefreshSettingsPage() {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    const ChatSettingsData& s = state->Settings;
    std::weak_ptr<SettingsPageWiring> weak = weak_from_this();
    // Turns a member function into an event handler that holds this object weakly. The raw pointer
    // is needed because a shared pointer has no member-pointer operator; the locked pointer keeps
    // the object alive during the call.
    auto on = [weak](void (SettingsPageWiring::*handler)()) {
        return [weak, handler] {
            if (auto current = weak.lock()) (current.get()->*handler)();
        };
    };

    // 1-3: the skills, the handlers dropped, a fresh accounts context.
    state->RefreshSkills();
    // Has to come before the Add calls below. This method runs many times on the same page, and
    // handlers left from the last run would make one click act twice.
    page.ClearHostHandlers();
    std::weak_ptr<ChatAppState> weakState = state;
    // The editor gets a function to read the settings with, not a copy, so it sees later changes.
    // Replacing the editor also drops any account draft that the previous one still held.
    m_accounts = std::make_shared<AccountsEditor>(
        [weakState] {
            auto current = weakState.lock();
            return current ? current->Settings : ChatSettingsData::Create("", "");
        },
        state->ZozirBaseUrl.empty() ? std::nullopt : std::optional<std::string>(state->ZozirBaseUrl));
    page.SystemPromptBox()->SetText(s.SystemPrompt);
    page.SetProviderPresets(ProviderPresets());
    page.ProviderPicked.Add([weak](const std::string& providerId) {
        auto current = weak.lock();
        auto owner = current ? current->m_state.lock() : nullptr;
        // The preset's address and capabilities are filled in just while a new account is being
        // made. Picking a provider for an existing account leaves its fields as they are.
        if (!owner || !current->m_accounts->IsCreating()) return;
        auto& shown = *owner->SettingsPage;
        auto [url, capabilities] = AccountsEditor::PresetSeed(providerId);
        shown.BaseUrlBox()->SetText(url);
        shown.AgentModeCheck()->SetIsChecked(capabilities.AgentMode);
        shown.ToolsCheck()->SetIsChecked(capabilities.Tools);
        shown.InlineImagesCheck()->SetIsChecked(capabilities.InlineImages);
        shown.ImageAttachCheck()->SetIsChecked(capabilities.ImageAttach);
        // A verdict or field problem shown for the earlier values says nothing about the preset's,
        // so all of them are cleared.
        shown.TestResultLabel()->SetText("");
        shown.SetTestResultPassed(false);
        shown.SetAccountProblems("", "");
    });
    page.TestConnectionRequested.Add(on(&SettingsPageWiring::OnTestConnection));
    page.CancelRequested.Add([weak] {
        auto current = weak.lock();
        if (!current) return;
        current->m_accounts->Cancel();
        // The selected id is asked for after the cancel, since dropping a draft can change which
        // account the editor has selected.
        current->RefreshRegister(current->m_accounts->SelectedId());
    });
    m_accountSelected = [weak](const std::string& id) {
        auto current = weak.lock();
        if (!current) return;
        // What the card holds is collected and handed over before the next account is shown,
        // because ShowAccount then overwrites the same fields. When the editor returns no account,
        // the card stays as it is.
        if (auto shown = current->m_accounts->Select(id, current->Collect())) current->ShowAccount(*shown, false);
    };
    m_addAccount = [weak] {
        auto current = weak.lock();
        if (!current) return;
        if (auto draft = current->m_accounts->AddDraft(current->Collect())) current->RefreshRegister(draft->Id);
    };
    m_removeAccount = [weak](const std::string& id) {
        if (auto current = weak.lock()) current->RequestRemove(id);
    };

    // 4: appearance.
    page.ThemeChoice()->SetSelectedIndex(SettingsEdits::ThemeIndexFor(s.Theme));
    page.FontScaleSlider()->SetValue(s.FontScale);
    page.LineHeightSlider()->SetValue(s.LineHeight);
    page.ParagraphSpacingSlider()->SetValue(s.ParagraphSpacing);
    page.ListItemSpacingSlider()->SetValue(s.ListItemSpacing);
    page.MessageSpacingSlider()->SetValue(s.MessageSpacing);
    // The settings hold a fractional width and the page a whole one, so the cast cuts the
    // fraction: 720.5 is shown as 720. An unset width stays unset instead of turning into zero.
    page.SetReadingWidth(s.ReadingWidth ? std::optional<int32_t>(static_cast<int32_t>(*s.ReadingWidth)) : std::nullopt);
    // Index 0 means expand and index 1 means do not; OnAppearance reads the choice back with the
    // same rule, so the two have to change together.
    page.ActivityChoice()->SetSelectedIndex(s.ExpandActivityWhileRunning ? 0 : 1);
    page.ReduceMotionToggle()->SetIsOn(s.ReduceMotion.value_or(false));
    // Read after the sliders above are set, so the preset name belongs to the values just loaded.
    // A name other than the three known ones selects index 3.
    const std::string preset = page.CurrentDensity().PresetName();
    page.DensityChoice()->SetSelectedIndex(preset == "Compact" ? 0 : preset == "Comfortable" ? 1 : preset == "Relaxed" ? 2 : 3);
    page.RefreshAppearance(true);
    m_appearance = [weak] {
        if (auto current = weak.lock()) current->OnAppearance();
    };

    // 5: composer.
    page.SetSendKey(s.ComposerSendKey);
    page.MaxLinesBox()->SetText(std::to_string(s.ComposerMaxLines) + " lines");
    page.PlaceholderBox()->SetText(s.ComposerPlaceholder);
    page.RestoreDraftToggle()->SetIsOn(s.RestoreDraftOnReopen);
    page.ParkDraftToggle()->SetIsOn(s.ParkDraftOnStagedRestore);
    // The order of these flags must match the order of the page's checks and of the pointer array
    // in OnComposer, because they are paired by position alone. Swapping two entries in one place
    // would silently save one button's setting as another's.
    const bool ribbon[] = {s.ShowStageButton, s.ShowAttachButton, s.ShowLinkFoldersButton, s.ShowModelChip,
                           s.ShowDictateButton};
    for (size_t i = 0; i < page.RibbonChecks().size() && i < std::size(ribbon); ++i)
        page.RibbonChecks()[i]->SetIsChecked(ribbon[i]);
    page.SendDictationToggle()->SetIsOn(s.SendDictationImmediately);
    page.OpenDrawerToggle()->SetIsOn(s.OpenDrawerOnSlash);
    // A null list and an empty list are different values here: null is passed on as no list at
    // all, an empty one as a list without entries.
    page.SetVisibleSlashCommands(s.VisibleSlashCommands.IsNull()
                                     ? std::nullopt
                                     : std::optional<vt::ReadOnlyList<std::string>>(s.VisibleSlashCommands));
    page.ComposerChanged.Add(on(&SettingsPageWiring::OnComposer));

    // 6: data and sync.
    page.ShowConnection(std::nullopt);
    page.DataFolderBox()->SetText(state->ChatDir);
    page.ShowRetention(s.KeepSessionDays, s.AttachmentCacheMb);
    page.GroundingToggle()->SetIsOn(s.GroundingEnabled);
    page.SyncToZozirToggle()->SetIsOn(s.SyncToZozir);
    // This is a starting text, not a finding. The row gets a real answer when a storage test is
    // asked for, and a later refresh puts this text back.
    page.ShowStorageStatus("\u00B7 no connection configured", false);
    page.IndexStatus()->SetLead("index stale");
    page.IndexStatus()->SetDetail("\u00B7 not rebuilt this session");
    page.IndexStatus()->SetIsOk(false);
    page.ShowCorpora({{"Vantrel.Library docs", "indexed", IconGlyph::Document},
                      {"layout-contract.md", "indexed", IconGlyph::Document},
                      {"Linked folders (per session)", "on demand", IconGlyph::Folder}});
    page.DataSyncChanged.Add(on(&SettingsPageWiring::OnDataSync));
    page.OpenLogFolderRequested.Add([weakState] {
        if (auto current = weakState.lock()) current->OpenExternal(current->ChatDir);
    });
    page.CopyDiagnosticsRequested.Add(on(&SettingsPageWiring::OnCopyDiagnostics));
    page.ResetRequested.Add(on(&SettingsPageWiring::OnReset));
    page.ClearCacheRequested.Add(on(&SettingsPageWiring::OnClearCache));
    page.ExportSessionsRequested.Add(on(&SettingsPageWiring::OnExport));
    page.TestStorageConnectionRequested.Add(on(&SettingsPageWiring::OnTestStorage));

    // 7: agents and tools.
    page.SetDefaultMode(ChatAppComposition::ParseMode(s.DefaultInteractionMode));
    page.AutoApproveToggle()->SetIsOn(s.AutoApproveReadOnly);
    page.RememberApprovalsToggle()->SetIsOn(s.RememberApprovals);
    page.MaxToolCallsBox()->SetText(std::to_string(s.MaxToolCalls));
    page.ToolTimeoutBox()->SetText(std::to_string(s.ToolTimeoutSeconds));
    // When no grants are stored, the policy's defaults are shown, worked out with the grants the
    // tools contribute. A stored list is used as it stands, even when it is empty.
    page.SetEnabledGrants(s.EnabledToolGrants.IsNull() ? ChatToolPolicy::DefaultEnabledWith(state->Tools->ContributedGrants())
                                                       : s.EnabledToolGrants);
    page.AgentDefaultsChanged.Add(on(&SettingsPageWiring::OnAgentDefaults));

    // 8: advanced and the JSON view.
    page.RawLoggingToggle()->SetIsOn(s.LogRawTraffic);
    page.StreamTimingsToggle()->SetIsOn(s.KeepStreamTimings);
    page.LogLevelBox()->SetText(s.LogLevel);
    // One day is written in the singular: 1 gives "1 day", 0 and 7 give "0 days" and "7 days".
    page.KeepLogsBox()->SetText(std::to_string(s.KeepLogsDays) + (s.KeepLogsDays == 1 ? " day" : " days"));
    page.RequestTimeoutBox()->SetText(std::to_string(s.RequestTimeoutSeconds));
    page.ProbeIntervalBox()->SetText(std::to_string(s.ServerProbeSeconds));
    page.TrustCertificateToggle()->SetIsOn(s.TrustPinnedZozirCertificate);
    // The page may not offer a given experiment, in which case the lookup returns null and there
    // is nothing to set.
    if (auto toggle = page.ExperimentFor("splitView")) toggle->SetIsOn(s.ExperimentSplitView);
    if (auto toggle = page.ExperimentFor("inlineFormRendering")) toggle->SetIsOn(s.ExperimentInlineFormRendering);
    if (auto toggle = page.ExperimentFor("voiceInput")) toggle->SetIsOn(s.ExperimentVoiceInput);
    page.AdvancedChanged.Add(on(&SettingsPageWiring::OnAdvanced));
    page.JsonRequested.Add([weakState] {
        if (auto current = weakState.lock())
            current->SettingsPage->SetJsonText(Storage::SettingsDocument::ToJson(current->Settings));
    });
    page.SetJsonValidator([weak](const std::string& text) -> std::optional<Presentation::JsonValidation> {
        auto current = weak.lock();
        return current ? current->Validate(text) : std::nullopt;
    });
    page.SetJsonFormatter([weak](const std::string& text) -> std::optional<std::string> {
        auto current = weak.lock();
        return current ? current->Format(text) : std::nullopt;
    });
    page.JsonAccepted.Add([weak](const std::string& text) {
        if (auto current = weak.lock()) current->OnJsonAccepted(text);
    });

    // 9-10: the card shows the selected account; the forwarders reach the slots.
    RefreshRegister(m_accounts->SelectedId());
    m_save = [weak] {
        if (auto current = weak.lock()) current->ApplySettings();
    };
    AttachForwarders();
}

// The page's events are tied to small forwarders that look up the matching slot when the event
// fires. An empty slot is skipped, and a slot can be replaced without touching the page. The state
// must be alive here; RefreshSettingsPage, which calls this, holds it for the length of the call.
void SettingsPageWiring::AttachForwarders() {
    auto state = m_state.lock();
    auto& page = *state->SettingsPage;
    std::weak_ptr<SettingsPageWiring> weak = weak_from_this();
    page.AddAccountRequested.Add([weak] {
        if (auto current = weak.lock(); current && current->m_addAccount) current->m_addAccount();
    });
    page.RemoveAccountRequested.Add([weak](const std::string& id) {
        if (auto current = weak.lock(); current && current->m_removeAccount) current->m_removeAccount(id);
    });
    page.AccountSelected.Add([weak](const std::string& id) {
        if (auto current = weak.lock(); current && current->m_accountSelected) current->m_accountSelected(id);
    });
    page.SaveRequested.Add([weak] {
        if (auto current = weak.lock(); current && current->m_save) current->m_save();
    });
    page.AppearanceChanged.Add([weak] {
        if (auto current = weak.lock(); current && current->m_appearance) current->m_appearance();
    });
}

// --- the section edits ------------------------------------------------------------------------------------

void SettingsPageWiring::OnAppearance() {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    Application::AppearanceValues values;
    values.Density = page.CurrentDensity();
    values.ThemeIndex = page.ThemeChoice()->SelectedIndex();
    values.FontScale = page.FontScaleSlider()->Value();
    // When the page has no width the field is left at its initial value, so the edit receives
    // whatever AppearanceValues starts with.
    if (auto width = page.ReadingWidth()) values.ReadingWidth = static_cast<float>(*width);
    values.ExpandActivityWhileRunning = page.ActivityChoice()->SelectedIndex() == 0;
    values.ReduceMotion = page.ReduceMotionToggle()->IsOn();
    // The new settings go into the state first, because ApplyTheme is given no settings of its own
    // and the pane loop below reads them from there.
    state->Settings = SettingsEdits::Appearance(state->Settings, values, vt::DateTime::UtcNow());
    state->ApplyTheme();
    for (const auto& pane : Panes(*state)) {
        pane->SetFontScale(state->Settings.FontScale);
        pane->SetDensity(page.CurrentDensity());
        pane->SetReadingWidth(state->Settings.ReadingWidth);
        state->ApplyPaneMotion(*pane);
    }
    state->SaveSettings(state->Settings);
}

// Takes the composer section as one set of values, stores it, and updates both the panes and the
// home page, which has a dictate button and a send key of its own.
void SettingsPageWiring::OnComposer() {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    Application::ComposerValues values;
    values.SendKey = page.SendKey();
    // The box shows a number followed by a word, as in "8 lines", so the raw text is passed on and
    // turning it into a number is left to SettingsEdits.
    values.MaxLinesText = page.MaxLinesBox()->Text();
    values.Placeholder = page.PlaceholderBox()->Text();
    values.RestoreDraft = page.RestoreDraftToggle()->IsOn();
    values.ParkDraft = page.ParkDraftToggle()->IsOn();
    // Pointers to the fields, in the same order as the flags in RefreshSettingsPage, so the loop
    // can write each tick to its field by position. The loop stops at the shorter of the two
    // lists.
    bool* ribbon[] = {&values.ShowStage, &values.ShowAttach, &values.ShowLinkFolders, &values.ShowModelChip,
                      &values.ShowDictate};
    for (size_t i = 0; i < page.RibbonChecks().size() && i < std::size(ribbon); ++i)
        *ribbon[i] = page.RibbonChecks()[i]->IsChecked();
    values.SendDictationImmediately = page.SendDictationToggle()->IsOn();
    values.OpenDrawerOnSlash = page.OpenDrawerToggle()->IsOn();
    values.VisibleSlashCommands = page.AllowList();
    state->Settings = SettingsEdits::Composer(state->Settings, values, vt::DateTime::UtcNow());
    const auto& s = state->Settings;
    for (const auto& pane : Panes(*state)) {
        pane->SetPlaceholder(s.ComposerPlaceholder);
        if (!pane->IsStreaming()) pane->Composer()->SetPlaceholder(s.ComposerPlaceholder);
        pane->SetShowDictateButton(s.ShowDictateButton && state->DictationAvailable);
        pane->SetVisibleCommands(s.VisibleSlashCommands);
        pane->Layout();
    }
    if (state->HomePage) {
        state->HomePage->SetDictateVisible(s.ShowDictateButton && state->DictationAvailable);
        state->HomePage->SetSendKey(s.ComposerSendKey);
        state->HomePage->Layout();
    }
    state->SaveSettings(s);
}

void SettingsPageWiring::OnAgentDefaults() {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    Application::AgentDefaultsValues values;
    values.Mode = page.DefaultMode();
    values.AutoApproveReadOnly = page.AutoApproveToggle()->IsOn();
    values.RememberApprovals = page.RememberApprovalsToggle()->IsOn();
    values.MaxToolCallsText = page.MaxToolCallsBox()->Text();
    values.ToolTimeoutText = page.ToolTimeoutBox()->Text();
    values.EnabledGrants = page.EnabledGrants();
    // The offered grants travel with the enabled ones so that the edit can tell a grant the user
    // switched off from one the page did not show.
    values.OfferedGrants = page.OfferedGrants();
    state->Settings = SettingsEdits::AgentDefaults(state->Settings, values, vt::DateTime::UtcNow());
    for (const auto& pane : Panes(*state)) {
        pane->SetAutoApproveReadOnly(state->Settings.AutoApproveReadOnly);
        pane->SetRememberApprovals(state->Settings.RememberApprovals);
    }
    state->SaveSettings(state->Settings);
    // The agent is rebuilt last, once the new defaults are in the state; rebuilt earlier it would
    // still be facing the old ones.
    state->Chain->RebuildAgent();
}

void SettingsPageWiring::OnDataSync() {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    Application::DataSyncValues values;
    values.KeepSessionDaysText = page.KeepSessionsBox()->Text();
    values.CacheLimitMbText = page.CacheLimitBox()->Text();
    values.Grounding = page.GroundingToggle()->IsOn();
    values.SyncToZozir = page.SyncToZozirToggle()->IsOn();
    // Nothing on the panes depends on this section's values here, so the edit is stored and saved
    // without a pass over them.
    Save(*state, SettingsEdits::DataSync(state->Settings, values, vt::DateTime::UtcNow()));
}

void SettingsPageWiring::OnAdvanced() {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    Application::AdvancedValues values;
    values.LogLevelText = page.LogLevelBox()->Text();
    values.RequestTimeoutText = page.RequestTimeoutBox()->Text();
    values.ServerProbeText = page.ProbeIntervalBox()->Text();
    values.LogRawTraffic = page.RawLoggingToggle()->IsOn();
    values.KeepStreamTimings = page.StreamTimingsToggle()->IsOn();
    values.TrustPinnedCertificate = page.TrustCertificateToggle()->IsOn();
    // Gives no value when the page lacks the experiment's toggle. Returning false instead would
    // make a missing toggle look like one the user switched off.
    auto flag = [&page](std::string_view key) -> std::optional<bool> {
        auto toggle = page.ExperimentFor(key);
        return toggle ? std::optional<bool>(toggle->IsOn()) : std::nullopt;
    };
    values.SplitView = flag("splitView");
    values.InlineFormRendering = flag("inlineFormRendering");
    values.VoiceInput = flag("voiceInput");
    Save(*state, SettingsEdits::Advanced(state->Settings, values, vt::DateTime::UtcNow()));
}

// --- JSON -------------------------------------------------------------------------------------------------

std::optional<Presentation::JsonValidation> SettingsPageWiring::Validate(const std::string& text) const {
    auto state = m_state.lock();
    if (!state) return std::nullopt;
    auto parsed = Storage::SettingsDocument::Parse(text, state->Settings).first;
    int32_t errors = 0;
    for (const auto& problem : parsed.Problems)
        if (problem.IsError) ++errors;
    return Presentation::JsonValidation{parsed.CanSave(), errors};
}

std::optional<std::string> SettingsPageWiring::Format(const std::string& text) const {
    auto state = m_state.lock();
    if (!state) return std::nullopt;
    auto [parsed, carried] = Storage::SettingsDocument::Parse(text, state->Settings);
    // Text that does not yield settings is not formatted; the empty answer lets the page keep what
    // was typed.
    if (!parsed.Settings) return std::nullopt;
    // The second result of the parse is handed back to the writer together with the settings, so
    // the formatted text is made from both and not from the settings alone.
    return Storage::SettingsDocument::ToJson(*parsed.Settings, &carried);
}

void SettingsPageWiring::OnJsonAccepted(const std::string& text) {
    auto state = m_state.lock();
    if (!state) return;
    auto parsed = Storage::SettingsDocument::Parse(text, state->Settings).first;
    if (!parsed.Settings) return;
    ChatSettingsData accepted = *parsed.Settings;
    // The moment of acceptance replaces any stamp written in the text. TakeSynchronised compares
    // these stamps, and an old one typed or pasted in would make the accepted settings lose to an
    // older copy.
    accepted.UpdatedUtc = vt::DateTime::UtcNow();
    Save(*state, std::move(accepted));
    // The accepted text decides: the card, which still shows what it showed, is not held against it.
    Apply(false);
}

// --- maintenance ------------------------------------------------------------------------------------------

void SettingsPageWiring::OnReset() {
    auto state = m_state.lock();
    if (!state) return;
    auto scene = state->SettingsPage->Scene();
    if (!scene) return;
    std::weak_ptr<SettingsPageWiring> weak = weak_from_this();
    std::weak_ptr<UiScene> weakScene = scene;
    MessageBox::Show(
        scene, "Reset settings?", "Everything returns to defaults. Kept: Accounts, sessions, staged prompts.",
        [weak, weakScene](int32_t answer) {
            auto current = weak.lock();
            auto owner = current ? current->m_state.lock() : nullptr;
            // The answer is the index of the button: 0 is Cancel and 1 is Reset. Any other value
            // also leaves the settings alone.
            if (!owner || answer != 1) return;
            // One moment serves both the kept copy and the new settings, so the two carry the same
            // time.
            const auto now = vt::DateTime::UtcNow();
            // The settings as they were stay beside the new ones; without that copy nothing is reset.
            try {
                (void)Application::SettingsMaintenanceService::KeepSettingsCopy(owner->ChatDir, now);
            } catch (const std::exception&) {
                if (auto shown = weakScene.lock())
                    MessageBox::Show(shown, "Settings not reset",
                                     "A copy of the current settings could not be kept, so nothing was reset: " +
                                         vt::MessageOf(std::current_exception()),
                                     {}, {"OK"});
                return;
            }
            current->Save(*owner, Application::SettingsMaintenanceService::Reset(owner->Settings, now));
            owner->ApplyTheme();
            for (const auto& pane : current->Panes(*owner)) {
                pane->SetFontScale(owner->Settings.FontScale);
                pane->SetReadingWidth(owner->Settings.ReadingWidth);
            }
            current->RefreshSettingsPage();
        },
        {"Cancel", "Reset"});
}

// Clears the cache in place and reports the amount in the storage row, so 1572864 freed bytes read
// as 1.5 MB.
void SettingsPageWiring::OnClearCache() {
    auto state = m_state.lock();
    if (!state) return;
    const int64_t bytes = Application::SettingsMaintenanceService::ClearAttachmentCache(state->ChatDir);
    auto status = state->SettingsPage->StorageStatus();
    status->SetLead("connected");
    status->SetIsOk(true);
    status->SetDetail("\u00B7 cleared " + Megabytes(bytes) + " MB of cached attachments");
    state->SettingsPage->Layout();
}

// Both ways of choosing a path end here, the system dialog and the typed one, so the checks apply
// to either. A refused path starts no task; an accepted one runs in the background, where a later
// failure is shown by ExportAsync.
void SettingsPageWiring::ExportTo(const std::string& path) {
    auto state = m_state.lock();
    if (!state) return;
    auto scene = state->SettingsPage->Scene();
    if (auto refusal = ExportRefusal(path)) {
        // Without a scene the refusal cannot be shown, but the export is still not started.
        if (scene) MessageBox::Show(scene, "Sessions not exported", *refusal, {}, {"OK"});
        return;
    }
    (void)state->Work->Track(ExportAsync(state->Maintenance, path, state->Dispatcher, scene));
}

void SettingsPageWiring::OnExport() {
    auto state = m_state.lock();
    if (!state) return;
    auto scene = state->SettingsPage->Scene();
    if (!scene) return;
    const std::string suggested(Application::SettingsMaintenanceService::SuggestedExportName);
    if (auto dialogs = scene->FileDialogs()) {
        // No path means the user closed the dialog without choosing, and nothing happens.
        if (auto path = dialogs->SaveFile(std::string(ExportTitle), suggested, std::nullopt)) ExportTo(*path);
        return;
    }
    // Without the system's dialogs the path is typed into a small dialog of the app's own.
    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle(std::string(ExportTitle));
    dialog->SetWidth(520);
    auto box = std::make_shared<TextBox>();
    box->SetText(vt::Path::Combine(state->ChatDir, suggested));
    box->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    dialog->SetContent(box);
    dialog->Buttons().push_back(ChatAppComposition::Dismiss(dialog, SecondaryButton("Cancel")));
    auto exportButton = std::make_shared<Button>("Export");
    // The dialog holds the button and the button holds this handler, so the dialog and the box are
    // captured weakly; strong pointers would keep the closed dialog in memory.
    std::weak_ptr<SettingsPageWiring> weak = weak_from_this();
    std::weak_ptr<Dialog> weakDialog = dialog;
    std::weak_ptr<TextBox> weakBox = box;
    exportButton->Clicked.Add([weak, weakDialog, weakBox] {
        auto current = weak.lock();
        auto shown = weakDialog.lock();
        auto typed = weakBox.lock();
        if (!current || !shown || !typed) return;
        // The text is read before the dialog closes, and the dialog closes before the export
        // starts, so a refusal message does not appear on top of it.
        const std::string path = vt::text::Trim(typed->Text());
        shown->Close();
        current->ExportTo(path);
    });
    dialog->Buttons().push_back(exportButton);
    dialog->SyncChildren();
    scene->ShowDialog(dialog);
}

// Puts a short report on the clipboard. What goes into it is the version line, three counts, the
// chat folder and the time; the accounts and their keys are not passed to it. Without a scene or a
// clipboard it does nothing.
void SettingsPageWiring::OnCopyDiagnostics() {
    auto state = m_state.lock();
    if (!state) return;
    auto scene = state->SettingsPage->Scene();
    if (!scene || !scene->Clipboard()) return;
    // The counts are taken by waiting for the store in place, so the report is complete when it
    // reaches the clipboard.
    const auto sessions = static_cast<int32_t>(state->Store->ListSessionsAsync().GetResult().size());
    const auto agents = static_cast<int32_t>(state->Store->ListAgentsAsync().GetResult().size());
    const auto projects = static_cast<int32_t>(state->Store->ListProjectsAsync().GetResult().size());
    scene->Clipboard()->SetText(Application::DiagnosticsReport::Compose(
        state->SettingsPage->VersionLine()->Text(), "local only", sessions, agents, projects, state->ChatDir,
        vt::DateTime::UtcNow()));
}

void SettingsPageWiring::OnTestStorage() {
    auto state = m_state.lock();
    if (!state) return;
    auto status = state->SettingsPage->StorageStatus();
    // With remote access off the answer is already known, so the row is set directly and no probe
    // is started.
    if (!state->Options.RemoteEnabled()) {
        status->SetLead("not connected");
        status->SetIsOk(false);
        status->SetDetail("\u00B7 isolated data directory \u2014 remote disabled");
        state->SettingsPage->Layout();
        return;
    }
    // The probe answers on the frame thread through the dispatcher, at once when it completes at once.
    auto probe = state->StorageProbe;
    auto dispatcher = state->Dispatcher;
    // The task gets the page weakly and the probe and dispatcher strongly: a test still running
    // does not keep a closed page alive, yet has all it needs to finish.
    std::weak_ptr<Presentation::ChatSettingsPage> weakPage = state->SettingsPage;
    (void)state->Work->Track(vt::Run([probe, dispatcher, weakPage] { return TestStorageAsync(probe, dispatcher, weakPage); }));
}

// --- the account card -------------------------------------------------------------------------------------

ProviderAccount SettingsPageWiring::Collect() const {
    auto state = m_state.lock();
    const auto& page = *state->SettingsPage;
    ProviderAccount account;
    account.Id = m_accounts ? m_accounts->SelectedId() : std::string();
    account.DisplayName = TextOf(*page.AccountNameBox());
    account.BaseUrl = TextOf(*page.BaseUrlBox());
    account.Capabilities.AgentMode = page.AgentModeCheck()->IsChecked();
    account.Capabilities.Tools = page.ToolsCheck()->IsChecked();
    account.Capabilities.InlineImages = page.InlineImagesCheck()->IsChecked();
    account.Capabilities.ImageAttach = page.ImageAttachCheck()->IsChecked();
    std::string kind;
    if (const auto& provider = page.SelectedProviderId()) kind = AccountsEditor::KindFor(std::string_view(*provider));
    // The default kind is used both when no provider is selected and when the selected one maps to
    // no kind.
    account.Kind = kind.empty() ? std::string(ProviderAccount::DefaultKind) : kind;
    account.Provider = page.SelectedProviderId();
    account.RequiresApiKey = true;
    return account;
}

// Checks the name and the address independently, so both messages can appear after one attempt.
// Nothing is written here; Apply decides what to do with the result.
SettingsPageWiring::AccountProblems SettingsPageWiring::ProblemsOf(const ProviderAccount& account) {
    AccountProblems problems;
    // The built-in account is pinned: nothing of it is typed.
    if (account.Id == ProviderAccount::ZozirId) return problems;
    if (vt::text::IsNullOrWhiteSpace(account.DisplayName)) problems.Name = std::string(NoNameProblem);
    // The address must parse as absolute, use http or https in any letter case, and name a host.
    // An ftp address parses but fails on its scheme, and a bare path fails because it is not
    // absolute.
    const auto uri = vt::Uri::TryCreate(vt::text::Trim(account.BaseUrl), vt::UriKind::Absolute);
    const bool web = uri && (vt::text::EqualsIgnoreCase(uri->Scheme(), "http") ||
                             vt::text::EqualsIgnoreCase(uri->Scheme(), "https"));
    if (!web || uri->Host().empty()) problems.BaseUrl = std::string(NoAddressProblem);
    return problems;
}

// Decides between three cases: the built-in account is left alone, an unsaved draft goes without a
// question, and a saved account is deleted after the user confirms. An id that is in neither place
// is ignored.
void SettingsPageWiring::RequestRemove(const std::string& id) {
    auto state = m_state.lock();
    if (!state || id == ProviderAccount::ZozirId) return;
    // The unsaved draft goes at once: nothing of it was written.
    if (m_accounts->Draft() && m_accounts->Draft()->Id == id) {
        (void)m_accounts->Remove(id);
        RefreshRegister(m_accounts->SelectedId());
        return;
    }
    const auto& accounts = state->Settings.Accounts;
    const auto found = std::find_if(accounts.begin(), accounts.end(),
                                    [&id](const ProviderAccount& account) { return account.Id == id; });
    if (found == accounts.end()) return;
    // An account without a name is called by its address in the question, so the user can still
    // see which one is meant.
    const std::string name = vt::text::IsNullOrWhiteSpace(found->DisplayName) ? found->BaseUrl : found->DisplayName;
    auto scene = state->SettingsPage->Scene();
    // The page may not be on a scene at that moment; the app's own scene then carries the
    // question. With neither, nothing is deleted.
    if (!scene) scene = state->Scene;
    if (!scene) return;
    std::weak_ptr<SettingsPageWiring> weak = weak_from_this();
    MessageBox::Show(
        scene, "Delete " + name + "?", std::string(DeleteAccountText),
        [weak, id](int32_t answer) {
            // Button index 1 is Delete. The id was captured by value, since the question is
            // answered after this method has returned.
            if (auto current = weak.lock(); current && answer == 1) current->DeleteAccount(id);
        },
        {"Cancel", "Delete"});
}

// Works on a copy of the settings, then removes the account from the key store, the settings and
// the editor in turn, and redraws the list last so that it shows the remaining accounts.
void SettingsPageWiring::DeleteAccount(const std::string& id) {
    auto state = m_state.lock();
    if (!state) return;
    // Only the deletion is written: what else the card holds unsaved stays on the card.
    ChatSettingsData edited = state->Settings;
    edited.Accounts = Storage::AccountCatalog::Remove(edited.Accounts, id);
    // Remembered before the active id is cleared, because the panes further down need to know
    // whether they have just lost their account.
    const bool wasActive = edited.ActiveAccountId == id;
    if (wasActive) edited.ActiveAccountId.reset();
    state->ApiKeys->Save(id, "");
    state->ReplaceSettings(std::move(edited));
    (void)m_accounts->Remove(id);
    // The panes change just when the deleted account was the active one and no solution is
    // connected, since a connected solution keeps them on its own agent.
    if (wasActive && !state->Solution) {
        state->Chain->ApplyActiveAccount();
        for (const auto& pane : Panes(*state)) pane->RefreshModels();
    }
    RefreshRegister(m_accounts->SelectedId());
}

// Writes an account to the card, in create or edit mode. It overwrites whatever the fields held,
// so callers that want to keep typed values must collect them first.
void SettingsPageWiring::ShowAccount(const ProviderAccount& account, bool creating) {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    page.SetMode(creating ? Presentation::AccountEditorMode::Create : Presentation::AccountEditorMode::Edit);
    page.SetSelectedProviderId(AccountsEditor::ProviderIdFor(account));
    page.TestResultLabel()->SetText("");
    page.SetTestResultPassed(false);
    page.SetAccountProblems("", "");
    // A new account is offered as the active one from the start, while for an existing account the
    // toggle begins off and has to be switched on.
    page.MakeActiveToggle()->SetIsOn(creating);
    page.EditorTitle()->SetText(account.DisplayName);
    page.SetSelectedAccountId(account.Id);
    page.ApplySelection();
    page.AccountNameBox()->SetText(account.DisplayName);
    page.BaseUrlBox()->SetText(account.BaseUrl);
    // The built-in account is shown but cannot be typed into: the name, address, key and four
    // capability controls are all disabled for it, and enabled again for the next ordinary
    // account.
    const bool editable = account.Id != ProviderAccount::ZozirId;
    for (UiElement* control : std::initializer_list<UiElement*>{
             page.AccountNameBox().get(), page.BaseUrlBox().get(), page.ApiKeyBox().get(), page.AgentModeCheck().get(),
             page.ToolsCheck().get(), page.InlineImagesCheck().get(), page.ImageAttachCheck().get()})
        control->SetIsEnabled(editable);
    // The key of one account must not remain in the box when another is shown, or a save would
    // hand it over for the wrong one.
    page.ApiKeyBox()->SetText("");
    page.AgentModeCheck()->SetIsChecked(account.Capabilities.AgentMode);
    page.ToolsCheck()->SetIsChecked(account.Capabilities.Tools);
    page.InlineImagesCheck()->SetIsChecked(account.Capabilities.InlineImages);
    page.ImageAttachCheck()->SetIsChecked(account.Capabilities.ImageAttach);
    auto& models = page.ModelPicker()->Items();
    const std::string& model = state->Settings.DefaultModel;
    // This is the picker's own list, not a copy. With no test run yet it would be empty, so the
    // stored default model is added to give the user something selected.
    if (models.empty() && !model.empty()) models.push_back(model);
    const auto found = std::find(models.begin(), models.end(), model);
    // The distance from the start is the index: with three models and the default in third place
    // it is 2. A default that is not in the list falls back to the first entry.
    page.ModelPicker()->SetSelectedIndex(found == models.end() ? 0 : static_cast<int32_t>(found - models.begin()));
}

// Redraws the account list and then the card for the given id, so the two stay in step. It reads
// from the accounts editor, which RefreshSettingsPage must have made.
void SettingsPageWiring::RefreshRegister(const std::string& selectedId) {
    auto state = m_state.lock();
    if (!state) return;
    std::vector<Presentation::ChatAccountRow> rows;
    for (const auto& row : m_accounts->Rows()) {
        // A row without an account behind it has no kind to choose a glyph by, so it gets the plus
        // sign; it is not marked active and can always be removed.
        if (row.Account)
            rows.push_back({row.Id, row.DisplayName, row.Detail, ChatAppComposition::GlyphFor(*row.Account),
                            row.IsActive, row.CanRemove});
        else
            rows.push_back({row.Id, row.DisplayName, row.Detail, IconGlyph::Plus, false, true});
    }
    state->SettingsPage->SetAccounts(rows);
    // The editor decides what the id stands for and whether the card opens in create mode; the id
    // passed in is a request, not a checked value.
    auto [account, creating] = m_accounts->Show(selectedId);
    ShowAccount(account, creating);
}

// Tests what is typed on the card, saved or not. The waiting line is shown first, and the verdict
// from TestAccountAsync replaces it later.
void SettingsPageWiring::OnTestConnection() {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    // Without a model client nothing can list an account's models: that is said, not shown as none.
    if (!state->ModelFactory) {
        page.TestResultLabel()->SetText(std::string(NoModelsLine));
        page.SetTestResultPassed(false);
        page.Layout();
        return;
    }
    page.TestResultLabel()->SetText("\u00B7 testing\u2026");
    // The running test is marked as passed so that the waiting line is not drawn as a failure
    // before there is a verdict.
    page.SetTestResultPassed(true);
    page.Layout();
    // The account and the key are read here and copied into the task, so the background work does
    // not touch the page's controls and typing during the test does not alter it.
    auto account = Collect();
    auto key = page.ApiKeyBox()->Text();
    auto probe = state->ConnectionProbe;
    auto dispatcher = state->Dispatcher;
    std::weak_ptr<Presentation::ChatSettingsPage> weakPage = state->SettingsPage;
    (void)state->Work->Track(vt::Run([probe, account, key, dispatcher, weakPage] {
        // An empty key box is passed as no key at all, which the probe can tell apart from a key
        // that was typed.
        return TestAccountAsync(probe, account, key.empty() ? std::nullopt : std::optional<std::string>(key), dispatcher,
                                weakPage);
    }));
}

void SettingsPageWiring::ApplySettings() { Apply(true); }

// Writes the whole page in one go. The card is checked before the first side effect, so a refused
// save leaves the settings, the key store and the folder untouched. The check is skipped for
// accepted JSON text.
void SettingsPageWiring::Apply(bool checkCard) {
    auto state = m_state.lock();
    if (!state) return;
    auto& page = *state->SettingsPage;
    // An account without a name or an address it can be reached at is not saved: the card says why at
    // its fields, and nothing is written.
    const auto collected = Collect();
    if (checkCard) {
        const auto problems = ProblemsOf(collected);
        // Called even when there is no problem: the empty texts then take away messages left from
        // an earlier attempt.
        page.SetAccountProblems(problems.Name.value_or(""), problems.BaseUrl.value_or(""));
        if (problems.Name || problems.BaseUrl) return;
    }
    // 1-3: the card's accounts, the key handed to the key store only, the chat folder, the sync's memory.
    auto saved = m_accounts->Save(collected, page.ApiKeyBox()->Text(), page.MakeActiveToggle()->IsOn());
    // The key goes to the key store alone and is not part of the settings built below. When the
    // editor returns no key to save, the store is not touched.
    if (saved.KeyToSave) state->ApiKeys->Save(saved.KeyToSave->first, saved.KeyToSave->second);
    page.ApiKeyBox()->SetText("");
    std::error_code error;
    // An existing folder is not an error for this call, so it can run at every save.
    std::filesystem::create_directories(state->ChatDir, error);
    state->Sync->Forget();
    // 4-5: the new settings.
    const auto& models = page.ModelPicker()->Items();
    const int32_t index = page.ModelPicker()->SelectedIndex();
    // The index is checked against both ends before use, since an empty picker or one without a
    // selection gives no valid entry; the present default model is then kept.
    const std::string model = index >= 0 && index < static_cast<int32_t>(models.size())
                                  ? models[static_cast<size_t>(index)]
                                  : state->Settings.DefaultModel;
    // Starts from a copy of the current settings, so that fields not listed below keep their
    // values. Starting from a blank object would reset the composer, agent and advanced sections.
    ChatSettingsData edited = state->Settings;
    edited.DefaultModel = vt::text::Trim(model);
    edited.SystemPrompt = TextOf(*page.SystemPromptBox());
    edited.UpdatedUtc = vt::DateTime::UtcNow();
    edited.Accounts = saved.Accounts;
    edited.ActiveAccountId = saved.ActiveAccountId;
    edited.FontScale = page.FontScaleSlider()->Value();
    edited.Theme = SettingsEdits::ThemeFor(page.ThemeChoice()->SelectedIndex());
    edited.LineHeight = page.LineHeightSlider()->Value();
    edited.ParagraphSpacing = page.ParagraphSpacingSlider()->Value();
    edited.ListItemSpacing = page.ListItemSpacingSlider()->Value();
    edited.MessageSpacing = page.MessageSpacingSlider()->Value();
    if (auto width = page.ReadingWidth()) edited.ReadingWidth = static_cast<float>(*width);
    else edited.ReadingWidth.reset();
    state->Settings = edited;
    // 6-7: shown at once, saved in the background.
    state->ApplyTheme();
    // Taken once and used for both loops, so the same panes get the appearance and then the model
    // and account.
    const auto panes = Panes(*state);
    for (const auto& pane : panes) {
        pane->SetFontScale(edited.FontScale);
        pane->SetDensity(page.CurrentDensity());
        pane->SetReadingWidth(edited.ReadingWidth);
    }
    state->SaveSettings(edited);
    // 8: the panes take the model, the prompt and the active account.
    for (const auto& pane : panes) {
        // An empty model is not forced on a pane, and a pane already on the model is left alone,
        // so its picker is not synchronised without need.
        if (!edited.DefaultModel.empty() && edited.DefaultModel != pane->Model()) {
            pane->SetModel(edited.DefaultModel);
            pane->SyncModelPicker();
        }
        pane->SetSystemPrompt(edited.SystemPrompt);
    }
    // A connected solution keeps its panes on the solution's agent: the account waits until it closes.
    const auto account = Storage::AccountCatalog::Active(edited, state->ZozirBaseUrl);
    if (!state->Solution) {
        for (const auto& pane : panes) {
            // The main pane takes the active account through the chain's own call, which needs no
            // arguments, and the other pane is given the account directly. The model lists are
            // refreshed afterwards so that they belong to the account just applied.
            if (pane == state->MainPane) state->Chain->ApplyActiveAccount();
            else (void)state->Chain->ApplyAccount(pane, account);
            pane->RefreshModels();
        }
    }
    // 9-10: a synchronisation, and the page filled from what was saved.
    auto sync = state->Sync;
    (void)state->Work->Track(vt::Run([sync] { return SyncAsync(sync); }));
    // Comes last: it replaces the accounts editor and refills every section, so the card shows
    // what the settings now hold and no draft is left over.
    RefreshSettingsPage();
}

} // namespace Vantrel::Chat::Composition
