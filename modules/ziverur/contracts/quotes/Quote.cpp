#include "Ziverur/Application/Quote.h"

namespace Vantrel::Ziverur::Application {

vt::ReadOnlyList<RecordParty> Quote::PartyList() const {
    return Parties.IsNull() ? vt::ReadOnlyList<RecordParty>::Empty() : Parties;
}

bool QuoteSaved::Stored() const {
    return Quote.has_value();
}

} // namespace Vantrel::Ziverur::Application
