/*
 * Brings loaded settings into their permitted ranges and manages the list of provider accounts.
 * Sanitising works on a copy, field by field, with small helpers that clamp numbers or fall back
 * to a default choice. The account functions keep the built-in Zozir account out of edits to the
 * stored list and put it in front when the full list is built; choosing the active account relies
 * on that.
 */
#include "Chat/Data/Storage/ChatSettingsData.h"

#include "Chat/Data/AdvancedSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vantrel::Chat::Storage {

namespace {

// NaN compares false with everything and would pass through min and max unchanged, so it is caught
// first. Infinities also give the fallback, not the nearest limit: a font scale of 3.0 becomes
// 1.6, but an infinite one becomes 1.08.
float Bounded(float value, float lo, float hi, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::min(std::max(value, lo), hi);
}

int32_t Bounded(int32_t value, int32_t lo, int32_t hi) {
    return std::min(std::max(value, lo), hi);
}

// The match is exact and the first allowed item is the default, so the order of the list matters
// and it must not be empty. "Light" as a theme gives "dark".
std::string OneOf(const std::string& value, std::initializer_list<std::string_view> allowed) {
    for (auto item : allowed)
        if (value == item) return value;
    return std::string(*allowed.begin());
}

} // namespace

ChatSettingsData ChatSettingsData::Create(std::string defaultModel, std::string systemPrompt) {
    return ChatSettingsData{.DefaultModel = std::move(defaultModel), .SystemPrompt = std::move(systemPrompt)};
}

ChatSettingsData ChatSettingsSanitiser::Sanitise(const ChatSettingsData& settings) {
    // Text members read null as empty text already, so "absent becomes empty" needs nothing here.
    auto s = settings;
    s.FontScale = Bounded(s.FontScale, 0.8f, 1.6f, 1.08f);
    s.Theme = OneOf(s.Theme, {"dark", "light", "system"});
    s.LineHeight = Bounded(s.LineHeight, 1.2f, 2.0f, 1.55f);
    s.ParagraphSpacing = Bounded(s.ParagraphSpacing, 2, 24, 10);
    s.ListItemSpacing = Bounded(s.ListItemSpacing, 2, 16, 6);
    s.MessageSpacing = Bounded(s.MessageSpacing, 6, 36, 18);
    // An absent width stays absent; only a width that was set is clamped, so 100 becomes 630.
    if (s.ReadingWidth) s.ReadingWidth = Bounded(*s.ReadingWidth, 630, 2000, 720);
    s.HistoryBudgetChars = Bounded(s.HistoryBudgetChars, 4000, 2000000);
    s.DefaultInteractionMode = OneOf(s.DefaultInteractionMode, {"manual", "auto", "plan"});
    // Zero and negative values become 1 and 900 becomes 500, so at least one call is left.
    s.MaxToolCalls = s.MaxToolCalls <= 0 ? 1 : std::min(s.MaxToolCalls, 500);
    s.ToolTimeoutSeconds = Bounded(s.ToolTimeoutSeconds, 5, 3600);
    s.ComposerSendKey = OneOf(s.ComposerSendKey, {"enter", "cmdEnter"});
    s.ComposerMaxLines = Bounded(s.ComposerMaxLines, 2, 24);
    s.KeepSessionDays = Bounded(s.KeepSessionDays, 0, 36500);
    s.AttachmentCacheMb = Bounded(s.AttachmentCacheMb, 0, 524288);
    s.LogLevel = Vantrel::Chat::AdvancedSettings::NormaliseLevel(s.LogLevel);
    s.KeepLogsDays = Bounded(s.KeepLogsDays, 0, 36500);
    s.RequestTimeoutSeconds = Bounded(s.RequestTimeoutSeconds, 5, 3600);
    s.ServerProbeSeconds = Bounded(s.ServerProbeSeconds, 5, 3600);
    return s;
}

vt::ReadOnlyList<ProviderAccount> AccountCatalog::All(const ChatSettingsData& settings,
                                                      const std::string& zozirBaseUrl) {
    // The built-in account is built afresh from the given URL, and a stored entry with its id is
    // dropped, so it appears once, first, and with the current address.
    std::vector<ProviderAccount> all{ProviderAccount::Zozir(zozirBaseUrl)};
    for (const auto& account : settings.Accounts)
        if (account.Id != ProviderAccount::ZozirId) all.push_back(account);
    return vt::ReadOnlyList<ProviderAccount>(std::move(all));
}

ProviderAccount AccountCatalog::Active(const ChatSettingsData& settings, const std::string& zozirBaseUrl) {
    const auto all = All(settings, zozirBaseUrl);
    if (settings.ActiveAccountId) {
        for (const auto& account : all)
            if (account.Id == *settings.ActiveAccountId) return account;
    }
    // Reached when no account is chosen or the chosen id is no longer listed. Index 0 exists
    // because All puts the built-in account there.
    return all[0];
}

vt::ReadOnlyList<ProviderAccount> AccountCatalog::Upsert(const vt::ReadOnlyList<ProviderAccount>& accounts,
                                                         const ProviderAccount& account) {
    if (account.Id == ProviderAccount::ZozirId) return accounts;
    // Removing before appending keeps the id unique, but an edited account moves to the end:
    // saving A into A, B, C gives B, C, A.
    auto kept = Remove(accounts, account.Id).Vector();
    kept.push_back(account);
    return vt::ReadOnlyList<ProviderAccount>(std::move(kept));
}

vt::ReadOnlyList<ProviderAccount> AccountCatalog::Remove(const vt::ReadOnlyList<ProviderAccount>& accounts,
                                                         std::string_view id) {
    std::vector<ProviderAccount> kept;
    // Every entry with the id goes, duplicates included; an unknown id gives a list with the same
    // entries.
    std::ranges::copy_if(accounts, std::back_inserter(kept),
                         [&](const ProviderAccount& a) { return a.Id != id; });
    return vt::ReadOnlyList<ProviderAccount>(std::move(kept));
}

} // namespace Vantrel::Chat::Storage
