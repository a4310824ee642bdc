#pragma once

// Every preference of the chat workspace in one record: model accounts and the active one, appearance,
// composer behaviour, agent defaults and tool grants, retention and synchronisation, diagnostics,
// time-outs and experiments. Members are in declared order, which is also their order in
// "settings.json" and on the relay; a member a file lacks takes the default written here.

#include "Chat/Data/Storage/ProviderAccount.h"

#include "vt/collections.h"
#include "vt/datetime.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Chat::Storage {

struct ChatSettingsData {
    std::string DefaultModel;
    std::string SystemPrompt;
    // Stamped on every change; synchronisation keeps the copy with the later value.
    vt::DateTime UpdatedUtc;
    std::optional<vt::DateTime> LastOpenedAt;
    // The built-in Zozir account is never stored here.
    vt::ReadOnlyList<ProviderAccount> Accounts = vt::ReadOnlyList<ProviderAccount>::Empty();
    // Absent or unknown means the Zozir account.
    std::optional<std::string> ActiveAccountId;
    float FontScale = 1.1f;
    std::string Theme = "dark";
    float LineHeight = 1.55f;
    float ParagraphSpacing = 10;
    float ListItemSpacing = 6;
    float MessageSpacing = 18;
    // Absent means the full width of the pane.
    std::optional<float> ReadingWidth = 720.0f;
    bool ExpandActivityWhileRunning = true;
    bool RailExpanded = false;
    // Absent follows the operating system's preference.
    std::optional<bool> ReduceMotion;
    bool GroundingEnabled = true;
    int32_t HistoryBudgetChars = 60000;
    std::string DefaultInteractionMode = "manual";
    bool AutoApproveReadOnly = true;
    bool RememberApprovals = false;
    int32_t MaxToolCalls = 50;
    int32_t ToolTimeoutSeconds = 120;
    // Absent means the user never chose: the tool policy's defaults apply.
    vt::ReadOnlyList<std::string> EnabledToolGrants;
    std::string ComposerSendKey = "enter";
    int32_t ComposerMaxLines = 8;
    std::string ComposerPlaceholder = "Ask anything\u2026";
    bool RestoreDraftOnReopen = true;
    bool ParkDraftOnStagedRestore = true;
    bool ShowStageButton = true;
    bool ShowAttachButton = true;
    bool ShowLinkFoldersButton = true;
    bool ShowModelChip = false;
    bool ShowDictateButton = true;
    bool SendDictationImmediately = false;
    vt::ReadOnlyList<std::string> VisibleSlashCommands;
    bool OpenDrawerOnSlash = true;
    // 0 keeps a conversation for ever.
    int32_t KeepSessionDays = 0;
    int32_t AttachmentCacheMb = 2048;
    bool SyncToZozir = true;
    bool LogRawTraffic = false;
    bool KeepStreamTimings = true;
    std::string LogLevel = "Information";
    int32_t KeepLogsDays = 7;
    int32_t RequestTimeoutSeconds = 300;
    int32_t ServerProbeSeconds = 30;
    bool TrustPinnedZozirCertificate = true;
    bool ExperimentSplitView = true;
    bool ExperimentInlineFormRendering = false;
    bool ExperimentVoiceInput = false;

    static ChatSettingsData Create(std::string defaultModel, std::string systemPrompt);
};
VT_RECORD(ChatSettingsData, "Vantrel.Chat.Storage.ChatSettingsData",
          (DefaultModel, SystemPrompt, UpdatedUtc, LastOpenedAt, Accounts, ActiveAccountId, FontScale, Theme,
           LineHeight, ParagraphSpacing, ListItemSpacing, MessageSpacing, ReadingWidth,
           ExpandActivityWhileRunning, RailExpanded, ReduceMotion, GroundingEnabled, HistoryBudgetChars,
           DefaultInteractionMode, AutoApproveReadOnly, RememberApprovals, MaxToolCalls, ToolTimeoutSeconds,
           EnabledToolGrants, ComposerSendKey, ComposerMaxLines, ComposerPlaceholder, RestoreDraftOnReopen,
           ParkDraftOnStagedRestore, ShowStageButton, ShowAttachButton, ShowLinkFoldersButton, ShowModelChip,
           ShowDictateButton, SendDictationImmediately, VisibleSlashCommands, OpenDrawerOnSlash,
           KeepSessionDays, AttachmentCacheMb, SyncToZozir, LogRawTraffic, KeepStreamTimings, LogLevel,
           KeepLogsDays, RequestTimeoutSeconds, ServerProbeSeconds, TrustPinnedZozirCertificate,
           ExperimentSplitView, ExperimentInlineFormRendering, ExperimentVoiceInput),
          ())

// Brings every bounded value back into its range and every enumerated text back into its set; the
// local cache runs it on every load, so a hand-edited or older file never reaches the program as it is.
class ChatSettingsSanitiser final {
public:
    ChatSettingsSanitiser() = delete;
    static ChatSettingsData Sanitise(const ChatSettingsData& settings);
};

// The account list as the rest of the system reads and changes it: the built-in Zozir account first,
// never stored. Ids compare ordinally.
class AccountCatalog final {
public:
    AccountCatalog() = delete;
    static vt::ReadOnlyList<ProviderAccount> All(const ChatSettingsData& settings,
                                                 const std::string& zozirBaseUrl);
    static ProviderAccount Active(const ChatSettingsData& settings, const std::string& zozirBaseUrl);
    // The given list itself for the Zozir id; otherwise the account moves to the end with its new values.
    static vt::ReadOnlyList<ProviderAccount> Upsert(const vt::ReadOnlyList<ProviderAccount>& accounts,
                                                    const ProviderAccount& account);
    static vt::ReadOnlyList<ProviderAccount> Remove(const vt::ReadOnlyList<ProviderAccount>& accounts,
                                                    std::string_view id);
};

} // namespace Vantrel::Chat::Storage
