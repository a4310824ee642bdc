#pragma once

// The editing state of the settings page's Accounts section: a private copy of the account list, the
// account whose form is shown, and at most one unsaved new account. Nothing is stored here: Save
// answers what the page stores, with the key the user typed handed on for the key store (its printed
// form never shows the key).

#include "Chat/Data/Application/AccountsSave.h"
#include "Chat/Data/Storage/ChatSettingsData.h"

#include "vt/record.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel::Chat::Application {

struct AccountRow {
    std::string Id;
    std::string DisplayName;
    std::string Detail;
    bool IsActive = false;
    bool CanRemove = false;
    bool IsDraft = false;
    // Absent on the draft row.
    std::optional<Vantrel::Chat::Storage::ProviderAccount> Account;
};
VT_RECORD(AccountRow, "Vantrel.Chat.Application.AccountRow",
          (Id, DisplayName, Detail, IsActive, CanRemove, IsDraft, Account), ())

class AccountsEditor {
public:
    using SettingsSource = std::function<Vantrel::Chat::Storage::ChatSettingsData()>;
    using Account = Vantrel::Chat::Storage::ProviderAccount;

    // ArgumentNullException ("settings") without a source.
    AccountsEditor(SettingsSource settings, std::optional<std::string> zozirBaseUrl);

    std::string ActiveId() const;
    bool IsCreating() const;
    const std::string& SelectedId() const { return m_selected; }
    const std::optional<Account>& Draft() const { return m_draft; }

    vt::ReadOnlyList<Account> Catalog() const;
    vt::ReadOnlyList<AccountRow> Rows() const;
    std::pair<Account, bool> Show(std::string_view id);
    std::optional<Account> Select(std::string_view id, const Account& edits);
    std::optional<Account> AddDraft(const Account& edits);
    // 0: the Zozir account, nothing changed; 1: the draft dropped; 2: a saved account removed.
    int Remove(std::string_view id);
    void Cancel();
    void KeepEdits(const Account& edits);
    AccountsSave Save(const Account& edits, std::string_view key, bool activate);

    static std::pair<std::string, Vantrel::Chat::Storage::ProviderCapabilities>
    PresetSeed(std::string_view presetId);
    static std::string KindFor(std::optional<std::string_view> presetId);
    static std::string ProviderIdFor(const Account& account);
    static std::string PresetIdFor(std::string_view baseUrl);
    static std::string Detail(const Account& account);

private:
    SettingsSource m_settings;
    std::string m_zozirBaseUrl;
    vt::ReadOnlyList<Account> m_accounts;
    std::string m_selected;
    std::optional<Account> m_draft;
};

} // namespace Vantrel::Chat::Application
