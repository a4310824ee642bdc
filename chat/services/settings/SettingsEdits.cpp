/*
 * Turns the values of one settings page section into a new settings object, and compares or joins
 * whole settings copies. Each section edit starts from Stamped, which copies the current settings,
 * so members it does not assign pass through unchanged; number boxes hand the current value to
 * their parser as the fallback. Merge decides member by member against a common base, and Same
 * compares two copies with their stamps blanked. The functions work on their arguments alone, so
 * the caller has to store the result.
 */
#include "Chat/Runtime/Application/SettingsEdits.h"

#include "Chat/Data/AdvancedSettings.h"
#include "Chat/Data/ChatToolPolicy.h"

#include "vt/text.h"

#include <charconv>

namespace Vantrel::Chat::Application {

using Settings = SettingsEdits::Settings;

namespace {

Settings Stamped(const Settings& current, vt::DateTime now) {
    Settings next = current;
    next.UpdatedUtc = now;
    return next;
}

// The copy with the stamps of another, so that only the settings themselves are compared.
Settings Unstamped(Settings settings) {
    settings.UpdatedUtc = {};
    settings.LastOpenedAt.reset();
    return settings;
}

} // namespace

// Unstamped takes its argument by value, so neither input changes. Copies that differ just in
// UpdatedUtc, say 10:00 and 10:05, are the same; a different FontScale still tells them apart.
bool SettingsEdits::Same(const Settings& a, const Settings& b) { return Unstamped(a) == Unstamped(b); }

Settings SettingsEdits::Merge(const Settings& edited, const Settings& base, const Settings& other, vt::DateTime now) {
    // Starting from the other copy leaves its own changes in place, so the loop writes only the
    // members where this edit wins.
    Settings merged = other;
    // Strictly later: on equal stamps, a setting changed on both sides takes the edited value.
    const bool otherLater = other.UpdatedUtc.Ticks() > edited.UpdatedUtc.Ticks();
    boost::mp11::mp_for_each<vt::StoredMembers<Settings>>([&](auto member) {
        const auto& mine = edited.*member.pointer;
        if (vt::ValueEquals(mine, base.*member.pointer)) return;
        // With FontScale 1.1 in base, 1.2 in edited and 1.3 in other, a later other keeps 1.3;
        // otherwise 1.2 is written. Had other still held 1.1, 1.2 would be written whatever the
        // stamps.
        if (otherLater && !vt::ValueEquals(other.*member.pointer, base.*member.pointer)) return;
        merged.*member.pointer = mine;
    });
    // The stamps are set after the loop so that nothing it wrote to them survives.
    merged.UpdatedUtc = now;
    merged.LastOpenedAt = edited.LastOpenedAt;
    return merged;
}

Settings SettingsEdits::Appearance(const Settings& current, const AppearanceValues& values,
                                   vt::DateTime now) {
    Settings next = Stamped(current, now);
    next.FontScale = values.FontScale;
    next.Theme = ThemeFor(values.ThemeIndex);
    next.LineHeight = values.Density.LineHeight;
    next.ParagraphSpacing = values.Density.ParagraphSpacing;
    next.ListItemSpacing = values.Density.ListItemSpacing;
    next.MessageSpacing = values.Density.MessageSpacing;
    next.ReadingWidth = values.ReadingWidth;
    next.ExpandActivityWhileRunning = values.ExpandActivityWhileRunning;
    next.ReduceMotion = values.ReduceMotion;
    return next;
}

Settings SettingsEdits::Composer(const Settings& current, const ComposerValues& values, vt::DateTime now) {
    Settings next = Stamped(current, now);
    next.ComposerSendKey = values.SendKey;
    next.ComposerMaxLines = ComposerSettings::ParseLines(values.MaxLinesText, current.ComposerMaxLines);
    next.ComposerPlaceholder = values.Placeholder;
    next.RestoreDraftOnReopen = values.RestoreDraft;
    next.ParkDraftOnStagedRestore = values.ParkDraft;
    next.ShowStageButton = values.ShowStage;
    next.ShowAttachButton = values.ShowAttach;
    next.ShowLinkFoldersButton = values.ShowLinkFolders;
    next.ShowModelChip = values.ShowModelChip;
    next.ShowDictateButton = values.ShowDictate;
    next.SendDictationImmediately = values.SendDictationImmediately;
    next.OpenDrawerOnSlash = values.OpenDrawerOnSlash;
    next.VisibleSlashCommands = values.VisibleSlashCommands;
    return next;
}

Settings SettingsEdits::DataSync(const Settings& current, const DataSyncValues& values, vt::DateTime now) {
    Settings next = Stamped(current, now);
    next.GroundingEnabled = values.Grounding;
    next.SyncToZozir = values.SyncToZozir;
    next.KeepSessionDays =
        RetentionSettings::ParseKeepDays(values.KeepSessionDaysText, current.KeepSessionDays);
    next.AttachmentCacheMb =
        RetentionSettings::ParseCacheMb(values.CacheLimitMbText, current.AttachmentCacheMb);
    return next;
}

Settings SettingsEdits::AgentDefaults(const Settings& current, const AgentDefaultsValues& values,
                                      vt::DateTime now) {
    Settings next = Stamped(current, now);
    // Stored as the enum's name in lower case, so Manual becomes "manual"; renaming an enum member
    // would change the stored text.
    next.DefaultInteractionMode = vt::text::ToLowerInvariant(vt::EnumName(values.Mode));
    next.AutoApproveReadOnly = values.AutoApproveReadOnly;
    next.RememberApprovals = values.RememberApprovals;
    next.MaxToolCalls = PositiveOr(values.MaxToolCallsText, current.MaxToolCalls);
    next.ToolTimeoutSeconds = PositiveOr(values.ToolTimeoutText, current.ToolTimeoutSeconds);
    next.EnabledToolGrants = Vantrel::Chat::ChatToolPolicy::KeepUnoffered(
        values.EnabledGrants, values.OfferedGrants, current.EnabledToolGrants);
    return next;
}

Settings SettingsEdits::Advanced(const Settings& current, const AdvancedValues& values, vt::DateTime now) {
    Settings next = Stamped(current, now);
    next.LogRawTraffic = values.LogRawTraffic;
    next.KeepStreamTimings = values.KeepStreamTimings;
    next.LogLevel = AdvancedSettings::NormaliseLevel(values.LogLevelText);
    next.RequestTimeoutSeconds =
        AdvancedSettings::ParseSeconds(values.RequestTimeoutText, current.RequestTimeoutSeconds, 5, 3600);
    next.ServerProbeSeconds =
        AdvancedSettings::ParseSeconds(values.ServerProbeText, current.ServerProbeSeconds, 5, 3600);
    next.TrustPinnedZozirCertificate = values.TrustPinnedCertificate;
    // An absent experiment keeps its current value; reading absence as false would switch it off.
    next.ExperimentSplitView = values.SplitView.value_or(current.ExperimentSplitView);
    next.ExperimentInlineFormRendering =
        values.InlineFormRendering.value_or(current.ExperimentInlineFormRendering);
    next.ExperimentVoiceInput = values.VoiceInput.value_or(current.ExperimentVoiceInput);
    return next;
}

// Any index other than 1 or 2, negative ones included, gives dark.
std::string SettingsEdits::ThemeFor(int32_t index) {
    if (index == 1) return "light";
    if (index == 2) return "system";
    return "dark";
}

// The reverse of ThemeFor for its three names. The match is case-sensitive, and any other text
// gives 0, the index of dark.
int32_t SettingsEdits::ThemeIndexFor(std::string_view theme) {
    if (theme == "light") return 1;
    if (theme == "system") return 2;
    return 0;
}

int32_t SettingsEdits::PositiveOr(std::optional<std::string_view> text, int32_t fallback) {
    if (!text) return fallback;
    std::string trimmed = vt::text::Trim(*text);
    std::string_view digits = trimmed;
    // std::from_chars accepts a minus sign but no leading plus, so one plus is dropped by hand:
    // "+12" gives 12.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check rejects trailing text: "12x" yields 12 but stops before the x, so the fallback
    // is used. 3000000000 does not fit int32_t and sets the error, while "0" and "-5" parse but
    // are not above 0.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value <= 0)
        return fallback;
    return value;
}

} // namespace Vantrel::Chat::Application
