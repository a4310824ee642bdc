#pragma once

// What the settings page stores after the accounts editor saved: the new account list, the active
// account and, when the user typed one, the API key for the key store. The printed form names the
// account a key is for, never the key.

#include "Chat/Data/Storage/ProviderAccount.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <optional>
#include <string>
#include <utility>

namespace Vantrel::Chat::Application {

struct AccountsSave {
    // Without the Zozir account.
    vt::ReadOnlyList<Vantrel::Chat::Storage::ProviderAccount> Accounts;
    std::string ActiveAccountId;
    // (account id, key text); absent when the user typed none.
    std::optional<std::pair<std::string, std::string>> KeyToSave;
    bool Created = false;
};
VT_RECORD_OWN_TEXT(AccountsSave, "Vantrel.Chat.Application.AccountsSave",
                   (Accounts, ActiveAccountId, KeyToSave, Created), ())

} // namespace Vantrel::Chat::Application
