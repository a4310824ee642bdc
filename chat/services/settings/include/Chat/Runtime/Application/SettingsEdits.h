#pragma once

// The settings page edits the settings section by section: each section hands over its controls'
// values, and the matching edit answers new settings in which only that section's members changed and
// UpdatedUtc is the given time. Free-text boxes are parsed here; text that does not parse keeps the
// current value.

#include "Chat/Data/ChatDensity.h"
#include "Chat/Data/ChatMessage.h"
#include "Chat/Data/Storage/ChatSettingsData.h"

#include "vt/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Chat::Application {

struct AppearanceValues {
    float FontScale = 1.1f;
    // 0 dark, 1 light, 2 system.
    int32_t ThemeIndex = 0;
    Vantrel::Chat::ChatDensity Density;
    // Absent means the full width of the pane.
    std::optional<float> ReadingWidth;
    bool ExpandActivityWhileRunning = true;
    bool ReduceMotion = false;
};
VT_RECORD(AppearanceValues, "Vantrel.Chat.Application.AppearanceValues",
          (FontScale, ThemeIndex, Density, ReadingWidth, ExpandActivityWhileRunning, ReduceMotion), ())

struct ComposerValues {
    std::string SendKey;
    std::string MaxLinesText;
    std::string Placeholder;
    bool RestoreDraft = false;
    bool ParkDraft = false;
    bool ShowStage = false;
    bool ShowAttach = false;
    bool ShowLinkFolders = false;
    bool ShowModelChip = false;
    bool ShowDictate = false;
    bool SendDictationImmediately = false;
    bool OpenDrawerOnSlash = false;
    vt::ReadOnlyList<std::string> VisibleSlashCommands;
};
VT_RECORD(ComposerValues, "Vantrel.Chat.Application.ComposerValues",
          (SendKey, MaxLinesText, Placeholder, RestoreDraft, ParkDraft, ShowStage, ShowAttach,
           ShowLinkFolders, ShowModelChip, ShowDictate, SendDictationImmediately, OpenDrawerOnSlash,
           VisibleSlashCommands),
          ())

struct DataSyncValues {
    bool Grounding = false;
    bool SyncToZozir = false;
    std::string KeepSessionDaysText;
    std::string CacheLimitMbText;
};
VT_RECORD(DataSyncValues, "Vantrel.Chat.Application.DataSyncValues",
          (Grounding, SyncToZozir, KeepSessionDaysText, CacheLimitMbText), ())

struct AgentDefaultsValues {
    Vantrel::Chat::ChatInteractionMode Mode = Vantrel::Chat::ChatInteractionMode::Manual;
    bool AutoApproveReadOnly = false;
    bool RememberApprovals = false;
    std::string MaxToolCallsText;
    std::string ToolTimeoutText;
    vt::ReadOnlyList<std::string> EnabledGrants = vt::ReadOnlyList<std::string>::Empty();
    vt::ReadOnlyList<std::string> OfferedGrants = vt::ReadOnlyList<std::string>::Empty();
};
VT_RECORD(AgentDefaultsValues, "Vantrel.Chat.Application.AgentDefaultsValues",
          (Mode, AutoApproveReadOnly, RememberApprovals, MaxToolCallsText, ToolTimeoutText, EnabledGrants,
           OfferedGrants),
          ())

struct AdvancedValues {
    bool LogRawTraffic = false;
    bool KeepStreamTimings = false;
    std::string LogLevelText;
    std::string RequestTimeoutText;
    std::string ServerProbeText;
    bool TrustPinnedCertificate = false;
    // Absent: the page did not show that experiment.
    std::optional<bool> SplitView;
    std::optional<bool> InlineFormRendering;
    std::optional<bool> VoiceInput;
};
VT_RECORD(AdvancedValues, "Vantrel.Chat.Application.AdvancedValues",
          (LogRawTraffic, KeepStreamTimings, LogLevelText, RequestTimeoutText, ServerProbeText,
           TrustPinnedCertificate, SplitView, InlineFormRendering, VoiceInput),
          ())

class SettingsEdits final {
public:
    SettingsEdits() = delete;
    using Settings = Vantrel::Chat::Storage::ChatSettingsData;

    static Settings Appearance(const Settings& current, const AppearanceValues& values, vt::DateTime now);
    static Settings Composer(const Settings& current, const ComposerValues& values, vt::DateTime now);
    static Settings DataSync(const Settings& current, const DataSyncValues& values, vt::DateTime now);
    static Settings AgentDefaults(const Settings& current, const AgentDefaultsValues& values,
                                  vt::DateTime now);
    static Settings Advanced(const Settings& current, const AdvancedValues& values, vt::DateTime now);

    // Whether the two copies hold the same settings, whenever each was stamped (its edit and its
    // start): a control set to the value it showed edits nothing.
    static bool Same(const Settings& a, const Settings& b);
    // The settings edited here (from `base`, the copy they were made on) joined with `other`, a copy
    // edited elsewhere from it meanwhile: each setting as the copy that changed it has it, as the later
    // edit has it when both changed it; stamped `now`, with this computer's start.
    static Settings Merge(const Settings& edited, const Settings& base, const Settings& other, vt::DateTime now);

    static std::string ThemeFor(int32_t index);
    static int32_t ThemeIndexFor(std::string_view theme);
    // A whole number above 0, else the fallback.
    static int32_t PositiveOr(std::optional<std::string_view> text, int32_t fallback);
};

} // namespace Vantrel::Chat::Application
