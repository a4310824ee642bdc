/*
 * Prints a save of the accounts with its key masked: the first half of the pair stays readable,
 * the second becomes ***, and an absent pair prints as nothing.
 */
#include "Chat/Data/Application/AccountsSave.h"

#include "vt/value.h"

namespace Vantrel::Chat::Application {

std::string ToString(const AccountsSave& save) {
    const auto key = save.KeyToSave ? "(" + save.KeyToSave->first + ", ***)" : std::string();
    return "AccountsSave { Accounts = " + vt::ValueText(save.Accounts) +
           ", ActiveAccountId = " + save.ActiveAccountId + ", KeyToSave = " + key +
           ", Created = " + (save.Created ? "True" : "False") + " }";
}

} // namespace Vantrel::Chat::Application
