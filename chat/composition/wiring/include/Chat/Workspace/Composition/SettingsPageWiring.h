#pragma once

// The composition's side of the chat settings page: fills every section from the current settings,
// turns each section's edits into a new settings value that the open panes take at once and that is
// saved in the background, and drives the provider-account card through an accounts editor that each
// refresh creates anew. Frame thread only; saves, probes and exports run as tracked background work.

#include "Chat/Workspace/Composition/ChatAppComposition.h"

#include "Chat/Workspace/Presentation/JsonValidation.h"
#include "Chat/Workspace/Presentation/SettingsAccounts.h"
#include "Chat/Data/Storage/ProviderAccount.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Application {
class AccountsEditor;
}

namespace Vantrel::Chat::Composition {

class SettingsPageWiring : public std::enable_shared_from_this<SettingsPageWiring> {
public:
    static constexpr std::string_view ExportTitle = "Export all sessions";
    static constexpr std::string_view NoModelsLine =
        "This program lists no models: it has no model client to ask the account with.";
    static constexpr std::string_view NoNameProblem = "Name this account to save it.";
    // Short enough for the half-width line under the box at the narrowest window.
    static constexpr std::string_view NoAddressProblem = "Type the server's full address.";
    static constexpr std::string_view DeleteAccountText =
        "The account goes from this computer and from the install, and its chats stay. This cannot be undone.";

    // Why the card's account cannot be saved, per field; none for a field that is fine.
    struct AccountProblems {
        std::optional<std::string> Name;
        std::optional<std::string> BaseUrl;
    };
    static AccountProblems ProblemsOf(const Storage::ProviderAccount& account);

    // Wires the settings page of the state and keeps itself in the state.
    static std::shared_ptr<SettingsPageWiring> Install(const std::shared_ptr<ChatAppState>& state);

    // Fills the page from the current settings and attaches every handler once.
    void RefreshSettingsPage();
    // Saves the account card together with the appearance values; an account the card cannot save as
    // it stands (ProblemsOf) is refused at its fields and nothing is saved.
    void ApplySettings();
    // Settings brought down by a synchronisation become the current ones when they are newer, and the
    // theme and the open panes follow them; nothing is saved, the store holds them already.
    void TakeSynchronised(Storage::ChatSettingsData synced);

    // The provider presets the account card offers, in order.
    static const std::vector<Presentation::ChatProviderPreset>& ProviderPresets();
    // "0.#" of the bytes in megabytes.
    static std::string Megabytes(int64_t bytes);
    // Nothing when the folder of the path can be written into, else the sentence that says why not.
    static std::optional<std::string> ExportRefusal(const std::string& path);
    // Writes the sessions to the chosen path in the background; a failure is shown on the page's scene.
    void ExportTo(const std::string& path);

    // The account the card's controls describe.
    Storage::ProviderAccount Collect() const;
    const std::shared_ptr<Application::AccountsEditor>& Accounts() const { return m_accounts; }

private:
    explicit SettingsPageWiring(std::weak_ptr<ChatAppState> state) : m_state(std::move(state)) {}

    std::vector<std::shared_ptr<Presentation::ChatPanel>> Panes(const ChatAppState& state) const;
    void Save(ChatAppState& state, Storage::ChatSettingsData edited);
    void ShowAccount(const Storage::ProviderAccount& account, bool creating);
    void RefreshRegister(const std::string& selectedId);
    void Apply(bool checkCard);
    // The trash of an account card: the draft goes at once; a saved account after "Delete …?".
    void RequestRemove(const std::string& id);
    // The account leaves the settings, which are written and synchronised at once, and its key goes.
    void DeleteAccount(const std::string& id);
    void AttachForwarders();
    void OnAppearance();
    void OnComposer();
    void OnAgentDefaults();
    void OnDataSync();
    void OnAdvanced();
    void OnReset();
    void OnClearCache();
    void OnExport();
    void OnCopyDiagnostics();
    void OnTestStorage();
    void OnTestConnection();
    void OnJsonAccepted(const std::string& text);
    std::optional<Presentation::JsonValidation> Validate(const std::string& text) const;
    std::optional<std::string> Format(const std::string& text) const;

    std::weak_ptr<ChatAppState> m_state;
    std::shared_ptr<Application::AccountsEditor> m_accounts;
    // The five slots the page's forwarders reach; a refresh replaces what they hold.
    std::function<void(const std::string&)> m_accountSelected;
    std::function<void()> m_addAccount;
    std::function<void(const std::string&)> m_removeAccount;
    std::function<void()> m_save;
    std::function<void()> m_appearance;
};

} // namespace Vantrel::Chat::Composition
