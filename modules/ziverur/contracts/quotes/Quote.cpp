/*
 * Answers two questions about quote records: which parties to iterate, with an empty list standing
 * in for null, and whether a save returned a quote.
 */
#include "Ziverur/Application/Quote.h"

#include "Ziverur/Application/RecordLists.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<RecordParty> Quote::PartyList() const {
    return ListOrEmpty(Parties);
}

bool QuoteSaved::Stored() const {
    return Quote.has_value();
}

} // namespace Vantrel::Ziverur::Application
