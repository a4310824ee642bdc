#pragma once

// The reference and commercial ports of the relay, each group served from its own source file.

#include "Install/InstallStore.h"
#include "Install/ZiverurRelay.h"

namespace Carrowen::Install {

// Places, the place catalogue, terminals, the terminal catalogue and shipping lines.
void AddPlaceRelays(ZiverurRelay& relay, InstallStore& store, const ZiverurRelay::Clock& clock);
// Lanes, rates and tariffs.
void AddCommercialRelays(ZiverurRelay& relay, InstallStore& store, const ZiverurRelay::Clock& clock);
// The organisation and contact views, and billing.
void AddPartyRelays(ZiverurRelay& relay, InstallStore& store, const ZiverurRelay::Clock& clock);
// Cities, the service area, zones and the map.
void AddAreaRelays(ZiverurRelay& relay, InstallStore& store, const ZiverurRelay::Clock& clock);

// The exceptions by whose full type names the install says why it refuses a read.
inline constexpr const char* AccountingNotComposed =
    "Vantrel.Ziverur.Application.AccountingNotComposedException";

} // namespace Carrowen::Install
