/*
 * Holds the working state of an accounts form: a copy of the saved account list, at most one
 * unsaved draft and the id being shown. Form edits are folded into that state when the selection
 * moves or a draft is added, and Save returns the resulting list, active id and key for the caller
 * to store. The list is copied once at construction, while the active id is read from the settings
 * source each time. The static helpers map presets, kinds and addresses to one another and build
 * the line shown under an account.
 */
#include "Chat/Runtime/Application/AccountsEditor.h"

#include "Chat/Runtime/Application/ServiceBasics.h"

#include "vt/exception.h"
#include "vt/text.h"
#include "vt/uri.h"

namespace Vantrel::Chat::Application {

using namespace Vantrel::Chat::Storage;
using Account = AccountsEditor::Account;

namespace {

constexpr std::string_view Zozir = ProviderAccount::ZozirId;

// Callers pass bare booleans, so their order matters: (true, true, false, false) means agent mode
// and tools, with neither form of image support.
ProviderCapabilities Capabilities(bool agentMode, bool tools, bool inlineImages, bool imageAttach) {
    return ProviderCapabilities{
        .AgentMode = agentMode, .Tools = tools, .InlineImages = inlineImages, .ImageAttach = imageAttach};
}

} // namespace

AccountsEditor::AccountsEditor(SettingsSource settings, std::optional<std::string> zozirBaseUrl)
    : m_settings(std::move(settings)), m_zozirBaseUrl(zozirBaseUrl.value_or("")) {
    // Checked before the first call below; ActiveId and Catalog call the source again later.
    if (!m_settings) throw vt::ArgumentNullException("settings");
    m_accounts = m_settings().Accounts;
    if (m_accounts.IsNull()) m_accounts = vt::ReadOnlyList<Account>::Empty();
    m_selected = ActiveId();
}

std::string AccountsEditor::ActiveId() const {
    return m_settings().ActiveAccountId.value_or(std::string(Zozir));
}

// A draft can exist without being shown. Once Select has moved to another account this is false,
// so Save updates that account and leaves the draft waiting.
bool AccountsEditor::IsCreating() const {
    return m_draft && m_selected == m_draft->Id;
}

// Puts the working list into a fresh copy of the settings, so rows and lookups reflect edits and
// removals not yet saved.
vt::ReadOnlyList<Account> AccountsEditor::Catalog() const {
    ChatSettingsData working = m_settings();
    working.Accounts = m_accounts;
    return AccountCatalog::All(working, m_zozirBaseUrl);
}

vt::ReadOnlyList<AccountRow> AccountsEditor::Rows() const {
    const auto active = ActiveId();
    std::vector<AccountRow> rows;
    for (const auto& account : Catalog())
        rows.push_back(AccountRow{.Id = account.Id,
                                  .DisplayName = account.DisplayName,
                                  .Detail = Detail(account),
                                  .IsActive = account.Id == active,
                                  .CanRemove = account.Id != Zozir,
                                  .IsDraft = false,
                                  .Account = account});
    // The draft is not in the catalog, so it gets its own row at the end, without an account
    // behind it.
    if (m_draft)
        rows.push_back(AccountRow{.Id = m_draft->Id,
                                  .DisplayName = "New account",
                                  .Detail = "unsaved \u00B7 pick a provider to begin",
                                  .IsActive = false,
                                  .CanRemove = true,
                                  .IsDraft = true,
                                  .Account = std::nullopt});
    return vt::ReadOnlyList<AccountRow>(std::move(rows));
}

std::pair<Account, bool> AccountsEditor::Show(std::string_view id) {
    if (m_draft && m_draft->Id == id) {
        m_selected = m_draft->Id;
        return {*m_draft, true};
    }
    // An unknown id falls back to the first entry, which relies on the catalog holding at least
    // one account.
    const auto catalog = Catalog();
    const Account* shown = &catalog[0];
    for (const auto& account : catalog)
        if (account.Id == id) {
            shown = &account;
            break;
        }
    m_selected = shown->Id;
    return {*shown, false};
}

// Looks only in the catalog, so a draft's id gives nothing here; Show is the way back to a draft.
// Nothing is also returned, and the edits are not kept, when the id is already selected.
std::optional<Account> AccountsEditor::Select(std::string_view id, const Account& edits) {
    const auto catalog = Catalog();
    const Account* found = nullptr;
    for (const auto& account : catalog)
        if (account.Id == id) found = &account;
    if (!found || m_selected == id) return std::nullopt;
    const Account chosen = *found;
    // Must run before m_selected moves: KeepEdits files the edits under the current selection, and
    // afterwards they would overwrite the account just chosen.
    KeepEdits(edits);
    m_selected = chosen.Id;
    // The edits kept may have changed the account chosen only when it was the one shown, which it is not.
    return chosen;
}

std::optional<Account> AccountsEditor::AddDraft(const Account& edits) {
    // A second draft is refused while one exists, and the edits passed in are then not kept.
    if (m_draft) return std::nullopt;
    KeepEdits(edits);
    Account draft;
    draft.Id = NewChatId().substr(0, 8);
    draft.DisplayName = "";
    draft.BaseUrl = "https://";
    draft.Capabilities = ProviderCapabilities{};
    draft.RequiresApiKey = true;
    draft.Kind = std::string(ProviderAccount::DefaultKind);
    m_draft = draft;
    m_selected = draft.Id;
    return draft;
}

// Returns 0 when nothing was done, 1 when the draft was dropped and 2 when the working list was
// passed through the catalog's removal. The shortened list reaches the settings only through what
// Save returns.
int AccountsEditor::Remove(std::string_view id) {
    if (id == Zozir) return 0;
    if (m_draft && m_draft->Id == id) {
        m_draft.reset();
        m_selected = ActiveId();
        return 1;
    }
    m_accounts = AccountCatalog::Remove(m_accounts, id);
    // Falls back to the built-in account, not to ActiveId, because the active account may be the
    // one just removed.
    m_selected = std::string(Zozir);
    return 2;
}

// Drops the draft and resets the selection; edits already folded into m_accounts stay there.
void AccountsEditor::Cancel() {
    m_draft.reset();
    m_selected = ActiveId();
}

void AccountsEditor::KeepEdits(const Account& edits) {
    Account kept = edits;
    // The id in the edits is ignored in favour of the selection, so a form cannot move an account
    // to another id.
    kept.Id = m_selected;
    if (IsCreating()) {
        m_draft = std::move(kept);
        return;
    }
    // The built-in account is not part of the editable list, so edits made while it is shown are
    // dropped.
    if (m_selected == Zozir) return;
    m_accounts = AccountCatalog::Upsert(m_accounts, kept);
}

AccountsSave AccountsEditor::Save(const Account& edits, std::string_view key, bool activate) {
    // Read before the draft is reset below, since IsCreating depends on the draft.
    const bool creating = IsCreating();
    std::optional<std::pair<std::string, std::string>> keyToSave;
    // For the built-in account neither the edits nor the key are taken, but changes made earlier
    // to other accounts are still returned. An empty key leaves KeyToSave absent.
    if (m_selected != Zozir) {
        Account saved = edits;
        saved.Id = m_selected;
        m_accounts = AccountCatalog::Upsert(m_accounts, saved);
        if (!key.empty()) keyToSave = std::pair(m_selected, std::string(key));
    }
    if (creating) m_draft.reset();
    // Activation counts only for an account being created; saving an existing one returns the
    // active id unchanged, whatever the flag says.
    return AccountsSave{.Accounts = m_accounts,
                        .ActiveAccountId = activate && creating ? m_selected : ActiveId(),
                        .KeyToSave = std::move(keyToSave),
                        .Created = creating};
}

std::pair<std::string, ProviderCapabilities> AccountsEditor::PresetSeed(std::string_view presetId) {
    if (presetId == "ollama") return {"http://127.0.0.1:11434/v1", Capabilities(true, true, false, false)};
    if (presetId == "lmstudio") return {"http://127.0.0.1:1234/v1", Capabilities(true, true, false, false)};
    if (presetId == "openai") return {"https://api.openai.com/v1", Capabilities(false, true, true, false)};
    if (presetId == "anthropic")
        return {"https://api.anthropic.com", Capabilities(false, false, false, true)};
    if (presetId == "azure-openai")
        return {"https://YOUR-RESOURCE.openai.azure.com/openai/v1", Capabilities(false, false, false, true)};
    return {"https://", ProviderCapabilities{}};
}

// Presets that share the default kind fold into it, so "ollama" and "openai" give the same result.
// An id not listed here becomes its own kind.
std::string AccountsEditor::KindFor(std::optional<std::string_view> presetId) {
    if (!presetId) return std::string(ProviderAccount::DefaultKind);
    if (*presetId == "anthropic" || *presetId == "azure-openai") return std::string(*presetId);
    if (*presetId == "ollama" || *presetId == "lmstudio" || *presetId == "openai" || *presetId == "custom" ||
        *presetId == ProviderAccount::DefaultKind)
        return std::string(ProviderAccount::DefaultKind);
    return std::string(*presetId);
}

std::string AccountsEditor::ProviderIdFor(const Account& account) {
    // The preset it was made with, when it kept one: its address alone would call an OpenAI-compatible
    // server on this machine "custom".
    if (account.Provider && !account.Provider->empty()) return *account.Provider;
    if (account.Kind == "anthropic" || account.Kind == "azure-openai") return account.Kind;
    if (account.Kind == ProviderAccount::DefaultKind) return PresetIdFor(account.BaseUrl);
    return account.Kind;
}

// The port is tested before the scheme, so an https address on port 11434 is "ollama", not
// "openai". Plain http on another port is "custom".
std::string AccountsEditor::PresetIdFor(std::string_view baseUrl) {
    if (baseUrl.find(":11434") != std::string_view::npos) return "ollama";
    if (baseUrl.find(":1234") != std::string_view::npos) return "lmstudio";
    if (vt::text::StartsWithIgnoreCase(baseUrl, "https://")) return "openai";
    return "custom";
}

std::string AccountsEditor::Detail(const Account& account) {
    std::vector<std::string> parts;
    // The address as typed would show a user name and password written into it: those never show.
    // An account with no address (the built-in one before the install names its own) starts with what
    // it does say, not with a separator.
    std::string address;
    // Taking only the host drops user info, port and path. Text that does not parse as an absolute
    // address goes through RedactUserInfo instead.
    if (auto uri = vt::Uri::TryCreate(account.BaseUrl, vt::UriKind::Absolute))
        address = uri->Host();
    else
        address = RedactUserInfo(account.BaseUrl);
    if (!vt::text::IsNullOrWhiteSpace(address)) parts.push_back(std::move(address));
    if (account.Id == Zozir) parts.push_back("pinned cert");
    parts.push_back(account.Capabilities.AgentMode ? "agent mode" : "plain chat");
    if (account.Capabilities.Tools) parts.push_back("tools");
    if (account.Capabilities.InlineImages) parts.push_back("images");
    return vt::text::Join(" \u00B7 ", parts);
}

} // namespace Vantrel::Chat::Application
