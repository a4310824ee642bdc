/*
 * Gives rail destinations a hash and a printed form, and guarded actions their wording and
 * permission check. Allows only answers yes or no; the sentence for a refusal comes from Refusal,
 * which builds it around the phrase from Verb.
 */
#include "Accounting/Application/Hosting/Hosting.h"

#include "vt/value.h"

namespace Vantrel::Accounting::Application::Hosting {

size_t AccountingDestination::GetHashCode() const {
    // Combines the same two fields that the defaulted equality compares, so equal destinations
    // hash alike; a field added to the struct belongs here too.
    return vt::detail::HashCombine(vt::ValueHash(Module), vt::ValueHash(RecordKey));
}

std::string ToString(const AccountingDestination& destination) {
    std::string text = vt::EnumName(destination.Module);
    if (destination.RecordKey) text += "(" + *destination.RecordKey + ")";
    return text;
}

std::ostream& operator<<(std::ostream& stream, const AccountingDestination& destination) {
    return stream << ToString(destination);
}

std::string AccountingActions::Verb(std::string_view action) {
    if (action == ApproveBills) return "approve bills";
    if (action == CommitPayRuns) return "commit pay runs";
    if (action == PostJournal) return "post to the journal";
    if (action == FinishReconciliation) return "finish reconciliations";
    // An unlisted key comes back unchanged and so appears raw in Refusal's sentence; a new guarded
    // action needs its phrase above.
    return std::string(action);
}

std::string AccountingPermissions::Refusal(std::string_view action) {
    return "Your role can't " + AccountingActions::Verb(action) +
           " \u2014 an Admin grants it in Settings \u203A Permissions.";
}

bool AccountingPermissions::Allows(const std::shared_ptr<IAccountingPermissions>& permissions,
                                   std::string_view action) {
    // The null test must stay first: it stops the call through an empty pointer.
    return !permissions || permissions->Allows(action);
}

} // namespace Vantrel::Accounting::Application::Hosting
